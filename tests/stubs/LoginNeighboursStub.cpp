// The managers the game singleton makes, resets and feeds at login, until
// they land: each records its creation (once a process) and its calls;
// values a later call reads back are kept as answers.
#include <mutex>
#include <string>
#include <vector>

#include "shell/ui/PlayerInfo.h"
#include "shop/ActivityMgr.h"
#include "shop/ChatMgr.h"
#include "shop/EMoneyShopMgr.h"
#include "shop/GalleryMgr.h"
#include "shop/LotteryMgr.h"
#include "shop/MailMgr.h"
#include "shop/ScrollMessageMgr.h"
#include "shop/SignMgr.h"
#include "shop/VipMgr.h"
#include "stubs/LifeLog.h"
#include "stubs/StubJournal.h"
#include "world/CombatReportMgr.h"
#include "world/CustomizeChallengeMgr.h"
#include "world/PvpRankMgr.h"
#include "world/WorldBossMgr.h"

namespace stubs {

namespace {

// Guards s_life alone; the journal in StubJournal.cpp has its own lock, and resetJournal leaves
// these events in place.
std::mutex s_lifeMutex;
std::vector<std::string> s_life;

}  // namespace

void noteLife(const std::string& event) {
    std::lock_guard<std::mutex> lock(s_lifeMutex);
    s_life.push_back(event);
}

std::vector<std::string> lifeLog() {
    std::lock_guard<std::mutex> lock(s_lifeMutex);
    return s_life;
}

// Forgets the events, not the managers. CMailMgr and CActivityMgr stay made, so their "created"
// line cannot come back after a clear; ChatMgr's can, once it has been released and asked for
// again.
void clearLifeLog() {
    std::lock_guard<std::mutex> lock(s_lifeMutex);
    s_life.clear();
}

}  // namespace stubs

namespace kelvo {

namespace {

ChatMgr* s_chat = nullptr;

}  // namespace

// Makes the manager on the first call and again after Release, so the life log can read created,
// released, created within one process. The pointer has no lock.
ChatMgr* ChatMgr::GetInstance() {
    if (!s_chat) {
        stubs::noteLife("ChatMgr created");
        s_chat = new ChatMgr();
    }
    return s_chat;
}

// The released event is noted even when no manager exists; deleting null does nothing. Setting the
// pointer back to null is what lets the next GetInstance make a fresh object instead of returning
// the deleted one.
void ChatMgr::Release() {
    stubs::noteLife("ChatMgr released");
    delete s_chat;
    s_chat = nullptr;
}

CMailMgr* CMailMgr::GetInstance() {
    // The comma expression notes the event first and then yields the new object. As a static's
    // initialiser it runs once, on first use, and the object is not deleted here.
    static CMailMgr* instance = (stubs::noteLife("CMailMgr created"), new CMailMgr());
    return instance;
}
void CMailMgr::Reset() { stubs::record("CMailMgr::Reset"); }

CActivityMgr* CActivityMgr::GetInstance() {
    static CActivityMgr* instance = (stubs::noteLife("CActivityMgr created"), new CActivityMgr());
    return instance;
}
void CActivityMgr::reset() { stubs::record("CActivityMgr::reset"); }

PvpRankMgr::PvpRankMgr() { stubs::noteLife("PvpRankMgr created"); }
SignMgr::SignMgr() { stubs::noteLife("SignMgr created"); }
void SignMgr::reset() { stubs::record("SignMgr::reset"); }
bool SignMgr::isNeedShow() {
    stubs::record("SignMgr::isNeedShow");
    return stubs::intAnswer("SignMgr::isNeedShow") != 0;
}

CombatReportMgr::CombatReportMgr() { stubs::noteLife("CombatReportMgr created"); }
void CombatReportMgr::setSelfVictory(int wins, int streak) {
    stubs::record("CombatReportMgr::setSelfVictory", wins, streak);
}

CustomizeChallengeMgr::CustomizeChallengeMgr() { stubs::noteLife("CustomizeChallengeMgr created"); }
void CustomizeChallengeMgr::reset() { stubs::record("CustomizeChallengeMgr::reset"); }
void CustomizeChallengeMgr::setSurplus(int n) { stubs::record("CustomizeChallengeMgr::setSurplus", n); }

int WorldBossMgr::GetStageStatus() {
    stubs::record("WorldBossMgr::GetStageStatus");
    return static_cast<int>(stubs::intAnswer("WorldBossMgr::GetStageStatus"));
}

ScrollMessageMgr::ScrollMessageMgr() { stubs::noteLife("ScrollMessageMgr created"); }
void ScrollMessageMgr::initial(PlayerInfo* hud) {
    // Only whether a bar was given is noted, in the life log and not the journal; the pointer is
    // not kept.
    stubs::noteLife(hud ? "ScrollMessageMgr bound to the bar" : "ScrollMessageMgr bound to nothing");
}

CLotteryMgr* CLotteryMgr::GetInstance() {
    static CLotteryMgr instance;
    return &instance;
}
void CLotteryMgr::Reset() { stubs::record("CLotteryMgr::Reset"); }
void CLotteryMgr::SetPoint(int points) { stubs::record("CLotteryMgr::SetPoint", points); }
bool CLotteryMgr::GetLumoStarPopLaterFlag() {
    stubs::record("CLotteryMgr::GetLumoStarPopLaterFlag");
    return stubs::intAnswer("CLotteryMgr::GetLumoStarPopLaterFlag") != 0;
}
void CLotteryMgr::SetLumoStarPopLater(int gain) { stubs::record("CLotteryMgr::SetLumoStarPopLater", gain); }

CVipMgr* CVipMgr::GetInstance() {
    static CVipMgr instance;
    return &instance;
}
void CVipMgr::SetVipInfo(int level) { stubs::record("CVipMgr::SetVipInfo", level); }

void CEMoneyShopMgr::Reset() { stubs::record("CEMoneyShopMgr::Reset"); }
void CEMoneyShopMgr::SetShopCost(int cost, bool isLogin) {
    stubs::record("CEMoneyShopMgr::SetShopCost", cost, isLogin);
}

void CGalleryMgr::Reset() {
    stubs::record("CGalleryMgr::Reset");
    // Puts the stored star count back to 0 so that GetPlayerLumoStar, which reads this answer,
    // does not return the count set before the reset.
    stubs::setAnswer("CGalleryMgr::GetPlayerLumoStar", 0LL);
}
int CGalleryMgr::GetPlayerLumoStar() { return static_cast<int>(stubs::intAnswer("CGalleryMgr::GetPlayerLumoStar")); }
void CGalleryMgr::SetPlayerLumoStar(int stars) {
    stubs::record("CGalleryMgr::SetPlayerLumoStar", stars);
    // Feeds the getter: setting 5 makes GetPlayerLumoStar return 5 until the next set, Reset or
    // resetJournal. The cast picks the integer overload of setAnswer, as a plain int would fit
    // long long and double equally well.
    stubs::setAnswer("CGalleryMgr::GetPlayerLumoStar", static_cast<long long>(stars));
}

}  // namespace kelvo
