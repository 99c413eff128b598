/*
 * Joins each fragment count with its hero row, then sorts by the chosen type. Both comparators let
 * byMissingRow decide first, which is what allows them to read a.hero and b.hero afterwards
 * without a null check.
 */
#include "hero/FragmentSort.h"

#include <algorithm>

#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {

constexpr int kElementSort = 4;
constexpr int kSynthesisSort = 19;

// True, false, or undecided (-1) by the rows alone.
int byMissingRow(const FragmentEntry& a, const FragmentEntry& b) {
    if (a.hero && b.hero) return -1;
    if (!a.hero && !b.hero) return a.info.id < b.info.id;
    return a.hero != nullptr;
}

}  // namespace

bool sortSynthesis(const FragmentEntry& a, const FragmentEntry& b) {
    // A result of 0 or 1 is final; only -1, both rows present, goes on to the counts.
    if (const int rows = byMissingRow(a, b); rows >= 0) return rows == 1;
    // Counts of 40 and 35 against needs of 30 are both complete, so 40 leads. Incomplete, 9 of 10
    // (0.9) leads 20 of 30 (0.67) despite the smaller count.
    const int needA = a.hero->debris_need, needB = b.hero->debris_need;
    const bool fullA = a.info.count >= needA, fullB = b.info.count >= needB;
    if (fullA != fullB) return fullA;
    if (fullA) {
        if (a.info.count != b.info.count) return a.info.count > b.info.count;
        return a.info.id > b.info.id;
    }
    // Incomplete: need > count, and counts kept are above 0, so need > 0.
    return static_cast<float>(a.info.count) / static_cast<float>(needA) >
           static_cast<float>(b.info.count) / static_cast<float>(needB);
}

bool sortByElement(const FragmentEntry& a, const FragmentEntry& b) {
    if (const int rows = byMissingRow(a, b); rows >= 0) return rows == 1;
    // Heroes of one element compare as equal, and std::sort promises no order among them.
    return a.hero->element_type < b.hero->element_type;
}

std::vector<FragmentEntry> SortFragments(const std::vector<FRAGMENT_INFO>& list, int type) {
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    std::vector<FragmentEntry> out;
    out.reserve(list.size());
    // With no hero table every row is null, so types 4 and 19 both fall back to ascending id.
    for (const FRAGMENT_INFO& info : list) out.push_back({info, lib ? lib->GetHeroInfo(info.id) : nullptr});
    if (type == kElementSort) std::sort(out.begin(), out.end(), sortByElement);
    if (type == kSynthesisSort) std::sort(out.begin(), out.end(), sortSynthesis);
    return out;
}

}  // namespace kelvo
