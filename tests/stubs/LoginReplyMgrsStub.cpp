// The managers the login replies reach, until they land: construction,
// Reset and each call recorded (JSON arguments as compact text).
#include <json/value.h>

#include <string>

#include "shop/AchievementMgr.h"
#include "shop/AnnouncementMgr.h"
#include "shop/ChatMgr.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/GalleryMgr.h"
#include "shop/InvitationMgr.h"
#include "shop/MailMgr.h"
#include "shop/PaymentMgr.h"
#include "shop/SignMgr.h"
#include "shop/VipMgr.h"
#include "stubs/StubJournal.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/PvpRankMgr.h"
#include "world/StoryMgr.h"
#include "world/WorldBossMgr.h"

namespace kelvo {

// Gives a class its accessor, constructor and Reset. #Class turns the argument into text and
// adjacent literals join, so PaymentMgr records "PaymentMgr::PaymentMgr" and "PaymentMgr::Reset".
// The constructor's line enters the journal at the first GetInstance of the process only, so after
// a resetJournal it does not come back.
#define KELVO_STUB_MANAGER(Class)                         \
    Class* Class::GetInstance() {                         \
        static Class instance;                            \
        return &instance;                                 \
    }                                                     \
    Class::Class() { stubs::record(#Class "::" #Class); } \
    void Class::Reset() { stubs::record(#Class "::Reset"); }

// A class named here must declare GetInstance, a default constructor and Reset with these
// spellings. ChatMgr and CVipMgr stay out because their accessors are defined in
// LoginNeighboursStub.cpp.
KELVO_STUB_MANAGER(PaymentMgr)
KELVO_STUB_MANAGER(CAnnouncementMgr)
KELVO_STUB_MANAGER(InvitationMgr)
KELVO_STUB_MANAGER(CStoryMgr)

#undef KELVO_STUB_MANAGER

// Made once on first use, with the singleton's other managers (their life
// events in the life log).
CVipMgr::CVipMgr() {}
void CVipMgr::Reset() { stubs::record("CVipMgr::Reset"); }
// Silent because CMailMgr::GetInstance already notes the creation in the life log.
CMailMgr::CMailMgr() {}
ChatMgr::ChatMgr() {}
// Leaves the object alive; ChatMgr::Release is the call that ends it.
void ChatMgr::Reset() { stubs::record("ChatMgr::Reset"); }

void CVipMgr::SetBuyVipRewardInfo(const std::string& info) { stubs::record("CVipMgr::SetBuyVipRewardInfo", info); }
void PaymentMgr::OnGetVerifyId(int id) { stubs::record("PaymentMgr::OnGetVerifyId", id); }
void PaymentMgr::OnUserLogin() { stubs::record("PaymentMgr::OnUserLogin"); }
// The list becomes one line of compact JSON followed by the login flag, so a test compares text
// and needs no copy of the JSON value.
void CAnnouncementMgr::OnGetAnnouncement(const Json::Value& list, bool firstLogin) {
    stubs::record("CAnnouncementMgr::OnGetAnnouncement", stubs::jsonText(list), firstLogin);
}
// Nothing is loaded or requested. This call and RequestInfo leave separate lines, so their order
// can be checked.
void CMailMgr::LoadData() { stubs::record("CMailMgr::LoadData"); }
void CMailMgr::RequestInfo() { stubs::record("CMailMgr::RequestInfo"); }
void ChatMgr::OnReceiveOfflineMsg(const Json::Value& list) {
    stubs::record("ChatMgr::OnReceiveOfflineMsg", stubs::jsonText(list));
}
void InvitationMgr::setInvationCode(const std::string& code) { stubs::record("InvitationMgr::setInvationCode", code); }
void InvitationMgr::setIsReplaceScene(bool replace) { stubs::record("InvitationMgr::setIsReplaceScene", replace); }
void InvitationMgr::reqAwardListInfo() { stubs::record("InvitationMgr::reqAwardListInfo"); }
void CStoryMgr::InitHeroImg(int heroLibId) { stubs::record("CStoryMgr::InitHeroImg", heroLibId); }

void CGalleryMgr::setHeroCollectInfo(const std::string& ids) { stubs::record("CGalleryMgr::setHeroCollectInfo", ids); }
// Start comes before close in the line, both as the raw text received, with no parsing into times.
void PvpRankMgr::setActivityTime(const std::string& start, const std::string& close) {
    stubs::record("PvpRankMgr::setActivityTime", start, close);
}
// The standing is recorded but not kept: getRankInfo in PlayerInfoNeighboursStub.cpp reads its own
// answers, which a test must set separately.
void PvpRankMgr::s2c_self(const Json::Value& standing) {
    stubs::record("PvpRankMgr::s2c_self", stubs::jsonText(standing));
}
void PvpRankMgr::s2c_reward(const Json::Value& rewards) {
    stubs::record("PvpRankMgr::s2c_reward", stubs::jsonText(rewards));
}
void SignMgr::s2c_signed(const Json::Value& days) { stubs::record("SignMgr::s2c_signed", stubs::jsonText(days)); }
void CustomizeChallengeMgr::s2c_config(const Json::Value& config) {
    stubs::record("CustomizeChallengeMgr::s2c_config", stubs::jsonText(config));
}
// PvpRankMgr has an s2c_reward too; the class name in the line tells them apart.
void CustomizeChallengeMgr::s2c_reward(const Json::Value& rewards) {
    stubs::record("CustomizeChallengeMgr::s2c_reward", stubs::jsonText(rewards));
}
void CAchievementMgr::RequestInfo() { stubs::record("CAchievementMgr::RequestInfo"); }
void CEMoneyShopMgr::setFirstPaid(bool paid) { stubs::record("CEMoneyShopMgr::setFirstPaid", paid); }
// No reply follows from this request; OnReceivePromotions runs only if something else calls it.
void CEMoneyShopMgr::ReqPromotions() { stubs::record("CEMoneyShopMgr::ReqPromotions"); }
void CEMoneyShopMgr::SetPromotionFlushHours(const std::string& hours) {
    stubs::record("CEMoneyShopMgr::SetPromotionFlushHours", hours);
}
void WorldBossMgr::SetTimeCfg(const Json::Value& config) {
    stubs::record("WorldBossMgr::SetTimeCfg", stubs::jsonText(config));
}
void WorldBossMgr::OnReceiveBossInfo(const Json::Value& info) {
    stubs::record("WorldBossMgr::OnReceiveBossInfo", stubs::jsonText(info));
}
void FriendLib::RequestInfo() { stubs::record("FriendLib::RequestInfo"); }

}  // namespace kelvo
