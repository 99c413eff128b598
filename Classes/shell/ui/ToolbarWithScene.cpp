/*
 * Draws a screen's button bar, keeps its badges current and runs the energy clock. init calls
 * reloadToolbar, which makes the buttons and badges and sets the flag that lets showTime work;
 * showTime then redraws the count-down once a second while the bar is on stage. Subjects joined in
 * the constructor reach OnNotify, which refreshes badges through fields that are null while their
 * buttons are gone. A tap goes to selectHandle, which acts on the index stored in the button. The
 * energy due time lives in the singleton, so it outlasts a single toolbar.
 */
#include "shell/ui/ToolbarWithScene.h"

#include <climits>
#include <cmath>
#include <cstdio>

#include "base/qkDateTime.h"
#include "base/qkIntent.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/input/MenuItem.h"
#include "formulas/Formula.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/UIMgr.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/MailMgr.h"
#include "world/GuideStepLayer.h"

namespace kelvo {

namespace {

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// The singleton's count-down value last copied: copying it again at every
// new toolbar would add one energy per interval since the server's time on
// each screen change.
bool s_copied = false;
// Needs the flag beside it: a first server value of 0 would otherwise look already copied.
uint64_t s_lastCopied = 0;

// A formula's answer as a count: not finite or outside int counts as 0.
int wholeOrZero(double value) {
    // Tested before the cast, because converting a double outside the range of int is undefined.
    if (!std::isfinite(value) || value < INT_MIN || value > INT_MAX) return 0;
    return static_cast<int>(value);
}

const char* text(const char* key) { return CStringMgr::Instance()->GetStr(key); }

}  // namespace

ToolbarWithScene::ToolbarWithScene() {
    SupportBag* support = game()->getSupportBag();
    FriendLib* friends = game()->getFriendLib();
    m_subjects = {CMailMgr::GetInstance(), support, friends, CEMoneyShopMgr::GetInstance()};
    for (Subject* subject : m_subjects)
        if (subject) subject->AddObserver(this);
    // The singleton's subjects may go before a screen's toolbar (a purge of
    // the singleton): held, they stay alive until it leaves them.
    for (engine::Object* object : {static_cast<engine::Object*>(support), static_cast<engine::Object*>(friends)})
        if (object) {
            object->retain();
            m_held.push_back(object);
        }
    m_arenaTipHolder = engine::Node::create();
    // This reference keeps the pointer valid for onExit and the destructor, even after the node
    // tree has let go of the holder.
    if (m_arenaTipHolder) m_arenaTipHolder->retain();
}

// The order matters: releasing a held object may destroy it, so DelObserver has to come first.
ToolbarWithScene::~ToolbarWithScene() {
    for (Subject* subject : m_subjects)
        if (subject) subject->DelObserver(this);
    for (engine::Object* object : m_held) object->release();
    if (m_arenaTipHolder) m_arenaTipHolder->release();
}

ToolbarWithScene* ToolbarWithScene::create() {
    ToolbarWithScene* bar = new ToolbarWithScene();
    if (!bar->init()) {
        delete bar;
        return nullptr;
    }
    bar->autorelease();
    return bar;
}

void ToolbarWithScene::ForgetCopiedCountDown() {
    s_copied = false;
    s_lastCopied = 0;
}

bool ToolbarWithScene::init() {
    if (!QMyLayer::init()) return false;
    setTouchEnabled(true);
    setTouchMode(engine::TouchMode::OneByOne);
    if (m_arenaTipHolder) addChild(m_arenaTipHolder);
    AddConfigSprite("Toolbar_bg3");
    // Comes before showTime, which depends on the m_countDownActive set in here.
    reloadToolbar();
    const uint64_t server = game()->getEnergyCdTime();
    // showTime moves the local due time ahead of the server's. With a server value of 100000 and
    // an interval of 300 s, one recovery makes it 400000; copying 100000 back would earn the same
    // point again.
    if (!s_copied || server != s_lastCopied) {
        game()->setEnergyLocalCdTime(server);
        s_copied = true;
        s_lastCopied = server;
    }
    showTime(0);
    return true;
}

void ToolbarWithScene::onEnter() {
    QMyLayer::onEnter();
    // The clock runs while the toolbar is on stage: a toolbar that never
    // shows, or has gone, leaves nothing in the scheduler.
    schedule(ENGINE_SCHEDULE_SELECTOR(ToolbarWithScene::showTime), 1.0f);
}

void ToolbarWithScene::onExit() {
    // The arena box holds the toolbar as its target: emptying the holder
    // here breaks the cycle, so the toolbar goes with its screen.
    if (m_arenaTipHolder) m_arenaTipHolder->removeAllChildren();
    unschedule(ENGINE_SCHEDULE_SELECTOR(ToolbarWithScene::showTime));
    QMyLayer::onExit();
}

// With the old buttons go every field naming their nodes, and the clock's
// texts (drawn again on the next tick): a notification after a reload into
// the tutorial map touches nothing.
void ToolbarWithScene::clearButtonFields() {
    m_friendBadge = m_mailBadge = m_promotionBadge = m_supportBadge = nullptr;
    m_arenaCover = nullptr;
    // The two texts hang on the container, not on the menu, so removing the menu's children would
    // leave them behind.
    if (m_countDownText) m_countDownText->removeFromParent();
    if (m_energyText) m_energyText->removeFromParent();
    m_countDownText = m_energyText = nullptr;
}

// Rebuilds the buttons from the current game state. The fields are cleared before the menu drops
// its children, since the badges hang on those buttons and their pointers would be left dangling.
// Without a menu it does nothing.
void ToolbarWithScene::reloadToolbar() {
    if (!m_pMenu) return;
    clearButtonFields();
    m_pMenu->removeAllChildren();
    GameSingleton* player = game();
    char name[32];
    for (int i = 1; i <= kButtons; ++i) {
        // In the new map the bar is made of cover sprites: no buttons, no badges, and the clock
        // rests because showTime tests the flag.
        if (player->getIsInNewMap()) {
            std::snprintf(name, sizeof name, "ToolBar_Item%dCover", i);
            AddConfigSprite(name);
            m_countDownActive = false;
            continue;
        }
        m_countDownActive = true;
        std::snprintf(name, sizeof name, "ToolBar_Item%d", i);
        engine::MenuItem* button = AddConfigMenuItem(name, ENGINE_MENU_SELECTOR(ToolbarWithScene::selectHandle));
        if (!button) continue;
        // The loop counts from 1 and the stored index from 0: ToolBar_Item6 carries 5, which
        // selectHandle passes to arenaPressed.
        toolBarSelect* select = new toolBarSelect(i - 1);
        button->setUserObject(select);
        select->release();
        switch (i) {
        case 6:
            if (drawArenaCover()) m_arenaCover = AddConfigNode(button, "ArenaCover");
            break;
        case 5:
            m_friendBadge = AddConfigNode(button, "ToolBarNewFlag");
            m_mailBadge = AddConfigNode(button, "ToolBarNewGiftFlag");
            UpdateFriendWarning();
            break;
        case 4:
            m_promotionBadge = AddConfigNode(button, "ToolBarNewFlag");
            UpdatePromotionsWarning();
            break;
        case 2:
            m_supportBadge = AddConfigNode(button, "ToolBarNewFlag");
            if (m_supportBadge) m_supportBadge->setVisible(player->getIsWorldReceiveSupportBag());
            // This flag is kept in no field, so it is judged again at a reload and not by
            // OnNotify.
            if (player->bagIsFull() && player->getStorageState() == 16) AddConfigNode(button, "ToolBarNewGiftFlag");
            break;
        case 3: {
            GuideStepLayer* guide = player->getGuideStepContent();
            if (guide && guide->hasSearchItem(8)) AddConfigNode(button, "ToolBarNewGiftFlag");
            break;
        }
        default: break;
        }
    }
    // New buttons follow the last setToolBarEnable.
    m_pMenu->setEnabled(m_enabled);
}

void ToolbarWithScene::selectHandle(engine::Object* sender) {
    GameSingleton* player = game();
    // A locked bar uses up one tap to unlock itself; the next tap acts.
    if (player->getLockToolBar()) {
        player->setLockToolBar(false);
        return;
    }
    auto* button = dynamic_cast<engine::MenuItem*>(sender);
    auto* select = button ? dynamic_cast<toolBarSelect*>(button->getUserObject()) : nullptr;
    if (!select) return;
    UIMgr* ui = UIMgr::GetInstance();
    // A double tap during a switch must not push a scene twice.
    if (!ui->IsCurrentSceneStable()) return;
    retain();  // the switch may drop the screen that holds the toolbar
    const int current = ui->GetCurrentSceneParam().type;
    switch (select->getIndex()) {
    case 0:
        if (current != 17) {
            ui->ResetSceneStack();
            ui->ReplaceScene(17, 0, 0, true);
            player->setNetReplaceSelectId(0);
        }
        break;
    case 1:
        if (current != 26) {
            player->setInSelectTeamState(false);
            ui->ResetSceneStack();
            if (keyBox* keys = player->getKeyBox()) qk::qkIntent::shareIntent()->removeObject(keys->key4);
            player->setStorageState(2);
            // Cleared before the switch, so a toolbar built for the new scene finds the flag down
            // and hides its support badge.
            player->setIsWorldReceiveSupportBag(false);
            ui->ReplaceScene(26, 0, 0, true);
        }
        break;
    case 2: {
        GuideStepLayer* guide = player->getGuideStepContent();
        if (guide && guide->hasSearchItem(8)) guide->setGuideArea(8);
        ui->ResetSceneStack();
        ui->ReplaceScene(27, 0, 0, true);
        break;
    }
    case 3:
        CEMoneyShopMgr::GetInstance()->c2s_shopDisplayData();
        Analytics_Event("shop_entrance", "");
        break;
    case 4:
        ui->ResetSceneStack();
        // Cleared before the switch, so a toolbar built for the new scene does not repeat the old
        // warning.
        if (FriendLib* friends = player->getFriendLib()) friends->ClearToolBarWarningStatus();
        ui->ReplaceScene(5, 0, 0, true);
        break;
    case 5: arenaPressed(); break;
    default: break;
    }
    release();
}

// The obstacles are tested in turn: arena still covered, team empty, team with a gap that an
// available hero could fill. The first that holds opens its box and ends the press; with none, the
// arena scene is opened on a fresh stack. A gap that nobody can fill does not hold the player
// back.
void ToolbarWithScene::arenaPressed() {
    if (drawArenaCover()) {
        // A second press replaces the box.
        removeArenaGuideTip();
        ConfirmLayer* box = new ConfirmLayer("Guide_MsgArenaTouch", 47, 0, "", "", this);
        if (box->init() && m_arenaTipHolder) m_arenaTipHolder->addChild(box);
        box->release();
        return;
    }
    if (isNoneTeam()) {
        MsgBox("TeamNoMember", 35, text("STR_NO_MEMBER_IN_TEAM"), text("STR_NO_MEMBER_IN_TEAM_STR"), 0, this);
    } else if (isTeamHasVacancy() && isHaveHerosCanIntoTeam()) {
        MsgBox("TeamHasVacancy", 37, text("STR_NO_HASVACANCY_IN_TEAM"), text("STR_NO_MEMBER_IN_TEAM_STR"), 0, this);
    } else {
        UIMgr::GetInstance()->ResetSceneStack();
        UIMgr::GetInstance()->ReplaceScene(46, 0, 0, true);
    }
}

// The friend badges are read again on every notification, whatever its id. Id 48 can only raise
// the support badge; it goes down at a reload, once selectHandle has cleared the flag.
void ToolbarWithScene::OnNotify(int id, long) {
    UpdateFriendWarning();
    if (id == 3) UpdatePromotionsWarning();
    if (id == 48 && m_supportBadge) m_supportBadge->setVisible(true);
}

void ToolbarWithScene::UpdateFriendWarning() {
    FriendLib* friends = game()->getFriendLib();
    if (!m_friendBadge || !friends) return;
    // Status 4 outranks 2 and 1: the mail badge takes the place of the friend badge, so this
    // method does not show both.
    if (friends->TestToolBarWarningStatus(4)) {
        if (m_mailBadge) m_mailBadge->setVisible(true);
        m_friendBadge->setVisible(false);
        return;
    }
    if (m_mailBadge) m_mailBadge->setVisible(false);
    m_friendBadge->setVisible(friends->TestToolBarWarningStatus(2) || friends->TestToolBarWarningStatus(1));
}

void ToolbarWithScene::UpdatePromotionsWarning() {
    if (m_promotionBadge) m_promotionBadge->setVisible(CEMoneyShopMgr::GetInstance()->JudgePromotionsFlushFlag());
}

void ToolbarWithScene::removeArenaGuideTip() {
    if (!m_arenaTipHolder) return;
    // The box whose OK asked for this is still in its callback.
    for (unsigned int i = 0; i < m_arenaTipHolder->getChildrenCount(); ++i) {
        engine::Object* child = m_arenaTipHolder->getChildren()->objectAtIndex(i);
        child->retain();
        child->autorelease();
    }
    m_arenaTipHolder->removeAllChildren();
}

void ToolbarWithScene::setToolBarEnable(bool enabled) {
    m_enabled = enabled;
    if (m_pMenu) m_pMenu->setEnabled(enabled);
}

// The cover is drawn, and arenaPressed answers with its guide box, while the comparison is below
// 0; a result of 0 already opens the arena.
bool ToolbarWithScene::drawArenaCover() { return CmpPassId(game()->getCurPassId(), kArenaPassId) < 0; }

// Gives minutes within the hour and seconds, unpadded and with whole hours dropped: 3725 gives
// 2:5, where countDownText gives 02:05.
std::string ToolbarWithScene::getEnegryTime(long long seconds) {
    char out[48];
    std::snprintf(out, sizeof out, "%d:%d", static_cast<int>((seconds - 3600 * (seconds / 3600)) / 60),
                  static_cast<int>(seconds % 60));
    return out;
}

std::string ToolbarWithScene::countDownText(long long seconds) {
    char minutes[16];
    char rest[16];
    std::snprintf(minutes, sizeof minutes, "%02d", static_cast<int>((seconds % 3600) / 60));
    std::snprintf(rest, sizeof rest, "%02d", static_cast<int>(seconds % 60));
    return std::string(minutes) + ":" + rest;
}

engine::FiniteTimeAction* ToolbarWithScene::tipAction() {
    return engine::Sequence::create(engine::ScaleTo::create(0.25f, 1.25f), engine::ScaleTo::create(0.25f, 1.0f),
                                    nullptr);
}

// Once the due time is reached, one call adds at most one energy and moves the due time on by an
// interval; then both texts are replaced. It moves on from the old due time, not from now, so a
// long absence is made up point by point on successive calls until the due time lies ahead. At
// full energy it moves on without adding.
void ToolbarWithScene::showTime(float) {
    if (!m_countDownActive) return;
    GameSingleton* player = game();
    const int level = player->getUserLevel();
    const int energy = player->getEnergyNum();
    const int maximum = wholeOrZero(formula_maxEnergy_JS(static_cast<float>(level)));
    const uint64_t now = qk::qkDateTime::getTickCount();
    const uint64_t due = player->getEnergyLocalCdTime();
    // The comparison comes first because the unsigned subtraction would wrap. Milliseconds are cut
    // to whole seconds, so the last 999 ms already count as due.
    long long remaining = due > now ? static_cast<long long>((due - now) / 1000) : 0;
    if (remaining == 0) {
        const int interval = wholeOrZero(MyFloor(formula_energyRecovery_JS(static_cast<float>(level))));
        // Below 1 s (a failed formula) the clock adds nothing and keeps the due time.
        if (interval >= 1) {
            // Multiplied in 64 bits, since an int product would overflow from 2147484 s on.
            player->setEnergyLocalCdTime(due + static_cast<uint64_t>(interval) * 1000);
            if (energy < maximum) {
                player->setEnergyNum(energy + 1);
                player->UpdatePlayerInfo();
            }
        }
    }
    if (m_countDownText) m_countDownText->removeFromParent();
    if (m_energyText) m_energyText->removeFromParent();
    m_countDownText = m_energyText = nullptr;
    // The values read at the start are drawn: a call that adds a point still shows 00:00 and the
    // old number, and the next call shows the new ones.
    m_countDownString = countDownText(remaining);
    m_countDownText = AddConfigDictImage(m_pContainer, "toolbar_EnergyCountDown", m_countDownString.c_str());
    if (m_countDownText) {
        SetAllChildCascadeOpacityEnabled(m_countDownText, true);
        m_countDownText->setScale(0.8f);
        // At full energy the count-down is built but hidden, as no point is being waited for.
        m_countDownText->setVisible(energy < maximum);
    }
    char count[48];
    std::snprintf(count, sizeof count, "$%d/%d", energy, maximum);
    m_energyString = count;
    m_energyText = AddConfigDictImage(m_pContainer, "toolbar_EnergyNum", count);
}

}  // namespace kelvo
