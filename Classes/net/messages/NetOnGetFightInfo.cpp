/*
 * Answers the server's request for the player's own fighter by having the fight manager report it
 * for the pushed type.
 */
#include "net/messages/NetOnGetFightInfo.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"
#include "shell/platform/PlatBridge.h"

namespace kelvo {

NetOnGetFightInfo::NetOnGetFightInfo() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnGetFightInfo::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    const int type = replyInt(message, "type");
    // The report goes out whatever the type; only the analytics event below depends on it.
    CFightMgr::GetInstance()->ReportMyFightInfo(type);
    // Type 0 is a fight with a friend.
    if (type == 0) Analytics_Event("pvp_friend", nullptr);
}

}  // namespace kelvo
