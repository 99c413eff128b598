/*
 * Requests the boss's damage ranking with a null body and hands the reply to WorldBossMgr, which
 * keeps and reads it; nothing is stored here.
 */
#include "net/messages/NetPassWorldRanks.h"

#include <json/value.h>

#include "world/WorldBossMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPassWorldRanks::NetPassWorldRanks() : NetFamily(kRoute, kShape) {}

void NetPassWorldRanks::request() { send(Json::Value()); }

void NetPassWorldRanks::onSuccess(Json::Value& reply) { WorldBossMgr::GetInstance()->OnReceiveRankList(reply); }

}  // namespace kelvo
