// The ordering of hero-card lists that every bag screen and the fight's
// line-up share, and the numbering of the sort types the sort dialog offers.
#pragma once

#include <vector>

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class BagDB;

// Sort types, as stored in the user defaults and passed between screens.
// Types 4 and 5 of the player-icon picker and the material and fragment
// types (15 to 19) belong to their own lists; any value outside the table
// sorts hero cards like kSortSlot.
enum eHeroBagSortType {
    kSortDefault = 0,
    kSortSlot = 1,
    kSortResolveSoul = 2,
    kSortLevel = 3,
    kSortAttrib = 4,
    kSortRank = 5,
    kSortHP = 6,
    kSortRecover = 7,
    kSortAtk = 8,
    kSortDef = 9,
    kSortLove = 10,
    kSortSellValue = 11,
    kSortSell = 12,
    kSortUpgradeHero = 13,
    kSortKeep = 14,
    kSortMaterialUsable = 15,
    kSortMaterialAdvanced = 16,
    kSortMaterialSkill = 17,
    kSortMaterialAttrib = 18,
    kSortFragment = 19,
};

class HeroStorageFrame {
public:
    // A card with the one computed key its comparator reads (an attribute
    // or resolve value), so a sort calls the formula script once per card.
    struct SortEntry {
        BagDB* card;
        float value;
    };
    using Compare = bool (*)(const SortEntry& a, const SortEntry& b);

    // The cards of the tree in its insertion order (empty entries left out;
    // an empty list for a null tree), sorted by SortBag. Borrowed pointers.
    static std::vector<BagDB*> SortHeroBag(const qk::qkAVLTree* tree, int sortType);
    // Sorts in place with the type's comparator (unstable); kSortKeep leaves
    // the list as it is. Null entries go last, in any order.
    static void SortBag(std::vector<BagDB*>& cards, int sortType);

    // The comparator of a type (never null for hero cards: kSortKeep and
    // unknown values answer BagCmpSlot), and the value it reads per card.
    static Compare ComparatorOf(int sortType);
    static float SortValueOf(const BagDB& card, int sortType);
    // The text key the sort dialog shows for the type; null for a type the
    // dialog never lists.
    static const char* SortLabel(int sortType);

    // Three-way helpers: +1 a first, -1 b first, 0 alike.
    // Cards in team slots first, by slot; cards outside the team alike.
    static int BagBasicCmp(const BagDB& a, const BagDB& b);
    // Smaller hero id first; hero id 0 (no hero) after every other.
    static int BagCmpId(const BagDB& a, const BagDB& b);

    // True when a goes before b; each is a strict weak order.
    static bool BagCmpSlot(const SortEntry& a, const SortEntry& b);
    static bool BagCmpResolveSoul(const SortEntry& a, const SortEntry& b);
    static bool BagCmpLevel(const SortEntry& a, const SortEntry& b);
    static bool BagCmpAttrib(const SortEntry& a, const SortEntry& b);
    static bool BagCmpRank(const SortEntry& a, const SortEntry& b);
    static bool BagCmpHP(const SortEntry& a, const SortEntry& b);
    static bool BagCmpRecover(const SortEntry& a, const SortEntry& b);
    static bool BagCmpAtk(const SortEntry& a, const SortEntry& b);
    static bool BagCmpDef(const SortEntry& a, const SortEntry& b);
    static bool BagCmpLove(const SortEntry& a, const SortEntry& b);
    static bool BagCmpUpgradeHero(const SortEntry& a, const SortEntry& b);
};

}  // namespace kelvo
