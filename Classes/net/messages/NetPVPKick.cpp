/*
 * Sends the guest away at the room owner's wish. The place is freed only when the reply reports
 * success, so a refused kick leaves the guest in it.
 */
#include "net/messages/NetPVPKick.h"

#include <json/value.h>

#include "net/NetSendFlags.h"
#include "net/PlayError.h"
#include "net/ReplyRead.h"
#include "net/messages/NetPVPRoomInfoChange.h"

namespace kelvo {

namespace {
constexpr int kRoomScene = 44;
}  // namespace

void NetPVPKick::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPKick::request(int roleId) {
    Json::Value body(Json::objectValue);
    body["roleId"] = roleId;
    netSend(kRoute, body);
}

void NetPVPKick::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    if (replyErrorTip(message, true)) return;
    if (replyInt(message, "result") == 0) return;
    // The key under which NetPVPJoinRoom files the guest; freed before the scene opens, so the
    // guest is gone when it shows.
    freeRoomPlace("lodger");
    showHallScene(kRoomScene);
}

}  // namespace kelvo
