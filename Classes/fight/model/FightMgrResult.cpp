// The end of a PvE fight: the report, its reply, the assessment and the
// revival of the own side.
#include "fight/model/FightMgr.h"

#include <json/value.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/services/AudioEngine.h"
#include "formulas/Formula.h"
#include "net/messages/NetFightPVEResultSave.h"
#include "net/messages/NetFightRebirth.h"
#include "net/ReplyRead.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/NumberCast.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/Utility.h"
#include "shop/AchievementMgr.h"
#include "shop/GalleryMgr.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/DungeonInfoMgr.h"
#include "world/GuideStepLayer.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {

constexpr int kStatFirstScreenPieces = 11;
constexpr int kStatAllPiecesCleared = 12;
// The board's cells: the first-screen average is over a full board.
constexpr int kBoardCells = 42;
constexpr int kChatGuide = 5;

}  // namespace

// Type 0 is a win. Act mode 2 reports through the boss manager and returns before m_fightResult or
// the record is touched; the other modes send one request, answered in OnReceiveFightResult.
void CFightMgr::ReportFightResult(int type) {
    if (m_fightMode != 1) return;
    // A win reports 0 remaining hp, type 2 reports what side 1 has left, and type 1 is a give-up
    // without a figure.
    if (m_actMode == 2) {
        WorldBossMgr* boss = WorldBossMgr::GetInstance();
        if (type == 1)
            boss->ReportGiveUp();
        else if (type == 2)
            boss->OnBossFightEnd(ClampCast<int64_t>(GetValue(1, 1, 1, 0)));
        else if (type == 0)
            boss->OnBossFightEnd(0);
        return;
    }

    GameSingleton* game = GameSingleton::shareGameSingleton();
    CGalleryMgr::GetInstance()->BackupCollectStatus();
    // Kept because OnReceiveFightResult needs the outcome to choose between the win and the loss
    // path.
    m_fightResult = type;
    m_orgUserEnergy = game->getEnergyNum();
    m_fightResultRecord.won = type == 0 ? 1 : 0;

    // Passing the chat gate finishes the chat guide.
    const int chatGate = CIniMgr::GetInstance()->GetValue("ini/info.ini", "Chat", "OpenAfterPass", 0);
    if (CmpPassId(chatGate, game->getCurPassId()) >= 1 && m_gateFootPrint == chatGate) {
        GuideStepLayer* guide = game->getGuideStepContent();
        if (guide && guide->hasSearchItem(kChatGuide)) game->isFinishWhichGuide(kChatGuide);
    }
    if (type == 0) {
        if (const int step = GetNotifyGuideStep())
            if (GuideStepLayer* guide = game->getGuideStepContent()) guide->searchGuide(step);
    }

    Json::Value body(Json::objectValue);
    body["pass_id"] = m_gateFootPrint;
    // The request knows just two outcomes, so each type other than 0 is sent as 1.
    body["result"] = type == 0 ? 0 : 1;
    body["progress"] = m_monsterGroupIndex;
    // The statistics and the assessment go along with a win only. Assess also saves the stars, so
    // it must not run for a lost fight.
    if (type == 0) {
        Json::Value ach = CAchievementMgr::GetInstance()->GenerateFightStatisticsInfo();
        // The key added below needs a JSON object, so any other kind of value is replaced with an
        // empty one.
        if (!ach.isObject()) ach = Json::Value(Json::objectValue);
        if (m_actMode == 1) ach["endless"] = m_monsterGroupIndex;
        body["ach"] = ach;
        Json::Value gold(Json::objectValue);
        gold["rounds"] = m_fightInfo[0].round;
        gold["clean_gems"] = StatisticsGet(kStatAllPiecesCleared);
        gold["average_clean"] = GetAveFirstScrClean();
        body["append_gold"] = gold;
        body["assess"] = Assess();
        body["pass_sorce"] = DungeonInfoMgr::GetInstance()->getAspt();
        body["pass_node"] = CustomizeChallengeMgr::GetInstance()->getSelectGroup();
    }
    if (m_actMode == 1) CustomizeChallengeMgr::GetInstance()->compare(m_monsterGroupIndex, true);
    m_fightPVEResultSave->request(body);
}

void CFightMgr::OnReceiveFightResult(const Json::Value& reply) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (replyHas(reply, "pass_id")) game->setCurPassId(replyInt(reply, "pass_id"));
    // The save goes only now: a report lost on the way leaves the fight resumable.
    ClearGateFootPrint();
    if (replyHas(reply, "ach")) CAchievementMgr::GetInstance()->OnAchiFlush(replyMember(reply, "ach"));
    if (replyHas(reply, "help_del"))
        if (SupportBag* support = game->getSupportBag()) support->DecSupportHeroes(replyMember(reply, "help_del"));
    const std::string stage = std::to_string(m_passId);
    // A win leaves the next step to the observers of event 25, while any other outcome quits the
    // fight here.
    if (m_fightResult == 0) {
        NotifyObserver(25, 0);
        Analytics_FinishStage(stage.c_str());
    } else {
        Quit();
        Analytics_FailStage(stage.c_str());
    }
}

// Rates the fight by rounds against two bounds in the form "three|two". With "10|15", 10 rounds
// give 3 stars, 11 to 15 give 2, and 16 give 1. A result of 0 means no rating, and nothing is
// saved then.
int CFightMgr::Assess() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (!game || m_actMode == 1) return 0;
    const std::vector<std::string> bounds = StringSplit(game->getGateAssess(m_passId), "|");
    if (bounds.size() < 2) return 0;
    const int three = std::atoi(bounds[0].c_str());
    const int two = std::atoi(bounds[1].c_str());
    // atoi also yields 0 for text that is not a number, so malformed bounds end here too.
    if (three == 0 || two == 0) return 0;
    const int rounds = m_fightInfo[0].round;
    const int stars = rounds <= three ? 3 : rounds > two ? 1 : 2;
    game->saveAssess(m_passId, stars);
    return stars;
}

int CFightMgr::GetAveFirstScrClean() {
    // At least one round is assumed, which keeps the division valid before the first round is
    // counted.
    const int rounds = m_fightInfo[0].round > 1 ? m_fightInfo[0].round : 1;
    // Multiplying by 100 first keeps the fraction in integer arithmetic: 84 pieces in 4 rounds
    // give 8400 / 42 / 4 = 50 percent.
    return StatisticsGet(kStatFirstScreenPieces) * 100 / kBoardCells / rounds;
}

void CFightMgr::RequestRebirth() { m_fightRebirth->request(); }

// The cost follows from the gate's energy cost and is rounded down. An unknown gate costs 0.
int CFightMgr::GetRebirthCost() {
    const PASS_INFO* gate = GetPassInfo();
    if (!gate) return 0;
    return ClampCast<int>(std::floor(formula_reviveCost_JS(static_cast<float>(gate->energyCost))));
}

// Reloads the own side from the line-up. The round count is carried over, since Assess and
// GetAveFirstScrClean rely on it for the whole fight.
void CFightMgr::Rebirth(bool fillEnergy) {
    const int round = m_fightInfo[0].round;
    ClearFightInfo(0);
    LoadFightInfoWithHeroes(0, fillEnergy);
    m_fightInfo[0].round = round;
    // The skill id and level were just set by the reload. The skill runs before FillUpHp so that a
    // maximum it changes is already in force when the hp is filled.
    ExcuteSkill(0, 0, m_fightInfo[0].passiveSkillId, m_fightInfo[0].passiveSkillLevel);
    FillUpHp();
    NotifyObserver(10, 0);
}

// Returns true when hp was changed. With 99.4 of 99.8 both round up to 100, so nothing happens and
// the result is false.
bool CFightMgr::FillUpHp() {
    const float hp = GetValue(0, 1, 1, 0);
    const float maxHp = GetMyStatusValue(6, 0);
    // Compared as shown: a fraction below the maximum is full already.
    if (MyCeil(hp) == MyCeil(maxHp)) return false;
    kelvo::FightTrace("同步血量到血量上限\n");
    // Passes the missing amount, not the new total.
    ChangesValue(0, 1, maxHp - hp, 0);
    NotifyObserver(0, 0);
    return true;
}

bool CFightMgr::IsPlayerDead() { return CmpFloat(GetValue(0, 1, 1, 0), 0) <= 0; }

void CFightMgr::PopFirstPassReward(engine::Object* target) {
    const Json::Value& rewards = *m_firstPassReward;
    if (!rewards.isArray() || rewards.empty()) return;
    std::string text;
    // Each entry is followed by a semicolon, the last one included.
    for (const Json::Value& entry : rewards) text += replyAsText(entry) + ";";
    PopRewardMsgBox("Fight_FirstPassReward", true, 26, text.c_str(), nullptr, target);
}

}  // namespace kelvo
