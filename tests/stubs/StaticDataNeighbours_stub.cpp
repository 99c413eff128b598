// Recording bodies of the neighbours the static data and holdings call.
#include <json/value.h>

#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "shop/GalleryMgr.h"
#include "shop/SignMgr.h"
#include "shop/SyncPriceMgr.h"
#include "stubs/StubJournal.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

CGalleryMgr* CGalleryMgr::GetInstance() {
    static CGalleryMgr instance;
    return &instance;
}

void CGalleryMgr::OnGetCard(int heroId) { stubs::record("CGalleryMgr::OnGetCard", heroId); }

void CGalleryMgr::OnSelectHero(int heroId) { stubs::record("CGalleryMgr::OnSelectHero", heroId); }

BagDB* CGalleryMgr::GetSelectBagDB() {
    stubs::record("CGalleryMgr::GetSelectBagDB");
    return static_cast<BagDB*>(stubs::pointerAnswer("CGalleryMgr::GetSelectBagDB"));
}

void CGalleryMgr::BackupCollectStatus() { stubs::record("CGalleryMgr::BackupCollectStatus"); }

int CGalleryMgr::GetDocVer() { return static_cast<int>(stubs::intAnswer("CGalleryMgr::GetDocVer")); }
void CGalleryMgr::OnReceiveUpdateInfo(Json::Value& answer) {
    stubs::record("CGalleryMgr::OnReceiveUpdateInfo", answer.isObject());
}
CEMoneyShopMgr* CEMoneyShopMgr::GetInstance() {
    static CEMoneyShopMgr instance;
    return &instance;
}
int CEMoneyShopMgr::GetDocVer() { return static_cast<int>(stubs::intAnswer("CEMoneyShopMgr::GetDocVer")); }
void CEMoneyShopMgr::OnReceiveUpdateInfo(Json::Value& answer) {
    stubs::record("CEMoneyShopMgr::OnReceiveUpdateInfo", answer.isObject());
}
int SignMgr::getDocVer() { return static_cast<int>(stubs::intAnswer("SignMgr::getDocVer")); }
void SignMgr::s2c_reward(Json::Value& answer) { stubs::record("SignMgr::s2c_reward", answer.isObject()); }
int SyncPriceMgr::GetDocVer() { return static_cast<int>(stubs::intAnswer("SyncPriceMgr::GetDocVer")); }
void SyncPriceMgr::OnReceiveUpdateInfo(Json::Value& answer) {
    stubs::record("SyncPriceMgr::OnReceiveUpdateInfo", answer.isObject());
}
int SyncPriceMgr::GetGemCost(int entry) {
    stubs::record("SyncPriceMgr::GetGemCost", entry);
    return static_cast<int>(stubs::intAnswer("SyncPriceMgr::GetGemCost"));
}

int FriendLib::GetFriendCount() { return static_cast<int>(stubs::intAnswer("FriendLib::GetFriendCount")); }
void FriendLib::OpenSupportFriendScene() { stubs::record("FriendLib::OpenSupportFriendScene"); }

void PvpRankMgr::clearScoreSection() { stubs::record("PvpRankMgr::clearScoreSection"); }

void PvpRankMgr::push_back_ScoreSection(int score) { stubs::record("PvpRankMgr::push_back_ScoreSection", score); }

}  // namespace kelvo
