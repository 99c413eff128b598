// The message box: template keys, the build, touches and keys, the buttons,
// then the action table.
#include "shell/ui/ConfirmLayer.h"

#include <algorithm>
#include <cstring>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "fight/model/FightMgr.h"
#include "hero/HeroGrowthScreens.h"
#include "hero/ResolveScrollLayer.h"
#include "net/NetInGame.h"
#include "net/data/FragmentMgr.h"
#include "net/updateGameProcess.h"
#include "net/qkNetManager.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/PlayerInfo.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/ToolbarWithScene.h"
#include "shell/ui/UIMgr.h"
#include "shop/BuyEMoneyTableViewLayer.h"
#include "shop/BuyMoreConfirmLayer.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/InvitationMgr.h"
#include "shop/MailLayer.h"
#include "shop/MailMgr.h"
#include "shop/VipMgr.h"
#include "world/CellPhoneLocation.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/DungeonInfoMgr.h"
#include "world/SelectGateLayer.h"
#include "world/WorldBossMgr.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

namespace {

// What a template may ask for; a value past a bound is clamped (one log line).
constexpr int kMaxOperDelayMs = 60000;
constexpr int kMaxFlyMs = 10000;
// Bounds FlyX and FlyY in both directions, so a box may come in from either side.
constexpr int kMaxFlyOffset = kLayoutMaxSide;

// Scenes the actions switch to.
constexpr int kShopGoodsScene = 12;
constexpr int kWorldScene = 17;
constexpr int kHeroTeamScene = 27;
constexpr int kResolveScene = 28;
constexpr int kLoginScene = 37;
constexpr int kPvpEntryScene = 46;
constexpr int kMaterialBagScene = 49;

// The exchange code's length when it carries no "-".
constexpr size_t kExchangeCodeBytes = 20;

// A template can switch a part off by leaving its key out or by writing the word NULL; both count
// as no section.
bool isNone(const std::string& section) { return section.empty() || section == "NULL"; }

// The caller's low must not exceed high. With FlyMs at 12000 and bounds 0 to 10000 the result is
// 10000 and the log names the template and the key; a value inside the bounds passes without a
// line.
int bounded(const char* section, const char* key, int value, int low, int high) {
    const int clamped = std::min(std::max(value, low), high);
    if (clamped != value)
        engine::log("MsgBox: %s of template %s is %d, outside %d to %d; %d is used", key, section, value, low, high,
                    clamped);
    return clamped;
}

const char* text(const char* id) { return CStringMgr::Singleton()->GetStr(id); }

UIMgr* ui() { return UIMgr::GetInstance(); }

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// Made on first use: only the fight's actions reach it.
CFightMgr* fight() { return CFightMgr::GetInstance(); }

// initData is handed to the scene switch as it is; the shop actions use it with 1, 2 and 3 for the
// same scene.
void toScene(int scene, int initData = 0) { ui()->ReplaceScene(scene, 0, initData, true); }

void showHud() {
    if (PlayerInfo* bar = game()->getPlayerInfo()) bar->show();
}

// Used by OK of action 35 and by Cancel of 36 to 38. The scene stack is emptied before the switch,
// so scenes stacked earlier are dropped.
void toTeamScreen() {
    showHud();
    ui()->ResetSceneStack();
    toScene(kHeroTeamScene);
}

// Null when there is no link, after one log line. Callers test the result and send nothing then,
// yet the box still closes.
NetInGame* net(int action) {
    NetInGame* facade = game()->getNetInGame();
    if (!facade) engine::log("MsgBox: action %d has no server link to send on", action);
    return facade;
}

// The guide check a first-pass reward box leaves behind: run on the next
// frame, outside the box's destructor (the check looks the registry over).
class GuideCheck : public engine::Object {
public:
    static void Queue() {
        auto* check = new GuideCheck();
        // Interval, repeat and delay are all 0 and the entry is not paused, so the check is due at
        // once on the next scheduler round.
        engine::Director::getInstance()->getScheduler()->scheduleSelector(ENGINE_SCHEDULE_SELECTOR(GuideCheck::Run),
                                                                          check, 0, 0, 0, false);
        check->release();  // the scheduler holds it until it has run
    }

private:
    void Run(float) {
        // Unscheduling gives up the scheduler's reference, which may be the last one. This one
        // keeps the object alive until the guide check is done; the release at the end may destroy
        // it, so nothing may follow that.
        retain();
        engine::Director::getInstance()->getScheduler()->unscheduleSelector(ENGINE_SCHEDULE_SELECTOR(GuideCheck::Run),
                                                                            this);
        TestGuideShow();
        release();
    }
};

}  // namespace

// ---- template keys ----

MsgBoxTemplate MsgBoxTemplate::Read(const char* section) {
    MsgBoxTemplate t;
    // Without a section name the defaults of the structure are the answer and the ini is not
    // touched.
    if (!section || !*section) return t;
    CIniMgr* ini = CIniMgr::GetInstance();
    // The lookup's default is null, so a missing key leaves the field as the structure initialised
    // it, while a key that is present replaces it.
    auto textKey = [&](const char* key, std::string& out) {
        if (const char* value = ini->GetValue(ConfirmLayer::kMsgBoxIni, section, key, nullptr)) out = value;
    };
    auto intKey = [&](const char* key, int def) { return ini->GetValue(ConfirmLayer::kMsgBoxIni, section, key, def); };
    textKey("Bg", t.bg);
    textKey("Ok", t.ok);
    textKey("Cancel", t.cancel);
    textKey("ThirdBtn", t.third);
    textKey("Edit", t.edit);
    textKey("Child", t.child);
    textKey("MsgText", t.msgText);
    textKey("Msg", t.msg);
    textKey("MsgExtra", t.msgExtra);
    textKey("Manage", t.manage);
    // Delay, offsets and flight time go through bounded because they feed timers and positions.
    // The four integers after them are taken as written.
    t.operDelayMs = bounded(section, "OperDelay_ms", intKey("OperDelay_ms", 0), 0, kMaxOperDelayMs);
    t.flyX = bounded(section, "FlyX", intKey("FlyX", 0), -kMaxFlyOffset, kMaxFlyOffset);
    t.flyY = bounded(section, "FlyY", intKey("FlyY", 0), -kMaxFlyOffset, kMaxFlyOffset);
    t.flyMs = bounded(section, "FlyMs", intKey("FlyMs", 0), 0, kMaxFlyMs);
    t.module = intKey("Module", 0);
    // This key and Handler default to 1, the other integers to 0: a template that says nothing
    // about Handler claims its touches.
    t.allowAddToModuleLayer = intKey("AllowAddToModuleLayer", 1);
    t.clickDownClose = intKey("ClickDownClose", 0);
    t.handler = intKey("Handler", 1);
    return t;
}

// ---- life ----

ConfirmLayer::ConfirmLayer(const char* templateName, int action, int param, const char* text, const char* extraText,
                           engine::Object* target) {
    CommonConstruct(templateName, action, param, text, extraText, target);
}

// The empty template name is what makes init choose the built-in layout.
ConfirmLayer::ConfirmLayer(int action, int param, const char* text, const char* extraText, engine::Object* target) {
    CommonConstruct("", action, param, text, extraText, target);
}

// Shared by both constructors; null texts and a null name become empty strings, so later code
// tests for empty only. Nothing is built here, that is left to init.
void ConfirmLayer::CommonConstruct(const char* templateName, int action, int param, const char* text,
                                   const char* extraText, engine::Object* target) {
    m_templateName = templateName ? templateName : "";
    m_action = action;
    m_param = param;
    m_mainText = text ? text : "";
    m_extraText = extraText ? extraText : "";
    m_pCancelBtn = nullptr;
    m_pEditBox = nullptr;
    m_operDelayMs = 0;
    // The box holds its own reference to the target until its destructor, so the pointer stays
    // valid even when the target leaves the stage while the box is up. TargetOnStage tells the two
    // cases apart.
    if (target) target->retain();
    m_pTarget = target;
    // Registered before init, so a box whose init fails is in the registry too, until its
    // destructor takes it out.
    ui()->RegisterMsgBox(this);
}

ConfirmLayer::~ConfirmLayer() {
    // onExit makes the same call; this one covers a box that is destroyed without having left the
    // stage that way.
    ui()->DelModuleLayer(this);
    ui()->UnregisterMsgBox(this);
    if (m_pTarget) m_pTarget->release();
    // Queued after the box has left the registry, so the check no longer finds it there.
    if (m_action == 26) GuideCheck::Queue();
}

// ---- build ----

bool ConfirmLayer::init() {
    if (!QMyLayer::init()) {
        engine::log("MsgBox: the base layer of box %s (action %d) did not initialise", m_templateName.c_str(),
                    m_action);
        return false;
    }
    ApplyConfig(kLayerSection);
    if (m_templateName.empty())
        BuildBuiltIn();
    else
        BuildTemplate();
    // Stamped last, because the delay is known only once BuildTemplate has read it. The built-in
    // layout keeps a delay of 0 and answers clicks at once.
    if (m_operDelayMs != 0) m_createdMicros = engine::clock().monotonicMicros();
    return true;
}

void ConfirmLayer::BuildBuiltIn() {
    m_pBgNode = AddConfigNode("ConfirmBg");
    // With an extra text the main text moves to a section of its own to make room for the second
    // label; without one a single label is built.
    if (!m_extraText.empty()) {
        AddConfigTextLabel("ConfirmMsgMain", m_mainText.c_str());
        AddConfigTextLabel("ConfirmMsgExtra", m_extraText.c_str());
    } else {
        AddConfigTextLabel("ConfirmText", m_mainText.c_str());
    }
    m_pCancelBtn = AddButton("ConfirmBtnCancel", ENGINE_MENU_SELECTOR(ConfirmLayer::OnClickCancel));
    AddButton("ConfirmBtnOk", ENGINE_MENU_SELECTOR(ConfirmLayer::OnClickOK));
}

void ConfirmLayer::BuildTemplate() {
    // Kept as a member because onEnter reads the fly-in from it and ccTouchBegan the touch
    // settings, long after the build.
    m_config = MsgBoxTemplate::Read(m_templateName.c_str());
    const MsgBoxTemplate& t = m_config;
    if (isNone(t.bg)) {
        // A box without a background still gets an empty node, so m_pBgNode is set for the touch
        // test of action 11.
        m_pBgNode = engine::Node::create();
        if (m_pContainer) m_pContainer->addChild(m_pBgNode);
    } else {
        m_pBgNode = AddConfigNode(t.bg.c_str());
    }
    AddButton(t.ok, ENGINE_MENU_SELECTOR(ConfirmLayer::OnClickOK));
    // Null when the template has no cancel button, and then the back key does nothing either.
    m_pCancelBtn = AddButton(t.cancel, ENGINE_MENU_SELECTOR(ConfirmLayer::OnClickCancel));
    AddButton(t.third, ENGINE_MENU_SELECTOR(ConfirmLayer::OnClickThirdBtn));
    if (!isNone(t.edit)) {
        m_pEditBox = AddConfigEditBox(t.edit.c_str(), static_cast<engine::EditBoxDelegate*>(this));
        if (m_pEditBox) ui()->ManageTouchLayer(m_pEditBox, kEditSection, 0);
    }
    if (!t.child.empty()) AddConfigChild(t.child.c_str());
    // A section named by the template wins. Otherwise the built-in section is chosen by whether
    // there is an extra text, as in BuildBuiltIn.
    const std::string msg = !t.msg.empty() ? t.msg : (m_extraText.empty() ? "ConfirmText" : "ConfirmMsgMain");
    // The caller's text wins over the template's string id: with "Sell?" passed in, MsgText is not
    // looked up at all. With neither, the label is built with an empty text.
    const std::string main = !m_mainText.empty() ? m_mainText : (t.msgText.empty() ? "" : text(t.msgText.c_str()));
    AddConfigTextLabel(msg.c_str(), main.c_str());
    AddConfigTextLabel(t.msgExtra.c_str(), m_extraText.empty() ? nullptr : m_extraText.c_str());
    if (!isNone(t.manage)) ui()->ManageNode(this, t.manage.c_str());
    // init reads this copy right after the build to decide whether to start the click delay.
    m_operDelayMs = t.operDelayMs;
}

// A section that is empty or NULL builds nothing and gives null, so a template can leave out any
// of its three buttons.
engine::Node* ConfirmLayer::AddButton(const std::string& section, engine::SEL_MenuHandler selector) {
    if (isNone(section)) return nullptr;
    return AddConfigNode(section.c_str(), selector);
}

// ---- stage, touches, keys ----

void ConfirmLayer::onEnter() {
    QMyLayer::onEnter();
    // A box covered by a newer modal box enters again when uncovered: it
    // flies in once only.
    if (!m_bEnteredOnce && (m_config.flyX != 0 || m_config.flyY != 0)) {
        const engine::Point by(static_cast<float>(m_config.flyX), static_cast<float>(m_config.flyY));
        // The box starts short of its place by the offset and moves by the same offset, so it ends
        // where the layout put it. At (400, 300) with FlyY -600 it starts at (400, 900) and comes
        // down to (400, 300).
        setPosition(getPosition() - by);
        // FlyMs is in milliseconds and the action takes seconds; the float divisor keeps the
        // fraction, so 250 gives 0.25.
        runAction(engine::EaseBackInOut::create(engine::MoveBy::create(m_config.flyMs / 1000.0f, by)));
    }
    m_bEnteredOnce = true;
    // Runs on every entry, unlike the fly-in, because each onExit takes the layer out again.
    ui()->AddModuleLayer(this);
}

void ConfirmLayer::onExit() {
    QMyLayer::onExit();
    ui()->DelModuleLayer(this);
}

bool ConfirmLayer::ccTouchBegan(engine::Touch* touch, engine::Event*) {
    // Decided before OK runs: its close may end the box.
    const bool templated = !m_templateName.empty();
    // A built-in box claims its touches whatever the settings; a template with Handler 0 lets them
    // pass to what lies beneath.
    const bool claims = !templated || m_config.handler != 0;
    // The skill's target is picked on the board beneath.
    const bool inside = m_action != 11 || (m_pBgNode && IsTouchInNode(m_pBgNode, touch));
    // A press anywhere counts as OK here, even beside the background. It goes through OnClickOK,
    // so the click delay still holds.
    if (templated && m_config.clickDownClose != 0) OnClickOK(this);
    return claims && inside;
}

// The keypad tells every running layer: the newest box on stage answers.
bool ConfirmLayer::IsNewestOnStage() const {
    // Boxes are taken from the back of the list, where later entries count as newer. One that is
    // registered but not running, such as a covered box, is skipped, so it does not keep the box
    // on stage from answering.
    const std::vector<ConfirmLayer*> boxes = ui()->GetMsgBox(nullptr, -1);
    for (auto it = boxes.rbegin(); it != boxes.rend(); ++it)
        if ((*it)->isRunning()) return *it == this;
    return false;
}

// The back key stands for the cancel button and is ignored when the box has none, so a box that
// must be answered cannot be dismissed with it. The click delay applies here as well, through
// CloseThen.
void ConfirmLayer::keyBackClicked() {
    if (!m_pCancelBtn || !IsNewestOnStage()) return;
    OnClickCancel(this);
}

// ---- buttons ----

bool ConfirmLayer::IsOperEnabled() const {
    // Must come before the subtraction: without a delay init never stamps m_createdMicros.
    if (m_operDelayMs == 0) return true;
    // The clock counts microseconds and the delay is in milliseconds. With a delay of 3000,
    // exactly 3,000,000 microseconds still refuse the click and one more allows it. The monotonic
    // clock keeps a change of the device's time from shortening or stretching the wait.
    const double elapsedMs = static_cast<double>(engine::clock().monotonicMicros() - m_createdMicros) / 1000.0;
    return elapsedMs > static_cast<double>(m_operDelayMs);
}

// Here the effect runs first and its answer decides about closing, because some actions keep the
// box open. Cancel and the third button go the other way round through CloseThen.
void ConfirmLayer::OnClickOK(engine::Object*) {
    if (!IsOperEnabled()) return;
    // Closing, by the action or below, may drop the last other reference; this one keeps the
    // members usable until the end.
    retain();
    // Copied before the action runs, so the text no longer depends on the edit box; without one it
    // is empty.
    const std::string input = m_pEditBox && m_pEditBox->getText() ? m_pEditBox->getText() : "";
    GameSound::PlayGameSound("SOUND_CLICK_OK");
    // Only Close closes here. StayOpen leaves the box for another try, and Closed says the action
    // has already closed it, so it must not happen twice.
    if (RunOk(input) == After::Close) close(false);
    release();
}

void ConfirmLayer::OnClickCancel(engine::Object*) { CloseThen(&ConfirmLayer::RunCancel); }

void ConfirmLayer::OnClickThirdBtn(engine::Object*) { CloseThen(&ConfirmLayer::RunThird); }

// The box is off the stage before the effect runs, so a scene switch in the effect starts without
// it. The retain is needed because the effect still reads m_action after the close.
void ConfirmLayer::CloseThen(void (ConfirmLayer::*effect)()) {
    if (!IsOperEnabled()) return;
    retain();
    close(false);
    GameSound::PlayGameSound("SOUND_CLICK_CANCEL");
    (this->*effect)();
    release();
}

// ---- the action table ----

template <class Kind>
Kind* ConfirmLayer::TargetOnStage() const {
    auto* target = dynamic_cast<Kind*>(m_pTarget);
    // The reference held on the target keeps it alive, not on stage. A target that is null, of
    // another type or without a parent gives null, and the caller then skips its effect.
    return target && target->getParent() ? target : nullptr;
}

// Each case that ends in break closes the box, even when its request could not be sent for lack of
// a target or a link. input matters to actions 31 and 53 only.
ConfirmLayer::After ConfirmLayer::RunOk(const std::string& input) {
    switch (m_action) {
    case 0:
        if (FriendLib* friends = game()->getFriendLib()) friends->ReqFriendDelete(m_param);
        break;
    case 1:
        if (FriendLib* friends = game()->getFriendLib()) friends->ReqFriendRefuseAll();
        break;
    case 2:
        // The inbox and the report list ask without a target.
        if (!m_pTarget) {
            CMailMgr::GetInstance()->ReqDelMails();
        } else if (MailLayer* reader = TargetOnStage<MailLayer>()) {
            // Reached only while the reader is still on stage. When it has gone in the meantime,
            // nothing is deleted.
            CMailMgr::GetInstance()->ReqDelMails();
            reader->removeFromParent();
        }
        break;
    case 3:
        // The selection is read from the list when OK is pressed, not when the box was made.
        if (ResolveScrollLayer* list = TargetOnStage<ResolveScrollLayer>())
            if (NetInGame* facade = net(m_action)) facade->requestResolveCard(list->getSelectTree());
        break;
    case 4:
        if (NetInGame* facade = net(m_action)) facade->requesetResetSlot(dynamic_cast<UIHeroTeamInfoLayer*>(m_pTarget));
        break;
    case 5:
        if (ResolveScrollLayer* list = TargetOnStage<ResolveScrollLayer>())
            if (NetInGame* facade = net(m_action)) facade->requestSellCard(list->getSelectTree());
        break;
    case 6:
        if (FriendLib* friends = game()->getFriendLib()) friends->ReqHelpBuyHelpTimes();
        break;
    case 7: CEMoneyShopMgr::GetInstance()->ReqBuyPromotionsGoods(); break;
    case 8: toScene(kShopGoodsScene, 3); break;
    case 9: toScene(kShopGoodsScene, 1); break;
    case 10: fight()->ConfirmCastSkill(false); break;
    // Both retry the same request on OK; they differ in RunCancel, where 24 sets the map type
    // first.
    case 12:
    case 24:
        if (NetInGame* facade = net(m_action)) facade->requestGateMonster(m_param, 1);
        break;
    case 13: fight()->ReturnToWorld(); break;
    case 14:
        // With at least one gem the rebirth is requested. With none a second box offers the
        // purchase through action 15, and this one stays open beneath, so the player can press OK
        // again after buying.
        if (game()->getGems() > 0) {
            fight()->RequestRebirth();
            break;
        }
        MsgBox("Buy", 15, text("STR_FIGHT_BUY_GEM"), text("STR_FIGHT_BUY_GEM_TIP"), 0, nullptr);
        return After::StayOpen;
    case 15:
    case 19:
        if (BuyEMoneyTableViewLayer* packs = BuyEMoneyTableViewLayer::create()) packs->MakeSureShowMe(true, false);
        break;
    case 16:
        // Fight mode 1 ends by reporting a result; every other mode sends the PVP give-up request.
        if (fight()->GetFightMode() == 1)
            fight()->ReportFightResult(1);
        else
            fight()->RequestPVPGiveUp();
        break;
    case 17:
        ui()->ResetSceneStack();
        toScene(kPvpEntryScene);
        break;
    case 18: ui()->PopScene(); break;
    case 20:
        // The connection is shut down and the status set before the login scene is entered, so
        // that scene starts from the offline state.
        qk::qkNetManager::shareNetManager()->shutdown();
        game()->SetConnectStatus(5);
        toScene(kLoginScene);
        break;
    case 22:
        // Status 1 connects to the gate server again, any other status to the game server. Cancel
        // on the same box gives up and goes to the login scene instead.
        if (game()->GetConnectStatus() == 1)
            game()->ConnectGateServer();
        else
            game()->ConnectGameServer(true);
        break;
    case 23: CVipMgr::GetInstance()->RequestBuyVip(m_param); break;
    case 25: fight()->OnDelayForceFin(m_param != 0); break;
    case 26:
        if (WorldScrollLayer* map = TargetOnStage<WorldScrollLayer>()) map->runCloudAction();
        break;
    case 27: PlatDirectorEnd(); break;
    case 28:
        if (NetInGame* facade = net(m_action)) facade->requestUseItem(m_param);
        break;
    case 29: CFragmentMgr::GetInstance()->ReqSynthetic(m_param); break;
    case 30: PlatOpenRate(); break;
    case 31:
        // Refused only when both tests fail: 20 bytes pass without a dash, and a text with a dash
        // passes at any length. "ABCD" or an empty input shows the tip and keeps the box open for
        // a correction.
        if (input.size() != kExchangeCodeBytes && input.find('-') == std::string::npos) {
            TipBox(text("STR_EXCHANGE_FORMAT_ERROR"), false);
            return After::StayOpen;
        }
        if (NetInGame* facade = net(m_action)) facade->requestExchange(input.c_str());
        break;
    case 32:
        // The tip appears only when the copy worked; a failed copy closes the box without a word.
        if (PlatCopyTextToClipboard(text("STR_QQ_GROUP_NO"))) TipBox(text("STR_QQ_GROUP_NO_COPY_OK"), false);
        break;
    case 33:
        DungeonInfoMgr::GetInstance()->clearGateLayer();
        toScene(kWorldScene);
        DungeonInfoMgr::GetInstance()->toWorldLayer();
        // The goods are chosen before the purchase layer is created, and the layer is shown last,
        // after the scene switch has been asked for.
        CEMoneyShopMgr::GetInstance()->SetBuyGoods(1);
        if (BuyMoreConfirmLayer* buy = BuyMoreConfirmLayer::create()) buy->MakeSureShowMe(false, false);
        break;
    case 34:
        showHud();
        ui()->ResetSceneStack();
        DungeonInfoMgr::GetInstance()->clearGateLayer();
        toScene(kShopGoodsScene, 2);
        break;
    case 35: toTeamScreen(); break;
    case 36:
        if (SelectGateLayer* gates = TargetOnStage<SelectGateLayer>()) gates->entryFight();
        break;
    case 37:
        ui()->ResetSceneStack();
        toScene(kPvpEntryScene);
        break;
    case 38: WorldBossMgr::GetInstance()->confirmRequestWorldBoss(); break;
    case 39:
        if (UIHeroAdvancedLayer* advance = TargetOnStage<UIHeroAdvancedLayer>()) advance->clickToUpgradeNext();
        break;
    case 40:
        // The box goes away before the update layer opens, so the answer is Closed and OnClickOK
        // does not close it again.
        close(true);
        if (updateGameProcess* update = updateGameProcess::create()) update->open(true, false);
        return After::Closed;
    case 42: game()->reloadConfirmGuide(20, 8); break;
    case 43: game()->reloadConfirmGuide(1, 8); break;
    case 47:
        if (ToolbarWithScene* toolbar = TargetOnStage<ToolbarWithScene>()) toolbar->removeArenaGuideTip();
        break;
    // The same scene as actions 17 and 37, but the scene stack is kept.
    case 48: toScene(kPvpEntryScene); break;
    case 49:
        // Two things can be missing, the device location and the server link. Each has its own log
        // line, and the box closes in either case.
        if (CellPhoneLocation* where = game()->getPhoneLocation()) {
            if (NetInGame* facade = net(m_action))
                facade->requestSendOwnLocation(where->getCoordinateText().c_str(), where->getAreaText().c_str(), 2);
        } else {
            engine::log("MsgBox: action 49 has no device location to send");
        }
        break;
    case 50: CEMoneyShopMgr::GetInstance()->ReqFlushPromotions(); break;
    case 51: game()->reloadConfirmGuide(23, 8); break;
    case 52:
        CustomizeChallengeMgr::GetInstance()->entry();
        game()->isFinishWhichGuide(16);
        break;
    case 53: InvitationMgr::GetInstance()->reqGetInvited(input.c_str()); break;
    case 54:
        // Both outcomes give a tip, unlike action 32. Despite their names, the text ending in 3
        // follows a successful copy and the one ending in 4 a failed one.
        TipBox(text(PlatCopyTextToClipboard(m_extraText.c_str()) ? "STR_INVITATION_FORMAT_ERROR_3"
                                                                 : "STR_INVITATION_FORMAT_ERROR_4"),
               false);
        break;
    default:  // 11, 21, 41, 44 to 46 and unknown numbers only close
        break;
    }
    return After::Close;
}

// Runs after the box has closed, so it cannot keep it open. Actions not listed have no effect on
// cancel beyond the closing.
void ConfirmLayer::RunCancel() {
    switch (m_action) {
    case 10:
    case 11: fight()->CancelCastSkill(); break;
    // The map type is set from the current pass before the fall into case 12, so it is in place
    // when the world scene is asked for.
    case 24: game()->setMapType(game()->getCurPassId()); [[fallthrough]];
    case 12:
        fight()->ClearGateFootPrint();
        toScene(kWorldScene);
        break;
    case 14: fight()->ReportFightResult(2); break;
    case 22:
        // The status goes back to 0 before the login scene, which drops the reconnect that OK
        // would have tried.
        game()->SetConnectStatus(0);
        toScene(kLoginScene);
        break;
    case 36:
    case 37:
    case 38: toTeamScreen(); break;
    default: break;
    }
}

void ConfirmLayer::RunThird() {
    switch (m_action) {
    case 33:
        // The storage state is set before the scene switch, so it is already in place for the
        // scene that follows. Action 34 keeps the same order with its own state and scene, and
        // also shows the player bar.
        game()->setStorageState(7);
        DungeonInfoMgr::GetInstance()->clearGateLayer();
        toScene(kResolveScene);
        break;
    case 34:
        showHud();
        game()->setStorageState(4);
        DungeonInfoMgr::GetInstance()->clearGateLayer();
        toScene(kMaterialBagScene);
        break;
    default: break;
    }
}

}  // namespace kelvo
