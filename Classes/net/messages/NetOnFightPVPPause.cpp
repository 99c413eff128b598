/*
 * Turns a pause push into fight event 16, whose value tells observers whether the fight stops or
 * goes on.
 */
#include "net/messages/NetOnFightPVPPause.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"

namespace kelvo {

namespace {
constexpr int kPauseEvent = 16;
}  // namespace

NetOnFightPVPPause::NetOnFightPVPPause() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPPause::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    const int pause = replyInt(message, "pause");
    CFightMgr* fight = CFightMgr::GetInstance();
    // Set before the event, so an observer that reads the end finds the new one; with pause 0 the
    // old end stays.
    if (pause != 0) fight->SetTimePauseEnd(replyDouble(message, "end"));
    fight->NotifyObserver(kPauseEvent, pause);
}

}  // namespace kelvo
