// The team checks of the main toolbar: hero cards with a slot are in the
// fight team, and so is a placed support hero.
#include "base/qkAvlTree.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

// The stored cards, in tree order; none without a storage.
template <typename Visit>
void forEachCard(Visit visit) {
    HeroStorageLib* storage = GameSingleton::shareGameSingleton()->getHeroStorageLib();
    qk::qkAVLTree* tree = storage ? storage->heroTree : nullptr;
    if (!tree) return;
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
        if (auto* card = static_cast<const BagDB*>(tree->getObjectByProxyId(id))) visit(*card);
}

bool supportPlaced() {
    const SupportBag* bag = GameSingleton::shareGameSingleton()->getSupportBag();
    // The made card is autoreleased: asking does not keep it.
    return bag && bag->CreateFightBagDB() != nullptr;
}

}  // namespace

int getInTeamNum() {
    int n = 0;
    forEachCard([&n](const BagDB& card) { n += card.slot_id != 0; });
    return n + (supportPlaced() ? 1 : 0);
}

bool isNoneTeam() { return getInTeamNum() == 0; }

bool isTeamHasVacancy() { return getInTeamNum() < 4; }

int herosCanIntoTeamNum() {
    int n = 0;
    forEachCard([&n](const BagDB& card) { n += card.slot_id == 0 && card.hero_id != 0; });
    SupportBag* bag = GameSingleton::shareGameSingleton()->getSupportBag();
    qk::qkAVLTree* tree = bag ? bag->getSupportHeroTree() : nullptr;
    if (!tree) return n;
    // The order the support screen sorts them in does not change the count.
    const int placed = bag->GetFightId();
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
        if (auto* hero = static_cast<const SupportHero*>(tree->getObjectByProxyId(id))) n += hero->id != placed;
    return n;
}

bool isHaveHerosCanIntoTeam() { return herosCanIntoTeamNum() > 0; }

}  // namespace kelvo
