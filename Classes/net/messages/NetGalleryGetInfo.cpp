/*
 * Asks for the gallery's collect status with a null JSON body and hands the whole reply to the
 * gallery manager; with no error policy and no success test set, error replies reach the manager
 * as well.
 */
#include "net/messages/NetGalleryGetInfo.h"

#include <json/value.h>

#include "shop/GalleryMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetGalleryGetInfo::NetGalleryGetInfo() : NetFamily(kRoute, kShape) {}

void NetGalleryGetInfo::request() { send(Json::Value()); }

void NetGalleryGetInfo::onSuccess(Json::Value& reply) { CGalleryMgr::GetInstance()->OnReceiveCollectStatusInfo(reply); }

}  // namespace kelvo
