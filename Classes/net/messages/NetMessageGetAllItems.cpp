/*
 * Asks for all attachments in one request and tells CMailMgr when it succeeded. onSuccess reads
 * nothing from the reply, leaving the success check to the shape.
 */
#include "net/messages/NetMessageGetAllItems.h"

#include <json/value.h>

#include "shop/MailMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::TipStop, true, NetSuccessTest::NotZero, "success", 21};
}  // namespace

NetMessageGetAllItems::NetMessageGetAllItems() : NetFamily(kRoute, kShape) {}

void NetMessageGetAllItems::request() { send(Json::Value()); }

void NetMessageGetAllItems::onSuccess(Json::Value& reply) {
    (void)reply;
    CMailMgr::GetInstance()->OnGetAllItems();
}

}  // namespace kelvo
