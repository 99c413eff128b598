// Currencies and materials the player gains or spends, and the player bar
// that shows them.
#include <string>

#include "base/qkAvlTree.h"
#include "net/data/CardMaterial.h"
#include "net/ReplyRead.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SceneData.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "shell/ResourceInfo.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/Utility.h"
#include "shop/GalleryMgr.h"
#include "shell/ui/PlayerInfo.h"

namespace kelvo {

namespace {

// Resource types as they appear in item texts and cost calls. They choose the branch, so they must
// match the numbers the callers pass.
constexpr int kGold = 1;
constexpr int kGems = 2;
constexpr int kMaterial = 4;

}  // namespace

void GameSingleton::UpdatePlayerInfo() {
    if (PlayerInfo* bar = getPlayerInfo()) bar->UpdateNum();
}

// Gold goes straight to the balance, while a material goes into the card materials as a new row.
// The update flag affects gold only; after a material the caller refreshes the bar.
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

// Applies a ';' separated list of items. Empty pieces are skipped, so "a;;b" gives two items, and
// null counts as an empty list.
void GameSingleton::OnGetResource(const char* items) {
    for (const std::string& item : StringSplit(items ? items : "", ";")) {
        if (item.empty()) continue;
        const RESOUCRE_INFO info = GetResourceInfo(item.c_str());
        OnGetResource(info.type, info.id, info.amount, true);
    }
    // Refreshes once more at the end, since a list of materials alone has not touched the bar yet.
    UpdatePlayerInfo();
}

// The amount is subtracted as given, so callers pass a cost as a positive number. Types other than
// gold and gems change no balance but still refresh the bar.
void GameSingleton::OnCostCurrency(int type, int amount) {
    if (type == kGold)
        m_coin -= static_cast<double>(amount);
    else if (type == kGems)
        m_gems -= amount;
    UpdatePlayerInfo();
}

// Finds the card for the detail view by where it was opened: 0 looks up m_detailId in the hero
// storage, 1 takes the support bag's selection and 2 the gallery's. Callers must expect null.
BagDB* GameSingleton::GetHeroDetail() {
    switch (m_detailKind) {
    case 0: {
        HeroStorageLib* storage = getHeroStorageLib();
        return storage ? storage->getHeroFromStorage(std::to_string(m_detailId).c_str()) : nullptr;
    }
    case 1: {
        SupportBag* support = getSupportBag();
        return support ? support->GetSelectBagDB() : nullptr;
    }
    case 2: return CGalleryMgr::GetInstance()->GetSelectBagDB();
    default: return nullptr;
    }
}

// A missing storage or hero tree counts as not full.
bool GameSingleton::bagIsFull() {
    HeroStorageLib* storage = getHeroStorageLib();
    return storage && storage->heroTree && storage->heroTree->count() > m_maxBagNum;
}

// The pass tree is keyed by the gate number as decimal text, so gate 12 is searched as "12".
const passIdConfig* GameSingleton::findPass(int gate) {
    SceneData* scene = getSceneData();
    if (!scene || !scene->getPassIdTree()) return nullptr;
    return static_cast<const passIdConfig*>(scene->getPassIdTree()->searchObject(std::to_string(gate)));
}

// Scans the gift list in order and returns the first entry for the gate. The pointer leads into
// m_passGiftJson and is valid only until that value changes.
const Json::Value* GameSingleton::findPassGift(int gate) const {
    if (!m_passGiftJson.isObject() && !m_passGiftJson.isArray()) return nullptr;
    for (const Json::Value& entry : m_passGiftJson)
        if (entry.isObject() && replyInt(entry, "pass_id") == gate) return &entry;
    return nullptr;
}

// A row in the pass tree wins over the gift list, which is searched only when scene data exists.
// The returned text belongs to the row or the JSON value, so copy it if it must outlive them.
const char* GameSingleton::getGateAssess(int gate) {
    if (const passIdConfig* pass = findPass(gate)) return pass->assess.c_str();
    if (!getSceneData()) return "";
    const Json::Value* gift = findPassGift(gate);
    if (!gift || !(*gift)["assess"].isString()) return "";
    return (*gift)["assess"].asCString();
}

// Same order of look-up as getGateAssess; a gate found in neither place costs 0.
int GameSingleton::GetGateCost(int gate) {
    if (const passIdConfig* pass = findPass(gate)) return pass->energy_cost;
    const Json::Value* gift = getSceneData() ? findPassGift(gate) : nullptr;
    return gift ? replyInt(*gift, "energy_cost") : 0;
}

// Falls back from the pass tree to the gift list too, with 0 for an unknown gate.
int GameSingleton::getGateState(int gate) {
    if (const passIdConfig* pass = findPass(gate)) return pass->pass_type;
    const Json::Value* gift = getSceneData() ? findPassGift(gate) : nullptr;
    return gift ? replyInt(*gift, "pass_type") : 0;
}

bool GameSingleton::IsAppleReviewVer() { return PlatIsReviewVersion(); }

}  // namespace kelvo
