/*
 * Asks for the bosses of several gates in one request and passes the reply on to DungeonInfoMgr,
 * errors included.
 */
#include "net/messages/NetPassBossInfo.h"

#include <json/value.h>

#include <string>

#include "world/DungeonInfoMgr.h"

namespace kelvo {

namespace {
// The manager reads the error itself.
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetPassBossInfo::NetPassBossInfo() : NetFamily(kRoute, kShape) {}

void NetPassBossInfo::request(const std::vector<int>& passIds) {
    std::string joined;
    for (size_t i = 0; i < passIds.size(); ++i) {
        // The separator goes before each id but the first: 3, 7, 12 becomes "3|7|12", with no
        // trailing bar.
        if (i) joined += '|';
        joined += std::to_string(passIds[i]);
    }
    Json::Value body(Json::objectValue);
    body["pass_id"] = joined;
    send(body);
}

void NetPassBossInfo::onSuccess(Json::Value& reply) { DungeonInfoMgr::GetInstance()->s2c_boss(reply); }

}  // namespace kelvo
