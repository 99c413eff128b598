/*
 * Claims the reward of one gallery land and tells the gallery manager which land was paid out,
 * once the answer is known to be to our own request.
 */
#include "net/messages/NetGalleryGetReward.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shop/GalleryMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetGalleryGetReward::NetGalleryGetReward() : NetFamily(kRoute, kShape) {}

void NetGalleryGetReward::request(int landId) {
    Json::Value body(Json::objectValue);
    body["id"] = landId;
    send(body);
}

void NetGalleryGetReward::netReceiveHandle(Json::Value& message) {
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetGalleryGetReward::onSuccess(Json::Value& reply) {
    // The land id is read from the sent request found through the reply, so no arguments are
    // remembered for this route.
    CGalleryMgr::GetInstance()->OnReceiveGetRewardSuccess(replyInt(sentRequest(reply), "id"));
}

}  // namespace kelvo
