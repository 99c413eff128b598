/*
 * Adds up the cost of the stored cards in team slots, swaps one card's cost for its new one and
 * compares the result with the level's allowance.
 */
#include "hero/HeroAdvanceCost.h"

#include <cstdint>

#include "base/qkAvlTree.h"
#include "net/data/HeroStorageLib.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"

namespace kelvo {

bool costIsFull(const BagDB* card, int newCost) {
    if (!card || card->slot_id == 0) return false;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    int64_t sum = 0;
    HeroStorageLib* storage = game->getHeroStorageLib();
    if (storage && storage->heroTree) {
        qk::qkAVLTree* tree = storage->heroTree;
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
            if (auto* held = dynamic_cast<BagDB*>(tree->getObjectByProxyId(id)))
                if (held->slot_id != 0) sum += held->heroDB.cost;
    }
    // The sum already includes this card, hence the subtraction: 48 - 12 + 16 = 52 is full at an
    // allowance of 50 but not at 52.
    const int64_t after = sum - card->heroDB.cost + newCost;
    return after > getMaxCostForLv(game->getUserLevel());
}

}  // namespace kelvo
