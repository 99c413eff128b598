/*
 * Sends control events to target-action pairs and turns touches on a slider into a value. A touch
 * that ccTouchBegan() accepts passes through sliderBegan(), sliderMoved() and sliderEnded(), which
 * convert its x with valueForLocation() and call setValue(). That function clamps the value, lays
 * out the thumb and progress part, and only then sends the value-changed event, so handlers see
 * the slider already in place.
 */
#include "engine/input/Control.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/scene/NodeFactory.h"
#include "engine/sprites/Sprite.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

// ---- Control ----

Control::Control() : m_bEnabled(false), m_bSelected(false), m_bHighlighted(false) {}

bool Control::init() {
    if (!LayerRGBA::init()) return false;
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;
    m_bSelected = m_bHighlighted = false;
    return true;
}

void Control::addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned int events) {
    if (!target || !action) return;
    for (Pair& p : m_pairs) {
        if (p.target == target && p.action == action) {
            // Bits are merged into the existing entry: a pair registered for 1 and then for 256 is
            // kept once with 257.
            p.events |= events;
            return;
        }
    }
    m_pairs.push_back(Pair{target, action, events});
}

void Control::removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned int events) {
    // A null action matches every action of the target. Only the given bits are cleared; an entry
    // goes once it has none left.
    for (Pair& p : m_pairs)
        if (p.target == target && (!action || p.action == action)) p.events &= ~events;
    m_pairs.erase(std::remove_if(m_pairs.begin(), m_pairs.end(), [](const Pair& p) { return p.events == 0; }),
                  m_pairs.end());
}

void Control::sendActionsForControlEvents(unsigned int events) {
    retain();                                 // a handler may remove the control
    // Changes a handler makes to the list count from the next send.
    const std::vector<Pair> pairs = m_pairs;  // handlers may change the list
    // Each handler gets a single bit, so a pair registered for two of the raised events is called
    // twice, lowest bit first. The test for 0 ends the loop when bit 31 is shifted out; 0 <=
    // events would otherwise hold forever.
    for (unsigned int bit = 1; bit != 0 && bit <= events; bit <<= 1) {
        if (!(events & bit)) continue;
        for (const Pair& p : pairs)
            if (p.events & bit) (p.target->*p.action)(this, bit);
    }
    release();
}

Point Control::getTouchLocation(Touch* touch) { return convertTouchToNodeSpace(touch); }

bool Control::isTouchInside(Touch* touch) {
    if (!m_pParent) return false;
    // The bounding box is in the parent's space, so the parent converts the touch.
    return boundingBox().containsPoint(m_pParent->convertTouchToNodeSpace(touch));
}

void Control::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

// ---- ControlSlider ----

ControlSlider::ControlSlider()
    : m_value(0),
      m_minimumValue(0),
      m_maximumValue(1),
      m_minimumAllowedValue(0),
      m_maximumAllowedValue(1),
      m_pBackgroundSprite(nullptr),
      m_pProgressSprite(nullptr),
      m_pThumbSprite(nullptr) {}

ControlSlider::~ControlSlider() {
    for (Node* n : {m_pBackgroundSprite, m_pProgressSprite, m_pThumbSprite})
        if (n) n->release();
}

ControlSlider* ControlSlider::create(Node* background, Node* progress, Node* thumb) {
    ControlSlider* s = new ControlSlider();
    return autoreleasedIf(s, s->initWithSprites(background, progress, thumb));
}

ControlSlider* ControlSlider::create(const char* backgroundFile, const char* progressFile, const char* thumbFile) {
    return create(createImageNode(backgroundFile), createImageNode(progressFile), createImageNode(thumbFile));
}

bool ControlSlider::initWithSprites(Node* background, Node* progress, Node* thumb) {
    if (!background || !progress || !thumb || !Control::init()) return false;
    ignoreAnchorPointForPosition(false);
    // References of the slider's own, besides those of the child list, so the pointers last until
    // the destructor.
    for (Node* n : {background, progress, thumb}) n->retain();
    m_pBackgroundSprite = background;
    m_pProgressSprite = progress;
    m_pThumbSprite = thumb;
    const Size size = background->getContentSize();
    setContentSize(size);
    background->setAnchorPoint(Point(0.5f, 0.5f));
    background->setPosition(Point(size.width / 2, size.height / 2));
    addChild(background);
    // Anchored at its left edge, so a change of width grows it to the right.
    progress->setAnchorPoint(Point(0, 0.5f));
    progress->setPosition(Point(0, size.height / 2));
    addChild(progress);
    thumb->setPosition(Point(0, size.height / 2));
    addChild(thumb);
    m_minimumValue = m_minimumAllowedValue = 0;
    m_maximumValue = m_maximumAllowedValue = 1;
    setValue(m_minimumValue);
    return true;
}

void ControlSlider::setValue(float value) {
    // Sent even when the clamped value equals the old one.
    m_value = std::max(m_minimumValue, std::min(m_maximumValue, value));
    needsLayout();
    sendActionsForControlEvents(kControlEventValueChanged);
}

void ControlSlider::setMinimumValue(float value) {
    m_minimumValue = m_minimumAllowedValue = value;
    // Moves the other bound when the two meet or cross, because needsLayout() divides by their
    // difference: a minimum of 5 against a maximum of 1 makes the maximum 6.
    if (m_minimumValue >= m_maximumValue) m_maximumValue = m_minimumValue + 1.0f;
    setValue(m_value);
}

void ControlSlider::setMaximumValue(float value) {
    m_maximumValue = m_maximumAllowedValue = value;
    if (m_maximumValue <= m_minimumValue) m_minimumValue = m_maximumValue - 1.0f;
    setValue(m_value);
}

float ControlSlider::valueForLocation(const Point& location) {
    const float width = m_pBackgroundSprite->getContentSize().width;
    // With a width of 200 and a range of 0 to 10, x = 50 gives 2.5; an allowed maximum of 2 then
    // limits it to 2. A background without width gives the minimum.
    const float v = m_minimumValue + (width > 0 ? location.x / width : 0) * (m_maximumValue - m_minimumValue);
    return std::max(m_minimumAllowedValue, std::min(m_maximumAllowedValue, v));
}

void ControlSlider::needsLayout() {
    if (!m_pThumbSprite || !m_pBackgroundSprite || !m_pProgressSprite) return;
    // The inverse of valueForLocation(): 2.5 in 0 to 10 is a ratio of 0.25, so x is 50 on a width
    // of 200.
    const float ratio = (m_value - m_minimumValue) / (m_maximumValue - m_minimumValue);
    const float x = ratio * m_pBackgroundSprite->getContentSize().width;
    m_pThumbSprite->setPosition(Point(x, m_pThumbSprite->getPositionY()));
    // A sprite shows the filled part by cutting its texture rectangle (same
    // origin and height); sizing alone would stretch the whole picture.
    if (auto* sprite = dynamic_cast<Sprite*>(m_pProgressSprite)) {
        Rect r = sprite->getTextureRect();
        r.size.width = x;
        sprite->setTextureRect(r, sprite->isTextureRectRotated(), r.size);
    } else {
        m_pProgressSprite->setContentSize(Size(x, m_pProgressSprite->getContentSize().height));
    }
}

void ControlSlider::setEnabled(bool enabled) {
    Control::setEnabled(enabled);
    // The cast gives null for a missing thumb or one without colour support, and the dimming is
    // skipped.
    if (auto* thumb = dynamic_cast<RGBAProtocol*>(m_pThumbSprite)) thumb->setOpacity(enabled ? 255 : 128);
}

bool ControlSlider::isTouchInside(Touch* touch) {
    Rect box = boundingBox();
    // The thumb may stick out of the track: half its width at each end counts.
    const Size thumb = m_pThumbSprite->getContentSize();
    box.origin.x -= thumb.width / 2;
    box.size.width += thumb.width;
    // Must come before the height changes, since getMidY() depends on it. For a 200 x 20 track at
    // the origin and a 40 x 40 thumb, the box becomes x -20, y -10, 240 wide and 40 high.
    box.origin.y = std::min(box.origin.y, box.getMidY() - thumb.height / 2);
    box.size.height = std::max(box.size.height, thumb.height);
    return m_pParent && box.containsPoint(m_pParent->convertTouchToNodeSpace(touch));
}

Point ControlSlider::locationFromTouch(Touch* touch) {
    Point p = convertTouchToNodeSpace(touch);
    // A touch on the overhanging half of the thumb counts as the nearest end of the track.
    p.x = std::max(0.0f, std::min(m_pBackgroundSprite->getContentSize().width, p.x));
    return p;
}

bool ControlSlider::ccTouchBegan(Touch* touch, Event*) {
    if (!isTouchInside(touch) || !isEnabled() || !isVisible()) return false;
    sliderBegan(locationFromTouch(touch));
    return true;
}

void ControlSlider::ccTouchMoved(Touch* touch, Event*) { sliderMoved(locationFromTouch(touch)); }

void ControlSlider::ccTouchEnded(Touch*, Event*) { sliderEnded(Point()); }

void ControlSlider::sliderBegan(const Point& location) {
    // Selected before the first setValue() and cleared after the last, so handlers called during a
    // drag find isSelected() true.
    setSelected(true);
    if (auto* thumb = dynamic_cast<RGBAProtocol*>(m_pThumbSprite)) thumb->setColor(Color3B(166, 166, 166));
    setValue(valueForLocation(location));
}

void ControlSlider::sliderMoved(const Point& location) { setValue(valueForLocation(location)); }

void ControlSlider::sliderEnded(const Point&) {
    // The final value comes from where the thumb stands, not from the lifted finger, whose
    // position is not passed on.
    if (isSelected()) setValue(valueForLocation(m_pThumbSprite->getPosition()));
    if (auto* thumb = dynamic_cast<RGBAProtocol*>(m_pThumbSprite)) thumb->setColor(kColorWhite);
    setSelected(false);
}

}  // namespace engine
