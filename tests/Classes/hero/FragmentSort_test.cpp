// The fragment orders as tables over hand-made rows, and both comparators
// checked for a strict weak order over 200 entries.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/SingletonHolders.h"
#include "hero/FragmentSort.h"
#include "net/data/HeroLib.h"

namespace {

using kelvo::FRAGMENT_INFO;
using kelvo::FragmentEntry;

// Runs the sorting function on small hand-written lists and compares the resulting id order as
// text, then calls the two comparators directly on generated entries. Hero rows must be added
// before the sort is called, because an entry's row is looked up in the hero table, which each
// test starts afresh. An id that was never added stands for a hero without a row.
class FragmentSortTest : public ::testing::Test {
protected:
    void SetUp() override { lib = &shelltest::freshHeroLib(); }
    void addHero(int id, int need, int element = 1) {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = id;
        row->debris_need = need;
        row->element_type = element;
        lib->AddHeroInfo(id, row);
    }
    static std::string ids(const std::vector<FragmentEntry>& sorted) {
        std::string out;
        for (const FragmentEntry& e : sorted) out += (out.empty() ? "" : " ") + std::to_string(e.info.id);
        return out;
    }
    kelvo::HeroLib* lib = nullptr;
};

TEST_F(FragmentSortTest, OrdersByType) {
    // (id: count of need); hero 5 and 6 have no row.
    addHero(1, 10, 3);
    addHero(2, 20, 1);
    addHero(3, 6, 2);
    addHero(4, 10, 1);
    addHero(7, 4, 2);
    addHero(8, 4, 1);
    struct Case {
        const char* name;
        std::vector<FRAGMENT_INFO> list;
        int type;
        const char* order;
    };
    // In the first row, heroes 4 and 1 are complete (12 of 10, 10 of 10) and go by count; 3
    // follows at 3/6 = 0.5, then 2 at 5/20 = 0.25, and 5 has no row.
    const Case cases[] = {
        {"complete first, then by fraction, missing last", {{1, 10}, {2, 5}, {3, 3}, {4, 12}, {5, 1}}, 19, "4 1 3 2 5"},
        {"equal complete counts: larger id first", {{7, 4}, {8, 4}}, 19, "8 7"},
        {"complete before any incomplete fraction", {{2, 19}, {7, 4}}, 19, "7 2"},
        {"missing after all, by id ascending", {{6, 9}, {5, 9}, {1, 1}}, 19, "1 5 6"},
        {"by element, missing last", {{6, 1}, {1, 1}, {5, 1}, {3, 1}, {2, 1}}, 4, "2 3 1 5 6"},
        {"another type keeps the order", {{3, 1}, {1, 1}, {2, 1}}, 7, "3 1 2"},
    };
    for (const Case& c : cases) {
        // ids() returns a std::string, so the comparison is of text and not of pointers.
        EXPECT_EQ(c.order, ids(kelvo::SortFragments(c.list, c.type))) << c.name;
    }
}

TEST_F(FragmentSortTest, BothComparatorsAreStrictWeakOrders) {
    // A small deterministic generator: needs 1..12, counts 1..15, elements
    // 1..3, every seventh hero without a row.
    std::vector<FRAGMENT_INFO> list;
    unsigned seed = 12345;
    // Unsigned arithmetic wraps by definition, so the sequence repeats on each run. The high bits
    // are used because the low bits of such a generator have short periods.
    auto next = [&seed](unsigned mod) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 16) % mod;
    };
    for (int id = 1; id <= 200; ++id) {
        if (id % 7) addHero(id, 1 + static_cast<int>(next(12)), 1 + static_cast<int>(next(3)));
        list.push_back({id, 1 + static_cast<int>(next(15))});
    }
    // Type 0 selects neither order, so this call only turns the raw counts into entries the
    // comparators accept.
    const std::vector<FragmentEntry> entries = kelvo::SortFragments(list, 0);
    for (auto less : {kelvo::sortSynthesis, kelvo::sortByElement}) {
        int faults = 0;
        for (const FragmentEntry& a : entries) {
            // An entry must not be less than itself; each breach adds one to the tally.
            faults += less(a, a);
            for (const FragmentEntry& b : entries) {
                faults += less(a, b) && less(b, a);
                // Every 13th entry serves as the third one, 16 of 200, which keeps the triple loop
                // at 640,000 steps per comparator.
                for (size_t k = 0; k < entries.size(); k += 13) {
                    const FragmentEntry& c = entries[k];
                    // Transitivity of the order and of its equivalence.
                    faults += less(a, b) && less(b, c) && !less(a, c);
                    // Two entries are equivalent when neither is less than the other.
                    const bool ab = !less(a, b) && !less(b, a), bc = !less(b, c) && !less(c, b);
                    faults += ab && bc && (less(a, c) || less(c, a));
                }
            }
        }
        EXPECT_EQ(0, faults);
    }
}

}  // namespace
