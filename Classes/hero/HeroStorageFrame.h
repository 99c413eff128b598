// The hero storage screen. Only what its callers so far use is declared
// here.
#pragma once

#include <vector>

namespace kelvo {

class BagDB;

class HeroStorageFrame {
public:
    // Sorts the cards in place; type 1 by line-up slot.
    static void SortBag(std::vector<BagDB*>& cards, int sortType);
};

}  // namespace kelvo
