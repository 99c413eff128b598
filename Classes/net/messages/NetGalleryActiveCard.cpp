/*
 * Sends the land id and hero id of a card to activate, and on success tells the gallery manager
 * which index it was. That index stays out of the body and is remembered with the send, because
 * the reply is not read for it.
 */
#include "net/messages/NetGalleryActiveCard.h"

#include <json/value.h>

#include "shop/GalleryMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetGalleryActiveCard::NetGalleryActiveCard() : NetFamily(kRoute, kShape) {}

void NetGalleryActiveCard::request(int index, int landId, int heroId) {
    Json::Value body(Json::objectValue);
    body["id"] = landId;
    body["hero_id"] = heroId;
    send(body, NetActiveCardArgs{index});
}

void NetGalleryActiveCard::netReceiveHandle(Json::Value& message) {
    if (answersOurRequest(message, kRoute)) NetFamily::netReceiveHandle(message);
}

void NetGalleryActiveCard::onSuccess(Json::Value& reply) {
    (void)reply;
    CGalleryMgr::GetInstance()->OnReceiveActiveCardSuccess(lastArgs().index);
}

}  // namespace kelvo
