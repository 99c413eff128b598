/*
 * Marks the invited-players list as unread and raises event 51; the body is not read, so the
 * push's arrival is the whole signal.
 */
#include "net/messages/NetOnInviteSuccess.h"

#include <json/value.h>

#include "engine/services/UserDefault.h"
#include "shop/InvitationMgr.h"

namespace kelvo {

NetOnInviteSuccess::NetOnInviteSuccess() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

namespace {
constexpr int kCodeUsedEvent = 51;
}  // namespace

void NetOnInviteSuccess::netReceiveHandle(Json::Value& message) {
    (void)message;
    // The invited-players list has news.
    engine::UserDefault::shared().setBoolForKey("isReadInvitedList", false);
    // Raised after the flag is set, so an observer that reads it finds the list unread.
    InvitationMgr::GetInstance()->NotifyObserver(kCodeUsedEvent, 0);
}

}  // namespace kelvo
