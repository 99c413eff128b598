/*
 * Keeps how much of a sprite is to be shown and animates that amount. The setters store
 * percentage, type, direction and midpoint and raise m_uShapeVersion, a counter that marks the
 * shape as changed; barRect() turns these values into the visible part of a bar. Colour and
 * opacity are passed on to the sprite. The two actions drive a timer through setPercentage(),
 * which keeps the result within 0 to 100.
 */
#include "engine/sprites/ProgressTimer.h"

#include <algorithm>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"

namespace engine {

ProgressTimer::ProgressTimer()
    : m_eType(ProgressTimerType::Radial),
      m_fPercentage(0),
      m_pSprite(nullptr),
      m_tMidpoint(0.5f, 0.5f),
      m_tBarChangeRate(1, 1),
      m_bReverseDirection(false),
      m_uShapeVersion(0) {}

ProgressTimer::~ProgressTimer() {
    if (m_pSprite) m_pSprite->release();
}

ProgressTimer* ProgressTimer::create(Node* sprite) {
    ProgressTimer* p = new ProgressTimer();
    return autoreleasedIf(p, p->initWithSprite(sprite));
}

bool ProgressTimer::initWithSprite(Node* sprite) {
    if (!NodeRGBA::init()) return false;
    m_fPercentage = 0;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_eType = ProgressTimerType::Radial;
    m_bReverseDirection = false;
    m_tMidpoint = Point(0.5f, 0.5f);
    m_tBarChangeRate = Point(1, 1);
    setSprite(sprite);
    return true;
}

void ProgressTimer::setType(ProgressTimerType type) {
    if (type == m_eType) return;
    m_eType = type;
    ++m_uShapeVersion;
}

// Clamping comes before the comparison, so asking for 150 when the timer is at 100 changes nothing
// and leaves the version alone.
void ProgressTimer::setPercentage(float percentage) {
    percentage = std::max(0.0f, std::min(100.0f, percentage));
    if (percentage == m_fPercentage) return;
    m_fPercentage = percentage;
    ++m_uShapeVersion;
}

// The timer holds a reference to the sprite, released in the destructor, and takes over its
// content size. Setting the same sprite again returns early, so a later change of its size is not
// picked up; null clears the sprite and the size.
void ProgressTimer::setSprite(Node* sprite) {
    if (sprite == m_pSprite) return;
    assignRetained(m_pSprite, sprite);
    setContentSize(sprite ? sprite->getContentSize() : Size());
    ++m_uShapeVersion;
}

void ProgressTimer::setReverseProgress(bool reverse) {
    if (reverse == m_bReverseDirection) return;
    m_bReverseDirection = reverse;
    ++m_uShapeVersion;
}

void ProgressTimer::setMidpoint(const Point& midpoint) {
    m_tMidpoint = Point(std::max(0.0f, std::min(1.0f, midpoint.x)), std::max(0.0f, std::min(1.0f, midpoint.y)));
    ++m_uShapeVersion;
}

// Returns the visible part as fractions of the sprite. At 25 % with rate (1, 0) and midpoint (0,
// 0.5), shown is (0.25, 1) and the rectangle is the left quarter; reversed, x becomes 0.75 and it
// is the right quarter. A midpoint x of 0.5 gives x = 0.375, so the bar grows both ways.
Rect ProgressTimer::barRect() const {
    const float alpha = m_fPercentage / 100.0f;
    const Point rate = m_tBarChangeRate;
    // Each axis shows (1 − rate) of the sprite at 0 % and grows to all of it at 100 %.
    const Point shown(std::min(1.0f, (1 - rate.x) + alpha * rate.x), std::min(1.0f, (1 - rate.y) + alpha * rate.y));
    // Reversed, the bar grows from the mirrored midpoint.
    const Point mid = m_bReverseDirection ? Point(1 - m_tMidpoint.x, 1 - m_tMidpoint.y) : m_tMidpoint;
    return Rect(mid.x * (1 - shown.x), mid.y * (1 - shown.y), shown.x, shown.y);
}

// The timer stores the colour too, so getColor() still has a value when there is no sprite or the
// sprite takes no colour.
void ProgressTimer::setColor(const Color3B& color) {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pSprite)) rgba->setColor(color);
    NodeRGBA::setColor(color);
}

const Color3B& ProgressTimer::getColor() const {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pSprite)) return rgba->getColor();
    return NodeRGBA::getColor();
}

void ProgressTimer::setOpacity(uint8_t opacity) {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pSprite)) rgba->setOpacity(opacity);
    NodeRGBA::setOpacity(opacity);
}

uint8_t ProgressTimer::getOpacity() const {
    if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pSprite)) return rgba->getOpacity();
    return NodeRGBA::getOpacity();
}

// ---- ProgressTo / ProgressFromTo ----

ProgressTo* ProgressTo::create(float duration, float percent) {
    ProgressTo* a = new ProgressTo();
    return autoreleasedIf(a, a->initWithDuration(duration, percent));
}

bool ProgressTo::initWithDuration(float duration, float percent) {
    ActionInterval::initWithDuration(duration);
    m_fTo = percent;
    return true;
}

// The starting percentage is not copied, since startWithTarget() reads it from the timer.
Object* ProgressTo::copyWithZone(Zone* zone) {
    ProgressTo* copy = copyBase<ProgressTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

// The start is read when the action begins, not when it is created, so it continues from wherever
// the timer then stands.
void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* p = dynamic_cast<ProgressTimer*>(target)) m_fFrom = p->getPercentage();
    // A full timer runs again from empty.
    if (m_fFrom == 100) m_fFrom = 0;
}

// Linear in t: from 20 to 80, t = 0.5 gives 50.
void ProgressTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(m_pTarget)) p->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

ProgressFromTo* ProgressFromTo::create(float duration, float fromPercentage, float toPercentage) {
    ProgressFromTo* a = new ProgressFromTo();
    return autoreleasedIf(a, a->initWithDuration(duration, fromPercentage, toPercentage));
}

// Both ends are fixed here, so the run begins at fromPercentage whatever the timer shows at that
// moment.
bool ProgressFromTo::initWithDuration(float duration, float fromPercentage, float toPercentage) {
    ActionInterval::initWithDuration(duration);
    m_fFrom = fromPercentage;
    m_fTo = toPercentage;
    return true;
}

Object* ProgressFromTo::copyWithZone(Zone* zone) {
    ProgressFromTo* copy = copyBase<ProgressFromTo, ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fFrom, m_fTo);
    return copy;
}

void ProgressFromTo::update(float t) {
    if (auto* p = dynamic_cast<ProgressTimer*>(m_pTarget)) p->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

// Swapping the ends is enough, because both are known without a target.
Action* ProgressFromTo::reverse() { return create(m_fDuration, m_fTo, m_fFrom); }

}  // namespace engine
