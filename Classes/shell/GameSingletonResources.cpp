// Currencies and materials the player gains or spends, and the player bar
// that shows them.
#include <string>

#include "base/qkAvlTree.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/ResourceInfo.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/Utility.h"
#include "shell/ui/PlayerInfo.h"

namespace kelvo {

namespace {

constexpr int kGold = 1;
constexpr int kGems = 2;
constexpr int kMaterial = 4;

}  // namespace

void GameSingleton::UpdatePlayerInfo() {
    if (PlayerInfo* bar = getPlayerInfo()) bar->UpdateNum();
}

void GameSingleton::OnGetResource(int type, int id, int amount, bool update) {
    if (type == kGold) {
        m_coin += static_cast<double>(amount);
        if (update) UpdatePlayerInfo();
    } else if (type == kMaterial) {
        CardMaterial* materials = getCardMaterial();
        if (!materials) return;
        MaterialConfig* row = MaterialConfig::create();
        row->id = id;
        row->num = amount;
        materials->addMaterial(id, row);
    }
}

void GameSingleton::OnGetResource(const char* items) {
    for (const std::string& item : StringSplit(items ? items : "", ";")) {
        if (item.empty()) continue;
        const RESOUCRE_INFO info = GetResourceInfo(item.c_str());
        OnGetResource(info.type, info.id, info.amount, true);
    }
    UpdatePlayerInfo();
}

void GameSingleton::OnCostCurrency(int type, int amount) {
    if (type == kGold)
        m_coin -= static_cast<double>(amount);
    else if (type == kGems)
        m_gems -= amount;
    UpdatePlayerInfo();
}

bool GameSingleton::bagIsFull() {
    HeroStorageLib* storage = getHeroStorageLib();
    return storage && storage->heroTree && storage->heroTree->count() > m_maxBagNum;
}

bool GameSingleton::IsAppleReviewVer() { return PlatIsReviewVersion(); }

}  // namespace kelvo
