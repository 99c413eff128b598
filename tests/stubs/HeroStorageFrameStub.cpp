// The hero storage screen's sort until it lands: recorded, and sorted by
// slot as the screen's type 1 does.
#include <algorithm>

#include "hero/HeroStorageFrame.h"
#include "net/data/HeroStorageLib.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void HeroStorageFrame::SortBag(std::vector<BagDB*>& cards, int sortType) {
    stubs::record("HeroStorageFrame::SortBag", cards.size(), sortType);
    if (sortType == 1)
        std::stable_sort(cards.begin(), cards.end(),
                         [](const BagDB* a, const BagDB* b) { return a->slot_id < b->slot_id; });
}

}  // namespace kelvo
