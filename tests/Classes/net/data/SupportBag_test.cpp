/*
 * Checks the bag of support heroes: what server lists do to its heroes and fight slot, which cards
 * it builds, and when it rebuilds the running scene. Lists go in through the Add, Update, Dec and
 * Del calls, and the effect is read from the bag's tree and getters or from navtest, which tells
 * the scene on show. A card needs the hero library row named by hero_id, so SetUp puts row 101
 * there. Library, user settings and GameSingleton are shared, so the tests set them up anew or put
 * them back.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SupportBag.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

class SupportBagTest : public ::testing::Test {
protected:
    void SetUp() override {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 101;
        row->rank = 5;
        row->name = "archer";
        shelltest::freshHeroLib().AddHeroInfo(101, row);
    }
    void TearDown() override {
        // The setting outlives the bag and would change what AddSupportHeroes does in later tests.
        engine::UserDefault::shared().setBoolForKey("hasNewAid", false);
        engine::AutoreleasePool::current().drain();
    }
    std::vector<std::string> uses() const {
        std::vector<std::string> out;
        qk::qkAVLTree* tree = m_bag.getSupportHeroTree();
        // Walks the tree by proxy id until -1 and gives each hero as id:use_num, such as 15:4.
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id)) {
            const auto* hero = static_cast<const kelvo::SupportHero*>(tree->getObjectByProxyId(id));
            out.push_back(std::to_string(hero->id) + ":" + std::to_string(hero->use_num));
        }
        return out;
    }
    stubs::ScopedJournal m_journal;
    mutable kelvo::SupportBag m_bag;
    // Scene 17 as a plain stand-in: the world map's own screen stays out.
    navtest::StandIns<17> m_worldStandIn;
};

TEST_F(SupportBagTest, SlotsFollowTheServer) {
    m_bag.AddSupportHeroes(parse(R"([{"id": 11, "hero_id": 101, "slot_id": 2, "use_num": 1}])"));
    EXPECT_EQ(2, m_bag.GetFightSlot());
    EXPECT_EQ(11, m_bag.GetFightId());
    // One hero at most holds the fight slot: 12 arrives with slot 3 and takes over, and 11 falls
    // back to slot 0.
    m_bag.AddSupportHeroes(parse(R"([{"id": 12, "hero_id": 101, "slot_id": 3, "use_num": 2}])"));
    EXPECT_EQ(3, m_bag.GetFightSlot());
    EXPECT_EQ(12, m_bag.GetFightId());
    EXPECT_EQ(0, m_bag.GetSupportHeroInfo(11)->slot_id);
    // The slot comes first, then the hero id. Slot 0 takes hero 12 out of the fight, after which
    // there is no card to build.
    m_bag.SetFightSlotInfo(0, 12);
    EXPECT_EQ(0, m_bag.GetFightId());
    EXPECT_EQ(0, m_bag.GetSupportHeroInfo(12)->slot_id);
    EXPECT_EQ(nullptr, m_bag.CreateFightBagDB());
    m_bag.SetFightSlotInfo(4, 11);
    // The card mixes two sources: id and slot come from the support hero, rank 5 and the name from
    // library row 101.
    kelvo::BagDB* card = m_bag.CreateFightBagDB();
    ASSERT_NE(nullptr, card);
    EXPECT_EQ(11, card->id);
    EXPECT_EQ(4, card->slot_id);
    EXPECT_EQ(5, card->rank) << "the rank of the table row";
    EXPECT_TRUE(card->isHelper);
    EXPECT_EQ("archer", card->heroDB.name);

    // Deleting the hero in the fight must also clear the slot and the id, or they would name a
    // hero that is gone.
    m_bag.DelSupportHero(11);
    EXPECT_EQ(0, m_bag.GetFightId());
    EXPECT_EQ(0, m_bag.GetFightSlot());
    EXPECT_EQ(nullptr, m_bag.CreateFightBagDB());
}

TEST_F(SupportBagTest, ChangesAsOneTable) {
    struct Case {
        const char* name;
        const char* change;  // an "onHeroHelp" body, or a "dec:" list
        int scene;
        std::vector<std::string> after;
        bool rebuilt;
    };
    // Each case starts from 15:1, 16:2, 17:1. Type 1 sets counts by member name, type 2 removes
    // listed ids, type 3 sets counts and removes at 0 without adding the unknown 50. Spending
    // takes one use per entry and removes at 0, so the second 17 finds nothing. A running scene 7
    // is rebuilt after types 1 and 2 and after spending, but not after type 3.
    const Case cases[] = {
        {"type 1 by member names",
         R"({"type": 1, "data": {"15": {"use_num": 4}, "x": {}, "16x": {"use_num": 9}}})",
         7,
         {"15:4", "16:2", "17:1"},
         true},
        {"names that are not whole decimals",
         R"({"type": 5, "data": {" 16": {"use_num": 9}, "+17": {"use_num": 9},
          "": {"use_num": 9}, "99999999999": {"use_num": 9}}})",
         1,
         {"15:1", "16:2", "17:1"},
         false},
        {"type 2 removes", R"({"type": 2, "data": [15, 99, 17]})", 7, {"16:2"}, true},
        {"type 3 sets or removes",
         R"({"type": 3, "data": [{"id": 15, "use_num": 0}, {"id": 16, "use_num": 6},
          {"id": 17, "use_num": 0}, {"id": 50, "use_num": 3}]})",
         7,
         {"16:6"},
         false},
        {"spending uses", R"(dec:[15, 16, 17, 17, 99])", 7, {"16:1"}, true},
        {"hostile", R"({"type": "3", "data": "x"})", 2, {"15:1", "16:2", "17:1"}, false},
        {"hostile type 3", R"({"type": 3, "data": [null, 4, {"id": {}}]})", 2, {"15:1", "16:2", "17:1"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        m_bag.ClearSupportHero();
        m_bag.AddSupportHeroes(
            parse(R"([{"id": 15, "use_num": 1}, {"id": 16, "use_num": 2}, {"id": 17, "use_num": 1}])"));
        stubs::resetJournal();
        navtest::start({17, c.scene});
        // Taken after start and before the change, so switched() tells of the change alone.
        const navtest::Shown before;
        const std::string change = c.change;
        if (change.rfind("dec:", 0) == 0)
            m_bag.DecSupportHeroes(parse(change.substr(4).c_str()));
        else
            m_bag.UpdateSupportHeroes(parse(c.change));
        EXPECT_EQ(c.after, uses());
        EXPECT_EQ(c.rebuilt, before.switched());
        if (c.rebuilt) {
            EXPECT_EQ("at 7, 0, 0 back 17", navtest::where()) << "entered anew over itself, no push";
        }
    }
}

TEST_F(SupportBagTest, SceneSevenIsRebuiltOnlyWhenRunning) {
    navtest::start({24, 17});
    {
        const navtest::Shown world;
        // The bag is empty and nothing is removed, so the running scene alone decides about the
        // rebuild.
        m_bag.DelSupportHeroes(parse("[1]"));
        EXPECT_TRUE(stubs::journal().empty());
        EXPECT_FALSE(world.switched());
    }
    navtest::start({24, 7});
    const navtest::Shown bag;
    m_bag.DelSupportHeroes(parse("[1]"));
    EXPECT_TRUE(bag.switched());
    EXPECT_EQ("at 7, 0, 0 back 24", navtest::where()) << "rebuilt in place";
}

TEST_F(SupportBagTest, NewAidMarksTheWorldMap) {
    // A mark left by an earlier test would spoil the first check, so the singleton starts anew.
    // The lambda asks for it on each call and keeps no pointer.
    kelvo::GameSingleton::purgeGameSingleton();
    const auto marked = [] { return kelvo::GameSingleton::shareGameSingleton()->getIsWorldReceiveSupportBag(); };
    m_bag.AddSupportHeroes(parse(R"([{"id": 1}])"));
    EXPECT_FALSE(marked()) << "hasNewAid defaults to false";
    engine::UserDefault::shared().setBoolForKey("hasNewAid", true);
    m_bag.AddSupportHeroes(parse("[]"));
    EXPECT_FALSE(marked()) << "an empty list marks nothing";
    m_bag.AddSupportHeroes(parse(R"([{"id": 2}])"));
    EXPECT_TRUE(marked());
    engine::UserDefault::shared().setBoolForKey("hasNewAid", false);
    m_bag.AddSupportHeroes(parse(R"([{"id": 3}])"));
    EXPECT_TRUE(marked()) << "the mark is the world map's to clear";
    kelvo::GameSingleton::purgeGameSingleton();
}

TEST_F(SupportBagTest, SelectionAndRequests) {
    m_bag.AddSupportHeroes(parse(R"([{"id": 3, "hero_id": 101, "level": 9, "hp": 12.5, "help_friend_id": 44},
        {"id": 4, "hero_id": 999}])"));
    EXPECT_EQ(44, m_bag.GetSupportHeroInfo(3)->help_friend_id);
    m_bag.SetSelectHero(3);
    EXPECT_EQ(9, m_bag.GetSelectBagDB()->level);
    EXPECT_DOUBLE_EQ(12.5, m_bag.GetSelectBagDB()->hp);
    // Hero 4 is in the bag, but its row 999 is not in the library; hero 5 is not in the bag at
    // all. Both leave the card of hero 3 in place.
    m_bag.SetSelectHero(4);
    EXPECT_EQ(3, m_bag.GetSelectBagDB()->id) << "a hero without a table row leaves the card";
    m_bag.SetSelectHero(5);
    EXPECT_EQ(3, m_bag.GetSelectBagDB()->id);
    // A new library takes row 101 away, so even hero 3 can no longer fill a card.
    shelltest::freshHeroLib();
    kelvo::BagDB card;
    m_bag.FillBagDBwithSupportHero(&card, m_bag.GetSupportHeroInfo(3));
    EXPECT_EQ(0, card.id) << "no hero row";
}

}  // namespace
