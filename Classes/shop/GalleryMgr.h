// The gallery manager: the heroes the player has collected. Only what its
// callers so far use is declared here.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace kelvo {

class BagDB;

class CGalleryMgr {
public:
    static CGalleryMgr* GetInstance();

    // Marks the hero as collected (0 is ignored).
    void OnGetCard(int heroId);
    // Makes the hero the gallery's detail hero.
    void OnSelectHero(int heroId);
    // The card of the detail hero; null before one is chosen.
    BagDB* GetSelectBagDB();
    // Remembers which heroes the player owns now.
    void BackupCollectStatus();
    // fight screens (b): true when the player owned the hero at the backup.
    bool IsHeroCollectedBefore(int heroId);
    // The version of the gallery's own cache (0 without one).
    int GetDocVer();
    // The update answer of "gallery_version": its table, or the cache.
    void OnReceiveUpdateInfo(Json::Value& answer);
    // The login reply's list of the heroes ever collected.
    void setHeroCollectInfo(const std::string& ids);

    // gallery messages
    void OnReceiveCollectStatusInfo(const Json::Value& reply);
    void OnReceiveGetRewardSuccess(int landId);
    // The gallery hero at that index was activated.
    void OnReceiveActiveCardSuccess(int index);
    // The Lumo star count becomes 0.
    void Reset();
    int GetPlayerLumoStar();
    void SetPlayerLumoStar(int stars);
};

}  // namespace kelvo
