/*
 * Builds the result screen of a PvE fight and then plays it as a chain of delayed callbacks. init
 * fills in the texts, the score and the experience as it stood before the fight. OnMoveEnded
 * starts the chain: actionAssess calls itself once per star, then sets the bar running. A bar that
 * has to pass a level goes through UpLevel until the target level is shown; both ways end in
 * UpdateExp, which may open the level-up pop-up or the rank. The shown and target levels and the
 * percent fields carry the count-up from one callback to the next.
 */
#include "fight/screen/FightPVEResult.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/ProgressTimer.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightLevelUpLayer.h"
#include "formulas/Formula.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/CreateNode.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/DungeonInfoMgr.h"
#include "world/PVERankLayer.h"

namespace kelvo {

namespace {

std::string number(int value) {
    char out[16];
    std::snprintf(out, sizeof(out), "%d", value);
    return out;
}

std::string ratio(double have, double need) {
    char out[96];
    std::snprintf(out, sizeof(out), "%.0f/%.0f", have, need);
    return out;
}

// whole is compared with the player's total experience, while require is the span of one level, so
// a total minus whole(level) is what was earned within that level.
double whole(int level) { return formula_playerUpgradeWholeExp_JS(static_cast<float>(level)); }
double require(int level) { return formula_playerUpgradeRequireExp_JS(static_cast<float>(level)); }

CFightMgr* fight() { return CFightMgr::GetInstance(); }

}  // namespace

CFightPVEResult* CFightPVEResult::create() { return CreateNode<CFightPVEResult>(); }

// exp is the total, not the part within the level. With whole(level) 1000 and require(level) 400,
// a total of 1100 gives 100 * 100 / 400 = 25. Nothing is clamped, so the level has to fit the
// experience.
double CFightPVEResult::PercentAt(int level, double exp) {
    const double need = require(level);
    return need > 0 ? (exp - whole(level)) * 100 / need : 100;
}

// Climbs one level at a time while the total covers the next threshold; a total exactly on it
// counts as reached. With thresholds of 1400 and 1900 for levels 6 and 7, a total of 1500 from
// level 5 passes the first, fails the second and gives 6.
int CFightPVEResult::LevelReached(int from, double exp) {
    int level = from;
    for (int steps = 0; steps < kMaxLevelsGained; ++steps) {
        const double next = whole(level + 1);
        // A formula that stops growing (a failed script gives 0) ends it.
        if (!(next > whole(level)) || exp < next) break;
        ++level;
    }
    return level;
}

// Needs m_percentTotal, which actionAssess sets before the first stretch. Of a total of 190, a
// stretch of 70 gets about 0.37 s.
float CFightPVEResult::share(double percent) const {
    return m_percentTotal > 0 ? static_cast<float>(kCountUpSeconds * percent / m_percentTotal) : 0.0f;
}

// A round count of 0 is taken as 1, for the score as well as for the statistics. getAssess reads
// its round elsewhere, because there a 0 has to mean no stars.
int CFightPVEResult::rounds() {
    const int own = fight()->GetFightRound(0);
    return own == 0 ? 1 : own;
}

bool CFightPVEResult::init() {
    m_common = UIMgr::GetInstance()->CreateConfigNode("FightResult_Common");
    m_tableName = "FightResult_TableView";
    if (!CFightSpoilBase::init(m_common)) return false;
    CFightMgr* mgr = fight();
    AddConfigTextLabel(m_common, "FightSpoilCommon_TitleText",
                       CStringMgr::Instance()->GetStr("STR_PVE_RESULT_GET_RES"));
    engine::Node* frame = AddConfigNode("FightResult_Frame");

    const int l0 = mgr->GetOrgUserLevel();
    const double e0 = mgr->GetOrgUserExp();
    const FIGHT_RESULT& result = mgr->GetFightResult();
    // The bar and its labels are children of the background and are not retained. Without it they
    // stay null, which is why the later steps check each one before use.
    if (engine::Node* background = AddConfigNode("FightResult_ExpBg")) {
        m_expBar = UIMgr::GetInstance()->CreateConfigProgress("FightSpoil_ExpProgress");
        if (m_expBar) {
            m_expBar->setPercentage(static_cast<float>(PercentAt(l0, e0)));
            background->addChild(m_expBar);
        }
        m_levLabel = AddConfigTextLabel(background, "FightSpoil_Lev", number(l0).c_str());
        m_expLabel = AddConfigTextLabel(background, "FightSpoil_Exp", ratio(e0 - whole(l0), require(l0)).c_str());
        // Hidden while it holds the old amount; UpdateExp writes the new one and shows it once the
        // bar has arrived.
        if (m_expLabel) m_expLabel->setVisible(false);
        AddConfigTextLabel(background, "FightSpoil_ExpInc", ("+" + number(result.exp)).c_str());
    }
    if (frame)
        AddConfigTextLabel(
            frame, "FightResult_StageName",
            (std::string(CStringMgr::Instance()->GetStr("STR_STAGE_COMPLETE_PREFIX")) + mgr->GetPassProgressTitle())
                .c_str());

    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int passId = mgr->GetPassId();
    auto stat = [mgr](int id) { return static_cast<float>(mgr->StatisticsGet(id)); };
    // The formula takes its arguments by position: first the eight values addStatistics lists, in
    // the same order, then the gate's cost and the monster group's index. The result is shown as
    // points and also added to the gold.
    m_score = MyFloor(formula_battleReward_JS(stat(5), stat(6), stat(7), stat(8), static_cast<float>(rounds()),
                                              stat(12), stat(9), static_cast<float>(mgr->GetAveFirstScrClean()),
                                              static_cast<float>(game->GetGateCost(passId)),
                                              static_cast<float>(mgr->GetMonsterGroupIndex())));
    if (m_goldLabel) {
        m_goldLabel->removeFromParent();
        m_goldLabel = AddConfigTextLabel(m_common, "FightSpoilCommon_Gold", number(result.gold + m_score).c_str());
    }
    // Only a gate with a findAssess other than 0 gets the short view and a button to switch. The
    // button goes into m_toggled too, since details swaps it along with the view.
    if (game->findAssess(passId) != 0) {
        addGeneralView();
        if (engine::Node* toggle = AddConfigNode("GenerallyBtn", ENGINE_MENU_SELECTOR(CFightPVEResult::details)))
            m_toggled.push_back(toggle);
        m_detailsShown = false;
    } else {
        addStatistics();
    }
    AddConfigNode("FightResult_Quit_Single", ENGINE_MENU_SELECTOR(CFightPVEResult::OnBtnQuit));
    m_newExp = e0 + result.exp;
    if (mgr->GetActMode() == 1) CustomizeChallengeMgr::GetInstance()->compare(mgr->GetMonsterGroupIndex(), true);
    return true;
}

void CFightPVEResult::addGeneralView() {
    const float shift = -10.0f * static_cast<float>(getDigit(m_score));
    for (engine::Node* label :
         {static_cast<engine::Node*>(
              AddConfigTextLabel("FightResult_Assess", CStringMgr::Instance()->GetStr("STR_FIGHT_ASSESS"))),
          static_cast<engine::Node*>(AddConfigTextLabel("FightResult_AssessPoints", number(m_score).c_str()))}) {
        if (!label) continue;
        NodePositionMove(label, engine::Point(shift, 0));
        m_toggled.push_back(label);
    }
}

void CFightPVEResult::addStatistics() {
    CFightMgr* mgr = fight();
    const int lineHeight = UIMgr::GetInstance()->GetConfigValue("FightResult_Title_Col_1", "eLineHeight", 0);
    // The first index is the column and the second the row, matching the C and R numbers in the
    // text keys below.
    const int values[2][4] = {
        {mgr->StatisticsGet(5), mgr->StatisticsGet(6), mgr->StatisticsGet(7), mgr->StatisticsGet(8)},
        {rounds(), mgr->StatisticsGet(12), mgr->StatisticsGet(9), mgr->GetAveFirstScrClean()}};
    for (int c = 1; c <= 2; ++c)
        for (int r = 1; r <= 4; ++r) {
            char key[64], title[40], value[40], shown[24];
            std::snprintf(key, sizeof(key), "STR_FIGHT_STATISTICS_TITLE_C%dR%d", c, r);
            std::snprintf(title, sizeof(title), "FightResult_Title_Col_%d", c);
            std::snprintf(value, sizeof(value), "FightResult_Value_Col_%d", c);
            std::snprintf(shown, sizeof(shown), c == 2 && r == 4 ? "%d%%" : "%d", values[c - 1][r - 1]);
            for (engine::Node* label :
                 {static_cast<engine::Node*>(AddConfigTextLabel(title, CStringMgr::Instance()->GetStr(key))),
                  static_cast<engine::Node*>(AddConfigTextLabel(value, shown))}) {
                if (!label) continue;
                // Each column has one configured place, and the row moves the label down from
                // there: with a line height of 30, row 3 sits 60 lower.
                NodePositionMove(label, engine::Point(0, -static_cast<float>((r - 1) * lineHeight)));
                m_toggled.push_back(label);
            }
        }
}

void CFightPVEResult::OnMoveEnded() {
    if (!AddConfigNode("FightResult_Title")) return;
    if (GameSingleton::shareGameSingleton()->findAssess(fight()->GetPassId()) != 0) {
        // The turns of 16, 0 and -16 are the ones kTurns gives the stars in actionAssess; change
        // both together.
        if (engine::Node* left = AddConfigSprite("ResultAssessL")) left->setRotation(16);
        AddConfigSprite("ResultAssessM");
        if (engine::Node* right = AddConfigSprite("ResultAssessR")) right->setRotation(-16);
    }
    m_starsShown = 0;
    // May be 0. actionAssess is scheduled all the same, because it also starts the experience bar.
    m_stars = getAssess();
    runAction(engine::Sequence::create(
        engine::DelayTime::create(kStarsDelay),
        engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::actionAssess)), nullptr));
}

// The gate's text holds two round limits. With 5|8, up to 5 rounds give 3 stars, 6 to 8 give 2 and
// more give 1. Fewer than two parts, a limit that reads as 0 or a round of 0 gives no stars.
int CFightPVEResult::getAssess() {
    const char* text = GameSingleton::shareGameSingleton()->getGateAssess(fight()->GetPassId());
    const std::vector<std::string> parts = StringSplit(text ? text : "", "|");
    if (parts.size() < 2) return 0;
    const int a = std::atoi(parts[0].c_str()), b = std::atoi(parts[1].c_str());
    if (a == 0 || b == 0) return 0;
    const int own = fight()->GetFightInfo(0).round;
    if (own == 0) return 0;
    return own <= a ? 3 : own <= b ? 2 : 1;
}

void CFightPVEResult::actionAssess() {
    static const char* const kEffects[3] = {"ResultAssessEftL", "ResultAssessEftM", "ResultAssessEftR"};
    static const float kTurns[3] = {16, 0, -16};
    // One star per call, and the call after the last star falls through to the count-up: 2 stars
    // make three calls, 0.25 s apart.
    if (m_starsShown < 3 && m_stars > m_starsShown) {
        if (engine::Node* star = AddConfigNode(kEffects[m_starsShown])) star->setRotation(kTurns[m_starsShown]);
        ++m_starsShown;
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kStarInterval),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::actionAssess)), nullptr));
        runAction(engine::Sequence::create(
            engine::DelayTime::create(kShakeDelay),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::actionScene)), nullptr));
        return;
    }
    m_stars = m_starsShown = 0;
    CFightMgr* mgr = fight();
    const int l0 = mgr->GetOrgUserLevel();
    const double p0 = PercentAt(l0, mgr->GetOrgUserExp());
    const int l1 = LevelReached(l0, m_newExp);
    const double p1 = PercentAt(l1, m_newExp);
    m_shownLevel = l0;
    m_targetLevel = l1;
    // Each level passed counts 100. From level 5 at 30 percent to level 7 at 20 percent the total
    // is 200 + 20 - 30 = 190; the first stretch, from 30 to 100, takes 70 and leaves 120.
    m_percentTotal = m_percentLeft = static_cast<float>((l1 - l0) * 100.0 + p1 - p0);
    if (!m_expBar) return;
    if (l1 > l0) {
        m_percentLeft = static_cast<float>(m_percentTotal - (100 - p0));
        m_expBar->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(share(100 - p0), static_cast<float>(p0), 100),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::UpLevel)), nullptr));
    } else {
        // Within one level the run takes the full second however small the gain.
        m_expBar->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(kCountUpSeconds, static_cast<float>(p0), static_cast<float>(p1)),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::UpdateExp)), nullptr));
    }
}

void CFightPVEResult::actionScene() {
    if (engine::Scene* scene = engine::Director::getInstance()->getRunningScene())
        scene->runAction(engine::Sequence::create(engine::ScaleTo::create(0.01f, 0.98f),
                                                  engine::ScaleTo::create(0.01f, 1.0f), nullptr));
}

// Runs each time the bar has reached 100. In the example of 190, level 6 is not yet the target, so
// 120 left drops to 20 and a full bar runs for about 0.53 s; at level 7 the bar runs from 0 to 20
// in about 0.11 s.
void CFightPVEResult::UpLevel() {
    if (!m_expBar) return;
    m_expBar->stopAllActions();
    ++m_shownLevel;
    if (m_levLabel) m_levLabel->setString(number(m_shownLevel).c_str());
    // By level rather than by percent left, so a count-up that ends on a
    // boundary two levels up still shows both.
    if (m_shownLevel < m_targetLevel) {
        m_percentLeft -= 100;
        m_expBar->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(share(100), 0, 100),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::UpLevel)), nullptr));
    } else {
        m_expBar->runAction(engine::Sequence::create(
            engine::ProgressFromTo::create(share(m_percentLeft), 0, m_percentLeft),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::UpdateExp)), nullptr));
    }
    if (engine::Node* effect = UIMgr::GetInstance()->CreateConfigNode("FightSpoil_LevelUpEffect"))
        m_expBar->addChild(effect);
}

void CFightPVEResult::UpdateExp() {
    if (m_expLabel) {
        m_expLabel->setString(ratio(m_newExp - whole(m_shownLevel), require(m_shownLevel)).c_str());
        m_expLabel->setVisible(true);
    }
    // The rank is offered only when the level stayed the same; a gained level brings the pop-up
    // instead.
    if (m_shownLevel == fight()->GetOrgUserLevel()) {
        if (DungeonInfoMgr::GetInstance()->isDisplayRankChange()) displayRankChange();
        return;
    }
    // The wait runs on the bar itself, so OnBtnQuit stays blocked until the pop-up is due.
    if (m_expBar)
        m_expBar->runAction(engine::Sequence::create(
            engine::DelayTime::create(kLevelUpDelay),
            engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(CFightPVEResult::PopUpLevLayer)), nullptr));
}

void CFightPVEResult::PopUpLevLayer() { CFightLevelUpLayer::create(m_shownLevel)->MakeSureShowMe(false, false); }

void CFightPVEResult::displayRankChange() {
    if (PVERankLayer* rank = PVERankLayer::create()) rank->MakeSureShowMe(false, false);
}

// The pressed button is in m_toggled as well, so it leaves with the rest and a new one is made.
// The list does not retain its nodes and must be emptied once they are taken off.
void CFightPVEResult::details(engine::Object*) {
    for (engine::Node* node : m_toggled) node->removeFromParent();
    m_toggled.clear();
    if (engine::Node* toggle = AddConfigNode(m_detailsShown ? "GenerallyBtn" : "DetailsBtn",
                                             ENGINE_MENU_SELECTOR(CFightPVEResult::details)))
        m_toggled.push_back(toggle);
    if (m_detailsShown)
        addGeneralView();
    else
        addStatistics();
    // Flipped last, because until here the flag tells which view is being left.
    m_detailsShown = !m_detailsShown;
}

void CFightPVEResult::OnBtnQuit(engine::Object*) {
    // The press is dropped, not remembered, so the player has to press again once the bar is
    // still.
    if (m_expBar && m_expBar->numberOfRunningActions() > 0) return;
    fight()->Quit();
}

}  // namespace kelvo
