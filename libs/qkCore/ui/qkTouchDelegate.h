// Touch layers: raw touches turned into single clicks, double clicks, long
// presses and recognised strokes; a coloured form; and the dispatcher layer
// that takes every touch first and hands it to the touch layers below it.
//
// Timing of a touch layer (one finger at a time, monotonic milliseconds):
// a press of at most 99 ms is a single click 0.1 s after its release unless a
// second press comes first (within 300 ms of the release), which makes the
// pair a double click at the second release; a longer press is a single click
// at release; a press held 1.0 s raises the long press, and when that answers
// true no click follows. Leaving the stage ends a press as a cancel: the
// dispatcher sends no cancel to a handler that leaves, and a layer that kept
// its finger would refuse every later one.
//
// Main thread only.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Protocols.h"
#include "engine/scene/Layer.h"
#include "ui/qkUnistrokeRecognizer.h"

namespace qk {

constexpr float kTouchLongPressDelay = 1.0f;
constexpr float kTouchSingleClickDelay = 0.1f;
constexpr uint64_t kTouchShortPressMillis = 99;
constexpr uint64_t kTouchDoubleClickMillis = 300;
constexpr double kTouchStrokeMinScore = 0.75;
// Layers that must see every touch first.
constexpr int kTouchPriorityFirst = -4096;

class qkTouchLayer : public engine::LayerRGBA {
public:
    qkTouchLayer();
    ~qkTouchLayer() override;
    static qkTouchLayer* create();  // autoreleased
    // The RGBA layer's init, then setTargetedMode(0).
    bool init() override;

    // When the value changes on a touch-enabled layer the registration is
    // made again so that it takes the new value.
    virtual void setSwallowsTouches(bool swallow);
    virtual bool isSwallowsTouches() const { return m_bSwallow; }
    // The events; each default logs its name and answers true.
    // False from touchDoubleClick reports a single click instead; true from
    // touchLongPress suppresses the click of that press.
    virtual bool touchSingleClick(engine::Touch* touch);
    virtual bool touchDoubleClick(engine::Touch* touch);
    virtual bool touchLongPress(engine::Touch* touch);
    virtual bool touchGeometric(engine::Touch* touch, const std::string& name);
    // True for a layer that hands touches on to the touch layers inside it
    // itself (a scroll view): a dispatcher layer does not collect below it.
    virtual bool handsTouchesToInnerLayers() const { return false; }

    // Priority, one-by-one mode, swallowing, touch on.
    void setTargetedMode(int priority, bool swallow = true);
    // Priority, all-at-once mode, touch on.
    void setStandardMode(int priority);
    void setUsedGeometric(bool used) { m_bUsedGeometric = used; }
    bool isUsedGeometric() const { return m_bUsedGeometric; }

    void registerWithTouchDispatcher() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // clearTouches (and the stroke), then the layer's exit.
    void onExit() override;

    // The shared recognizer (null while no touch layer lives) and the number
    // of live touch layers.
    static qkUnistrokeRecognizer* getRecognizer() { return s_pRecognizer; }
    static int liveCount() { return s_refCount; }

    // State for tests and subclasses.
    int getClickCount() const { return m_nClickCount; }
    unsigned int getDownTouchCount() const { return m_downTouches ? m_downTouches->count() : 0; }
    engine::Touch* getSingleTouch() const { return m_pSingleTouch; }
    const qkStroke& getPath() const { return m_path; }

protected:
    // Retains the new touch, then releases the old one.
    void setSingleTouch(engine::Touch* touch);
    // The touch leaves the down touches; the click count returns to 0.
    void clearFlag(engine::Touch* touch);
    // No touch down, count 0, no single touch, both timers off.
    void clearTouches();
    void longTouchSchedule(float dt);
    void singleClickSchedule(float dt);

    bool m_bUsedGeometric;
    engine::Touch* m_pSingleTouch;
    int m_nClickCount;
    uint64_t m_lLastTick;
    bool m_bSwallow;
    engine::Array* m_downTouches;
    bool m_bLongFired;
    qkStroke m_path;

    static qkUnistrokeRecognizer* s_pRecognizer;
    static int s_refCount;
};

// A touch layer that paints a coloured rectangle ("ShaderPositionColor").
class qkTouchLayerColor : public qkTouchLayer, public engine::BlendProtocol {
public:
    // Blend (one, one minus source alpha) until initWithColor.
    qkTouchLayerColor();
    // Transparent black of the window size.
    static qkTouchLayerColor* create();
    static qkTouchLayerColor* create(const engine::Color4B& color, float width, float height);
    static qkTouchLayerColor* create(const engine::Color4B& color);  // window size
    bool init() override;
    // Blend (source alpha, one minus source alpha), colour and opacity from
    // the colour, the size, the position-and-colour program.
    virtual bool initWithColor(const engine::Color4B& color, float width, float height);
    virtual bool initWithColor(const engine::Color4B& color);
    engine::BlendFunc getBlendFunc() const override { return m_tBlendFunc; }
    void setBlendFunc(const engine::BlendFunc& blend) override { m_tBlendFunc = blend; }
    virtual void updateColor();

    void changeWidthAndHeight(float width, float height);
    void changeWidth(float width);
    void changeHeight(float height);
    void setContentSize(const engine::Size& size) override;
    void setColor(const engine::Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void draw() override;

    // Corners: bottom-left, bottom-right, top-left, top-right.
    const engine::Point* getSquareVertices() const { return m_squareVertices; }
    const engine::Color4F* getSquareColors() const { return m_squareColors; }

protected:
    engine::Point m_squareVertices[4];
    engine::Color4F m_squareColors[4];
    engine::BlendFunc m_tBlendFunc;
};

// Takes every touch at priority -4096 and offers it to the touch-enabled
// layers below it, in ascending touch priority (a layer after those of equal
// priority found before it); the first that accepts gets the touch's other
// phases. Layers whose touch is off are searched below, a layer that hands
// touches to its own inner layers is not. Collected on every entry.
class qkTouchDispatcherLayer : public engine::Layer {
public:
    qkTouchDispatcherLayer();
    ~qkTouchDispatcherLayer() override;
    static qkTouchDispatcherLayer* create();
    bool init() override;
    void onEnter() override;
    // Drops the touch it was passing on (the layer that had it leaves too).
    void onExit() override;
    // Empties the list and collects below this layer.
    void updateTouchDelegate();
    // Collects below layer, appending to the list.
    void updateTouchDelegate(engine::Node* layer);
    engine::Array* getTouchLayers() const { return m_pTouchLayers; }
    // The layer that accepted the current touch, or null.
    engine::Layer* getTouchLayer() const { return m_pTouchLayer; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;

protected:
    void setTouchLayer(engine::Layer* layer);
    // Retained: a new collection cannot shift it.
    engine::Layer* m_pTouchLayer;
    engine::Array* m_pTouchLayers;
};

}  // namespace qk
