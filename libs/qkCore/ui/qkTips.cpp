/*
 * Builds short text tips, times them and lets two managers put them on stage. A tip starts its
 * timing when it first enters the stage, and its end is just a flag set by endShow. The managers
 * poll that flag in a scheduled checkTips and remove the finished tip there, outside the tip's own
 * action callback. A delegate replaces both content and animation, so until it calls endShow a
 * queue behind the tip waits.
 */
#include "ui/qkTips.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/text/LabelTTF.h"

using engine::Point;
using engine::Size;

namespace qk {

const char* const kTipsFontName = "Georgia";

namespace {

// The new tip carries one reference: a failed init releases it and gives null, a good one leaves
// it to the autorelease pool, so a manager must retain what it keeps.
qkTips* makeTips(const char* text, qkTipsDelegate* delegate) {
    qkTips* tip = new qkTips();
    if (!tip->init(text, delegate)) {
        tip->release();
        return nullptr;
    }
    tip->autorelease();
    return tip;
}

// Retains before releasing, so storing the tip already in the slot cannot free it in between. A
// null tip empties the slot.
void setRetained(qkTips*& slot, qkTips* tip) {
    if (tip) tip->retain();
    if (slot) slot->release();
    slot = tip;
}

}  // namespace

// ---- qkTips ----

qkTips::qkTips() : m_bEnd(false), m_pDelegate(nullptr) {}

bool qkTips::init(const char* text, qkTipsDelegate* delegate) {
    if (!NodeRGBA::init()) return false;
    m_pDelegate = delegate;
    if (delegate) {
        // The delegate gets the text as it came, null included, and init succeeds whatever it
        // built.
        delegate->tipsInit(this, text);
        return true;
    }
    const Size win = engine::Director::getInstance()->getWinSize();
    engine::LayerColor* strip =
        engine::LayerColor::create(engine::Color4B(0, 0, 0, kTipsStripOpacity), win.width, kTipsStripHeight);
    strip->setAnchorPoint(Point(0.5f, 0.5f));
    strip->setPosition(Point(0, win.height / 2));
    addChild(strip);
    // The stroke is kept on the label; the stand-in does not draw it.
    if (engine::LabelTTF* label = engine::LabelTTF::create(text ? text : "", kTipsFontName, kTipsFontSize)) {
        label->enableStroke(engine::kColorBlack, kTipsStrokeWidth);
        label->setAnchorPoint(Point(0.5f, 0.5f));
        // Relative to the strip: its height of 40 puts the label at y 20.
        label->setPosition(Point(win.width / 2, kTipsStripHeight / 2));
        strip->addChild(label);
    }
    setCascadeOpacityEnabled(true);
    return true;
}

void qkTips::doAction() {
    if (m_pDelegate) {
        m_pDelegate->tipsAction(this);
        return;
    }
    runAction(engine::Sequence::create(engine::DelayTime::create(kTipsShowTime),
                                       engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(qkTips::endShow)),
                                       nullptr));
}

void qkTips::onEnter() {
    NodeRGBA::onEnter();
    if (m_bStarted) return;
    m_bStarted = true;
    doAction();
}

// ---- qkImmTipsManager ----

qkImmTipsManager::qkImmTipsManager() : m_pCurrent(nullptr) {}

qkImmTipsManager::~qkImmTipsManager() { setRetained(m_pCurrent, nullptr); }

qkImmTipsManager* qkImmTipsManager::create() {
    qkImmTipsManager* m = new qkImmTipsManager();
    return engine::autoreleasedIf(m, m->init());
}

qkTips* qkImmTipsManager::createTips(const char* text, qkTipsDelegate* delegate) {
    // Built before the old tip is touched, so a failed init leaves the current one on show.
    qkTips* tip = makeTips(text, delegate);
    if (!tip) return nullptr;
    if (m_pCurrent) removeChild(m_pCurrent, true);
    setRetained(m_pCurrent, tip);
    addChild(tip);
    return tip;
}

void qkImmTipsManager::onEnter() {
    Node::onEnter();
    schedule(ENGINE_SCHEDULE_SELECTOR(qkImmTipsManager::checkTips));
}

void qkImmTipsManager::checkTips(float) {
    if (!m_pCurrent || !m_pCurrent->isEnd()) return;
    removeChild(m_pCurrent, true);
    setRetained(m_pCurrent, nullptr);
}

// ---- qkTipsManager ----

qkTipsManager::qkTipsManager() : m_pQueue(new engine::Array(4)), m_pCurrent(nullptr) {}

qkTipsManager::~qkTipsManager() {
    setRetained(m_pCurrent, nullptr);
    m_pQueue->release();
}

qkTipsManager* qkTipsManager::create() {
    qkTipsManager* m = new qkTipsManager();
    return engine::autoreleasedIf(m, m->init());
}

unsigned int qkTipsManager::queuedCount() const { return m_pQueue->count(); }

qkTips* qkTipsManager::createTips(const char* text, qkTipsDelegate* delegate) {
    qkTips* tip = makeTips(text, delegate);
    if (!tip) return nullptr;
    m_pQueue->addObject(tip);
    // When an idle manager gets three tips in a row, the first goes on show at once and
    // queuedCount gives 2, as the shown tip has left the queue.
    if (!m_pCurrent) showNext();
    return tip;
}

void qkTipsManager::showNext() {
    if (m_pQueue->count() == 0) return;
    qkTips* tip = static_cast<qkTips*>(m_pQueue->objectAtIndex(0));
    // The slot takes its reference before the queue entry goes, so the tip outlives its removal.
    setRetained(m_pCurrent, tip);
    m_pQueue->removeObjectAtIndex(0);
    addChild(tip);
}

void qkTipsManager::onEnter() {
    Node::onEnter();
    schedule(ENGINE_SCHEDULE_SELECTOR(qkTipsManager::checkTips));
}

void qkTipsManager::checkTips(float) {
    if (m_pCurrent && m_pCurrent->isEnd()) {
        removeChild(m_pCurrent, true);
        setRetained(m_pCurrent, nullptr);
    }
    // Runs in the same tick that cleared a finished tip, so the next one follows at once.
    if (!m_pCurrent) showNext();
}

}  // namespace qk
