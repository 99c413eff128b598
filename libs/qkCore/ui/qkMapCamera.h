// Follows a point on a map larger than the screen: the focus stays at the
// pull point of the screen (its middle by default) until the map's edge
// comes into view, then the map stops and the focus moves on the screen.
#pragma once

#include "base/qkObject.h"
#include "engine/base/Geometry.h"

namespace qk {

class qkMapCamera : public qkObject {
public:
    qkMapCamera() = default;
    qkMapCamera(const engine::Size& mapSize, const engine::Size& screenSize) { init(mapSize, screenSize); }
    // The pull point becomes the middle of the screen.
    void init(const engine::Size& mapSize, const engine::Size& screenSize);

    // A coordinate beyond the map's size is ignored.
    void moveToPosX(float x);
    void moveToPosY(float y);
    void moveTo(const engine::Point& point);
    void moveBy(const engine::Point& delta);
    void setPullScreenPos(const engine::Point& point) { m_pullPos = point; }
    // A map point as seen on the screen.
    engine::Point toScreenPos(const engine::Point& mapPoint) const;
    // The map's position on the screen.
    engine::Point getOffsetPostion() const;

    const engine::Point& getScreenPos() const { return m_screenPos; }
    const engine::Point& getOffset() const { return m_offset; }
    const engine::Point& getFocus() const { return m_focus; }

private:
    engine::Point m_screenPos;
    engine::Point m_offset;
    engine::Point m_focus;
    engine::Size m_mapSize;
    engine::Size m_screenSize;
    engine::Point m_pullPos;
};

}  // namespace qk
