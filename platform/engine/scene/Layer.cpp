/*
 * Builds the window-sized nodes of a scene tree, connects layers to input and computes the corner
 * colours of filled layers. Each input setting is a flag that reaches its dispatcher only while
 * the layer runs: the setters act at once on a running layer, and onEnter and onExit add and
 * remove it otherwise. Filled layers keep four corner positions and four corner colours ready for
 * drawing. setContentSize rewrites the positions, and colour or opacity changes end in the virtual
 * updateColor, which the gradient overrides to blend between two colours.
 */
#include "engine/scene/Layer.h"

#include <cmath>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

// ---- Scene ----

Scene* Scene::create() {
    Scene* scene = new Scene();
    return autoreleasedIf(scene, scene->init());
}

bool Scene::init() {
    if (!Node::init()) return false;
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    // Takes the window size at this moment; nothing here follows a later change of it.
    setContentSize(Director::getInstance()->getWinSize());
    return true;
}

// ---- Layer ----

Layer::Layer()
    : m_bTouchEnabled(false), m_bKeypadEnabled(false), m_eTouchMode(TouchMode::AllAtOnce), m_nTouchPriority(0) {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
}

Layer::~Layer() { delete m_pScriptTouchHandlerEntry; }

Layer* Layer::create() {
    Layer* layer = new Layer();
    return autoreleasedIf(layer, layer->init());
}

bool Layer::init() {
    if (!Node::init()) return false;
    setContentSize(Director::getInstance()->getWinSize());
    // Touch starts off whatever a constructor has set, so a subclass must enable it after this
    // init has run.
    m_bTouchEnabled = false;
    return true;
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher* dispatcher = Director::getInstance()->getTouchDispatcher();
    if (const ScriptTouchHandlerEntry* script = m_pScriptTouchHandlerEntry) {
        if (script->isMultiTouches())
            dispatcher->addStandardDelegate(this, 0);
        else
            dispatcher->addTargetedDelegate(this, script->getPriority(), script->getSwallowsTouches());
        return;
    }
    if (m_eTouchMode == TouchMode::AllAtOnce)
        dispatcher->addStandardDelegate(this, m_nTouchPriority);
    else
        dispatcher->addTargetedDelegate(this, m_nTouchPriority, true);
}

void Layer::registerScriptTouchHandler(int handler, bool multiTouches, int priority, bool swallowsTouches) {
    delete m_pScriptTouchHandlerEntry;
    m_pScriptTouchHandlerEntry = new ScriptTouchHandlerEntry(handler, multiTouches, priority, swallowsTouches);
    // Form, priority and swallowing are handed over at registration, so a layer already registered
    // must do it again. With touch off, the entry waits until the layer next registers.
    reregisterTouches();
}

void Layer::unregisterScriptTouchHandler() {
    if (!m_pScriptTouchHandlerEntry) return;
    delete m_pScriptTouchHandlerEntry;
    // Must be null before registering again, so that registerWithTouchDispatcher falls back to the
    // layer's own touch mode and priority.
    m_pScriptTouchHandlerEntry = nullptr;
    reregisterTouches();
}

void Layer::reregisterTouches() {
    // The flag ends as it began. On a running layer the two calls remove and add the delegate;
    // otherwise they flip the flag without touching the dispatcher. Both are virtual, so an
    // override sees the off and the on.
    if (m_bTouchEnabled) {
        setTouchEnabled(false);
        setTouchEnabled(true);
    }
}

void Layer::setTouchEnabled(bool enabled) {
    if (m_bTouchEnabled == enabled) return;
    m_bTouchEnabled = enabled;
    // Outside the running state the flag alone is enough, because onEnter reads it and registers
    // then.
    if (!m_bRunning) return;
    if (enabled)
        registerWithTouchDispatcher();
    else
        Director::getInstance()->getTouchDispatcher()->removeDelegate(this);
}

void Layer::setTouchMode(TouchMode mode) {
    if (m_eTouchMode == mode) return;
    m_eTouchMode = mode;
    reregisterTouches();
}

void Layer::setTouchPriority(int priority) {
    if (m_nTouchPriority == priority) return;
    m_nTouchPriority = priority;
    reregisterTouches();
}

void Layer::setKeypadEnabled(bool enabled) {
    if (m_bKeypadEnabled == enabled) return;
    m_bKeypadEnabled = enabled;
    // As with touch, onEnter adds a layer that is not running yet.
    if (!m_bRunning) return;
    KeypadDispatcher* keypad = Director::getInstance()->getKeypadDispatcher();
    if (enabled)
        keypad->addDelegate(this);
    else
        keypad->removeDelegate(this);
}

void Layer::setAccelerometerEnabled(bool enabled) {
    if (m_bAccelerometerEnabled == enabled) return;
    m_bAccelerometerEnabled = enabled;
    if (!m_bRunning) return;
    Accelerometer* accelerometer = Director::getInstance()->getAccelerometer();
    if (enabled)
        accelerometer->addDelegate(this);
    else
        accelerometer->removeDelegate(this);
}

void Layer::setAccelerometerInterval(double interval) {
    // The layer does not store the interval, so a call made while the accelerometer is off has no
    // effect; enable it first. The director's one accelerometer is shared, so the interval is not
    // private to this layer.
    if (m_bAccelerometerEnabled)
        Director::getInstance()->getAccelerometer()->setAccelerometerInterval(static_cast<float>(interval));
}

void Layer::onEnter() {
    if (m_bTouchEnabled) registerWithTouchDispatcher();
    Node::onEnter();
    // Key and accelerometer delegates are added after Node::onEnter, so children using them have
    // joined before their parent, the reverse of the touch order.
    if (m_bKeypadEnabled) Director::getInstance()->getKeypadDispatcher()->addDelegate(this);
    if (m_bAccelerometerEnabled) Director::getInstance()->getAccelerometer()->addDelegate(this);
}

void Layer::onExit() {
    Director* director = Director::getInstance();
    // The flags stay set, so a layer that enters again is registered again without further calls.
    if (m_bTouchEnabled) director->getTouchDispatcher()->removeDelegate(this);
    if (m_bKeypadEnabled) director->getKeypadDispatcher()->removeDelegate(this);
    if (m_bAccelerometerEnabled) director->getAccelerometer()->removeDelegate(this);
    Node::onExit();
}

bool Layer::ccTouchBegan(Touch*, Event*) {
    ENGINE_ASSERT(false, "Layer#ccTouchBegan override me");
    return true;
}

// ---- LayerRGBA ----

LayerRGBA* LayerRGBA::create() {
    LayerRGBA* layer = new LayerRGBA();
    return autoreleasedIf(layer, layer->init());
}

bool LayerRGBA::init() {
    if (!Layer::init()) return false;
    resetRGBA();
    return true;
}

// ---- LayerColor ----

LayerColor::LayerColor() : m_tBlendFunc(kBlendFuncAlphaPremultiplied) {}

LayerColor* LayerColor::create() {
    LayerColor* layer = new LayerColor();
    return autoreleasedIf(layer, layer->init());
}

LayerColor* LayerColor::create(const Color4B& color, float width, float height) {
    LayerColor* layer = new LayerColor();
    return autoreleasedIf(layer, layer->initWithColor(color, width, height));
}

LayerColor* LayerColor::create(const Color4B& color) {
    const Size s = Director::getInstance()->getWinSize();
    return create(color, s.width, s.height);
}

// Opacity 0 makes a layer created without a colour invisible until it is given some opacity.
bool LayerColor::init() { return initWithColor(Color4B(0, 0, 0, 0)); }

bool LayerColor::initWithColor(const Color4B& color) {
    const Size s = Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool LayerColor::initWithColor(const Color4B& color, float width, float height) {
    // The qualified call matters: a virtual init() would lead back into this method.
    if (!LayerRGBA::init()) return false;
    // Corner colours are stored without multiplying red, green and blue by alpha, so the blend
    // must do that; this replaces the constructor's premultiplied setting.
    m_tBlendFunc = kBlendFuncAlphaNonPremultiplied;
    // Sets the real and the displayed values together, since no parent has altered them yet, then
    // updateColor copies the displayed ones to the corners.
    m_displayedColor = m_realColor = Color3B(color.r, color.g, color.b);
    m_displayedOpacity = m_realOpacity = color.a;
    updateColor();
    // Base initialisation has already applied the window size through the same virtual setter;
    // this puts the requested size and corners in its place.
    setContentSize(Size(width, height));
    return true;
}

void LayerColor::changeWidth(float width) { setContentSize(Size(width, m_obContentSize.height)); }

void LayerColor::changeHeight(float height) { setContentSize(Size(m_obContentSize.width, height)); }

void LayerColor::changeWidthAndHeight(float width, float height) { setContentSize(Size(width, height)); }

// Corners are in the layer's own coordinates: 200 x 100 gives (0,0), (200,0), (0,100) and
// (200,100). The corner colours use the same order, so the two arrays must change together.
void LayerColor::setContentSize(const Size& size) {
    m_squareVertices[0] = Point(0, 0);
    m_squareVertices[1] = Point(size.width, 0);
    m_squareVertices[2] = Point(0, size.height);
    m_squareVertices[3] = Point(size.width, size.height);
    LayerRGBA::setContentSize(size);
}

void LayerColor::setColor(const Color3B& color) {
    // The base call comes first because updateColor reads the displayed colour, not the argument.
    LayerRGBA::setColor(color);
    updateColor();
}

void LayerColor::setOpacity(uint8_t opacity) {
    LayerRGBA::setOpacity(opacity);
    updateColor();
}

void LayerColor::updateDisplayedColor(const Color3B& parentColor) {
    // A parent's colour arrives here without passing through setColor, so the corners need
    // refreshing on this path as well.
    LayerRGBA::updateDisplayedColor(parentColor);
    updateColor();
}

void LayerColor::updateDisplayedOpacity(uint8_t parentOpacity) {
    LayerRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}

void LayerColor::updateColor() {
    // Scales bytes to the range 0 to 1, so 255 becomes 1 and 128 about 0.502.
    for (Color4F& c : m_squareColors)
        c = Color4F(m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                    m_displayedOpacity / 255.0f);
}

// ---- LayerGradient ----

LayerGradient::LayerGradient()
    : m_endColor(kColorBlack),
      m_cStartOpacity(255),
      m_cEndOpacity(255),
      m_alongVector(0, -1),
      m_bCompressedInterpolation(true) {}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end) {
    // The vector points from start to end, so (0, -1) puts the start colour at the top and the end
    // colour at the bottom.
    return create(start, end, Point(0, -1));
}

LayerGradient* LayerGradient::create(const Color4B& start, const Color4B& end, const Point& along) {
    LayerGradient* layer = new LayerGradient();
    return autoreleasedIf(layer, layer->initWithColor(start, end, along));
}

bool LayerGradient::init() { return initWithColor(Color4B(0, 0, 0, 255), Color4B(0, 0, 0, 255)); }

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end) {
    return initWithColor(start, end, Point(0, -1));
}

bool LayerGradient::initWithColor(const Color4B& start, const Color4B& end, const Point& along) {
    // These fields are set before the base initialiser, because it calls the virtual updateColor,
    // which already reads them.
    m_endColor = Color3B(end.r, end.g, end.b);
    m_cEndOpacity = end.a;
    m_cStartOpacity = start.a;
    m_alongVector = along;
    m_bCompressedInterpolation = true;
    // The start alpha is kept in m_cStartOpacity, so the layer's own opacity is 255; passing
    // start.a here would apply it twice at the start and once to the end colour.
    return LayerColor::initWithColor(Color4B(start.r, start.g, start.b, 255));
}

void LayerGradient::setEndColor(const Color3B& color) {
    m_endColor = color;
    updateColor();
}

void LayerGradient::setStartOpacity(uint8_t opacity) {
    // Separate from the layer's opacity, which multiplies both ends: a start opacity of 128 under
    // a layer opacity of 128 gives an alpha of about 0.25.
    m_cStartOpacity = opacity;
    updateColor();
}

void LayerGradient::setEndOpacity(uint8_t opacity) {
    m_cEndOpacity = opacity;
    updateColor();
}

void LayerGradient::setVector(const Point& along) {
    // Only the direction counts, as updateColor normalises it: (0, -5) looks the same as (0, -1).
    m_alongVector = along;
    updateColor();
}

void LayerGradient::setCompressedInterpolation(bool compress) {
    m_bCompressedInterpolation = compress;
    updateColor();
}

void LayerGradient::updateColor() {
    // Fills the corners with the plain start colour first, which is what remains when the vector
    // has zero length and there is no direction to divide by.
    LayerColor::updateColor();
    const float h = m_alongVector.getLength();
    if (h == 0) return;
    const float c = std::sqrt(2.0f);
    Point u(m_alongVector.x / h, m_alongVector.y / h);
    if (m_bCompressedInterpolation) {
        // Stretches u until |u.x| + |u.y| equals c, so the extreme corners reach exactly 0 and 1.
        // For (0, -1) the corner weights are then 0 and 1; without this they would be about 0.146
        // and 0.854. A 45 degree vector is left unchanged.
        const float h2 = 1 / (std::fabs(u.x) + std::fabs(u.y));
        u = u * (h2 * c);
    }
    const float opacity = m_displayedOpacity / 255.0f;
    // The start uses the displayed colour, so setColor and a parent's colour act on it, while the
    // end colour is taken as given.
    const Color4F S(m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                    m_cStartOpacity * opacity / 255.0f);
    const Color4F E(m_endColor.r / 255.0f, m_endColor.g / 255.0f, m_endColor.b / 255.0f,
                    m_cEndOpacity * opacity / 255.0f);
    // k is the share of the start colour: 1 gives S, 0 gives E.
    auto mix = [&](float k) {
        return Color4F(E.r + (S.r - E.r) * k, E.g + (S.g - E.g) * k, E.b + (S.b - E.b) * k, E.a + (S.a - E.a) * k);
    };
    // Each weight projects a corner, taken as (-1, -1) to (1, 1) about the centre, onto u. For (1,
    // 1) the bottom-left gets 1, the top-right 0 and the other two 0.5.
    m_squareColors[0] = mix((c + u.x + u.y) / (2.0f * c));
    m_squareColors[1] = mix((c - u.x + u.y) / (2.0f * c));
    m_squareColors[2] = mix((c + u.x - u.y) / (2.0f * c));
    m_squareColors[3] = mix((c - u.x - u.y) / (2.0f * c));
}

}  // namespace engine
