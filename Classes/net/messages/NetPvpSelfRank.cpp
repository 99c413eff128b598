/*
 * Requests the player's own standing and passes the reply to PvpRankMgr::s2c_self, which also
 * takes the "onRaceRole_up" push; an error stops at a tip.
 */
#include "net/messages/NetPvpSelfRank.h"

#include <json/value.h>

#include "shell/Singleton.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPvpSelfRank::NetPvpSelfRank() : NetFamily(kRoute, kShape, false) {}

void NetPvpSelfRank::request() { send(Json::Value()); }

void NetPvpSelfRank::onSuccess(Json::Value& reply) { Singleton<PvpRankMgr>::getObject()->s2c_self(reply); }

}  // namespace kelvo
