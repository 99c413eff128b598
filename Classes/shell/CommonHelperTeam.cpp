// The team and energy checks of the gate entry and the main toolbar.
#include <algorithm>
#include <limits>

#include "base/qkAvlTree.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/MsgBox.h"

namespace kelvo {

namespace {

// The placed support hero takes one of these places, as getInTeamNum counts it too.
constexpr int kTeamSize = 4;
constexpr int kEnergyBoxAction = 34;
constexpr int kEnergyItems[] = {3, 4, 5, 6};

GameSingleton* game() { return GameSingleton::shareGameSingleton(); }

// Each stored hero card.
template <class Visit>
void eachCard(Visit visit) {
    HeroStorageLib* storage = game()->getHeroStorageLib();
    // Without a storage or tree nothing is visited, so the counts built on this stay 0.
    if (!storage || !storage->heroTree) return;
    qk::qkAVLTree* tree = storage->heroTree;
    // The walk ends at proxy id -1; objects that are not a BagDB are skipped.
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
        if (auto* card = dynamic_cast<BagDB*>(tree->getObjectByProxyId(id))) visit(*card);
}

bool supportPlaced() {
    SupportBag* bag = game()->getSupportBag();
    return bag && bag->CreateFightBagDB() != nullptr;
}

// The energy items' counts summed in 64 bits, clamped to int.
int energyItems() {
    long long total = 0;
    // Each count is already clamped to int, so four of them cannot overflow the 64-bit sum, though
    // they can exceed int.
    for (int id : kEnergyItems) total += getItemNumber(id);
    return static_cast<int>(std::max<long long>(std::numeric_limits<int>::min(),
                                                std::min<long long>(std::numeric_limits<int>::max(), total)));
}

}  // namespace

int getInTeamNum() {
    int inTeam = 0;
    // Slot 0 means outside the team. Three cards with a slot and a placed support hero give 4,
    // which leaves no vacancy.
    eachCard([&](const BagDB& card) { inTeam += card.slot_id != 0; });
    return inTeam + (supportPlaced() ? 1 : 0);
}

bool isNoneTeam() { return getInTeamNum() == 0; }

bool isTeamHasVacancy() { return getInTeamNum() < kTeamSize; }

int herosCanIntoTeamNum() {
    int candidates = 0;
    // The opposite slot test to getInTeamNum, so no card is counted by both; cards with hero id 0
    // are left out.
    eachCard([&](const BagDB& card) { candidates += card.slot_id == 0 && card.hero_id != 0; });
    if (SupportBag* bag = game()->getSupportBag()) {
        // The support screen's sort only reorders; the count is the same.
        qk::qkAVLTree* heroes = bag->getSupportHeroTree();
        for (int id = heroes->getFirstProxyId(); id != -1; id = heroes->getNextProxyId(id)) {
            auto* hero = dynamic_cast<SupportHero*>(heroes->getObjectByProxyId(id));
            // The support hero already chosen to fight is no candidate.
            if (hero && hero->id != bag->GetFightId()) ++candidates;
        }
    }
    return candidates;
}

bool isHaveHerosCanIntoTeam() { return herosCanIntoTeamNum() > 0; }

bool CheckEnergy(int cost) {
    // Energy equal to the cost is enough. Otherwise the box opens, showing how many energy items
    // the player holds, and the caller gets false.
    if (game()->getEnergyNum() >= cost) return true;
    CStringMgr* texts = CStringMgr::Instance();
    MsgBox("PhysicalIsNotEnough", kEnergyBoxAction, texts->GetStr("STR_PHYSICAL_IS_NOT_ENOUGH"),
           FormatDataText(texts->GetStr("STR_PHYSICAL_STR"), energyItems()).c_str(), 0, nullptr);
    return false;
}

}  // namespace kelvo
