// The team and energy checks against a filled hero storage and support bag:
// the counts by hand, and the energy box with the energy items' total.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/ConfirmLayerTestSupport.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"

namespace {

using Lines = std::vector<std::string>;

// The tests return early without a context, because SetUp then leaves the texts and the game
// singleton as they were. The stores are replaced by the helpers inside the tests, not here, so a
// test may change them several times in one run.
class TeamCheckTest : public boxtest::BoxTest {
protected:
    void SetUp() override {
        BoxTest::SetUp();
        if (!m_context) return;
        // Both texts belong to the energy box: the first is its message, the second takes the item
        // total. The file has to be written before reload(), which makes the new texts visible.
        shelltest::putFile(m_folders.resources(), "ini/strRes.ini",
                           "texts\nSTR_PHYSICAL_IS_NOT_ENOUGH=tired\nSTR_PHYSICAL_STR=%d items\n");
        reload();
        // A game singleton left by an earlier test would bring its energy and guide state along,
        // so it is dropped before the scene starts and again in TearDown.
        kelvo::GameSingleton::purgeGameSingleton();
        runStable();
    }
    void TearDown() override {
        if (m_context) kelvo::GameSingleton::purgeGameSingleton();
        BoxTest::TearDown();
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // Cards of the given slots (0: stored, not in the team); hero 0 is an empty card.
    static void cards(std::initializer_list<std::pair<int, int>> slotAndHero) {
        // A fresh storage per call keeps the cards of the previous row out of the counts. Ids run
        // from 1 in list order and serve as the storage key, so no two cards collide.
        kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
        int id = 0;
        for (const auto& c : slotAndHero) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            card->id = ++id;
            card->slot_id = c.first;
            card->hero_id = c.second;
            storage.setHeroInStorage(std::to_string(id).c_str(), card);
        }
    }
    // Support heroes by id; the one placed in the fight at slot 4, if any.
    static void support(std::initializer_list<int> ids, int placed) {
        kelvo::SupportBag& bag = shelltest::freshSupportBag();
        Json::Value list(Json::arrayValue);
        for (int id : ids) {
            Json::Value hero;
            hero["id"] = id;
            hero["hero_id"] = 500 + id;
            // Placing is by id: with ids 7 and 8 and placed 7, hero 7 gets slot 4 and hero 8 slot
            // 0. The rows pass 0 to place nobody, which works because none of their heroes has id
            // 0.
            hero["slot_id"] = id == placed ? 4 : 0;
            list.append(hero);
        }
        bag.AddSupportHeroes(list);
    }
};

// Each row gives the stores and the four answers expected from them. Having a vacancy and having
// candidates are independent: a full team can still have candidates, and a team with room may have
// none.
TEST_F(TeamCheckTest, CountsOfTheTeam) {
    if (!m_context) return;
    struct Case {
        const char* name;
        std::function<void()> given;
        int inTeam;
        bool none, vacancy, candidates;
    };
    const Case cases[] = {
        {"nothing",
         [] {
             cards({});
             support({}, 0);
         },
         0, true, true, false},
        {"stored heroes only",
         [] {
             cards({{0, 101}, {0, 0}});
             support({}, 0);
         },
         0, true, true, true},
        {"an empty card is no candidate",
         [] {
             cards({{1, 101}, {0, 0}});
             support({}, 0);
         },
         1, false, true, false},
        {"three in slots and a placed support hero: full",
         [] {
             // Three slotted cards and the support hero make 3 + 1 = 4, which leaves no vacancy.
             // Hero 104 has slot 0 and still counts as a candidate.
             cards({{1, 101}, {2, 102}, {3, 103}, {0, 104}});
             support({7}, 7);
         },
         4, false, false, true},
        {"the placed support hero alone",
         [] {
             cards({});
             support({7}, 7);
         },
         1, false, true, false},
        {"another support hero could join",
         [] {
             // The card in slot 1 and support hero 7 make two in the team. Hero 8 is the one
             // candidate, so support heroes count on both sides.
             cards({{1, 101}});
             support({7, 8}, 7);
         },
         2, false, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This replaces both stores, so it must run before the checks; otherwise they would see
        // the previous row's heroes.
        c.given();
        EXPECT_EQ(c.inTeam, kelvo::getInTeamNum());
        EXPECT_EQ(c.none, kelvo::isNoneTeam());
        EXPECT_EQ(c.vacancy, kelvo::isTeamHasVacancy());
        EXPECT_EQ(c.candidates, kelvo::isHaveHerosCanIntoTeam());
    }
}

TEST_F(TeamCheckTest, EnergyAtTheCostOpensNoBox) {
    if (!m_context) return;
    kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
    // Items 3, 6 and 5 add up to 4 + 2147483647 + 1 = 2147483652, which is past the int range, so
    // the box shows 2147483647.
    for (const auto& m : std::vector<std::pair<int, int>>{{2, 50}, {3, 4}, {6, 2147483647}, {5, 1}}) {
        kelvo::MaterialConfig* row = kelvo::MaterialConfig::create();
        row->id = m.first;
        row->num = m.second;
        materials.addMaterialInTree(m.first, row);
    }
    // The check passes when the energy equals the cost: 7 covers 7 and 0, and 8 is the first cost
    // that fails and opens the box.
    game()->setEnergyNum(7);
    EXPECT_TRUE(kelvo::CheckEnergy(7));
    EXPECT_TRUE(kelvo::CheckEnergy(0));
    EXPECT_EQ(Lines{}, boxtest::boxes());
    EXPECT_FALSE(kelvo::CheckEnergy(8));
    EXPECT_EQ((Lines{"PhysicalIsNotEnough, 34, tired, 2147483647 items, 0, null, false"}), boxtest::boxes())
        << "items 3 to 6 summed in 64 bits and clamped; item 2 is no energy item";

    // A table text that does not take one number stands as written.
    boxtest::closeAll();
    // Formatting this text with an int would make printf read the number as a pointer, and %n
    // would write through one. The box must therefore show the text unformatted.
    shelltest::putFile(m_folders.resources(), "ini/strRes.ini",
                       "texts\nSTR_PHYSICAL_IS_NOT_ENOUGH=tired\nSTR_PHYSICAL_STR=%s%n items\n");
    reload();
    EXPECT_FALSE(kelvo::CheckEnergy(8));
    EXPECT_EQ((Lines{"PhysicalIsNotEnough, 34, tired, %s%n items, 0, null, false"}), boxtest::boxes());
}

}  // namespace
