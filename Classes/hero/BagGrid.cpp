/*
 * Takes a snapshot of the storage grid and answers questions about it by cell index. load sums the
 * team's cost, notes its groups, takes the sorted cards and fixes the slot count; the queries read
 * that snapshot, plus the selection state and bag limits held by the game singleton. cellAt is the
 * bounds check for cell indexes: cardAt goes through it, and isCovered, markAt and offerFor go
 * through cardAt before they touch m_covered, which runs parallel to m_cards. Changed costs,
 * groups or card order show only after another load.
 */
#include "hero/BagGrid.h"

#include <algorithm>
#include <climits>
#include <cstdint>

#include "base/qkAvlTree.h"
#include "base/qkLogger.h"
#include "hero/HeroStorageFrame.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

// Saturates instead of wrapping when a 64-bit sum is narrowed, so a huge team cost gives INT_MIN
// and still reads as nothing left.
int clampedInt(int64_t value) {
    return static_cast<int>(std::max<int64_t>(INT_MIN, std::min<int64_t>(INT_MAX, value)));
}

}  // namespace

tableOffsetPoint* tableOffsetPoint::create(const engine::Point& offset) {
    auto* made = new tableOffsetPoint();
    made->point = offset;
    made->valid = true;
    made->autorelease();
    return made;
}

BagSortIntent* BagSortIntent::create(int sortType) {
    auto* made = new BagSortIntent();
    made->sortType = sortType;
    made->autorelease();
    return made;
}

BagGrid::~BagGrid() { clear(); }

void BagGrid::clear() {
    // Gives back the one retain that load took on each card; both vectors are emptied together so
    // their indexes stay in step.
    for (BagDB* card : m_cards) card->release();
    m_cards.clear();
    m_covered.clear();
}

void BagGrid::load(int sortType) {
    clear();
    GameSingleton* game = GameSingleton::shareGameSingleton();
    std::fill(std::begin(m_groups), std::end(m_groups), 0);
    std::fill(std::begin(m_recorded), std::end(m_recorded), false);
    int64_t teamCost = 0;
    // A slot outside 1 to 4 records no group, yet its cost still counts towards the team.
    auto record = [this, &teamCost](int slot, const HeroDB& row) {
        if (slot >= 1 && slot <= kTeamSlots) {
            m_groups[slot - 1] = row.hero_group;
            m_recorded[slot - 1] = true;
        }
        teamCost += row.cost;
    };
    HeroLib* heroes = game->getHeroLib();
    if (SupportBag* support = game->getSupportBag()) {
        qk::qkAVLTree* tree = support->getSupportHeroTree();
        for (int id = tree ? tree->getFirstProxyId() : -1; id != -1; id = tree->getNextProxyId(id)) {
            auto* hero = dynamic_cast<SupportHero*>(tree->getObjectByProxyId(id));
            const HeroDB* row = hero && hero->slot_id != 0 && heroes ? heroes->GetHeroInfo(hero->hero_id) : nullptr;
            if (row) record(hero->slot_id, *row);
        }
    }
    HeroStorageLib* storage = game->getHeroStorageLib();
    const int replacing = game->getBagIdToReplace();
    if (storage && storage->heroTree) {
        qk::qkAVLTree* tree = storage->heroTree;
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id)) {
            auto* card = static_cast<BagDB*>(tree->getObjectByProxyId(id));
            // The card being replaced is left out, so its cost and group are free for its
            // successor. With an allowance of 50 and team costs 12, 15 and 10, replacing the 10
            // leaves 50 - 27 = 23.
            if (card && card->slot_id != 0 && card->id != replacing) record(card->slot_id, card->heroDB);
        }
    }
    m_remainingCost = clampedInt(static_cast<int64_t>(getMaxCostForLv(game->getUserLevel())) - teamCost);

    // Without a hero table the cards have no rows to show.
    if (storage && heroes && heroes->getTree() && heroes->getTree()->count() > 0)
        m_cards = HeroStorageFrame::SortHeroBag(storage->heroTree, sortType);
    for (BagDB* card : m_cards) {
        card->retain();
        bool covered = false;
        // A card already in a slot is never covered. m_recorded is tested first because an
        // unfilled slot holds group 0, which would otherwise match a card of group 0.
        for (int slot = 0; slot < kTeamSlots && card->slot_id == 0; ++slot)
            covered = covered || (m_recorded[slot] && m_groups[slot] == card->heroDB.hero_group);
        // Written to the shared card itself, so it stays there after this grid has let the card
        // go.
        card->sameGroupMark = covered;
        m_covered.push_back(covered);
    }

    const int capacity = std::max(0, game->getMaxBagNum());
    const int64_t n = cardCount();
    m_over = n > capacity;
    // Over capacity, the count is rounded up to full rows of five: 33 cards in a bag of 30 give
    // (33 + 4) / 5 * 5 = 35 slots.
    int64_t slots = m_over ? (n + kColumns - 1) / kColumns * kColumns : capacity;
    if (slots > kMaxSlots) {
        qk::qkLogger::log("BagGrid: %lld slots asked for, %d shown", static_cast<long long>(slots), kMaxSlots);
        slots = kMaxSlots;
    }
    m_slots = static_cast<int>(slots);
}

// The order of the tests matters, as each relies on the ones before it. With 12 cards and capacity
// 30, cells 0 to 11 are cards, 12 to 29 empty, 30 to 33 locked, 34 the buy slot and 35 to 44
// blank. Over capacity the rest of the last row is blank, and a bag at its maximum shows no locked
// or buy cells.
BagGrid::Cell BagGrid::cellAt(int index) const {
    if (index < 0 || index >= cellCount()) return Cell::Blank;
    if (index < cardCount()) return Cell::Card;
    if (index < m_slots) return m_over ? Cell::Blank : Cell::Empty;
    if (GameSingleton::shareGameSingleton()->getBagIsMax()) return Cell::Blank;
    if (index < m_slots + 4) return Cell::Locked;
    return index == m_slots + 4 ? Cell::Buy : Cell::Blank;
}

BagDB* BagGrid::cardAt(int index) const { return cellAt(index) == Cell::Card ? m_cards[index] : nullptr; }

bool BagGrid::isCovered(int index) const { return cardAt(index) && m_covered[index]; }

int BagGrid::groupOfSlot(int slot, bool* recorded) const {
    const bool inRange = slot >= 1 && slot <= kTeamSlots;
    if (recorded) *recorded = inRange && m_recorded[slot - 1];
    return inRange ? m_groups[slot - 1] : 0;
}

// Cost is tested before group, so a card that fails both shows NoCost, while offerFor tests the
// group first and answers Covered.
BagGrid::Mark BagGrid::markAt(int index) const {
    const BagDB* card = cardAt(index);
    if (!card) return Mark::None;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const bool selecting = game->getInSelectTeamState();
    if (card->slot_id != 0) return selecting && card->id == game->getBagIdToReplace() ? Mark::Remove : Mark::InUse;
    if (!selecting) return Mark::None;
    if (m_remainingCost < card->heroDB.cost) return Mark::NoCost;
    return m_covered[index] ? Mark::Repeat : Mark::None;
}

BagGrid::Offer BagGrid::offerFor(int index) const {
    const BagDB* card = cardAt(index);
    if (!card) return Offer::OtherSlot;
    // A card in the slot being filled can be taken out; one in another slot cannot be moved from
    // here. An index without a card also answers OtherSlot.
    if (card->slot_id != 0)
        return card->slot_id == GameSingleton::shareGameSingleton()->getWhichFiledToReplace() ? Offer::TakeOut
                                                                                              : Offer::OtherSlot;
    if (m_covered[index]) return Offer::Covered;
    return card->heroDB.cost > m_remainingCost ? Offer::TooCostly : Offer::Replace;
}

BagGrid::Buy BagGrid::buyTap() const {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (game->getBagIsMax()) return Buy::Nothing;
    return game->getMaxBagNum() >= game->getBagUpperLimit() ? Buy::UpperLimit : Buy::Open;
}

}  // namespace kelvo
