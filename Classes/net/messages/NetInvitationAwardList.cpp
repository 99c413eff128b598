/*
 * Requests the invitation awards and loads the whole reply into InvitationMgr, with no error check
 * here. Loading comes first, so the scene opened when the manager's replace flag is set has its
 * data.
 */
#include "net/messages/NetInvitationAwardList.h"

#include <json/value.h>

#include "net/NetSendFlags.h"
#include "shop/InvitationMgr.h"

namespace kelvo {

NetInvitationAwardList::NetInvitationAwardList() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetInvitationAwardList::request() { netSend(kRoute, Json::Value()); }

void NetInvitationAwardList::netReceiveHandle(Json::Value& message) {
    InvitationMgr* invitation = InvitationMgr::GetInstance();
    invitation->loadInvitationListInfo(message);
    if (invitation->getIsReplaceScene()) invitation->goToInvitationScene();
}

}  // namespace kelvo
