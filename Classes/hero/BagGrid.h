// What the hero storage grid shows in each cell and what a tap on a card
// does, apart from drawing: the sorted cards, the slot count from the bag
// capacity, the team's groups and remaining cost, and each card's marks.
// Read from the game singleton's holdings on load. Main thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace kelvo {

class BagDB;

// The grid's scroll position as kept in the intent registry ("key4").
class tableOffsetPoint : public engine::Object {
public:
    static tableOffsetPoint* create(const engine::Point& offset);
    engine::Point point;
    bool valid = false;
};

// The grid's sort type as kept in the intent registry ("key3").
class BagSortIntent : public engine::Object {
public:
    static BagSortIntent* create(int sortType);
    int sortType = 0;
};

class BagGrid {
public:
    static constexpr int kColumns = 5;
    // Cells past the slots: four locked, the buy slot, then blanks.
    static constexpr int kExtraCells = 15;
    // The most slots a capacity or card count from the server can ask for.
    static constexpr int kMaxSlots = 9995;
    static constexpr int kTeamSlots = 4;

    enum class Cell { Card, Empty, Locked, Buy, Blank };
    // The mark over a card cell.
    enum class Mark { None, InUse, Remove, NoCost, Repeat };
    // A tap on a card while a team slot is being filled.
    enum class Offer { TakeOut, OtherSlot, Covered, TooCostly, Replace };
    // A tap on the buy slot.
    enum class Buy { Nothing, UpperLimit, Open };

    BagGrid() = default;
    // Releases the cards it holds.
    ~BagGrid();
    BagGrid(const BagGrid&) = delete;
    BagGrid& operator=(const BagGrid&) = delete;

    // Sorts the storage's cards by the type, records the team's groups and
    // cost, marks covered cards, and counts the slots. An absent storage or
    // hero table leaves the grid empty.
    void load(int sortType);

    int cardCount() const { return static_cast<int>(m_cards.size()); }
    // s: the capacity, or the card count rounded up to a row when over it.
    int slotCount() const { return m_slots; }
    int cellCount() const { return m_slots + kExtraCells; }
    bool overCapacity() const { return m_over; }
    Cell cellAt(int index) const;
    // Borrowed; null for a cell without a card.
    BagDB* cardAt(int index) const;
    Mark markAt(int index) const;
    bool isCovered(int index) const;

    int remainingCost() const { return m_remainingCost; }
    // The group recorded for team slot 1 to 4; recorded false for a slot no
    // hero fills (its group covers nothing).
    int groupOfSlot(int slot, bool* recorded = nullptr) const;

    Offer offerFor(int index) const;
    Buy buyTap() const;

private:
    void clear();

    std::vector<BagDB*> m_cards;  // retained, so a card removed meanwhile stays readable
    std::vector<char> m_covered;
    int m_slots = 0;
    bool m_over = false;
    int m_remainingCost = 0;
    int m_groups[kTeamSlots] = {};
    bool m_recorded[kTeamSlots] = {};
};

}  // namespace kelvo
