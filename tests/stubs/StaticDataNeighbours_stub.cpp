// Recording bodies of the neighbours the static data and holdings call.
#include <json/value.h>

#include <cstdlib>

#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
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

// GetSelectBagDB searches the journal for this line, so its text and the id right after the name
// must stay as they are.
void CGalleryMgr::OnSelectHero(int heroId) { stubs::record("CGalleryMgr::OnSelectHero", heroId); }

// Hero screens (b): without an answer set, a level-1 card of the hero last
// selected since the journal's reset (the synthesised one), when its row exists.
BagDB* CGalleryMgr::GetSelectBagDB() {
    stubs::record("CGalleryMgr::GetSelectBagDB");
    // A card set by the test wins over the one built from the journal.
    if (void* answer = stubs::pointerAnswer("CGalleryMgr::GetSelectBagDB")) return static_cast<BagDB*>(answer);
    // The closing space is part of the prefix: it rules out longer call names and makes the number
    // start exactly at selected.size().
    const std::string selected = "CGalleryMgr::OnSelectHero ";
    const std::vector<std::string> lines = stubs::journal();
    // Newest line first, so after selecting 5 and then 8 the card is hero 8.
    for (auto line = lines.rbegin(); line != lines.rend(); ++line) {
        if (line->rfind(selected, 0) != 0) continue;
        const int heroId = std::atoi(line->c_str() + selected.size());
        HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
        const HeroDB* row = lib ? lib->GetHeroInfo(heroId) : nullptr;
        // The newest selection decides alone; when its row is missing, an older one is not tried.
        if (!row) return nullptr;
        // One card is shared by all calls: a later call overwrites the hero in a card returned
        // earlier. Fields not set below keep what was last written to them.
        static BagDB* card = new BagDB();
        card->hero_id = heroId;
        card->level = 1;
        GameCommonFun::copyBtoA(&card->heroDB, row);
        return card;
    }
    return nullptr;
}

void CGalleryMgr::BackupCollectStatus() { stubs::record("CGalleryMgr::BackupCollectStatus"); }

int CGalleryMgr::GetDocVer() { return static_cast<int>(stubs::intAnswer("CGalleryMgr::GetDocVer")); }
void CGalleryMgr::OnReceiveUpdateInfo(Json::Value& answer) {
    // Only whether the reply is a JSON object is recorded, not its content.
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
// The entry is recorded but does not choose the cost: all entries share one answer.
int SyncPriceMgr::GetGemCost(int entry) {
    stubs::record("SyncPriceMgr::GetGemCost", entry);
    return static_cast<int>(stubs::intAnswer("SyncPriceMgr::GetGemCost"));
}

int FriendLib::GetFriendCount() { return static_cast<int>(stubs::intAnswer("FriendLib::GetFriendCount")); }
void FriendLib::OpenSupportFriendScene() { stubs::record("FriendLib::OpenSupportFriendScene"); }

void PvpRankMgr::clearScoreSection() { stubs::record("PvpRankMgr::clearScoreSection"); }

// Scores are not collected; each push leaves its own line, so the journal's order shows the
// sequence.
void PvpRankMgr::push_back_ScoreSection(int score) { stubs::record("PvpRankMgr::push_back_ScoreSection", score); }

}  // namespace kelvo
