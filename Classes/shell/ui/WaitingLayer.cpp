// The waiting top layer and the waiting scene's loading layer.
#include "shell/ui/WaitingLayer.h"

#include "base/qkLogger.h"
#include "engine/actions/ActionInterval.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/scene/Director.h"
#include "net/qkNetManager.h"
#include "shell/GameCommonFun.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "shop/PaymentMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

namespace {

// Scenes where a dead link is left alone: loading, login, server selection.
bool keepsLinkOn(int scene) { return scene == 25 || scene == 31 || scene == 37; }

// The action repeats without end, so the arguments set the speed: 30 degrees in 0.1 s is a full
// turn every 1.2 s, and 360 in 5 s is one every 5 s.
engine::RepeatForever* turning(float seconds, float degrees) {
    return engine::RepeatForever::create(engine::RotateBy::create(seconds, degrees));
}

const char* text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

}  // namespace

// ---- WaitingLayer ----

WaitingLayer* WaitingLayer::create() {
    // The reference from new is given back at once when init fails, otherwise it passes to the
    // autorelease pool. A caller that keeps the layer must retain it, as CWaitingMgr does.
    auto* layer = new WaitingLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool WaitingLayer::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig(kWaitingLayerSection);
    return true;
}

void WaitingLayer::onEnter() {
    // SetWaitingStatus may already have entered the layer by hand, so a later entry through a
    // parent must not build everything a second time.
    if (isRunning()) return;
    QMyLayer::onEnter();
    // The label belongs to the content that is emptied next, so the pointer is cleared first and
    // cannot outlive it. Emptying the container keeps a re-entry from stacking a second spinner.
    m_pTextLabel = nullptr;
    if (m_pContainer) m_pContainer->removeAllChildren();
    if (engine::Node* flag = AddConfigNode("WaitingFlag")) flag->runAction(turning(0.1f, 30));
    if (m_nTextType == CWaitingMgr::kTextVersionCheck)
        m_pTextLabel = AddConfigTextLabel("WaitingTextLabel", text("STR_WAITING_CHECK_UPDATE"));
    OnStatusChanges();
}

void WaitingLayer::onExit() {
    QMyLayer::onExit();
    qk::qkLogger::log("WaitingLayer::onExit()");
}

void WaitingLayer::draw() {
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    // The window's corners are converted to the layer's own coordinates, so the rectangle covers
    // the window even when the layer is moved or scaled.
    const engine::Point from = convertToNodeSpace(engine::Point(0, 0));
    const engine::Point to = convertToNodeSpace(engine::Point(win.width, win.height));
    // With this blend the black adds nothing and the picture below keeps 1 - 0.5 of its value, so
    // a channel of 200 becomes 100.
    engine::drawSolidRect(from, to, engine::Color4F{0, 0, 0, 0.5f}, engine::BlendFunc{GL_ONE, GL_ONE_MINUS_SRC_ALPHA});
}

bool WaitingLayer::IsOnStage() const {
    if (!isRunning()) return false;
    const engine::Node* running = engine::Director::getInstance()->getRunningScene();
    // Being entered is not enough: a layer entered by hand without a parent runs off the top of
    // this walk and gets false, as does one under a hidden ancestor.
    for (const engine::Node* node = this; node; node = node->getParent()) {
        if (!node->isVisible()) return false;
        if (node == running) return true;
    }
    return false;
}

bool WaitingLayer::ccTouchBegan(engine::Touch*, engine::Event*) { return IsOnStage(); }

void WaitingLayer::SetWaitingStatus(int status) {
    // Stored before anything else because onEnter ends in OnStatusChanges, which reads it to
    // decide whether to start the count.
    m_nStatus = status;
    if (!isRunning() && status != kHidden) {
        // The first status other than hidden enters the layer directly, whether or not it has a
        // parent. Hiding does not exit it, so later statuses take the other branch and reuse the
        // spinner.
        onEnter();
    } else {
        OnStatusChanges();
        if (status == kHidden) {
            // The text type lasts for one wait only; without this reset a later timeout would
            // still take the version-check path in OnAutoDisconnect.
            m_nTextType = CWaitingMgr::kTextNone;
            if (m_pTextLabel) m_pTextLabel->setVisible(false);
        }
    }
    setVisible(status != kHidden);
}

void WaitingLayer::OnStatusChanges() {
    // Dropping the old count first leaves at most one running, measured from the latest change: a
    // request at 0 s and another at 3 s give a timeout at 8 s, not 5 s.
    unscheduleAllSelectors();
    if (m_nStatus == kWaitTimeout)
        scheduleOnce(ENGINE_SCHEDULE_SELECTOR(WaitingLayer::OnAutoDisconnect), kWaitingTimeout);
}

void WaitingLayer::OnAutoDisconnect(float) {
    // A version check that runs out only hides the layer and shows a tip; the connection is not
    // shut down on this path.
    if (m_nTextType == CWaitingMgr::kTextVersionCheck) {
        setVisible(false);
        TipBox(text("STR_TIPBOX_CHECK_UPDATE_ERROR"), false);
        return;
    }
    if (PaymentMgr::GetInstance()->IsInIAP() || keepsLinkOn(UIMgr::GetInstance()->GetCurrentSceneType())) {
        // Looked at again: the request may still be pending after the
        // purchase or on the next scene.
        unschedule(ENGINE_SCHEDULE_SELECTOR(WaitingLayer::OnAutoDisconnect));
        // Another full kWaitingTimeout is granted each time, for as long as the purchase or one of
        // the exempt scenes lasts.
        scheduleOnce(ENGINE_SCHEDULE_SELECTOR(WaitingLayer::OnAutoDisconnect), kWaitingTimeout);
        return;
    }
    ConTimeTraceLn("!!!!!!!!!!!!!!!!!!!!!!!!! WaitingLayer::OnAutoDisconnect");
    qk::qkNetManager::shareNetManager()->shutdown();
}

// ---- WaitingLayerEx ----

WaitingLayerEx* WaitingLayerEx::create(int kind) {
    auto* layer = new WaitingLayerEx(kind);
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

// Unregistering here keeps the preloader from reporting progress to a destroyed layer. It also
// runs for kinds that never became the delegate and after a failed init.
WaitingLayerEx::~WaitingLayerEx() { CPreloadMgr::GetInstance()->DelDelegate(this); }

bool WaitingLayerEx::init() {
    if (!QMyLayer::init()) return false;
    SetImage("starBg.png");
    if (engine::Node* wheel = AddConfigSprite("MainMenuLayer_LoadingBg")) wheel->runAction(turning(5, 360));
    if (QMyFrameAnimationNode* horse = UIMgr::GetInstance()->CreateConfigAnimation("MainMenuLayer_horse", 0))
        if (m_pContainer) m_pContainer->addChild(horse);
    // Created without a text of its own; OnPreloadProgress fills it in once the preloader reports.
    m_pProgressLabel = AddConfigTextLabel("PreLoadInfo");
    std::string hint;
    GameCommonFun::RandomStrMethod("STR_LOADING_COUNT", "STR_LOADING_R", hint);
    AddConfigTextLabel("LoadingWiseCrack", hint.c_str());
    AddConfigNode("RatingSystemFlag");
    return true;
}

void WaitingLayerEx::onEnterTransitionDidFinish() {
    QMyLayer::onEnterTransitionDidFinish();
    // Requested for every kind, and ahead of Preload, so the purge is ordered before new pictures
    // are queued.
    UIMgr::GetInstance()->RemoveUnusedRes(-1);
    if (m_nKind != 1 && m_nKind != 2) return;
    // The delegate first, so the label shows the queued count at once.
    CPreloadMgr* preloader = CPreloadMgr::GetInstance();
    preloader->SetDelegate(this);
    preloader->Preload("Fight", m_nKind);
}

void WaitingLayerEx::OnPreloadProgress(int done, int total) {
    // The label may be missing from the layout, in which case progress is dropped silently.
    if (m_pProgressLabel) m_pProgressLabel->setString(FormatDataText(text("STR_PRELOAD_INFO"), done, total).c_str());
}

}  // namespace kelvo
