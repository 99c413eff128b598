/*
 * Applies a PvP result once per fight: a flag shared by the whole file drops repeats until
 * fightStarted() clears it, which the start push does. The recorder and the fight manager are
 * filled before observers get event 26 with the winner.
 */
#include "net/messages/NetOnFightPVPResult.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"
#include "shell/Singleton.h"
#include "shell/text/Utility.h"
#include "world/CombatReportMgr.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr int kResultEvent = 26;
// A repeated result must not count twice in the rank or the result layer.
bool s_resultApplied = false;
}  // namespace

NetOnFightPVPResult::NetOnFightPVPResult() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPResult::fightStarted() { s_resultApplied = false; }

void NetOnFightPVPResult::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    if (s_resultApplied) {
        LogLineToAll("onFightPVP_Result: the fight's result was applied already; dropped");
        return;
    }
    // Set before the work below, so a repeat that comes in while this result is being handled is
    // dropped too.
    s_resultApplied = true;
    const int winner = replyInt(message, "winner");
    const int type = replyInt(message, "type");
    CombatReportMgr* report = CombatReportMgr::GetInstance();
    report->setPvpType(type);
    report->setWinner(winner);
    CFightMgr* fight = CFightMgr::GetInstance();
    fight->SetTimeOutFlag(type);
    // Type 1, for example, skips the rank and still raises the event.
    if (type == 0 || type == 2) Singleton<PvpRankMgr>::getObject()->s2c_result(message);
    fight->NotifyObserver(kResultEvent, winner);
}

}  // namespace kelvo
