// The fragment bag's orders. Entries whose hero has no row go after all
// others, by hero id ascending, under every order, so each comparator is a
// strict weak order and std::sort stays defined.
#pragma once

#include <vector>

#include "net/data/FragmentMgr.h"

namespace kelvo {

class HeroDB;

// A fragment count with its hero's row (null when the hero table has none).
struct FragmentEntry {
    FRAGMENT_INFO info;
    const HeroDB* hero;
};

// Order 19: complete entries (count at least the hero's need) first, by
// count descending, equal counts by hero id descending; then incomplete
// ones by count / need descending; then the entries without a row.
bool sortSynthesis(const FragmentEntry& a, const FragmentEntry& b);
// Order 4: by the hero's element ascending; then the entries without a row.
bool sortByElement(const FragmentEntry& a, const FragmentEntry& b);

// The entries with their rows from the game's hero table, sorted by the
// type (4 element, 19 synthesis; another type keeps the order given).
std::vector<FragmentEntry> SortFragments(const std::vector<FRAGMENT_INFO>& list, int type);

}  // namespace kelvo
