/*
 * Registers directly with the net manager for pushed fight data and, after the base delegate's
 * handling, passes it to CFightMgr through replyAsObject.
 */
#include "net/messages/NetOnFightInfo.h"

#include <json/value.h>

#include "fight/model/FightMgr.h"
#include "net/ReplyRead.h"

namespace kelvo {

NetOnFightInfo::NetOnFightInfo() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetOnFightInfo::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    CFightMgr::GetInstance()->OnPVPFightInfo(replyAsObject(message));
}

}  // namespace kelvo
