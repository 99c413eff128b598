// The resolve and sell choice under the fixture formulas (baseValue(r, l) =
// 50 r + l): which cards are offered, toggles, the totals over every picked
// card and the ids in picking order.
#include <gtest/gtest.h>

#include <json/writer.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "hero/ResolveSelection.h"

// Checks the selection on its own, with no screen: cards built by card() go through IsCandidate()
// and toggle(), and the totals and ids are read back afterwards. Soul comes from the formula
// script and coins from hero rows in the game singleton, so SetUp supplies both before a test
// picks anything. TearDown drops the singleton, so no hero row reaches the next test.
FORMULA_TEST_ENVIRONMENT()

using kelvo::ResolveSelection;

namespace {

class ResolveSelectionTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(herotest::loadFormulaScript());
        shelltest::freshHeroLib();
        // Only 301 and 302 get a price here; a card of another hero adds no coins unless the test
        // adds its row.
        for (auto [id, price] : {std::pair{301, 300}, std::pair{302, 120}}) {
            kelvo::HeroDB* row = kelvo::HeroDB::create();
            row->id = id;
            row->hero_price = price;
            shelltest::game()->getHeroLib()->AddHeroInfo(id, row);
        }
    }
    void TearDown() override { kelvo::GameSingleton::purgeGameSingleton(); }
    static kelvo::BagDB card(int id, int hero, int rank, int level, int slot = 0, int lock = 0) {
        kelvo::BagDB out;
        out.id = id;
        out.hero_id = hero;
        out.rank = rank;
        out.level = level;
        out.slot_id = slot;
        out.lock_flag = lock;
        return out;
    }
    // With an empty indentation the writer puts the array on one line, so it compares as plain
    // text such as [7,4,9].
    static std::string compact(const Json::Value& value) {
        Json::StreamWriterBuilder builder;
        builder["indentation"] = "";
        return Json::writeString(builder, value);
    }
};

}  // namespace

TEST_F(ResolveSelectionTest, WhichCardsAreOffered) {
    struct Case {
        const char* name;
        kelvo::BagDB card;
        bool offered;
    };
    // The main hero cases sit on the ends of 10011 to 10015 and 10021 to 10025, and 10016 and
    // 10020 are the nearest ids between them.
    const Case cases[] = {
        {"a free card", card(1, 301, 1, 1), true},
        {"a favourite", card(2, 301, 1, 1, 0, 1), false},
        {"in slot 2", card(3, 301, 1, 1, 2), false},
        {"main hero 10011", card(4, 10011, 1, 1), false},
        {"main hero 10015", card(5, 10015, 1, 1), false},
        {"main hero 10021", card(6, 10021, 1, 1), false},
        {"main hero 10025", card(7, 10025, 1, 1), false},
        {"10016 is no main hero", card(8, 10016, 1, 1), true},
        {"10020 is no main hero", card(9, 10020, 1, 1), true},
    };
    for (const Case& c : cases) EXPECT_EQ(c.offered, ResolveSelection::IsCandidate(c.card)) << c.name;
}

TEST_F(ResolveSelectionTest, TogglesAndTotals) {
    ResolveSelection picked;
    EXPECT_EQ(0.0, picked.soul());
    EXPECT_EQ(0, picked.coins());
    EXPECT_EQ("[]", compact(picked.ids()));

    // Rank 3 level 10 gives 160, rank 1 level 5 gives 55; prices 300 and 120;
    // hero 999 has no row and adds no coins.
    EXPECT_TRUE(picked.toggle(card(7, 302, 1, 5)));
    EXPECT_TRUE(picked.toggle(card(4, 301, 3, 10)));
    EXPECT_TRUE(picked.toggle(card(9, 999, 1, 0)));
    EXPECT_FALSE(picked.toggle(card(5, 301, 1, 1, 2))) << "a team card is never picked";
    EXPECT_EQ(3, picked.count());
    // 55 + 160 + 50 = 265: the card of hero 999 still gives soul for its rank and level, though it
    // adds nothing to the coins, 120 + 300 = 420.
    EXPECT_EQ(265.0, picked.soul());
    EXPECT_EQ(420, picked.coins());
    EXPECT_EQ(1, picked.advanced()) << "star rank above 2 only";
    EXPECT_EQ("[7,4,9]", compact(picked.ids())) << "in picking order";

    EXPECT_TRUE(picked.toggle(card(9, 999, 1, 0)));  // again: deselected
    EXPECT_FALSE(picked.contains(9));
    EXPECT_EQ(215.0, picked.soul());
    EXPECT_EQ("[7,4]", compact(picked.ids()));
}

TEST_F(ResolveSelectionTest, SoulIsSummedWithoutLosingUnits) {
    // 50 x 335544 + 16 = 16777216, where a float sum stops counting ones.
    ResolveSelection picked;
    picked.toggle(card(1, 301, 335544, 16));
    picked.toggle(card(2, 301, 0, 1));
    picked.toggle(card(3, 301, 0, 1));
    // A float would round each added 1 away and stay at 16777216.
    EXPECT_EQ(16777218.0, picked.soul());
    // Coins of many cards pass the 32-bit range.
    kelvo::HeroDB* rich = kelvo::HeroDB::create();
    rich->id = 303;
    rich->hero_price = 2000000000;
    shelltest::game()->getHeroLib()->AddHeroInfo(303, rich);
    ResolveSelection costly;
    // The second card already brings the sum to 4000000000, above the signed 32-bit limit of
    // 2147483647, while a single price still fits.
    for (int id = 1; id <= 3; ++id) costly.toggle(card(id, 303, 1, 1));
    EXPECT_EQ(6000000000LL, costly.coins());
}
