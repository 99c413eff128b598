// The chat, news and invitation managers' reply handling, until they land:
// recorded (the invitation manager's events are the real subject's).
#include <json/value.h>

#include <string>

#include "shop/ChatMgr.h"
#include "shop/InvitationMgr.h"
#include "shop/ScrollMessageMgr.h"
#include "shell/Singleton.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void ChatMgr::AddMsg(const std::string& sendName, const std::string& text, int sendId, long long seconds) {
    stubs::record("ChatMgr::AddMsg", sendName, text, sendId, seconds);
}

// The ticker the game singleton makes.
ScrollMessageMgr* ScrollMessageMgr::GetInstance() { return Singleton<ScrollMessageMgr>::getObject(); }
void ScrollMessageMgr::s2c_msg(const Json::Value& body) {
    stubs::record("ScrollMessageMgr::s2c_msg", stubs::jsonText(body));
}

void InvitationMgr::loadInvitationListInfo(const Json::Value& reply) {
    stubs::record("InvitationMgr::loadInvitationListInfo", stubs::jsonText(reply));
}
bool InvitationMgr::getIsReplaceScene() {
    stubs::record("InvitationMgr::getIsReplaceScene");
    return stubs::intAnswer("InvitationMgr::getIsReplaceScene") != 0;
}
void InvitationMgr::goToInvitationScene() { stubs::record("InvitationMgr::goToInvitationScene"); }
void InvitationMgr::updateInviteData(const std::string& inviterName) {
    stubs::record("InvitationMgr::updateInviteData", inviterName);
}
void InvitationMgr::updateInvitationAwardData(int type, int condition) {
    stubs::record("InvitationMgr::updateInvitationAwardData", type, condition);
}

}  // namespace kelvo
