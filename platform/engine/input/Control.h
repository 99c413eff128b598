// Controls: layers that send events to target-action pairs, and the slider.
#pragma once

#include <vector>

#include "engine/scene/Layer.h"

namespace engine {

class Control;

// Event bits.
enum ControlEvent : unsigned int {
    kControlEventTouchDown = 1u << 0,
    kControlEventTouchDragInside = 1u << 1,
    kControlEventTouchDragOutside = 1u << 2,
    kControlEventTouchUpInside = 1u << 5,
    kControlEventTouchUpOutside = 1u << 6,
    kControlEventTouchCancel = 1u << 7,
    kControlEventValueChanged = 1u << 8,
};

using SEL_ControlHandler = void (Object::*)(Object* sender, unsigned int event);
#define ENGINE_CONTROL_SELECTOR(m) static_cast<::engine::SEL_ControlHandler>(&m)

class Control : public LayerRGBA {
public:
    Control();
    bool init() override;
    // Targets are not retained. The same pair twice for one event is kept once.
    void addTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned int events);
    void removeTargetWithActionForControlEvents(Object* target, SEL_ControlHandler action, unsigned int events);
    // Calls every pair registered for any of the bits, in order of registration.
    void sendActionsForControlEvents(unsigned int events);

    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setSelected(bool selected) { m_bSelected = selected; }
    virtual bool isSelected() const { return m_bSelected; }
    virtual void setHighlighted(bool highlighted) { m_bHighlighted = highlighted; }
    virtual bool isHighlighted() const { return m_bHighlighted; }

    // The touch in this control's space.
    virtual Point getTouchLocation(Touch* touch);
    // Whether the touch lies inside the control's bounding box (parent space).
    virtual bool isTouchInside(Touch* touch);
    void registerWithTouchDispatcher() override;

protected:
    struct Pair {
        Object* target;
        SEL_ControlHandler action;
        unsigned int events;
    };
    std::vector<Pair> m_pairs;
    bool m_bEnabled;
    bool m_bSelected;
    bool m_bHighlighted;
};

// A slider over a background with a progress part and a thumb (any nodes;
// pictures through the installed image loader). The value runs from the
// minimum to the maximum; a touch cannot set it outside the allowed range.
class ControlSlider : public Control {
public:
    ControlSlider();
    ~ControlSlider() override;
    // Autoreleased; null when a node is missing.
    static ControlSlider* create(Node* background, Node* progress, Node* thumb);
    static ControlSlider* create(const char* backgroundFile, const char* progressFile, const char* thumbFile);
    virtual bool initWithSprites(Node* background, Node* progress, Node* thumb);

    float getValue() const { return m_value; }
    // Clamped to [minimum, maximum]; sends the value-changed event.
    virtual void setValue(float value);
    float getMinimumValue() const { return m_minimumValue; }
    virtual void setMinimumValue(float value);
    float getMaximumValue() const { return m_maximumValue; }
    virtual void setMaximumValue(float value);
    float getMinimumAllowedValue() const { return m_minimumAllowedValue; }
    void setMinimumAllowedValue(float value) { m_minimumAllowedValue = value; }
    float getMaximumAllowedValue() const { return m_maximumAllowedValue; }
    void setMaximumAllowedValue(float value) { m_maximumAllowedValue = value; }
    Node* getBackgroundSprite() const { return m_pBackgroundSprite; }
    Node* getProgressSprite() const { return m_pProgressSprite; }
    Node* getThumbSprite() const { return m_pThumbSprite; }

    // The value at an x along the background, limited to the allowed range.
    virtual float valueForLocation(const Point& location);
    // Places the thumb and sizes the progress part for the value.
    virtual void needsLayout();
    void setEnabled(bool enabled) override;
    bool isTouchInside(Touch* touch) override;
    // The touch in this control's space, x held inside the background.
    Point locationFromTouch(Touch* touch);

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;

protected:
    virtual void sliderBegan(const Point& location);
    virtual void sliderMoved(const Point& location);
    virtual void sliderEnded(const Point& location);

    float m_value;
    float m_minimumValue;
    float m_maximumValue;
    float m_minimumAllowedValue;
    float m_maximumAllowedValue;
    Node* m_pBackgroundSprite;
    Node* m_pProgressSprite;
    Node* m_pThumbSprite;
};

}  // namespace engine
