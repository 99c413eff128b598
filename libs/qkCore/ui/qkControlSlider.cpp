/*
 * Converts between a slider's value and an x on its background, whose two ends are shortened by
 * the bounds. needsLayout goes from value to x and valueForLocation from x to value over the same
 * track length, so a change to one formula needs the same change in the other.
 */
#include "ui/qkControlSlider.h"

#include <algorithm>

#include "engine/base/Create.h"
#include "engine/scene/NodeFactory.h"
#include "engine/sprites/Sprite.h"

namespace qk {

qkControlSlider* qkControlSlider::create(engine::Node* background, engine::Node* progress, engine::Node* thumb) {
    auto* slider = new qkControlSlider();
    return engine::autoreleasedIf(slider, slider->initWithSprites(background, progress, thumb));
}

qkControlSlider* qkControlSlider::create(const char* backgroundFile, const char* progressFile, const char* thumbFile) {
    return create(engine::createImageNode(backgroundFile), engine::createImageNode(progressFile),
                  engine::createImageNode(thumbFile));
}

void qkControlSlider::setAllowBound(float left, float right) {
    m_fBoundLeft = left;
    m_fBoundRight = right;
    needsLayout();
}

float qkControlSlider::valueForLocation(const engine::Point& location) {
    const float track =
        m_pBackgroundSprite ? m_pBackgroundSprite->getContentSize().width - m_fBoundLeft - m_fBoundRight : 0.0f;
    float v = m_minimumValue;
    // With a width of 200, bounds of 20 and values 0 to 100, the track is 160 and x = 100 gives
    // (100 - 20) / 160 * 100 = 50.
    if (track > 0) v = m_minimumValue + (location.x - m_fBoundLeft) / track * (m_maximumValue - m_minimumValue);
    // An x inside a bound gives a value outside minimum to maximum, so the result is clamped.
    if (v > m_maximumAllowedValue) return m_maximumAllowedValue;
    if (v < m_minimumAllowedValue) return m_minimumAllowedValue;
    return v;
}

void qkControlSlider::needsLayout() {
    if (!m_pThumbSprite || !m_pBackgroundSprite || !m_pProgressSprite) return;
    const float range = m_maximumValue - m_minimumValue;
    const float ratio = range != 0 ? (m_value - m_minimumValue) / range : 0.0f;
    const float track = m_pBackgroundSprite->getContentSize().width - m_fBoundLeft - m_fBoundRight;
    const float x = ratio * track + m_fBoundLeft;
    m_pThumbSprite->setPosition(engine::Point(x, m_pThumbSprite->getPositionY()));
    if (auto* sprite = dynamic_cast<engine::Sprite*>(m_pProgressSprite)) {
        engine::Rect r = sprite->getTextureRect();
        // The crop includes the left bound, because x counts from the background's edge and not
        // from the track's start.
        r.size.width = x;
        sprite->setTextureRect(r, sprite->isTextureRectRotated(), r.size);
    } else {
        m_pProgressSprite->setContentSize(engine::Size(x, m_pProgressSprite->getContentSize().height));
    }
}

}  // namespace qk
