/*
 * Hands a pushed round end, read as an object, to the fight manager and keeps no state of its own.
 */
#include "net/messages/NetOnFightPVPRoundOver.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"

namespace kelvo {

NetOnFightPVPRoundOver::NetOnFightPVPRoundOver() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPRoundOver::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    CFightMgr::GetInstance()->OnPVPRoundOver(replyAsObject(message));
}

}  // namespace kelvo
