/*
 * Requests the qualifying score tips and passes the reply to PvpRankMgr::s2c_tips; an error is
 * shown as a tip and does not reach the manager.
 */
#include "net/messages/NetPvpScoreTips.h"

#include <json/value.h>

#include "shell/Singleton.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPvpScoreTips::NetPvpScoreTips() : NetFamily(kRoute, kShape, false) {}

void NetPvpScoreTips::request() { send(Json::Value()); }

void NetPvpScoreTips::onSuccess(Json::Value& reply) { Singleton<PvpRankMgr>::getObject()->s2c_tips(reply); }

}  // namespace kelvo
