// The engine's slider with inner bounds at both ends of its track: lengths
// of the background that the thumb does not enter. Main thread only.
#pragma once

#include "engine/input/Control.h"

namespace qk {

class qkControlSlider : public engine::ControlSlider {
public:
    qkControlSlider() : m_fBoundLeft(0), m_fBoundRight(0) {}
    // Autoreleased; null when a sprite (or picture) is missing.
    static qkControlSlider* create(engine::Node* background, engine::Node* progress, engine::Node* thumb);
    static qkControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);

    // Lays the thumb out again.
    void setAllowBound(float left, float right);
    // Both bounds half the width.
    void setAllowBound(const engine::Size& size) { setAllowBound(size.width * 0.5f, size.width * 0.5f); }
    float getBoundLeft() const { return m_fBoundLeft; }
    float getBoundRight() const { return m_fBoundRight; }

    // The value at an x of the background, between the bounds, within the
    // allowed range; the minimum for a track no longer than its bounds.
    float valueForLocation(const engine::Point& location) override;
    // The thumb between the bounds (at the start when maximum equals
    // minimum); the progress part up to the thumb.
    void needsLayout() override;

private:
    float m_fBoundLeft;
    float m_fBoundRight;
};

}  // namespace qk
