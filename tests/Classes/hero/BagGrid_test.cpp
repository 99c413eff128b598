/*
 * Checks how the hero bag's grid is laid out and what it tells the player about each card. Each
 * test fills the shared game singleton, the hero table and the hero storage through the support
 * helpers, loads a grid and compares its answers. The first group covers slots, capacity and the
 * trailing rows; the second adds a team and covers remaining cost, marks, offers and the buy slot.
 * State is set before the load, and a test that changes it loads again before asking the grid.
 */
#include <gtest/gtest.h>

#include <climits>
#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "engine/base/AutoreleasePool.h"
#include "hero/BagGrid.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

using kelvo::BagGrid;
using netjson::parse;

class BagGridTest : public ::testing::Test {
protected:
    // The purge comes first so that the libraries and the support bag are filled into a new
    // singleton, not the one an earlier test used.
    void SetUp() override {
        kelvo::GameSingleton::purgeGameSingleton();
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        shelltest::freshHeroStorageLib();
        shelltest::freshSupportBag();
    }
    void TearDown() override {
        kelvo::GameSingleton::purgeGameSingleton();
        // Drained after the purge, so that objects the purge leaves in the pool do not live on
        // into the next test.
        engine::AutoreleasePool::current().drain();
    }
    // Fetched anew on each call, so no test keeps a pointer to an instance that a purge has
    // removed.
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // One letter per cell: C card, E empty, L locked, B buy, _ blank.
    static std::string cells(const BagGrid& grid) {
        std::string out;
        // The letters are indexed by the enum's numeric value, so their order must follow the
        // order of BagGrid::Cell; a reordered enum would break every expected string.
        for (int i = 0; i < grid.cellCount(); ++i) out += "CELB_"[static_cast<int>(grid.cellAt(i))];
        return out;
    }
    static std::string run(char c, int n) { return std::string(static_cast<size_t>(n), c); }
    stubs::ScopedJournal m_journal;
};

TEST_F(BagGridTest, SlotsAndCellsFromCountAndCapacity) {
    herotest::addHero(101, 1, 1);
    struct Case {
        const char* name;
        int cards, capacity;
        bool atMaximum;
        int slots;
        std::string cells;
    };
    // Rows hold five cells. The slots are followed by 15 more cells: a row of four locked cells
    // and the buy cell, then two blank rows; at the maximum all 15 are blank. Example: 43 cards
    // over a capacity of 40 need nine rows, so 45 slots and 60 cells.
    const Case cases[] = {
        {"37 of 40", 37, 40, false, 40, run('C', 37) + run('E', 3) + "LLLLB" + run('_', 10)},
        // Over capacity: rounded up to a row; the two cells without a card blank.
        {"43 of 40", 43, 40, false, 45, run('C', 43) + "__" + "LLLLB" + run('_', 10)},
        {"37 of 40 at maximum", 37, 40, true, 40, run('C', 37) + run('E', 3) + run('_', 15)},
        {"full", 40, 40, false, 40, run('C', 40) + "LLLLB" + run('_', 10)},
        {"a capacity below 0 counts as 0", 3, -5, false, 5, "CCC__LLLLB" + run('_', 10)},
        {"nothing", 0, 0, false, 0, "LLLLB" + run('_', 10)},
    };
    for (const Case& c : cases) {
        shelltest::freshHeroStorageLib();
        for (int i = 1; i <= c.cards; ++i) herotest::addCard(i, 101, 0);
        game()->setMaxBagNum(c.capacity);
        game()->setBagIsMax(c.atMaximum);
        BagGrid grid;
        grid.load(10);
        EXPECT_EQ(c.slots, grid.slotCount()) << c.name;
        EXPECT_EQ(c.slots + 15, grid.cellCount()) << c.name;
        EXPECT_EQ(c.cells, cells(grid)) << c.name;
        // Indexes just outside either end give a blank cell, and the first index past the last
        // card gives no card.
        EXPECT_EQ(BagGrid::Cell::Blank, grid.cellAt(-1)) << c.name;
        EXPECT_EQ(BagGrid::Cell::Blank, grid.cellAt(grid.cellCount())) << c.name;
        EXPECT_EQ(nullptr, grid.cardAt(c.cards)) << c.name;
    }
}

TEST_F(BagGridTest, AServerCapacityCannotBuildMillionsOfCells) {
    herotest::addHero(101, 1, 1);
    herotest::addCard(1, 101, 0);
    // 9995 is the largest slot count and a whole number of rows. 9996 would round up to 10000, so
    // it is cut to 9995 and logged once, as INT_MAX is; 9995 itself fits and logs nothing. The 15
    // trailing cells make 10010.
    for (int capacity : {9995, 9996, INT_MAX}) {
        game()->setMaxBagNum(capacity);
        testsupport::LogRecorder log;
        BagGrid grid;
        grid.load(10);
        EXPECT_EQ(9995, grid.slotCount()) << capacity;
        EXPECT_EQ(10010, grid.cellCount()) << capacity;
        EXPECT_EQ(capacity == 9995 ? 0u : 1u, log.lines().size()) << capacity;
    }
}

TEST_F(BagGridTest, WithoutAHeroTableTheGridStaysEmpty) {
    herotest::addHero(101, 1, 1);
    herotest::addCard(1, 101, 0);
    // Replaces the hero table after the card is stored, so the card's hero can no longer be found.
    // The card is left out, while the ten slots of the capacity still show as empty.
    shelltest::freshHeroLib();
    game()->setMaxBagNum(10);
    BagGrid grid;
    grid.load(10);
    EXPECT_EQ(0, grid.cardCount());
    EXPECT_EQ(run('E', 10) + "LLLLB" + run('_', 10), cells(grid));
}

class TeamGridTest : public BagGridTest {
protected:
    // The base set-up has to run first: it purges the singleton and renews the storage, which
    // would discard the team and the capacity set here.
    void SetUp() override {
        BagGridTest::SetUp();
        herotest::addTeamBag();
        game()->setMaxBagNum(40);
    }
    // "id:mark" per card cell, in grid order (sorted by hero id, type 1).
    static std::string marks(const BagGrid& grid) {
        // Indexed by the numeric value of BagGrid::Mark, so the order must match that enum.
        static const char* const names[] = {"-", "in use", "remove", "no cost", "repeat"};
        std::string out;
        for (int i = 0; i < grid.cardCount(); ++i)
            out += (out.empty() ? "" : ", ") + std::to_string(grid.cardAt(i)->id) + ":" +
                   names[static_cast<int>(grid.markAt(i))];
        return out;
    }
};

TEST_F(TeamGridTest, GroupsCostAndMarks) {
    struct Case {
        const char* name;
        bool selecting;
        int replacing;
        int remaining;
        const char* marks;
    };
    // Card 2 costs 12: leaving it out raises the remaining cost from 10 to 22. That makes cards 11
    // and 14 affordable, and card 13 loses its repeat mark because card 2 was what covered it.
    const Case cases[] = {
        {"not filling a slot", false, 0, 10, "1:in use, 2:in use, 3:in use, 11:-, 12:-, 13:-, 14:-, 15:-"},
        {"filling slot 4", true, 0, 10, "1:in use, 2:in use, 3:in use, 11:no cost, 12:-, 13:repeat, 14:no cost, 15:-"},
        // The card being replaced neither costs nor covers.
        {"replacing card 2", true, 2, 22, "1:in use, 2:remove, 3:in use, 11:-, 12:-, 13:-, 14:-, 15:-"},
    };
    for (const Case& c : cases) {
        game()->setInSelectTeamState(c.selecting);
        game()->setBagIdToReplace(c.replacing);
        BagGrid grid;
        grid.load(1);
        EXPECT_EQ(c.remaining, grid.remainingCost()) << c.name;
        EXPECT_EQ(c.marks, marks(grid)) << c.name;
    }
    // Starts as true so that the false expected for slot 4 must have been written by the call.
    bool recorded = true;
    BagGrid grid;
    grid.load(1);
    EXPECT_EQ(3, grid.groupOfSlot(3, &recorded));
    EXPECT_TRUE(recorded);
    EXPECT_EQ(0, grid.groupOfSlot(4, &recorded));
    EXPECT_FALSE(recorded) << "an unfilled slot records no group";
    EXPECT_EQ(0, grid.groupOfSlot(5, &recorded));
    EXPECT_FALSE(recorded);
}

TEST_F(TeamGridTest, ASupportHeroInTheTeamCostsAndCovers) {
    herotest::addHero(401, 8, 7);
    // The support hero, group 8 and cost 7, takes slot 4, so the remaining 10 drops to 3. Card 12
    // then costs too much, and that mark wins over the repeat it would otherwise show.
    game()->getSupportBag()->AddSupportHeroes(parse(R"([{"id": 90, "hero_id": 401, "slot_id": 4}])"));
    game()->setInSelectTeamState(true);
    BagGrid grid;
    grid.load(1);
    EXPECT_EQ(3, grid.remainingCost());
    EXPECT_EQ("1:in use, 2:in use, 3:in use, 11:no cost, 12:no cost, 13:no cost, 14:no cost, 15:-", marks(grid));
    game()->setUserLevel(20);  // 49 - 37 = 12 left
    grid.load(1);
    EXPECT_EQ(12, grid.remainingCost());
    EXPECT_TRUE(grid.isCovered(4)) << "card 12, group 8 as the support hero's";
    // Now that 12 is left the card is affordable, so the mark shows the shared group instead of
    // the cost.
    EXPECT_EQ(BagGrid::Mark::Repeat, grid.markAt(4));
}

TEST_F(TeamGridTest, OffersForTheSlotBeingFilled) {
    game()->setInSelectTeamState(true);
    game()->setWhichFiledToReplace(2);
    BagGrid grid;
    grid.load(1);
    using Offer = BagGrid::Offer;
    struct Case {
        int index;
        Offer offer;
    };
    // Grid order: 1, 2, 3, 11, 12, 13, 14, 15.
    const Case cases[] = {
        {1, Offer::TakeOut}, {0, Offer::OtherSlot}, {2, Offer::OtherSlot}, {3, Offer::TooCostly},
        {4, Offer::Replace}, {5, Offer::Covered},   {6, Offer::Covered},  // covered before too costly
        {7, Offer::Replace}, {8, Offer::OtherSlot},                       // no card: nothing to offer
    };
    // Marks and offers rank their reasons differently: card 14, at index 6, is marked as too
    // costly in the same team, yet its offer is Covered.
    for (const Case& c : cases) EXPECT_EQ(c.offer, grid.offerFor(c.index)) << c.index;
    game()->setWhichFiledToReplace(0);
    grid.load(1);
    EXPECT_EQ(Offer::OtherSlot, grid.offerFor(1)) << "no slot being filled";
}

TEST_F(TeamGridTest, TheRemainingCostIsSummedWideAndClamped) {
    herotest::addHero(501, 4, INT_MAX);
    herotest::addHero(502, 5, INT_MAX);
    shelltest::freshHeroStorageLib();
    // The last argument is the team slot, 0 for none. Three cards at INT_MAX each sum to
    // 6442450941, which does not fit an int; the limit of 40 less that sum is far below INT_MIN,
    // so the result stops there.
    herotest::addCard(21, 501, 4);
    herotest::addCard(23, 501, 1);
    herotest::addCard(24, 502, 2);
    herotest::addCard(22, 502, 0);
    game()->setInSelectTeamState(true);
    BagGrid grid;
    grid.load(1);
    EXPECT_EQ(INT_MIN, grid.remainingCost());
    // Index 3 is card 22, the one card outside the team.
    EXPECT_EQ(BagGrid::Mark::NoCost, grid.markAt(3));
}

TEST_F(TeamGridTest, TheBuySlotTap) {
    using Buy = BagGrid::Buy;
    struct Case {
        bool atMaximum;
        int capacity, upperLimit;
        Buy buy;
    };
    // In the first row the maximum flag alone decides, since 40 is still under the limit of 100.
    // Without the flag, a capacity at or above the limit gives UpperLimit.
    const Case cases[] = {
        {true, 40, 100, Buy::Nothing},
        {false, 100, 100, Buy::UpperLimit},  // the limit reached without the maximum flag
        {false, 120, 100, Buy::UpperLimit},
        {false, 40, 100, Buy::Open},
    };
    for (const Case& c : cases) {
        game()->setBagIsMax(c.atMaximum);
        game()->setMaxBagNum(c.capacity);
        game()->setBagUpperLimit(c.upperLimit);
        BagGrid grid;
        grid.load(1);
        EXPECT_EQ(c.buy, grid.buyTap()) << c.capacity;
    }
}

TEST_F(TeamGridTest, TheGridKeepsItsCardsWhenTheStorageDropsThem) {
    BagGrid grid;
    grid.load(1);
    // Replaces the storage while the grid is still in use: the grid must keep its cards alive
    // itself, or reading the last card's id would touch freed memory.
    shelltest::freshHeroStorageLib();
    ASSERT_NE(nullptr, grid.cardAt(7));
    EXPECT_EQ(15, grid.cardAt(7)->id);
}

}  // namespace
