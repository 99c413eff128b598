/*
 * Shows the outcome of a player-against-player fight and leads back to the world. init picks the
 * rank block or the casual rewards by the time-out flag, then closes the combat report and sends
 * it off. The rewards may not be there yet at that point; the layer observes the fight manager,
 * and OnNotify fills them in when their event comes. The two buttons change the scene or open the
 * report over this layer.
 */
#include "fight/screen/FightPVPResult.h"

#include <cstdlib>
#include <string>

#include "engine/base/Macros.h"
#include "device/qkSound.h"
#include "fight/model/FightMgr.h"
#include "json/value.h"
#include "net/NetInGame.h"
#include "net/data/PvpRoomData.h"
#include "shell/GameSingleton.h"
#include "shell/ResourceInfo.h"
#include "shell/Singleton.h"
#include "shell/platform/GameSound.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/UIMgr.h"
#include "world/CombatReportLayer.h"
#include "world/CombatReportMgr.h"
#include "world/PvpRankMgr.h"
#include "world/ZDNForwardList.h"

namespace kelvo {

namespace {

constexpr int kQualifyingResult = 2;

std::string text(const char* key) { return CStringMgr::Instance()->GetStr(key); }

// Picks one of three keys by the sign of change; what counts as more or less is up to the caller,
// which matters for the rank.
const char* byChange(int change, const char* zero, const char* more, const char* less) {
    return change == 0 ? zero : change > 0 ? more : less;
}

}  // namespace

// The manager is handed a pointer to this layer, so the destructor has to take it back before the
// layer is gone.
CFightPVPResult::CFightPVPResult(bool winner) : m_winner(winner) { CFightMgr::GetInstance()->AddObserver(this); }

CFightPVPResult::~CFightPVPResult() { CFightMgr::GetInstance()->DelObserver(this); }

CFightPVPResult* CFightPVPResult::create(bool winner) {
    auto* layer = new CFightPVPResult(winner);
    // The layer belongs to the autorelease pool at first; the caller has to add it to a parent or
    // retain it to keep it.
    layer->autorelease();
    layer->init();
    return layer;
}

bool CFightPVPResult::init() {
    if (!QMyLayer::init()) return false;
    ApplyConfig("Fight_PopUI");
    AddConfigNode("FullScrMask");
    AddConfigNode(m_winner ? "Fight_Win" : "Fight_Lose");
    AddConfigNode("PVPResult_BtnOk", ENGINE_MENU_SELECTOR(CFightPVPResult::OnClickBackToGame));
    AddConfigNode("PVPResult_BtnSee", ENGINE_MENU_SELECTOR(CFightPVPResult::OnClickBackToComBatReport));
    if (CFightMgr::GetInstance()->GetTimeOutFlag() == kQualifyingResult)
        showRankBlock();
    else
        showCasualReward();
    CombatReportMgr* report = CombatReportMgr::GetInstance();
    // The report is finished first, then given the player's own id as its recipient, and only then
    // sent.
    report->finish();
    Json::Value recipients(Json::arrayValue);
    recipients.append(GameSingleton::shareGameSingleton()->GetUserId());
    report->addRoleIdData(recipients);
    report->c2s_data();
    return true;
}

void CFightPVPResult::showRankBlock() {
    AddConfigNode(m_winner ? "PVPRankResult_WinTitle" : "PVPRankResult_LoseTitle");
    PvpRankMgr* ranks = Singleton<PvpRankMgr>::getObject();
    // Both are copies, taken before copyResultInfoToRankInfo at the end, so the texts below
    // compare the old standing with the change.
    const PvpRankInfo was = ranks->getRankInfo();
    const PvpRankInfo diff = ranks->getDiffRankInfo();
    const std::string before = ranks->getMedalsPath(was.rank, was.points);
    const std::string after = ranks->getMedalsPath(was.rank + diff.rank, was.points + diff.points);
    // A sound plays only when the medal picture changes, and its direction follows the win or
    // loss, not the sign of the change.
    if (before != after) GameSound::PlayGameSound(m_winner ? "SOUND_PVP_Rank_Up" : "SOUND_PVP_Rank_Down");
    AddConfigSprite("PVPRankResultMedals", after.c_str());
    // A smaller rank number is the better place.
    const char* rankKey = byChange(diff.rank, "STR_FIGHT_PVP_RESULT_RANK_ZERO", "STR_FIGHT_PVP_RESULT_RANK_LOSE",
                                   "STR_FIGHT_PVP_RESULT_RANK_WIN");
    const char* pointsKey = byChange(diff.points, "STR_FIGHT_PVP_RESULT_POINTS_ZERO", "STR_FIGHT_PVP_RESULT_POINTS_WIN",
                                     "STR_FIGHT_PVP_RESULT_POINTS_LOSE");
    // The text gets the old rank and the size of the change without its sign, as the key already
    // tells the direction: rank 120 with a change of -20 uses the WIN text with 120 and 20.
    AddConfigTextLabel("PVPRankResultRank",
                       FormatDataText(text(rankKey).c_str(), was.rank, std::abs(diff.rank)).c_str());
    AddConfigTextLabel("PVPRankResultPoints",
                       FormatDataText(text(pointsKey).c_str(), was.points, std::abs(diff.points)).c_str());
    AddConfigTextLabel("PVPRankResultSay",
                       text(m_winner ? "STR_FIGHT_PVP_RESULT_SAY_WIN" : "STR_FIGHT_PVP_RESULT_SAY_LOSE").c_str());
    ranks->copyResultInfoToRankInfo();
}

void CFightPVPResult::OnNotify(int id, long) {
    if (id == kCasualRewardEvent) showCasualReward();
}

void CFightPVPResult::showCasualReward() {
    const std::vector<RESOUCRE_INFO> rewards = CFightMgr::GetInstance()->getCasualReward();
    // With no rewards yet nothing is touched, so an earlier display stays and a later event can
    // still fill an empty one.
    if (rewards.empty()) return;
    for (engine::Node* node : m_casual) node->removeFromParent();
    m_casual.clear();
    auto keep = [this](engine::Node* node) {
        if (node) m_casual.push_back(node);
    };
    keep(AddConfigNode(m_winner ? "FightResult_WinTitle" : "FightResult_LoseTitle"));
    if (Singleton<PvpRankMgr>::getObject()->getResultType() != 0) {
        // A winner gets the win tip whatever the flag says; a loser's tip depends on whether the
        // time-out flag is set.
        const char* tip = m_winner                                          ? "FightResult_WinTip"
                          : CFightMgr::GetInstance()->GetTimeOutFlag() != 0 ? "FightResult_TimeOutTip"
                                                                            : "FightResult_LoseTip";
        keep(AddConfigNode(tip));
    }
    if (rewards.size() > static_cast<size_t>(kMaxRewards))
        engine::log("CFightPVPResult: %zu casual rewards, only %d have places", rewards.size(), kMaxRewards);
    for (size_t i = 0; i < rewards.size() && i < static_cast<size_t>(kMaxRewards); ++i) {
        engine::Node* icon = CreateResourceNode(&rewards[i], "FightResult_CasualReward");
        if (!icon) continue;
        // A single reward takes the middle place, two take 175 and 355. The place goes by index,
        // so an icon that could not be made leaves its place empty.
        icon->setPositionX(rewards.size() == 1 ? kSingleRewardX : kRewardX[i]);
        addChild(icon);
        keep(icon);
    }
}

void CFightPVPResult::OnClickBackToGame(engine::Object*) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    UIMgr* ui = UIMgr::GetInstance();
    const int type = game->getPvpType();
    // Already in the scene this type leads to, so neither the music nor the forward list is
    // touched.
    if (type == 3 && ui->GetCurrentSceneType() == 48) return;
    // Through the sound layer, which then forgets its track and restarts it.
    qk::qkSound::stopBackgroundMusic(false);
    ZDNForwardList::clearOther();
    switch (type) {
    case 2: ui->ReplaceScene(46, 0, 0, true); break;
    case 3: ui->ReplaceScene(48, 0, 0, true); break;
    case 1:
        if (PVPRoomMember* room = game->getPVPRoomMember()) {
            const PVPListDB* landlord = room->getMember("landlord");
            // A landlord with a room id leads back to scene 44; otherwise the room list is
            // requested before scene 45 replaces this one.
            if (landlord && landlord->room_id != 0) {
                ui->ReplaceScene(44, 0, 0, true);
            } else {
                game->getNetInGame()->requestPVPRoomList();
                ui->ReplaceScene(45, 0, 0, true);
            }
        }
        break;
    default: ui->ReplaceScene(17, 0, 0, true); break;
    }
    GameSound::PlayBackGroundSound("SOUND_WORLD_MUSIC", true);
}

void CFightPVPResult::OnClickBackToComBatReport(engine::Object*) {
    if (CombatReportLayer* report = CombatReportLayer::create()) report->MakeSureShowMe(true, false);
}

}  // namespace kelvo
