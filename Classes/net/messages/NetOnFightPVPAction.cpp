/*
 * Passes a pushed PvP action, read as an object, straight to the fight manager and keeps no state
 * of its own.
 */
#include "net/messages/NetOnFightPVPAction.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"

namespace kelvo {

NetOnFightPVPAction::NetOnFightPVPAction() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightPVPAction::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    CFightMgr::GetInstance()->OnPVPAction(replyAsObject(message));
}

}  // namespace kelvo
