/*
 * Sends a PvE fight's result exactly as the caller built it; the reply goes through the base
 * handler first and then to the fight manager.
 */
#include "net/messages/NetFightPVEResultSave.h"

#include "fight/model/FightMgr.h"
#include "net/NetSendFlags.h"

namespace kelvo {

void NetFightPVEResultSave::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFightPVEResultSave::request(const Json::Value& body) { netSend(kRoute, body); }

void NetFightPVEResultSave::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    CFightMgr::GetInstance()->OnReceiveFightResult(message);
}

}  // namespace kelvo
