/*
 * Sends the player's position with the kind of match, and sorts the reply by the "type" the reply
 * itself carries. A relaxed match fills the win-count screen and the combat report, a qualifying
 * one goes whole to the rank manager. init must run before a reply can arrive here. The screen
 * delegate lasts for one reply, so it has to be set again for the next request.
 */
#include "net/messages/NetSendLocation.h"

#include <json/value.h>

#include "net/NetSendFlags.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "shell/Singleton.h"
#include "world/CombatReportMgr.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr int kRelaxed = 1;
constexpr int kQualifying = 2;
}  // namespace

void NetSendLocation::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSendLocation::request(const char* position, const char* area, int kind) {
    Json::Value body(Json::objectValue);
    body["latitude"] = position ? position : "";
    body["areaInfo"] = area ? area : "";
    body["type"] = kind;
    netSend(kRoute, body);
}

void NetSendLocation::setReloadWinCountDelegate(ReloadWinCount* delegate) { m_winCount.set(delegate); }

ReloadWinCount* NetSendLocation::getReloadWinCountDelegate() const { return m_winCount.running(kRoute); }

void NetSendLocation::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // An error skips the whole switch but not the release of the delegate below it.
    if (!replyErrorTip(message, true)) {
        switch (replyInt(message, "type")) {
        case kRelaxed: {
            const int wins = replyInt(message, "win_num");
            const int mostWins = replyInt(message, "max_count_win_num");
            // "win_num" occurs on two levels: at the top it is the player's own count, inside
            // "race" the enemy's.
            const Json::Value& race = replyObject(message, "race");
            if (ReloadWinCount* screen = getReloadWinCountDelegate()) screen->reloadWinInfo(wins, mostWins);
            // The report is filled even when the screen has gone, since it does not depend on the
            // delegate.
            CombatReportMgr* report = CombatReportMgr::GetInstance();
            report->setSelfVictory(wins, mostWins);
            report->setEnemyVictory(replyInt(race, "win_num"), replyInt(race, "cur_count_win_num"));
            break;
        }
        case kQualifying: Singleton<PvpRankMgr>::getObject()->s2c_match(message); break;
        default: break;
        }
    }
    // Outside the branches on purpose of order: the screen above has used the delegate by now, and
    // errors and unknown types release it as well.
    m_winCount.set(nullptr);
}

}  // namespace kelvo
