// Scenes and layers.
//
// A layer ignores its anchor for positioning, has its anchor at (0.5, 0.5)
// and the window size as content size. While running and touch-enabled it is
// registered with the touch dispatcher (targeted and swallowing in
// one-by-one mode, standard in all-at-once mode, with its priority); it
// registers before its children enter, so with equal priorities a parent is
// asked before its children. With the keypad enabled it gets the back key
// while running; with the accelerometer enabled it gets the readings while
// running.
#pragma once

#include "engine/input/Accelerometer.h"
#include "engine/input/Keypad.h"
#include "engine/scene/Node.h"
#include "engine/input/Touch.h"

namespace engine {

// The root of a shown tree.
class Scene : public Node {
public:
    static Scene* create();  // autoreleased; null when init fails
    bool init() override;
};

enum class TouchMode { AllAtOnce, OneByOne };

// A script's claim on a layer's touches: its own form and priority decide how
// the layer registers with the touch dispatcher.
class ScriptTouchHandlerEntry {
public:
    ScriptTouchHandlerEntry(int handler, bool multiTouches, int priority, bool swallowsTouches)
        : m_nHandler(handler),
          m_bMultiTouches(multiTouches),
          m_nPriority(priority),
          m_bSwallowsTouches(swallowsTouches) {}
    int getHandler() const { return m_nHandler; }
    bool isMultiTouches() const { return m_bMultiTouches; }
    int getPriority() const { return m_nPriority; }
    bool getSwallowsTouches() const { return m_bSwallowsTouches; }

private:
    int m_nHandler;
    bool m_bMultiTouches;
    int m_nPriority;
    bool m_bSwallowsTouches;
};

class Layer : public Node, public TouchDelegate, public KeypadDelegate, public AccelerometerDelegate {
public:
    Layer();
    ~Layer() override;
    static Layer* create();
    bool init() override;

    // Registers with the touch dispatcher; subclasses choose another form.
    // With a script touch handler its settings decide: several touches at
    // once give a standard handler at priority 0, otherwise a targeted one
    // with the script's priority and swallowing.
    virtual void registerWithTouchDispatcher();
    // Replaces any script handler; a registered layer registers again so the
    // new settings apply.
    virtual void registerScriptTouchHandler(int handler, bool multiTouches = false, int priority = 0,
                                            bool swallowsTouches = false);
    virtual void unregisterScriptTouchHandler();
    // Null without a script handler; owned by the layer.
    ScriptTouchHandlerEntry* getScriptTouchHandlerEntry() const { return m_pScriptTouchHandlerEntry; }
    virtual bool isTouchEnabled() const { return m_bTouchEnabled; }
    virtual void setTouchEnabled(bool enabled);
    virtual void setTouchMode(TouchMode mode);
    virtual TouchMode getTouchMode() const { return m_eTouchMode; }
    virtual void setTouchPriority(int priority);
    virtual int getTouchPriority() const { return m_nTouchPriority; }
    virtual bool isKeypadEnabled() const { return m_bKeypadEnabled; }
    virtual void setKeypadEnabled(bool enabled);
    virtual bool isAccelerometerEnabled() const { return m_bAccelerometerEnabled; }
    virtual void setAccelerometerEnabled(bool enabled);
    // The sensor's update interval, seconds.
    virtual void setAccelerometerInterval(double interval);

    void onEnter() override;
    void onExit() override;

    // Targeted default: asserts (a one-by-one layer must override it) and claims.
    bool ccTouchBegan(Touch* touch, Event* event) override;

protected:
    // Off and on again, so a registered layer takes its new settings.
    void reregisterTouches();
    bool m_bTouchEnabled;
    bool m_bKeypadEnabled;
    bool m_bAccelerometerEnabled = false;
    TouchMode m_eTouchMode;
    int m_nTouchPriority;
    ScriptTouchHandlerEntry* m_pScriptTouchHandlerEntry = nullptr;
};

// A layer with colour and opacity.
class LayerRGBA : public RGBA<Layer> {
public:
    static LayerRGBA* create();
    bool init() override;
};

// A layer filled with one colour (drawn by the GL part); four corner
// positions and colours.
class LayerColor : public LayerRGBA, public BlendProtocol {
public:
    LayerColor();
    static LayerColor* create();
    static LayerColor* create(const Color4B& color, float width, float height);
    static LayerColor* create(const Color4B& color);  // window size
    bool init() override;
    virtual bool initWithColor(const Color4B& color, float width, float height);
    virtual bool initWithColor(const Color4B& color);

    void changeWidth(float width);
    void changeHeight(float height);
    void changeWidthAndHeight(float width, float height);

    void setContentSize(const Size& size) override;
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setBlendFunc(const BlendFunc& blend) override { m_tBlendFunc = blend; }
    BlendFunc getBlendFunc() const override { return m_tBlendFunc; }
    // Four coloured corners through "ShaderPositionColor" (LayerDraw.cpp).
    void draw() override;

    // Corners: bottom-left, bottom-right, top-left, top-right.
    const Point* getSquareVertices() const { return m_squareVertices; }
    const Color4F* getSquareColors() const { return m_squareColors; }

protected:
    virtual void updateColor();
    Point m_squareVertices[4];
    Color4F m_squareColors[4];
    BlendFunc m_tBlendFunc;
};

// A layer filled with a linear gradient along a vector.
class LayerGradient : public LayerColor {
public:
    LayerGradient();
    static LayerGradient* create(const Color4B& start, const Color4B& end);
    static LayerGradient* create(const Color4B& start, const Color4B& end, const Point& along);
    bool init() override;
    using LayerColor::initWithColor;
    virtual bool initWithColor(const Color4B& start, const Color4B& end);
    virtual bool initWithColor(const Color4B& start, const Color4B& end, const Point& along);

    void setStartColor(const Color3B& color) { setColor(color); }
    const Color3B& getStartColor() const { return m_realColor; }
    void setEndColor(const Color3B& color);
    const Color3B& getEndColor() const { return m_endColor; }
    void setStartOpacity(uint8_t opacity);
    uint8_t getStartOpacity() const { return m_cStartOpacity; }
    void setEndOpacity(uint8_t opacity);
    uint8_t getEndOpacity() const { return m_cEndOpacity; }
    void setVector(const Point& along);
    const Point& getVector() const { return m_alongVector; }
    // Whether a diagonal gradient is squeezed so the full range stays visible.
    void setCompressedInterpolation(bool compress);
    bool isCompressedInterpolation() const { return m_bCompressedInterpolation; }

protected:
    void updateColor() override;
    Color3B m_endColor;
    uint8_t m_cStartOpacity;
    uint8_t m_cEndOpacity;
    Point m_alongVector;
    bool m_bCompressedInterpolation;
};

}  // namespace engine
