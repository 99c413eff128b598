/*
 * Keeps a map offset and a focus on the screen in step, with the same rule applied to x and y
 * separately.
 */
#include "ui/qkMapCamera.h"

namespace qk {

void qkMapCamera::init(const engine::Size& mapSize, const engine::Size& screenSize) {
    m_mapSize = mapSize;
    m_screenSize = screenSize;
    m_pullPos = engine::Point(screenSize.width / 2, screenSize.height / 2);
}

namespace {
// One axis: where the focus shows and the map's offset under the screen.
void follow(float v, float map, float screen, float pull, float& shown, float& offset, float& focus) {
    // Returning here leaves all three outputs as they were. With map 1000, screen 400 and pull
    // 200, v = 100 gives offset 0 and shown 100, v = 500 gives 300 and 200, and v = 900 gives 600
    // and 300.
    if (v > map) return;
    if (v < pull) {
        offset = 0;
        shown = v;
    } else if (v > map - (screen - pull)) {
        offset = map - screen;
        shown = v - offset;
    } else {
        shown = pull;
        offset = v - pull;
    }
    focus = v;
}
}  // namespace

void qkMapCamera::moveToPosX(float x) {
    follow(x, m_mapSize.width, m_screenSize.width, m_pullPos.x, m_screenPos.x, m_offset.x, m_focus.x);
}

void qkMapCamera::moveToPosY(float y) {
    follow(y, m_mapSize.height, m_screenSize.height, m_pullPos.y, m_screenPos.y, m_offset.y, m_focus.y);
}

void qkMapCamera::moveTo(const engine::Point& point) {
    moveToPosX(point.x);
    moveToPosY(point.y);
}

void qkMapCamera::moveBy(const engine::Point& delta) {
    // The axes are checked apart, so a step past the map's width can still move the focus in y.
    moveTo(engine::Point(m_focus.x + delta.x, m_focus.y + delta.y));
}

engine::Point qkMapCamera::toScreenPos(const engine::Point& p) const {
    return engine::Point(p.x - m_offset.x, p.y - m_offset.y);
}

engine::Point qkMapCamera::getOffsetPostion() const { return engine::Point(-m_offset.x, -m_offset.y); }

}  // namespace qk
