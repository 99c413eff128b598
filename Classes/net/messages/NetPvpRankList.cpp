/*
 * Requests the qualifying rank list and replaces the one held by PvpRankMgr with the reply.
 */
#include "net/messages/NetPvpRankList.h"

#include <json/value.h>

#include "shell/Singleton.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPvpRankList::NetPvpRankList() : NetFamily(kRoute, kShape, false) {}

void NetPvpRankList::request() { send(Json::Value()); }

void NetPvpRankList::onSuccess(Json::Value& reply) {
    PvpRankMgr* rank = Singleton<PvpRankMgr>::getObject();
    // Cleared before the new list is read, so old entries do not mix with new ones.
    rank->clearRankData();
    rank->s2c_rank(reply);
}

}  // namespace kelvo
