#include "net/messages/NetMessageDelete.h"

#include <json/value.h>

#include <algorithm>

#include "net/ReplyRead.h"
#include "net/RequestEcho.h"
#include "shop/MailMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetMessageDelete::NetMessageDelete() : NetFamily(kRoute, kShape) {}

namespace {
// Bounds the ids a reply's echo may name: no inbox holds more.
constexpr Json::ArrayIndex kMaxIds = 10000;
}  // namespace

void NetMessageDelete::request(const std::vector<int>& ids) {
    Json::Value body(Json::objectValue);
    Json::Value& list = body["ids"] = Json::Value(Json::arrayValue);
    for (int id : ids) list.append(id);
    send(body);
}

void NetMessageDelete::netReceiveHandle(Json::Value& message) {
    if (!answeredRequest(message, routeText())) return;
    NetFamily::netReceiveHandle(message);
}

void NetMessageDelete::onSuccess(Json::Value& reply) {
    // The ids this reply's own request sent, not a later request's.
    const Json::Value& sent = replyMember(*answeredRequest(reply, routeText()), "ids");
    std::vector<int> ids;
    if (sent.isArray()) {
        const Json::ArrayIndex n = std::min(sent.size(), kMaxIds);
        for (Json::ArrayIndex i = 0; i < n; ++i) ids.push_back(replyAsInt(sent[i]));
    }
    CMailMgr* mail = CMailMgr::GetInstance();
    mail->DelMails(ids);
    mail->DelCombatReport(ids);
    mail->UpdateSceneView();
}

}  // namespace kelvo
