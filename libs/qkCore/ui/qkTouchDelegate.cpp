/*
 * Turns the phases of one finger into click, long-press and stroke events, adds a form that paints
 * a rectangle, and routes touches from a dispatcher layer to the layers beneath it. In a touch
 * layer, presses and releases update a click count and a time stamp, and either the release or a
 * timer raises the event. The dispatcher layer collects its candidates on entry, picks one at the
 * began phase and sends it the later phases. Handlers may remove the layer that calls them, so
 * layers are kept alive across those calls.
 */
#include "ui/qkTouchDelegate.h"

#include "base/qkDateTime.h"
#include "ui/qkKeepAlive.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/gl/ShaderCache.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"

using engine::Array;
using engine::Event;
using engine::Layer;
using engine::Node;
using engine::Touch;

namespace qk {

namespace {

uint64_t nowMillis() { return qkDateTime::getRunningTicks(); }

}  // namespace

// ---- qkTouchLayer ----

qkUnistrokeRecognizer* qkTouchLayer::s_pRecognizer = nullptr;
int qkTouchLayer::s_refCount = 0;

qkTouchLayer::qkTouchLayer()
    : m_bUsedGeometric(false),
      m_pSingleTouch(nullptr),
      m_nClickCount(0),
      m_lLastTick(0),
      m_bSwallow(true),
      m_downTouches(new Array()),
      m_bLongFired(false) {
    // The first live layer creates the shared recognizer and the last one to go deletes it, so the
    // count must change exactly once per constructor and destructor.
    if (!s_pRecognizer) s_pRecognizer = new qkUnistrokeRecognizer();
    ++s_refCount;
}

qkTouchLayer::~qkTouchLayer() {
    if (m_pSingleTouch) m_pSingleTouch->release();
    m_downTouches->release();
    if (--s_refCount == 0) {
        delete s_pRecognizer;
        s_pRecognizer = nullptr;
    }
}

qkTouchLayer* qkTouchLayer::create() {
    qkTouchLayer* layer = new qkTouchLayer();
    return engine::autoreleasedIf(layer, layer->init());
}

bool qkTouchLayer::init() {
    if (!LayerRGBA::init()) return false;
    setTargetedMode(0);
    return true;
}

void qkTouchLayer::setSwallowsTouches(bool swallow) {
    if (m_bSwallow == swallow) return;
    m_bSwallow = swallow;
    reregisterTouches();
}

bool qkTouchLayer::touchSingleClick(Touch*) {
    ENGINE_LOG("touchSingleClick");
    return true;
}

bool qkTouchLayer::touchDoubleClick(Touch*) {
    ENGINE_LOG("touchDoubleClick");
    return true;
}

bool qkTouchLayer::touchLongPress(Touch*) {
    ENGINE_LOG("touchLongPress");
    return true;
}

bool qkTouchLayer::touchGeometric(Touch*, const std::string& name) {
    ENGINE_LOG("result.name = %s", name.c_str());
    return true;
}

// Touch is switched on after the priority, mode and swallowing are set, since
// registerWithTouchDispatcher reads all three.
void qkTouchLayer::setTargetedMode(int priority, bool swallow) {
    setTouchPriority(priority);
    setTouchMode(engine::TouchMode::OneByOne);
    setSwallowsTouches(swallow);
    setTouchEnabled(true);
}

void qkTouchLayer::setStandardMode(int priority) {
    setTouchPriority(priority);
    setTouchMode(engine::TouchMode::AllAtOnce);
    setTouchEnabled(true);
}

void qkTouchLayer::registerWithTouchDispatcher() {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    if (getScriptTouchHandlerEntry()) {
        Layer::registerWithTouchDispatcher();
        return;
    }
    if (getTouchMode() == engine::TouchMode::OneByOne)
        dispatcher->addTargetedDelegate(this, getTouchPriority(), m_bSwallow);
    else
        dispatcher->addStandardDelegate(this, getTouchPriority());
}

void qkTouchLayer::setSingleTouch(Touch* touch) {
    if (touch) touch->retain();
    if (m_pSingleTouch) m_pSingleTouch->release();
    m_pSingleTouch = touch;
}

void qkTouchLayer::clearFlag(Touch* touch) {
    m_downTouches->removeObject(touch);
    m_nClickCount = 0;
}

// Ends a press without raising an event. Both timers must go, or a click or long press could still
// fire for a touch that is over.
void qkTouchLayer::clearTouches() {
    m_downTouches->removeAllObjects();
    m_nClickCount = 0;
    setSingleTouch(nullptr);
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::longTouchSchedule));
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::singleClickSchedule));
}

// Accepts a press and places it in the click sequence. Example: a press at 0 ms and its release at
// 80 ms leave m_lLastTick at 80; a second press at 150 ms comes 70 ms later, within 300, so the
// pending single click is dropped and the count becomes 2.
bool qkTouchLayer::ccTouchBegan(Touch* touch, Event*) {
    if (m_downTouches->count() > 0) return false;  // one finger per layer
    m_bLongFired = false;
    const uint64_t now = nowMillis();
    if (m_nClickCount == 0) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::singleClickSchedule));
        // Armed for the first press of a sequence only; a second press raises no long press.
        scheduleOnce(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::longTouchSchedule), kTouchLongPressDelay);
        m_lLastTick = now;
        m_nClickCount = 1;
    } else if (now - m_lLastTick <= kTouchDoubleClickMillis) {
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::singleClickSchedule));
        ++m_nClickCount;
    }
    m_downTouches->addObject(touch);
    if (m_bUsedGeometric) {
        const engine::Point p = touch->getLocationInView();
        m_path.push_back({p.x, p.y});
    }
    return true;
}

void qkTouchLayer::ccTouchMoved(Touch* touch, Event*) {
    if (!m_bUsedGeometric) return;
    const engine::Point p = touch->getLocationInView();
    m_path.push_back({p.x, p.y});
}

// Decides the event from the state at release. A long press answered with true ends the sequence
// without a click. With a count of 1, a press of 80 ms waits in m_pSingleTouch for the timer,
// while one of 200 ms raises the click here; a count of 2 makes a double click. A stroke does not
// replace the click: both can come from one release.
void qkTouchLayer::ccTouchEnded(Touch* touch, Event*) {
    qkKeepAlive keep(this);  // an event may remove the layer
    touch->retain();
    if (m_bUsedGeometric && !m_path.empty()) {
        const qkStroke path = m_path;
        m_path.clear();
        if (s_pRecognizer) {
            const qkStrokeResult result = s_pRecognizer->recognize(path);
            if (result.name != "Unknown" && result.score > kTouchStrokeMinScore) touchGeometric(touch, result.name);
        }
    }
    if (m_nClickCount == 1) unschedule(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::longTouchSchedule));
    const uint64_t now = nowMillis();
    if (m_bLongFired) {
        setSingleTouch(nullptr);
        clearFlag(touch);
    } else if (m_nClickCount == 1) {
        if (now - m_lLastTick <= kTouchShortPressMillis) {
            scheduleOnce(ENGINE_SCHEDULE_SELECTOR(qkTouchLayer::singleClickSchedule), kTouchSingleClickDelay);
            setSingleTouch(touch);
            // The finger is up, so the next press must get past the check in ccTouchBegan; the
            // count stays at 1 to keep the sequence open.
            m_downTouches->removeObject(touch);
        } else {
            touchSingleClick(touch);
            setSingleTouch(nullptr);
            clearFlag(touch);
        }
        // From here the tick is a release time: the gap measured in ccTouchBegan runs from release
        // to press, not from press to press.
        m_lLastTick = now;
    } else {
        if (!touchDoubleClick(touch)) touchSingleClick(touch);
        setSingleTouch(nullptr);
        clearFlag(touch);
    }
    touch->release();
}

void qkTouchLayer::ccTouchCancelled(Touch*, Event*) {
    m_path.clear();
    clearTouches();
}

void qkTouchLayer::onExit() {
    m_path.clear();
    clearTouches();
    LayerRGBA::onExit();
}

// The click count stays at 1 here, so when the handler answers false the release still finds a
// press longer than 99 ms and raises a single click.
void qkTouchLayer::longTouchSchedule(float) {
    if (m_downTouches->count() != 1) return;
    qkKeepAlive keep(this);
    Touch* touch = static_cast<Touch*>(m_downTouches->objectAtIndex(0));
    touch->retain();
    m_bLongFired = touchLongPress(touch);
    touch->release();
}

// Fires 0.1 s after a short press unless a second press unscheduled it. The count returns to 0
// after the handler, so the next press starts a new sequence.
void qkTouchLayer::singleClickSchedule(float) {
    if (!m_pSingleTouch) return;
    qkKeepAlive keep(this);
    Touch* touch = m_pSingleTouch;
    touch->retain();
    touchSingleClick(touch);
    m_nClickCount = 0;
    setSingleTouch(nullptr);
    touch->release();
}

// ---- qkTouchLayerColor ----

qkTouchLayerColor::qkTouchLayerColor() : m_tBlendFunc{engine::kBlendOne, engine::kBlendOneMinusSrcAlpha} {}

qkTouchLayerColor* qkTouchLayerColor::create() {
    qkTouchLayerColor* layer = new qkTouchLayerColor();
    return engine::autoreleasedIf(layer, layer->init());
}

qkTouchLayerColor* qkTouchLayerColor::create(const engine::Color4B& color, float width, float height) {
    qkTouchLayerColor* layer = new qkTouchLayerColor();
    return engine::autoreleasedIf(layer, layer->initWithColor(color, width, height));
}

qkTouchLayerColor* qkTouchLayerColor::create(const engine::Color4B& color) {
    qkTouchLayerColor* layer = new qkTouchLayerColor();
    return engine::autoreleasedIf(layer, layer->initWithColor(color));
}

bool qkTouchLayerColor::init() { return initWithColor(engine::Color4B(0, 0, 0, 0)); }

bool qkTouchLayerColor::initWithColor(const engine::Color4B& color) {
    const engine::Size s = engine::Director::getInstance()->getWinSize();
    return initWithColor(color, s.width, s.height);
}

bool qkTouchLayerColor::initWithColor(const engine::Color4B& color, float width, float height) {
    // Must be qualified: a plain init() is the override above, which leads back here without end.
    if (!qkTouchLayer::init()) return false;
    m_tBlendFunc = engine::kBlendFuncAlphaNonPremultiplied;
    m_displayedColor = m_realColor = engine::Color3B(color.r, color.g, color.b);
    m_displayedOpacity = m_realOpacity = color.a;
    for (engine::Point& p : m_squareVertices) p = engine::Point();
    updateColor();
    setContentSize(engine::Size(width, height));
    setShaderProgram(engine::ShaderCache::getInstance()->programForKey(engine::kShader_PositionColor));
    return true;
}

// Uses the displayed colour and opacity, not the real ones, and gives the four corners the same
// value. Bytes become fractions: 100 turns into about 0.392.
void qkTouchLayerColor::updateColor() {
    for (engine::Color4F& c : m_squareColors)
        c = engine::Color4F(m_displayedColor.r / 255.0f, m_displayedColor.g / 255.0f, m_displayedColor.b / 255.0f,
                            m_displayedOpacity / 255.0f);
}

void qkTouchLayerColor::changeWidthAndHeight(float width, float height) { setContentSize(engine::Size(width, height)); }

void qkTouchLayerColor::changeWidth(float width) { setContentSize(engine::Size(width, m_obContentSize.height)); }

void qkTouchLayerColor::changeHeight(float height) { setContentSize(engine::Size(m_obContentSize.width, height)); }

// The corner order suits a triangle strip: corners 0, 1, 2 form one half and 1, 2, 3 the other.
// The change methods come through here too, so the vertices follow the size.
void qkTouchLayerColor::setContentSize(const engine::Size& size) {
    m_squareVertices[0] = engine::Point(0, 0);
    m_squareVertices[1] = engine::Point(size.width, 0);
    m_squareVertices[2] = engine::Point(0, size.height);
    m_squareVertices[3] = engine::Point(size.width, size.height);
    qkTouchLayer::setContentSize(size);
}

void qkTouchLayerColor::setColor(const engine::Color3B& color) {
    qkTouchLayer::setColor(color);
    updateColor();
}

void qkTouchLayerColor::setOpacity(uint8_t opacity) {
    qkTouchLayer::setOpacity(opacity);
    updateColor();
}

void qkTouchLayerColor::draw() {
    engine::GLProgram* program = getShaderProgram();
    ENGINE_ASSERT(program != nullptr, "No shader program set for this node");
    if (!program) return;
    program->use();
    program->setUniformsForBuiltins();
    engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_Position | engine::kVertexAttribFlag_Color);
    // With no buffer bound, the attribute pointers below are addresses in client memory; with one
    // bound they would be read as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(engine::Point),
                          m_squareVertices);
    glVertexAttribPointer(engine::kVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, sizeof(engine::Color4F), m_squareColors);
    engine::GLStateCache::blendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ENGINE_CHECK_GL_ERROR();
    engine::Director::getInstance()->incrementDraws(1);
}

// ---- qkTouchDispatcherLayer ----

qkTouchDispatcherLayer::qkTouchDispatcherLayer() : m_pTouchLayer(nullptr), m_pTouchLayers(new Array(8)) {}

qkTouchDispatcherLayer::~qkTouchDispatcherLayer() {
    setTouchLayer(nullptr);
    m_pTouchLayers->release();
}

qkTouchDispatcherLayer* qkTouchDispatcherLayer::create() {
    qkTouchDispatcherLayer* layer = new qkTouchDispatcherLayer();
    return engine::autoreleasedIf(layer, layer->init());
}

bool qkTouchDispatcherLayer::init() {
    if (!Layer::init()) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriorityFirst);
    setTouchEnabled(true);
    return true;
}

void qkTouchDispatcherLayer::onEnter() {
    Layer::onEnter();
    // The list is a snapshot: a layer added or touch-enabled later is not in it until
    // updateTouchDelegate runs again.
    updateTouchDelegate();
}

void qkTouchDispatcherLayer::onExit() {
    setTouchLayer(nullptr);
    Layer::onExit();
}

void qkTouchDispatcherLayer::setTouchLayer(Layer* layer) {
    if (layer) layer->retain();
    if (m_pTouchLayer) m_pTouchLayer->release();
    m_pTouchLayer = layer;
}

void qkTouchDispatcherLayer::updateTouchDelegate() {
    m_pTouchLayers->removeAllObjects();
    updateTouchDelegate(this);
}

// Walks the tree depth first, keeping the list sorted by priority. A child that is not a Layer is
// passed over together with what is beneath it.
void qkTouchDispatcherLayer::updateTouchDelegate(Node* parent) {
    Array* children = parent ? parent->getChildren() : nullptr;
    if (!children) return;
    for (unsigned int i = 0; i < children->count(); ++i) {
        Layer* layer = dynamic_cast<Layer*>(children->objectAtIndex(i));
        if (!layer) continue;
        if (layer->isTouchEnabled()) {
            unsigned int at = m_pTouchLayers->count();
            // Finds the first entry with a greater priority. With 0 and 5 in the list, a new 0
            // goes to index 1: after its equal, before the 5. A parent therefore comes before its
            // inner layers of the same priority.
            for (unsigned int k = 0; k < m_pTouchLayers->count(); ++k) {
                if (static_cast<Layer*>(m_pTouchLayers->objectAtIndex(k))->getTouchPriority() >
                    layer->getTouchPriority()) {
                    at = k;
                    break;
                }
            }
            m_pTouchLayers->insertObject(layer, at);
        }
        const qkTouchLayer* touchLayer = dynamic_cast<const qkTouchLayer*>(layer);
        if (!touchLayer || !touchLayer->handsTouchesToInnerLayers()) updateTouchDelegate(layer);
    }
}

// Offers the touch in list order until one layer accepts. The answer is true even when none does;
// the later phases then find m_pTouchLayer null and do nothing.
bool qkTouchDispatcherLayer::ccTouchBegan(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    setTouchLayer(nullptr);
    // A handler may change the list (collect again, remove a layer): walk a copy.
    std::vector<Layer*> layers;
    for (unsigned int i = 0; i < m_pTouchLayers->count(); ++i) {
        Layer* layer = static_cast<Layer*>(m_pTouchLayers->objectAtIndex(i));
        layer->retain();
        layers.push_back(layer);
    }
    for (Layer* layer : layers) {
        if (!m_pTouchLayer && layer->isRunning() && layer->ccTouchBegan(touch, event)) setTouchLayer(layer);
    }
    for (Layer* layer : layers) layer->release();
    return true;
}

void qkTouchDispatcherLayer::ccTouchMoved(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    if (Layer* layer = m_pTouchLayer) {
        // The handler may take this dispatcher off the stage, where onExit drops m_pTouchLayer;
        // the hold keeps the layer alive through the call.
        qkKeepAlive hold(layer);
        if (layer->isRunning()) layer->ccTouchMoved(touch, event);
    }
}

void qkTouchDispatcherLayer::ccTouchEnded(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    if (Layer* layer = m_pTouchLayer) {
        qkKeepAlive hold(layer);
        // Cleared before the call, so the handler already sees no current touch layer; the hold
        // stands in for the reference given up here.
        setTouchLayer(nullptr);
        if (layer->isRunning()) layer->ccTouchEnded(touch, event);
    }
}

void qkTouchDispatcherLayer::ccTouchCancelled(Touch* touch, Event* event) {
    qkKeepAlive keep(this);
    if (Layer* layer = m_pTouchLayer) {
        qkKeepAlive hold(layer);
        setTouchLayer(nullptr);
        // A layer no longer running gets no cancel; a qkTouchLayer has already cleared its press
        // in onExit.
        if (layer->isRunning()) layer->ccTouchCancelled(touch, event);
    }
}

}  // namespace qk
