/*
 * Sorts lists of hero cards by a numeric sort type. SortBag pairs each card with one precomputed
 * value, picks a comparator for the type and writes the ordered pointers back into the same
 * vector; SortHeroBag first gathers the cards from a tree. SortValueOf and ComparatorOf must agree
 * on the type, since the comparators of stats and resolve values read only what was computed for
 * them. Most comparators build on shared three-way helpers, where a positive result puts the first
 * card ahead.
 */
#include "hero/HeroStorageFrame.h"

#include <algorithm>

#include "base/qkAvlTree.h"
#include "formulas/Formula.h"
#include "net/data/HeroStorageLib.h"

namespace kelvo {

namespace {

using Entry = HeroStorageFrame::SortEntry;

bool inTeam(const BagDB& card) { return card.slot_id != 0; }

// +1 when the smaller value is a's, -1 when b's, 0 when alike.
template <typename T>
int smallerFirst(T a, T b) {
    // For 3 and 7 this gives +1, for 7 and 3 it gives -1. Callers swap the arguments to put the
    // larger value first.
    return a < b ? 1 : (b < a ? -1 : 0);
}

// Team members (whatever their slot) first; then key (+1: a first); then
// the hero id, ascending or descending.
bool teamKeyId(const Entry& a, const Entry& b, int key, bool idAscending) {
    if (inTeam(*a.card) != inTeam(*b.card)) return inTeam(*a.card);
    if (key != 0) return key > 0;
    // Equal ids give false in both directions, as std::sort requires of cards that are alike.
    return idAscending ? a.card->heroDB.id < b.card->heroDB.id : a.card->heroDB.id > b.card->heroDB.id;
}

float attributeValue(const BagDB& card, int formulaId) {
    return get_hero_formula_result_JS(formulaId, static_cast<float>(card.level));
}

}  // namespace

// Slot 2 against slot 5 gives +1, slot 0 against slot 3 gives -1, and two cards in slot 0 give 0,
// which leaves the decision to the caller's next key.
int HeroStorageFrame::BagBasicCmp(const BagDB& a, const BagDB& b) {
    if (inTeam(a) != inTeam(b)) return inTeam(a) ? 1 : -1;
    if (!inTeam(a)) return 0;
    return smallerFirst(a.slot_id, b.slot_id);
}

int HeroStorageFrame::BagCmpId(const BagDB& a, const BagDB& b) {
    const int x = a.heroDB.id;
    const int y = b.heroDB.id;
    // Without this case id 0 would count as the smallest and come first.
    if ((x == 0) != (y == 0)) return x == 0 ? -1 : 1;
    return smallerFirst(x, y);
}

bool HeroStorageFrame::BagCmpSlot(const Entry& a, const Entry& b) {
    // The id decides before the team does, so a team member leads only among cards of the same
    // hero.
    int r = BagCmpId(*a.card, *b.card);
    if (r == 0) r = BagBasicCmp(*a.card, *b.card);
    return r > 0;
}

// Smaller values first, with no preference for team members.
bool HeroStorageFrame::BagCmpResolveSoul(const Entry& a, const Entry& b) { return a.value < b.value; }

bool HeroStorageFrame::BagCmpLevel(const Entry& a, const Entry& b) {
    const int r = BagBasicCmp(*a.card, *b.card);
    // Team members are already ordered by slot here, so the level, lowest first, decides only
    // between cards outside the team or in the same slot.
    if (r != 0) return r > 0;
    return a.card->level < b.card->level;
}

bool HeroStorageFrame::BagCmpAttrib(const Entry& a, const Entry& b) {
    const float x = static_cast<float>(a.card->heroDB.element_type);
    const float y = static_cast<float>(b.card->heroDB.element_type);
    return teamKeyId(a, b, smallerFirst(x, y), true);
}

bool HeroStorageFrame::BagCmpRank(const Entry& a, const Entry& b) {
    const float x = static_cast<float>(a.card->heroDB.rank);
    const float y = static_cast<float>(b.card->heroDB.rank);
    // Swapped arguments put the higher rank first: ranks 5 and 3 call smallerFirst(3, 5), which is
    // +1 for the first card.
    return teamKeyId(a, b, smallerFirst(y, x), true);
}

// The larger value goes first, and on a tie the larger hero id.
bool HeroStorageFrame::BagCmpHP(const Entry& a, const Entry& b) {
    return teamKeyId(a, b, smallerFirst(b.value, a.value), false);
}

// These three share the HP order because SortValueOf has already put the matching stat into the
// value.
bool HeroStorageFrame::BagCmpRecover(const Entry& a, const Entry& b) { return BagCmpHP(a, b); }
bool HeroStorageFrame::BagCmpAtk(const Entry& a, const Entry& b) { return BagCmpHP(a, b); }
bool HeroStorageFrame::BagCmpDef(const Entry& a, const Entry& b) { return BagCmpHP(a, b); }

bool HeroStorageFrame::BagCmpLove(const Entry& a, const Entry& b) {
    const int r = BagBasicCmp(*a.card, *b.card);
    if (r != 0) return r > 0;
    // Locked cards come before unlocked ones; two with the same state are alike.
    return (a.card->lock_flag != 0) && (b.card->lock_flag == 0);
}

bool HeroStorageFrame::BagCmpUpgradeHero(const Entry& a, const Entry& b) {
    return a.card->heroDB.id < b.card->heroDB.id;
}

// A new type that orders by a computed value needs a case here and one in SortValueOf; otherwise
// its comparator sees 0 for each card.
HeroStorageFrame::Compare HeroStorageFrame::ComparatorOf(int sortType) {
    switch (sortType) {
    case kSortResolveSoul: return BagCmpResolveSoul;
    case kSortLevel: return BagCmpLevel;
    case kSortAttrib: return BagCmpAttrib;
    case kSortRank: return BagCmpRank;
    case kSortHP: return BagCmpHP;
    case kSortRecover: return BagCmpRecover;
    case kSortAtk: return BagCmpAtk;
    case kSortDef: return BagCmpDef;
    case kSortLove: return BagCmpLove;
    case kSortUpgradeHero: return BagCmpUpgradeHero;
    default: return BagCmpSlot;
    }
}

float HeroStorageFrame::SortValueOf(const BagDB& card, int sortType) {
    switch (sortType) {
    case kSortResolveSoul: return formula_baseValue_JS(static_cast<float>(card.rank), static_cast<float>(card.level));
    case kSortHP: return attributeValue(card, card.heroDB.hp_formula_id);
    case kSortRecover: return attributeValue(card, card.heroDB.hp_recovery_formula_id);
    case kSortAtk: return attributeValue(card, card.heroDB.damage_formula_id);
    case kSortDef: return attributeValue(card, card.heroDB.armor_formula_id);
    default: return 0;
    }
}

const char* HeroStorageFrame::SortLabel(int sortType) {
    switch (sortType) {
    case kSortSlot: return "STR_SORT_SOUL";
    case kSortResolveSoul: return "STR_SORT_SOUL_NUM";
    case kSortAttrib: return "STR_SORT_ATTRIBUTE";
    case kSortRank: return "STR_SORT_RANK";
    case kSortHP: return "STR_SORT_HP";
    case kSortRecover: return "STR_SORT_RECOVERY";
    case kSortAtk: return "STR_SORT_ATTACK";
    case kSortDef: return "STR_SORT_ARMOR";
    case kSortLove: return "STR_SORT_LOVE";
    case kSortSellValue: return "STR_SORT_SELL_VALUE";
    case kSortMaterialUsable: return "STR_SORT_MATERIAL_ENABLE_TO_USE";
    case kSortMaterialAdvanced: return "STR_SORT_MATERIAL_IN_ADVANED";
    case kSortMaterialSkill: return "STR_SORT_MATERIAL_IN_SKILL";
    case kSortMaterialAttrib: return "STR_SORT_MATERIAL_ATTRIBUTE";
    case kSortFragment: return "STR_SORT_MATERIAL_SYNTHESIS";
    default: return nullptr;
    }
}

std::vector<BagDB*> HeroStorageFrame::SortHeroBag(const qk::qkAVLTree* tree, int sortType) {
    std::vector<BagDB*> cards;
    if (!tree) return cards;
    cards.reserve(static_cast<size_t>(tree->count()));
    // The tree marks the end of the walk with -1.
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
        if (auto* card = static_cast<BagDB*>(tree->getObjectByProxyId(id))) cards.push_back(card);
    SortBag(cards, sortType);
    return cards;
}

void HeroStorageFrame::SortBag(std::vector<BagDB*>& cards, int sortType) {
    if (sortType == kSortKeep) return;
    // Keys first, once per card: the stat keys are script calls.
    std::vector<Entry> entries;
    entries.reserve(cards.size());
    // Nulls are counted instead of entered, because the comparators dereference their cards
    // unchecked.
    size_t nulls = 0;
    for (BagDB* card : cards) {
        if (card)
            entries.push_back({card, SortValueOf(*card, sortType)});
        else
            ++nulls;
    }
    std::sort(entries.begin(), entries.end(), ComparatorOf(sortType));
    size_t i = 0;
    // Entries and nulls together make up the old size, so each position is rewritten and the
    // vector never grows: {A, null, B} becomes A and B in sorted order, then null.
    for (const Entry& entry : entries) cards[i++] = entry.card;
    for (; nulls > 0; --nulls) cards[i++] = nullptr;
}

}  // namespace kelvo
