/*
 * Draws a dimming rounded rectangle, shakes a node and forwards location sums to the engine. The
 * shake records the target's position at its start, offsets from that record on each update and
 * restores it on stop, so other code moving the target meanwhile is overridden. The location
 * helpers keep no state.
 */
#include "shell/GameCommonFunNodes.h"

#include "device/qkLocation.h"
#include "draw/qkDrawingPrimitives.h"
#include "engine/gl/GLStateCache.h"
#include "math/qkMath.h"

namespace kelvo {

CircleRectNode* CircleRectNode::create() {
    auto* node = new CircleRectNode();
    if (!node->init()) {
        delete node;
        return nullptr;
    }
    node->autorelease();
    return node;
}

void CircleRectNode::setRect(const engine::Point& origin, const engine::Size& size) {
    m_origin = origin;
    m_size = size;
}

void CircleRectNode::draw() {
    // Black adds no light under this blend, so the alpha alone decides how far the background is
    // dimmed. Alpha starts at 0, so setAlpha is needed before anything shows.
    engine::GLStateCache::blendFunc(GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    qk::qkDrawCircleRect(m_origin, m_size, m_radius, qk::qkColor(0, 0, 0, m_alpha));
}

ShakeAction* ShakeAction::create(float duration, float strength) {
    return createWithStrength(duration, strength, strength);
}

ShakeAction* ShakeAction::createWithStrength(float duration, float strengthX, float strengthY) {
    auto* action = new ShakeAction();
    if (!action->initWithDuration(duration, strengthX, strengthY)) {
        delete action;
        return nullptr;
    }
    action->autorelease();
    return action;
}

bool ShakeAction::initWithDuration(float duration, float strengthX, float strengthY) {
    // The strengths are stored after the base accepts the duration; on failure the creator deletes
    // the action.
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_strengthX = strengthX;
    m_strengthY = strengthY;
    return true;
}

void ShakeAction::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
}

void ShakeAction::update(float t) {
    engine::Node* target = getTarget();
    if (!target) return;
    // A draw from 0 to 1 is spread over minus to plus the strength, then scaled by progress:
    // strength 10, draw 0.75 and t 0.5 give (15 - 10) x 0.5 = 2.5.
    const float dx = (qk::qk_visualRandomf() * 2 * m_strengthX - m_strengthX) * t;
    const float dy = (qk::qk_visualRandomf() * 2 * m_strengthY - m_strengthY) * t;
    // Offsets start from the recorded position, not the current one, so the shakes do not add up
    // to a drift.
    target->setPosition(engine::Point(m_start.x + dx, m_start.y + dy));
}

void ShakeAction::stop() {
    // The position is put back before the base stop, while the action still has its target.
    if (engine::Node* target = getTarget()) target->setPosition(m_start);
    ActionInterval::stop();
}

double LocationDistance::convertToDecimal(double degrees, double minutes, double seconds) {
    return qk::qkLocation::convertToDecimal(degrees, minutes, seconds);
}

double LocationDistance::GetDistance(double latitude1, double longitude1, double latitude2, double longitude2) {
    return qk::qkLocation::getDistance(qk::qkLocationCoordinate2D(latitude1, longitude1),
                                       qk::qkLocationCoordinate2D(latitude2, longitude2));
}

// The constant is pi rounded to a float, so 180 gives about 3.14159274; a more exact pi would
// change results in the late digits.
double LocationDistance::rad(double x) { return x * 3.1415927410125732 / 180.0; }

}  // namespace kelvo
