// The team-cost rule over the stored cards: a player of level 11 may field
// maxCost(11) = 11 + 29 = 40; the team holds cards of cost 10, 12 and 8.
#include <gtest/gtest.h>

#include <string>

#include "Classes/formulas/FormulaTestSupport.h"
#include "Classes/hero/HeroSortTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "hero/HeroAdvanceCost.h"

FORMULA_TEST_ENVIRONMENT()

namespace {

class AdvanceCostTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(herotest::loadFormulaScript());
        kelvo::HeroLib& lib = shelltest::freshHeroLib();
        kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
        const int costs[] = {10, 12, 8, 15};
        for (int i = 0; i < 4; ++i) {
            kelvo::HeroDB* row = kelvo::HeroDB::create();
            row->id = 101 + i;
            row->cost = costs[i];
            lib.AddHeroInfo(row->id, row);
        }
        // Cards 1 to 3 in the team, card 4 (cost 15) outside it.
        storage.AddHeroes(netjson::parse(R"([{"id":1,"hero_id":101,"slot_id":1},{"id":2,"hero_id":102,"slot_id":2},
            {"id":3,"hero_id":103,"slot_id":3},{"id":4,"hero_id":104,"slot_id":0}])"));
        for (int id = 1; id <= 4; ++id) {
            kelvo::BagDB* card = storage.getHeroFromStorage(std::to_string(id).c_str());
            ASSERT_NE(nullptr, card);
            card->heroDB.cost = costs[id - 1];
        }
        kelvo::GameSingleton::shareGameSingleton()->setUserLevel(11);
    }
    static const kelvo::BagDB* card(int id) {
        return kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib()->getHeroFromStorage(
            std::to_string(id).c_str());
    }
};

TEST_F(AdvanceCostTest, FullOnlyPastTheAllowanceAndOnlyForATeamCard) {
    struct Case {
        int card, newCost;
        bool full;
    };
    const Case cases[] = {
        {1, 20, false},                    // 30 - 10 + 20 = 40: equal is not full
        {1, 21, true},                     // 41
        {3, 18, false},                    // 30 - 8 + 18 = 40
        {3, 19, true},  {4, 1000, false},  // outside the team: never
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.full, kelvo::costIsFull(card(c.card), c.newCost)) << c.card << " to " << c.newCost;
    EXPECT_FALSE(kelvo::costIsFull(nullptr, 1000));
}

TEST_F(AdvanceCostTest, TheSumDoesNotWrap) {
    // Team costs near the int limit would wrap a 32-bit sum below the cap.
    for (int id = 1; id <= 3; ++id) const_cast<kelvo::BagDB*>(card(id))->heroDB.cost = 0x7fffffff;
    EXPECT_TRUE(kelvo::costIsFull(card(1), 0));
}

}  // namespace
