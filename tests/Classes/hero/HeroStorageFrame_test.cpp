/*
 * Checks the order in which the bag shows its cards. Cards are built from short spec rows, handed
 * out as a list of pointers, sorted by type number and compared by their ids. SortBag reorders
 * such a list in place, while SortHeroBag first gathers one from a tree. Beyond the resulting
 * orders, the tests hold the sort to one formula call per card and its comparators to the laws
 * that std::sort relies on. The formula script has to be loaded before a stat is sorted on, so the
 * fixture loads it for each test.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "base/qkAvlTree.h"
#include "hero/HeroStorageFrame.h"
#include "net/data/HeroStorageLib.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using herotest::CardSpec;
using kelvo::BagDB;
using kelvo::HeroStorageFrame;

// The result's ids against a pattern where "{a b}" is a group of ties in
// any order: "3 2 5 {1 4 6}".
::testing::AssertionResult matchesGroups(const std::vector<BagDB*>& cards, const std::string& pattern) {
    // Each group holds the ids that may stand in any order among themselves; a plain number is a
    // group of one. "3 2 5 {1 4 6}" becomes {3}, {2}, {5} and {1, 4, 6}.
    std::vector<std::vector<int>> groups;
    std::istringstream in(pattern);
    std::string word;
    bool open = false;
    while (in >> word) {
        // Words are split at spaces, so the braces cling to the numbers: "{4 5}" arrives as "{4"
        // and "5}".
        bool starts = word.front() == '{', ends = word.back() == '}';
        if (starts) word.erase(0, 1);
        if (ends) word.pop_back();
        // Only a word outside an open group begins a new one; "5}" therefore joins the group that
        // "{4" began.
        if (!open) groups.emplace_back();
        if (!word.empty()) groups.back().push_back(std::stoi(word));
        // A word with both braces, such as "{7}", opens and closes at once and leaves no group
        // open.
        open = (open || starts) && !ends;
    }
    size_t at = 0;
    // The group is taken by copy because it is sorted below. Sorting both sides turns "same ids in
    // any order" into a plain comparison.
    for (std::vector<int> group : groups) {
        // Checked before the cards are read, so a result shorter than the pattern fails instead of
        // reading past its end. The entries themselves must not be null.
        if (at + group.size() > cards.size()) return ::testing::AssertionFailure() << herotest::ids(cards);
        std::vector<int> got;
        for (size_t i = 0; i < group.size(); ++i) got.push_back(cards[at + i]->id);
        std::sort(group.begin(), group.end());
        std::sort(got.begin(), got.end());
        if (got != group) return ::testing::AssertionFailure() << herotest::ids(cards) << " vs " << pattern;
        at += group.size();
    }
    // Cards left over after the last group are a failure too.
    if (at != cards.size()) return ::testing::AssertionFailure() << herotest::ids(cards) << " vs " << pattern;
    return ::testing::AssertionSuccess();
}

// id, hero, element, static rank, slot, level, star, lock, hp/rec/atk/def formula ids.
const std::vector<CardSpec> kBag = {
    {1, 201, 2, 3, 0, 5, 2, 0, 100, 10, 50, 40}, {2, 105, 1, 5, 2, 1, 5, 1, 90, 30, 20, 10},
    {3, 201, 2, 3, 1, 9, 1, 0, 80, 20, 60, 30},  {4, 0, 3, 0, 0, 3, 0, 1, 0, 0, 0, 0},
    {5, 105, 1, 5, 0, 2, 3, 1, 95, 5, 40, 45},   {6, 150, 3, 4, 0, 7, 4, 0, 93, 16, 30, 20},
};

class HeroSortTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(herotest::loadFormulaScript()); }
};

TEST_F(HeroSortTest, EachTypesOrder) {
    // Values worked by hand: hp = hp id + level (1: 105, 2: 91, 3: 89,
    // 4: 3, 5: 97, 6: 100), recovery (15, 31, 29, 3, 7, 23), attack (55,
    // 21, 69, 3, 42, 37), armour (45, 11, 39, 3, 47, 27), resolve = 50 star
    // + level (105, 251, 59, 3, 152, 207). Team: 3 in slot 1, 2 in slot 2.
    struct Case {
        int type;
        const char* order;
    };
    // In types 6 to 9 the team comes first and the larger value leads within each part. For
    // attack, type 8, the team gives 3 (69) and 2 (21), then the others 1 (55), 5 (42), 6 (37) and
    // 4 (3). Type 2 ignores the team and climbs from the smallest resolve: 3, 59, 105, 152, 207,
    // 251. Type 14 leaves the list as it came.
    const Case cases[] = {
        {1, "2 5 6 3 1 4"},  // by kind (id 0 last), team slots first within one
        {2, "4 3 1 5 6 2"},
        {3, "3 2 5 4 1 6"},  // team by slot, then the lowest level
        {4, "2 3 5 1 4 6"},  // team by element, not slot; element ties by id
        {5, "2 3 5 6 1 4"},
        {6, "2 3 1 6 5 4"},
        {7, "2 3 6 1 5 4"},
        {8, "3 2 1 5 6 4"},
        {9, "3 2 5 1 6 4"},
        {10, "3 2 {4 5} {1 6}"},  // team by slot, then the favourites
        {13, "4 {2 5} 6 {1 3}"},  // plain hero id, 0 first
        {14, "1 2 3 4 5 6"},
        // Everything else sorts like type 1.
        {0, "2 5 6 3 1 4"},
        {11, "2 5 6 3 1 4"},
        {12, "2 5 6 3 1 4"},
        {99, "2 5 6 3 1 4"},
        {-1, "2 5 6 3 1 4"},
        {15, "2 5 6 3 1 4"},
        {19, "2 5 6 3 1 4"},
    };
    herotest::Cards bag(kBag);
    for (const Case& c : cases) {
        // A new list for each type, since sorting changes it in place; type 14 would otherwise
        // show the order of the type before.
        std::vector<BagDB*> cards = bag.list();
        HeroStorageFrame::SortBag(cards, c.type);
        EXPECT_TRUE(matchesGroups(cards, c.order)) << "type " << c.type;
    }
}

TEST_F(HeroSortTest, TiesBreakByHeroIdEachWay) {
    // Outside the team, equal keys: the stat sorts put the larger hero id
    // first, element and rank the smaller.
    herotest::Cards bag({{1, 120, 2, 4, 0, 10, 1, 0, 30, 30, 30, 30}, {2, 300, 2, 4, 0, 10, 1, 0, 30, 30, 30, 30}});
    for (int type : {6, 7, 8, 9}) {
        std::vector<BagDB*> cards = bag.list();
        HeroStorageFrame::SortBag(cards, type);
        EXPECT_EQ("2 1", herotest::ids(cards)) << "type " << type;
    }
    for (int type : {4, 5}) {
        // Handed over in reverse, so the expected "1 2" takes a real swap. In the loop above the
        // plain list does the same for "2 1".
        std::vector<BagDB*> cards = {bag.list()[1], bag.list()[0]};
        HeroStorageFrame::SortBag(cards, type);
        EXPECT_EQ("1 2", herotest::ids(cards)) << "type " << type;
    }
}

// A comparator that asked the script itself would call it for every comparison, far more often
// than 40 times for 40 cards. The exact count shows that each value is worked out once and then
// kept for the sort.
TEST_F(HeroSortTest, StatKeysCostOneScriptCallPerCard) {
    std::vector<CardSpec> specs;
    for (int i = 0; i < 40; ++i) specs.push_back({i + 1, 100 + i % 7, 1, 1, i % 5, i % 9, i % 4, 0, i, i, i, i});
    herotest::Cards bag(specs);
    for (int type : {2, 6, 9}) {
        // Loading the script again starts its call count from zero, so each type is counted alone.
        ASSERT_TRUE(herotest::loadFormulaScript());
        std::vector<BagDB*> cards = bag.list();
        HeroStorageFrame::SortBag(cards, type);
        EXPECT_EQ(40, herotest::scriptCalls()) << "type " << type;
    }
    ASSERT_TRUE(herotest::loadFormulaScript());
    std::vector<BagDB*> cards = bag.list();
    HeroStorageFrame::SortBag(cards, 1);
    EXPECT_EQ(0, herotest::scriptCalls()) << "the id sort reads no formula";
}

// std::sort has undefined behaviour when its comparator is not a strict weak order, and a faulty
// one may still sort small lists correctly. So the laws are checked directly over pairs and
// triples of cards.
TEST_F(HeroSortTest, EveryComparatorIsAStrictWeakOrder) {
    // Small value ranges, so that ties of every key happen often.
    uint32_t seed = 12345;
    auto next = [&seed](int n) {
        // Unsigned arithmetic wraps on overflow without undefined behaviour. The result is taken
        // from the upper bits, as the low bits of such a generator repeat after short periods.
        seed = seed * 1103515245u + 12345u;
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(n));
    };
    // About one card in six has hero id 0, and about one in three stands in the team, with many
    // sharing a slot, so the special cases meet each other often.
    std::vector<CardSpec> specs;
    for (int i = 0; i < 200; ++i)
        specs.push_back({i, next(6) == 0 ? 0 : 100 + next(8), 1 + next(3), next(4), next(3) == 0 ? 1 + next(4) : 0,
                         1 + next(4), next(4), next(2), 0, 0, 0, 0});
    herotest::Cards bag(specs);
    std::vector<HeroStorageFrame::SortEntry> entries;
    // The key is drawn from 0 to 4 instead of being computed, so the comparators that read it meet
    // many equal values.
    for (BagDB* card : bag.list()) entries.push_back({card, static_cast<float>(next(5))});
    struct Named {
        const char* name;
        HeroStorageFrame::Compare cmp;
    };
    const Named comparators[] = {
        {"Slot", HeroStorageFrame::BagCmpSlot},
        {"ResolveSoul", HeroStorageFrame::BagCmpResolveSoul},
        {"Level", HeroStorageFrame::BagCmpLevel},
        {"Attrib", HeroStorageFrame::BagCmpAttrib},
        {"Rank", HeroStorageFrame::BagCmpRank},
        {"HP", HeroStorageFrame::BagCmpHP},
        {"Recover", HeroStorageFrame::BagCmpRecover},
        {"Atk", HeroStorageFrame::BagCmpAtk},
        {"Def", HeroStorageFrame::BagCmpDef},
        {"Love", HeroStorageFrame::BagCmpLove},
        {"UpgradeHero", HeroStorageFrame::BagCmpUpgradeHero},
    };
    const size_t n = entries.size();
    for (const Named& c : comparators) {
        // The relation once, as a table, then the laws over it.
        std::vector<char> less(n * n);
        for (size_t a = 0; a < n; ++a)
            for (size_t b = 0; b < n; ++b) less[a * n + b] = c.cmp(entries[a], entries[b]);
        auto lt = [&](size_t a, size_t b) { return less[a * n + b] != 0; };
        // Equal means that neither goes before the other. This must carry over from a to x through
        // b as well, or groups of ties would have no clear borders.
        auto eq = [&](size_t a, size_t b) { return !lt(a, b) && !lt(b, a); };
        size_t faults = 0;
        for (size_t a = 0; a < n && faults == 0; ++a) {
            if (lt(a, a)) ++faults;
            for (size_t b = 0; b < n && faults == 0; ++b) {
                if (lt(a, b) && lt(b, a)) ++faults;
                for (size_t x = 0; x < n && faults == 0; ++x) {
                    if (lt(a, b) && lt(b, x) && !lt(a, x)) ++faults;
                    if (eq(a, b) && eq(b, x) && !eq(a, x)) ++faults;
                }
            }
        }
        EXPECT_EQ(0u, faults) << c.name;
    }
}

TEST_F(HeroSortTest, ThreeWayHelpers) {
    // slot, hero id
    herotest::Cards bag({{1, 105, 1, 1, 2, 1, 0, 0, 0, 0, 0, 0},
                         {2, 0, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0},
                         {3, 90, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0},
                         {4, 105, 1, 1, 0, 1, 0, 0, 0, 0, 0, 0}});
    const std::vector<BagDB*> c = bag.list();
    struct Case {
        int a, b, basic, id;
    };
    // a and b are places in the list, not card ids. A result of 1 means that a goes first and -1
    // that it goes after b, the reverse of strcmp. Hero 105 against hero 90 therefore gives -1.
    const Case cases[] = {
        {0, 1, -1, 1},                 // slot 2 after slot 1; hero 0 last
        {1, 0, 1, -1}, {0, 2, 1, -1},  // a team member first; 90 before 105
        {2, 3, 0, 1},                  // both outside the team alike
        {0, 3, 1, 0},  {0, 0, 0, 0},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(k.basic, HeroStorageFrame::BagBasicCmp(*c[k.a], *c[k.b])) << k.a << " " << k.b;
        EXPECT_EQ(k.id, HeroStorageFrame::BagCmpId(*c[k.a], *c[k.b])) << k.a << " " << k.b;
    }
}

TEST_F(HeroSortTest, TreeListKeepsInsertionOrderAndSkipsNothingElse) {
    herotest::Cards bag(kBag);
    qk::qkAVLTree* tree = new qk::qkAVLTree();
    // Put in out of id order, so type 14 giving "3 1 6 2 5 4" shows that the order of insertion
    // decides, not the key.
    for (int index : {2, 0, 5, 1, 4, 3}) tree->addObject(std::to_string(bag.list()[index]->id), bag.list()[index]);
    EXPECT_EQ("3 1 6 2 5 4", herotest::ids(HeroStorageFrame::SortHeroBag(tree, 14)));
    EXPECT_EQ("2 5 6 3 1 4", herotest::ids(HeroStorageFrame::SortHeroBag(tree, 1)));
    tree->release();
    EXPECT_TRUE(HeroStorageFrame::SortHeroBag(nullptr, 1).empty());
    qk::qkAVLTree* empty = new qk::qkAVLTree();
    EXPECT_TRUE(HeroStorageFrame::SortHeroBag(empty, 6).empty());
    empty->release();
}

TEST_F(HeroSortTest, NullEntriesGoLast) {
    herotest::Cards bag(kBag);
    std::vector<BagDB*> cards = bag.list();
    // The null starts in third place, so it has to be moved for the test to pass; the other cards
    // keep the order type 3 gives without it.
    cards.insert(cards.begin() + 2, nullptr);
    HeroStorageFrame::SortBag(cards, 3);
    EXPECT_EQ("3 2 5 4 1 6 null", herotest::ids(cards));
}

TEST(HeroSortLabels, DialogKeysPerType) {
    struct Case {
        int type;
        const char* label;
    };
    // Having a label and having an order are separate things: type 3 sorts in its own way without
    // a label, while type 11 has a label and sorts like type 1.
    const Case cases[] = {
        {1, "STR_SORT_SOUL"},
        {2, "STR_SORT_SOUL_NUM"},
        {3, nullptr},
        {4, "STR_SORT_ATTRIBUTE"},
        {5, "STR_SORT_RANK"},
        {6, "STR_SORT_HP"},
        {7, "STR_SORT_RECOVERY"},
        {8, "STR_SORT_ATTACK"},
        {9, "STR_SORT_ARMOR"},
        {10, "STR_SORT_LOVE"},
        {11, "STR_SORT_SELL_VALUE"},
        {12, nullptr},
        {13, nullptr},
        {14, nullptr},
        {15, "STR_SORT_MATERIAL_ENABLE_TO_USE"},
        {16, "STR_SORT_MATERIAL_IN_ADVANED"},
        {17, "STR_SORT_MATERIAL_IN_SKILL"},
        {18, "STR_SORT_MATERIAL_ATTRIBUTE"},
        {19, "STR_SORT_MATERIAL_SYNTHESIS"},
        {0, nullptr},
        {99, nullptr},
    };
    for (const Case& c : cases) {
        const char* label = HeroStorageFrame::SortLabel(c.type);
        // A std::string must not be built from a null pointer, so a missing label is compared as
        // "none".
        EXPECT_EQ(std::string(c.label ? c.label : "none"), std::string(label ? label : "none")) << c.type;
    }
}

}  // namespace
