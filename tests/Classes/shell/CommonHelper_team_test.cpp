// The team checks: stored cards with a slot and a placed support hero fill
// the team; cards without a slot and unplaced support heroes could join.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <string>
#include <vector>

#include "Classes/shell/SingletonHolders.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace {

// Slot 0 means stored but outside the team, and hero id 0 marks a card without a hero.
struct Card {
    int id, heroId, slot;
};

// Replaces the whole storage, so rows do not add up. Cards are keyed by id, so the ids within one
// list must differ.
void store(const std::vector<Card>& cards) {
    kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
    for (const Card& c : cards) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = c.id;
        card->hero_id = c.heroId;
        card->slot_id = c.slot;
        storage.setHeroInStorage(std::to_string(c.id).c_str(), card);
    }
}

// Support heroes as the server lists them; the one with a slot is placed.
void support(const char* list) {
    kelvo::SupportBag& bag = shelltest::freshSupportBag();
    // The fight slot is zeroed before the list is added, so a placement can only come from a
    // slot_id in that list.
    bag.SetFightSlotInfo(0, 0);
    Json::Value value;
    // A failed assertion leaves this helper only, not the calling test, which then goes on with an
    // empty bag and reports further mismatches.
    ASSERT_TRUE(Json::Reader().parse(list, value));
    bag.AddSupportHeroes(value);
}

class TeamChecks : public ::testing::Test {
protected:
    void SetUp() override {
        // A support hero's card is made from its hero's row.
        kelvo::HeroLib& heroes = shelltest::freshHeroLib();
        // One row is enough, because all support heroes in the table below use hero 301.
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 301;
        heroes.AddHeroInfo(301, row);
    }
    // Runs before the members are destroyed, so the journal is still in place while the singleton
    // is purged.
    void TearDown() override { kelvo::GameSingleton::purgeGameSingleton(); }
    stubs::ScopedJournal m_journal;
};

TEST_F(TeamChecks, CountsByCardsAndSupportHeroes) {
    // canJoin is a number here, which also fixes how many could join. In the full row 3 cards and
    // 1 helper make 4, and card 4 remains as the one that could join. Helpers listed without a
    // slot_id count as unplaced, so the last row has 1 in the team and 2 who could join.
    const struct {
        const char* name;
        std::vector<Card> cards;
        const char* support;
        int inTeam;
        bool none, vacancy;
        int canJoin;
    } cases[] = {
        {"nothing stored", {}, "[]", 0, true, true, 0},
        {"cards outside the team", {{1, 201, 0}, {2, 202, 0}}, "[]", 0, true, true, 2},
        {"a card without a hero cannot join", {{1, 0, 0}}, "[]", 0, true, true, 0},
        {"three in the team and a placed helper: full",
         {{1, 201, 1}, {2, 202, 2}, {3, 203, 3}, {4, 204, 0}},
         R"([{"id":9,"hero_id":301,"slot_id":4}])",
         4,
         false,
         false,
         1},
        {"a placed helper alone is a team", {}, R"([{"id":9,"hero_id":301,"slot_id":1}])", 1, false, true, 0},
        {"unplaced helpers could join",
         {{1, 201, 1}},
         R"([{"id":9,"hero_id":301},{"id":8,"hero_id":301}])",
         1,
         false,
         true,
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.cards);
        support(c.support);
        EXPECT_EQ(c.inTeam, kelvo::getInTeamNum());
        EXPECT_EQ(c.none, kelvo::isNoneTeam());
        EXPECT_EQ(c.vacancy, kelvo::isTeamHasVacancy());
        EXPECT_EQ(c.canJoin, kelvo::herosCanIntoTeamNum());
        // The yes-or-no check has no expectation of its own; it must agree with the count.
        EXPECT_EQ(c.canJoin > 0, kelvo::isHaveHerosCanIntoTeam());
    }
}

}  // namespace
