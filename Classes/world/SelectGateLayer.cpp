/*
 * Draws the gate selection dialog and turns touches on it into strip moves, boss details and fight
 * requests. The gate list, the selection and the boss come from DungeonInfoMgr at each redraw; the
 * layer holds its nodes, the scroll index and a copy of the shown gate for the count-down. A touch
 * is sorted into zones when it begins and acted on when it ends. Pass moves go through the
 * manager, rank moves are done here, and a tap on the centre card runs entryPass, whose checks
 * come before entryFight sends the request.
 */
#include "world/SelectGateLayer.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "draw/qkClippingNode.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "engine/input/Touch.h"
#include "net/NetInGame.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SkillTree.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/HeroFaceSprite.h"
#include "shell/ResourceInfo.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/MsgBox.h"
#include "text/qkTextLabel.h"
#include "world/DungeonInfoMgr.h"
#include "world/WorldChecks.h"
#include "world/WorldMath.h"

namespace kelvo {

// ---- private helpers ----

namespace {

// Compared with getDifferentGate: 4 fills the lower strip with the gate's rewards instead of
// friends and makes entryFight depend on the activity flag, 1 adds the guide node to the next
// gate's card.
constexpr int kPassGiftMode = 4;
constexpr int kGuideMode = 1;
constexpr int kStateLocked = 1;
constexpr int kTeamNoMemberAction = 35;
constexpr int kVacancyAction = 36;
constexpr int kSecondsPerDay = 86400;
constexpr float kTick = 1.0f;
// Seconds the shown count may differ from the server clock before updateCountDown corrects it.
constexpr int kTickDrift = 3;
// Horizontal travel in points below which a touch is a tap; a move of exactly 10 is already a
// drag.
constexpr float kTapSlop = 10;
constexpr float kPassMoveTime = 0.15f;
constexpr float kRankMoveTime = 0.2f;
constexpr float kSlideTime = 0.1f;
constexpr float kTitleSlide = 640;
constexpr float kBossSlide = 700;
// Friends in view at once: rankMove needs at least this many rows and stops when the last one is
// in view.
constexpr int kVisibleRows = 4;
constexpr float kBossBandY = 545;
// Heights in this layer's own space, measured from the bottom. The gate and rank bands must not
// overlap, because ccTouchEnded asks the gate band first and would never reach the other.
constexpr float kGateBandLow = 245, kGateBandHigh = 440;
constexpr float kRankBandLow = 10, kRankBandHigh = 244;

DungeonInfoMgr* mgr() { return DungeonInfoMgr::GetInstance(); }
GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
const char* text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

// The selected gate, or null for an empty list or an invalid selection.
const GatePointConfig* selectedGate() {
    const std::vector<GatePointConfig*>& gates = mgr()->getGateInfo();
    const int select = mgr()->getSelectPass();
    if (select < 0 || select >= static_cast<int>(gates.size())) return nullptr;
    return gates[static_cast<size_t>(select)];
}

// Whole integers of a colon-joined entry, or none when any piece is not one.
std::vector<long long> numbers(const std::string& entry) {
    // All or nothing: "5:20" gives 5 and 20, while "5:x" or an empty piece gives an empty list, so
    // callers need only test the size. Values too large for long long stop at its limit, and
    // callers clamp them to int afterwards.
    std::vector<long long> out;
    for (const std::string& piece : StringSplit(entry.c_str(), ":")) {
        char* end = nullptr;
        const long long value = std::strtoll(piece.c_str(), &end, 10);
        if (end == piece.c_str() || *end) return {};
        out.push_back(value);
    }
    return out;
}

// Works in the device's time zone, the same one mktime uses for the date windows in
// remainingSeconds, so both sides of those comparisons agree.
std::tm localOf(long long seconds) {
    std::tm local{};
    const std::time_t t = static_cast<std::time_t>(seconds);
    localtime_r(&t, &local);
    return local;
}

// Both ends belong to the zone.
bool inZone(float v, float low, float high) { return v >= low && v <= high; }

}  // namespace

// ---- life ----

SelectGateLayer* SelectGateLayer::create() { return CreateNode<SelectGateLayer>(); }

SelectGateLayer::~SelectGateLayer() { mgr()->setNullptr(this); }

bool SelectGateLayer::init() {
    if (!QMyLayer::init()) return false;
    setSwallowTouches(true);
    setTouchEnabled(true);
    SetImage("bagbg.png");
    const GatePointConfig* gate = selectedGate();
    // With no valid selection the dialog still opens, showing just its backdrop. The node members
    // then stay null, which is why later methods test them before use.
    if (!gate) return true;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    m_background =
        AddImage(gate->background_pic.c_str(), engine::Point(win.width / 2, win.height), engine::Point(0.5f, 1));
    m_boss = AddConfigSprite(m_background ? static_cast<engine::Node*>(m_background) : this, "SelectGate_Boss_Img",
                             mgr()->getBossIcon().c_str());
    m_title = AddConfigNode("SelectGate_title");
    if (m_title) {
        AddConfigTextLabel(m_title, "SelectGate_PassName", gate->pass_name.c_str());
        showStars(m_title, gate->pass_id);
    }
    AddConfigNode("SelectGate_ReturnBtn", ENGINE_MENU_SELECTOR(QMyLayer::OnBtnBack));
    // A copy, so that the tick keeps counting for the gate that is drawn even if the manager's
    // list or selection changes in between. It has to be set before getRemainingTime, which reads
    // it.
    m_gate = *gate;
    m_remaining = getRemainingTime();
    if (m_remaining >= 1) showCountDown(false);
    m_effectUp = AddConfigNode("SelectGate_EftUp");
    buildStrip();
    m_rankTitle = AddConfigNode("SelectGate_RankBg");
    if (m_rankTitle) {
        AddConfigNode(m_rankTitle, "SelectGate_RankTitle");
        AddConfigNode(m_rankTitle, "SelectGate_RankTitleTxt");
    }
    // The white layer is a stencil: rows show only inside its 568 by 145 area and are cut off at
    // the edges while they slide. Four reward cells of 140 take 560 and fit.
    m_rankClip = qk::qkClippingNode::create(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 568, 145));
    if (m_rankClip) {
        m_rankClip->getStencil()->setPosition(engine::Point(17, 15));
        (m_rankTitle ? m_rankTitle : static_cast<engine::Node*>(this))->addChild(m_rankClip);
    }
    updateRankInterface();
    return true;
}

void SelectGateLayer::onExit() {
    // Nothing of this layer runs on after it left: no frozen zones, no tick.
    unschedule(ENGINE_SCHEDULE_SELECTOR(SelectGateLayer::updateCountDown));
    // Stopped before the base class leaves, and both move flags are opened by hand below, because
    // the delayed callbacks that normally open them run as actions of this layer and may no longer
    // arrive.
    for (engine::Node* card : m_cards) card->stopAllActions();
    for (engine::Node* row : m_rows) row->stopAllActions();
    m_canMovePass = true;
    m_canMoveRank = true;
    clearTouch();
    QMyLayer::onExit();
}

// The manager may drop the last reference to this layer in clearGateLayer; the extra one keeps the
// object alive until this method is done.
void SelectGateLayer::OnOperBack() {
    retain();
    mgr()->clearGateLayer();
    release();
}

// ---- drawing ----

void SelectGateLayer::showStars(engine::Node* title, int passId) {
    // A gate without a rating shows no stars at all, not three empty ones. A rating of 2 draws two
    // filled stars and one empty one.
    const int earned = game()->findAssess(passId);
    if (earned <= 0) return;
    for (int i = 0; i < 3; ++i) {
        engine::Sprite* star = engine::Sprite::create(i < earned ? "assess3.png" : "assess4.png");
        if (!star) continue;
        star->setScale(0.55f);
        // getContentSize ignores the scale, so the width is multiplied by 0.55 again to set the
        // stars edge to edge, starting at x 410.
        star->setPosition(engine::Point(i * star->getContentSize().width * 0.55f + 410, 20));
        title->addChild(star);
    }
}

// m_remaining must be current before the call, since the text is made from it. The label is
// created once and later only hidden or shown, so gates without a window cost no nodes.
void SelectGateLayer::showCountDown(bool slideIn) {
    // Made when a gate first needs it.
    if (!m_countDownLabel) {
        m_countDownBg = AddConfigNode("SelectGate_CountdownBg");
        m_countDownLabel = AddConfigTextLabel("SelectGate_Countdown", getCountDownStr(m_remaining).c_str());
        if (!m_countDownLabel) return;
    }
    m_countDownLabel->setVisible(true);
    if (m_countDownBg) m_countDownBg->setVisible(true);
    m_countDownLabel->setString(getCountDownStr(m_remaining).c_str());
    if (slideIn) {
        const engine::Point at = m_countDownLabel->getPosition();
        m_countDownLabel->setPosition(at + engine::Point(kTitleSlide, 0));
        m_countDownLabel->runAction(engine::MoveTo::create(kSlideTime, at));
    }
    // Dropped first so that a tick left from the previous gate starts over with a full second and
    // does not run on at its old phase.
    unschedule(ENGINE_SCHEDULE_SELECTOR(SelectGateLayer::updateCountDown));
    schedule(ENGINE_SCHEDULE_SELECTOR(SelectGateLayer::updateCountDown), kTick);
}

void SelectGateLayer::buildStrip() {
    engine::Node* holder = AddConfigNode("SelectGate_SelectBg");
    // Cards outside this 570 by 140 window are clipped, so the whole strip can be laid out in one
    // row and slid as a unit.
    m_strip = qk::qkClippingNode::create(engine::LayerColor::create(engine::Color4B(255, 255, 255, 255), 570, 140));
    if (!m_strip) return;
    m_strip->getStencil()->setPosition(engine::Point(15, 20));
    (holder ? holder : static_cast<engine::Node*>(this))->addChild(m_strip);
    const std::vector<GatePointConfig*>& gates = mgr()->getGateInfo();
    const int maxSelect = mgr()->getMaxSelect();
    // The gate right after the last cleared one. With a current id of 10004, gate 10005 gets
    // Mname1.png and the other playable gates get Mname2.png.
    const int next = game()->getCurPassId() + 1;
    for (size_t i = 0; i < gates.size(); ++i) {
        const GatePointConfig* gate = gates[i];
        engine::Node* card =
            AddConfigSprite(m_strip, gate->state == kStateLocked ? "SelectGate_SelectBg2" : "SelectGate_SelectBg1");
        if (!card) continue;
        // Cards beyond the last playable gate stay bare: no stage number, no mark and no energy
        // cost.
        if (static_cast<int>(i) <= maxSelect) {
            AddConfigSprite(card, "SelectGate_NewOrClear", gate->pass_id == next ? "Mname1.png" : "Mname2.png");
            AddConfigNode(card, "SelectGate_Stage");
            AddConfigDictImage(card, "SelectGate_PassNum", std::to_string(i + 1).c_str());
            if (gate->energy_cost != 0)
                AddConfigDictImage(card, "SelectGate_EnergyIconNum", ("$" + std::to_string(gate->energy_cost)).c_str());
        }
        if (game()->getDifferentGate() == kGuideMode && gate->pass_id == next)
            m_newGuide = AddConfigNode(card, "SelectGate_NewGuide");
        // The cards stay in the order of the gate list, because placeCards compares a card's index
        // with the selected gate's index.
        m_cards.push_back(card);
    }
    AddConfigNode(m_strip, "SelectGate_Light");
    m_arrowLeft = AddConfigNode("SelectGate_ArrowL");
    m_arrowRight = AddConfigNode("SelectGate_ArrowR");
    placeCards(false, false);
}

// Scale and opacity follow the manager's selection at the moment of the call. For an animated move
// the selection must therefore be changed first, or the card that is leaving the centre stays
// highlighted.
void SelectGateLayer::placeCards(bool animated, bool next) {
    const int select = mgr()->getSelectPass();
    for (size_t i = 0; i < m_cards.size(); ++i) {
        engine::Node* card = m_cards[i];
        const bool selected = static_cast<int>(i) == select;
        // Neighbouring cards overlap by 9 points, and a slide covers exactly one such step so that
        // the next card lands where the last one stood.
        const float step = card->getContentSize().width - 9;
        if (animated) {
            card->runAction(engine::MoveBy::create(kPassMoveTime, engine::Point(next ? -step : step, 0)));
        } else {
            // The card's own x moved by its place from the selection.
            card->setAnchorPoint(engine::Point(0.5f, 0.5f));
            card->setPositionX(card->getPositionX() + (static_cast<float>(i) - select + 2) * step);
        }
        card->setScale(selected ? 1.0f : 0.9f);
        if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(card)) rgba->setOpacity(selected ? 255 : 128);
    }
    // Left means the strip moves left and a higher gate comes in, so this arrow goes at the last
    // playable gate; the right one goes at gate 0.
    if (m_arrowLeft) m_arrowLeft->setVisible(select != mgr()->getMaxSelect());
    if (m_arrowRight) m_arrowRight->setVisible(select != 0);
    if (m_newGuide) m_newGuide->setVisible(select == mgr()->getMaxSelect());
}

void SelectGateLayer::updateRankInterface() {
    // Rows are built afresh each time at their unscrolled places. Removing them here also ends any
    // slide they are in.
    for (engine::Node* row : m_rows) row->removeFromParent();
    m_rows.clear();
    const GatePointConfig* gate = selectedGate();
    if (!gate || !m_rankClip) return;
    if (game()->getDifferentGate() == kPassGiftMode) {
        // The reward list is split at ";", and each entry such as "5:20" becomes the resource
        // "5:20:0" for CreateResourceNode.
        m_rewards = StringSplit(gate->pass_info.c_str(), ";");
        for (size_t i = 0; i < m_rewards.size(); ++i) {
            // A reward not read as two integers leaves its cell empty.
            const std::vector<long long> pair = numbers(m_rewards[i]);
            engine::Node* cell = engine::Node::create();
            if (pair.size() == 2) {
                const std::string resource =
                    std::to_string(clampToInt(pair[0])) + ":" + std::to_string(clampToInt(pair[1])) + ":0";
                if (engine::Node* node = CreateResourceNode(resource.c_str(), "ResourceNode_FightResult"))
                    cell->addChild(node);
            }
            // An empty cell still takes its 140 points, so the rewards after it keep their places.
            cell->setPositionX(static_cast<float>(i) * 140);
            m_rankClip->addChild(cell);
            m_rows.push_back(cell);
        }
        return;
    }
    const auto& perGate = mgr()->getDungeonInfo();
    const auto found = perGate.find(gate->pass_id);
    // A gate without an entry in the friends' table leaves the strip empty.
    if (found == perGate.end()) return;
    HeroLib* heroes = game()->getHeroLib();
    for (size_t i = 0; i < found->second.size(); ++i) {
        const DUNGEONINFO& entry = found->second[i];
        engine::Node* row = AddConfigSprite(m_rankClip, "SelectGate_RankIconBg");
        if (!row) continue;
        char picture[32];
        // The first three places have their own pictures, pass_rank1 to pass_rank3; from the
        // fourth on all share pass_rank4, with the real place written over it.
        std::snprintf(picture, sizeof picture, "pass_rank%d.png", static_cast<int>(std::min<size_t>(i, 3)) + 1);
        if (engine::Node* icon = AddConfigSprite(row, "SelectGate_RankIcon", picture))
            AddConfigDictImage(icon, "SelectGate_RankNum", std::to_string(i + 1).c_str());
        AddConfigTextLabel(row, "SelectGate_RoleName", entry.name.c_str());
        if (engine::Node* face = CreateHeroFaceSprite("SelectGate_RoleIcon",
                                                      heroes ? heroes->GetHeroInfo(entry.icon_id) : nullptr, 0, false))
            row->addChild(face);
        AddConfigNode(row, "SelectGate_LevelBg");
        AddConfigTextLabel(row, "SelectGate_LevelTxt", ("Lv." + std::to_string(entry.level)).c_str());
        AddConfigTextLabel(row, "SelectGate_PointsTxt",
                           FormatDataText(text("STR_FRIEND_PASS_ASSESS"), entry.score).c_str());
        row->setPositionX(row->getPositionX() + static_cast<float>(i) * row->getContentSize().width);
        m_rows.push_back(row);
    }
}

// Redraws everything that depends on the selection while the layer stays open; the card nodes are
// reused, whereas the title's contents, the boss and the rank rows are replaced.
void SelectGateLayer::updateInterface() {
    const GatePointConfig* gate = selectedGate();
    if (!gate) return;
    if (m_title) {
        m_title->removeAllChildren();
        AddConfigTextLabel(m_title, "SelectGate_PassName", gate->pass_name.c_str());
        showStars(m_title, gate->pass_id);
        const engine::Point at = m_title->getPosition();
        m_title->stopAllActions();
        m_title->setPosition(at + engine::Point(kTitleSlide, 0));
        m_title->runAction(engine::MoveTo::create(kSlideTime, at));
    }
    // Two bosses exist during the change. The one that slid out last time is removed now, the
    // current one takes its place and leaves 700 points to the right, and the new one enters from
    // 700 to the left.
    if (m_oldBoss) m_oldBoss->removeFromParent();
    m_oldBoss = m_boss;
    m_boss = AddConfigSprite(m_background ? static_cast<engine::Node*>(m_background) : this, "SelectGate_Boss_Img",
                             mgr()->getBossIcon().c_str());
    if (m_oldBoss)
        m_oldBoss->runAction(
            engine::EaseBackOut::create(engine::MoveBy::create(kPassMoveTime, engine::Point(kBossSlide, 0))));
    if (m_boss) {
        const engine::Point at = m_boss->getPosition();
        m_boss->setPosition(at - engine::Point(kBossSlide, 0));
        m_boss->runAction(engine::EaseBackOut::create(engine::MoveTo::create(kPassMoveTime, at)));
    }
    // Goes back to 0 together with the rows, which updateRankInterface lays out from the first
    // friend again; a stale index would let rankMove scroll past an end.
    m_firstFriend = 0;
    placeCards(false, false);
    m_gate = *gate;
    m_remaining = getRemainingTime();
    if (m_remaining >= 1) {
        showCountDown(true);
    } else {
        unschedule(ENGINE_SCHEDULE_SELECTOR(SelectGateLayer::updateCountDown));
        if (m_countDownLabel) m_countDownLabel->setVisible(false);
        if (m_countDownBg) m_countDownBg->setVisible(false);
    }
    updateRankInterface();
}

void SelectGateLayer::initialBossInfo() {
    const BOSSINFO boss = mgr()->getBossInfo();
    // Monster id 0 means the gate has no boss to describe, and a panel already open is then left
    // as it is.
    if (boss.monster_id == 0) return;
    closeBossPanel();
    if (m_effectUp) m_effectUp->setVisible(false);
    m_bossPanel = AddConfigSprite("SelectGate_BossInfoBg");
    if (!m_bossPanel) return;
    AddConfigTextLabel(m_bossPanel, "SelectGate_BossName",
                       FormatDataText(text("STR_SELECT_BOSS_SKILL_NAME"), boss.monster_name).c_str());
    AddConfigTextLabel(m_bossPanel, "SelectGate_BossFY",
                       FormatDataText(text("STR_MONSTER_DEF_NO_CHANGE"), boss.monster_armor).c_str());
    skillTree* skills = game()->getSkillTree();
    // A boss whose skill is not in the table, or a missing table, gets the fixed texts for "no
    // skill" below.
    const skillConfig* skill =
        skills ? skills->getSkillConfigFromTable(std::to_string(boss.monster_skill_id).c_str()) : nullptr;
    AddConfigTextLabel(m_bossPanel, "SelectGate_BossSkillName",
                       FormatDataText(text("STR_MONSTER_FIGHT_SKILL_NAME"),
                                      skill ? skill->skill_name.c_str() : text("STR_LEADER_SKILL_NAME_NULL"))
                           .c_str());
    AddConfigTextLabel(m_bossPanel, "SelectGate_BossSkillEffect",
                       FormatDataText(text("STR_MONSTER_FIGHT_SKILL_DEC"),
                                      skill ? skill->skill_des.c_str() : text("STR_MONSTER_NO_SKILL_DEFAULT_DEC"))
                           .c_str());
}

// Leaves the upward effect hidden; ccTouchEnded shows it again after closing the panel.
void SelectGateLayer::closeBossPanel() {
    if (!m_bossPanel) return;
    m_bossPanel->removeFromParent();
    m_bossPanel = nullptr;
}

// ---- moves ----

void SelectGateLayer::passMove(bool next) {
    // Opened again by callback_passMoveEnd after the same 0.15 seconds the cards take.
    m_canMovePass = false;
    placeCards(true, next);
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kPassMoveTime),
        engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(SelectGateLayer::callback_passMoveEnd))));
}

void SelectGateLayer::callback_passMoveEnd() { m_canMovePass = true; }

void SelectGateLayer::rankMove(bool next) {
    const int rows = static_cast<int>(m_rows.size());
    // With fewer than four rows everything is already in view. With exactly four the limits below
    // refuse both directions.
    if (!m_canMoveRank || rows < kVisibleRows) return;
    if (next) {
        // With 6 rows the index goes up to 2, where friends 3 to 6 are in view.
        if (m_firstFriend + kVisibleRows >= rows) return;
        ++m_firstFriend;
    } else {
        if (m_firstFriend < 1) return;
        --m_firstFriend;
    }
    m_canMoveRank = false;
    for (engine::Node* row : m_rows) {
        // Rows were laid out one width apart, so moving by one width keeps them aligned with the
        // window.
        const float width = row->getContentSize().width;
        row->runAction(engine::MoveBy::create(kRankMoveTime, engine::Point(next ? -width : width, 0)));
    }
    // The timer runs on the layer, not on a row, so the lock still opens when updateRankInterface
    // removes the rows in the middle of a slide.
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kRankMoveTime),
        engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(SelectGateLayer::callback_rankMoveEnd))));
}

void SelectGateLayer::callback_rankMoveEnd() { m_canMoveRank = true; }

// ---- entry ----

bool SelectGateLayer::entryPass() {
    if (isNoneTeam()) {
        MsgBox("TeamNoMember", kTeamNoMemberAction, text("STR_NO_MEMBER_IN_TEAM"), text("STR_NO_MEMBER_IN_TEAM_STR"), 0,
               nullptr);
        return false;
    }
    const int select = mgr()->getSelectPass();
    const GatePointConfig* gate = selectedGate();
    // A valid selection is 0 to the last playable gate.
    if (!gate || select > mgr()->getMaxSelect()) return false;
    if (!CheckEnergy(gate->energy_cost)) return false;
    if (showBagFullBox()) return false;
    // Comes after the checks that refuse entry, so a refused attempt leaves the guide untouched.
    // Gate 10002 passes on 10 and saves 11, 10003 passes on 11 and saves 12, and 10004 passes on
    // 12 without saving.
    switch (gate->pass_id) {
    case 10002:
        game()->isFinishWhichGuide(10);
        game()->saveGuideInfo(11);
        break;
    case 10003:
        game()->isFinishWhichGuide(11);
        game()->saveGuideInfo(12);
        break;
    case 10004: game()->isFinishWhichGuide(12); break;
    default: break;
    }
    // entryFight takes no arguments and reads these two, so they must be set before it runs and
    // before the box below, which is handed this layer.
    m_passId = gate->pass_id;
    m_activity = gate->activity;
    if (isTeamHasVacancy() && isHaveHerosCanIntoTeam()) {
        MsgBox("TeamHasVacancy", kVacancyAction, text("STR_NO_HASVACANCY_IN_TEAM"), text("STR_NO_MEMBER_IN_TEAM_STR"),
               0, this);
        // The player is being asked about the free team place, so no request goes out yet and the
        // dialog stays open behind the box.
        return false;
    }
    entryFight();
    return true;
}

void SelectGateLayer::entryFight() {
    // In the gift mode a gate whose activity flag is off sends nothing. In the other modes the
    // gate is first noted as the recorded pass.
    if (game()->getDifferentGate() == kPassGiftMode) {
        if (!m_activity) return;
    } else {
        game()->setRecordPassId(m_passId);
    }
    if (NetInGame* facade = game()->getNetInGame()) facade->requestGateMonster(m_passId, 0);
}

// ---- count-down ----

int SelectGateLayer::getRemainingTime() const {
    // Server time, not the device clock, decides what is left; milliseconds are cut down to whole
    // seconds.
    return remainingSeconds(m_gate, static_cast<long long>(game()->GetCurrentServerTimeMs() / 1000.0));
}

// Seconds until the gate's window closes, or 0 when it is not open, has none or cannot be read.
// The first filled field decides, in the order time, date, week: a malformed one gives 0 and the
// next is not tried.
int SelectGateLayer::remainingSeconds(const GatePointConfig& gate, long long now) {
    const std::tm local = localOf(now);
    const long long daySeconds = local.tm_hour * 3600LL + local.tm_min * 60LL + local.tm_sec;
    if (!gate.time.empty()) {
        const std::vector<long long> hours = numbers(gate.time);
        if (hours.size() < 2) return 0;
        // From the hour after h1: the start hour itself shows none.
        if (!(hours[0] < local.tm_hour && local.tm_hour < hours[1])) return 0;
        // With hours 9 and 12, 10:30:00 is second 37800 of the day and 43200 - 37800 leaves 5400.
        // At 9:30 and at 12:00 the test above has already given 0. An end of 24 counts down to
        // midnight.
        return clampToInt(hours[1] * 3600 - daySeconds);
    }
    if (!gate.date.empty()) {
        const std::vector<std::string> ends = StringSplit(gate.date.c_str(), "|");
        if (ends.size() < 2) return 0;
        long long bounds[2];
        for (int i = 0; i < 2; ++i) {
            const std::vector<long long> v = numbers(ends[static_cast<size_t>(i)]);
            // A date-time of fewer than five numbers shows no count-down.
            if (v.size() < 5) return 0;
            std::tm when{};
            // The C library counts years from 1900 and months from 0, while the entry holds them
            // as written.
            when.tm_year = clampToInt(v[0] - 1900);
            when.tm_mon = clampToInt(v[1] - 1);
            when.tm_mday = clampToInt(v[2]);
            when.tm_hour = clampToInt(v[3]);
            when.tm_min = clampToInt(v[4]);
            // Lets mktime work out itself whether summer time applies at that moment; a fixed 0 or
            // 1 could shift the bound by an hour.
            when.tm_isdst = -1;
            bounds[i] = static_cast<long long>(std::mktime(&when));
        }
        // The start second belongs to the window, the end second does not.
        if (now < bounds[0] || now >= bounds[1]) return 0;
        return clampToInt(bounds[1] - now);
    }
    if (!gate.weekstart.empty() && !gate.weekend.empty()) {
        const std::vector<std::string> starts = StringSplit(gate.weekstart.c_str(), "|");
        const std::vector<std::string> ends = StringSplit(gate.weekend.c_str(), "|");
        // One entry for each weekday, Sunday first as tm_wday counts them. Within an entry the
        // second number is the hour and the third the minute; the first is not used.
        if (starts.size() < 7 || ends.size() < 7) return 0;
        const std::vector<long long> start = numbers(starts[static_cast<size_t>(local.tm_wday)]);
        const std::vector<long long> end = numbers(ends[static_cast<size_t>(local.tm_wday)]);
        // An entry of fewer than three numbers shows no count-down.
        if (start.size() < 3 || end.size() < 3) return 0;
        const long long hour = local.tm_hour, minute = local.tm_min;
        if (hour < start[1] || hour > end[1]) return 0;
        if ((hour == start[1] || hour == end[1]) && !(start[2] < minute && minute < end[2])) return 0;
        // With an end of 20:15, at 18:30:00 this is 72900 - 66600 = 6300 seconds.
        return clampToInt(end[1] * 3600 + end[2] * 60 - daySeconds);
    }
    return 0;
}

std::string SelectGateLayer::getCountDownStr(int seconds) {
    // Exactly one day still uses the hours form and reads 24, 0, 0. Above that only whole days are
    // shown, so 90000 seconds give 1.
    if (seconds > kSecondsPerDay) return FormatDataText(text("STR_ACTIVITYLEVEL_CONDOWN"), seconds / kSecondsPerDay);
    return FormatDataText(text("STR_ACTIVITYLEVELONEDAY_CONDOWN"), seconds / 3600, seconds / 60 % 60, seconds % 60);
}

void SelectGateLayer::updateCountDown(float) {
    // Counts down by itself so that the text moves evenly, and takes the clock's value only when
    // they are more than 3 seconds apart: 99 against 96 stays, 99 against 95 becomes 95.
    --m_remaining;
    const int real = getRemainingTime();
    if (std::abs(static_cast<long long>(m_remaining) - real) > kTickDrift) m_remaining = real;
    if (m_remaining <= 0) {
        // Stopped before the manager is called, so the end of the window is handled once.
        unschedule(ENGINE_SCHEDULE_SELECTOR(SelectGateLayer::updateCountDown));
        // The manager closes this dialog; it stays alive until the tick returns.
        retain();
        mgr()->InitialGateInfo();
        mgr()->updateGateLayer();
        release();
        return;
    }
    if (m_countDownLabel) m_countDownLabel->setString(getCountDownStr(m_remaining).c_str());
}

// ---- touches ----

void SelectGateLayer::clearTouch() {
    m_touching = m_leftZone = m_rightZone = m_gateBand = m_rankBand = m_centreCard = false;
}

bool SelectGateLayer::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    // A touch the base does not take is swallowed all the same.
    if (!QMyLayer::ccTouchBegan(touch, event)) return true;
    const engine::Point p = convertTouchToNodeSpace(touch);
    // Wipes the zones of an earlier touch, since the horizontal ones are set below only for a
    // touch inside the gate band.
    clearTouch();
    m_touching = true;
    m_touchStart = p;
    // Opens on the press and closes on the release, so the boss panel shows while the finger is
    // held.
    if (p.y > kBossBandY) initialBossInfo();
    m_gateBand = inZone(p.y, kGateBandLow, kGateBandHigh);
    m_rankBand = inZone(p.y, kRankBandLow, kRankBandHigh);
    if (m_gateBand) {
        // The strips between these three zones react to drags but not to taps.
        m_leftZone = inZone(p.x, 25, 95);
        m_centreCard = inZone(p.x, 260, 375);
        m_rightZone = inZone(p.x, 545, 615);
    }
    return true;
}

void SelectGateLayer::ccTouchMoved(engine::Touch*, engine::Event*) {}

// An open boss panel stays after a cancelled touch and closes with the next release.
void SelectGateLayer::ccTouchCancelled(engine::Touch*, engine::Event*) { clearTouch(); }

void SelectGateLayer::ccTouchEnded(engine::Touch* touch, engine::Event*) {
    // Passes over touches the base refused and those already cancelled.
    if (!m_touching) return;
    // Taken out before clearTouch resets them, as the decisions below still need them.
    const bool left = m_leftZone, right = m_rightZone, gateBand = m_gateBand, rankBand = m_rankBand,
               centre = m_centreCard;
    clearTouch();
    // The release that closes the panel does nothing else, so holding the boss and sliding away
    // does not change the gate.
    if (m_bossPanel) {
        closeBossPanel();
        if (m_effectUp) m_effectUp->setVisible(true);
        return;
    }
    // Only the horizontal distance counts, and the band is the one where the touch began, wherever
    // it ends.
    const float dx = convertTouchToNodeSpace(touch).x - m_touchStart.x;
    // Entering closes this dialog through the manager: keep it alive.
    retain();
    if (std::abs(dx) < kTapSlop) {
        if (centre) {
            if (entryPass()) mgr()->clearGateLayer();
            // Runs whether or not entry succeeded.
            mgr()->recordRank();
        } else if (left) {
            mgr()->passMove(true);
        } else if (right) {
            mgr()->passMove(false);
        }
    } else if (gateBand) {
        // A drag to the left, such as from x 400 to 300, gives -100 and asks for the next gate,
        // the same as a tap in the left zone. The manager is asked because it holds the selection.
        mgr()->passMove(dx < 0);
    } else if (rankBand) {
        rankMove(dx < 0);
    }
    release();
}

}  // namespace kelvo
