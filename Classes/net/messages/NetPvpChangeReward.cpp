/*
 * Hands a pushed standing to PvpRankMgr::s2c_self, the entry NetPvpSelfRank uses for its reply, so
 * both messages must keep one layout.
 */
#include "net/messages/NetPvpChangeReward.h"

#include <json/value.h>

#include "shell/Singleton.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPvpChangeReward::NetPvpChangeReward() : NetFamily(kRoute, kShape, false) {}

void NetPvpChangeReward::onSuccess(Json::Value& reply) { Singleton<PvpRankMgr>::getObject()->s2c_self(reply); }

}  // namespace kelvo
