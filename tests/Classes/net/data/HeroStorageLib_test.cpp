/*
 * Tests the store of the player's hero cards, from the server's JSON through to lookup by card id.
 * AddHeroes reads each array entry into a card, copies in the static row for its hero_id if the
 * hero library has one, works out the soul value and reports the hero to the gallery. The fixture
 * therefore fills the library with hero 101 before a test runs. The last test takes the JSON
 * reader alone and shows which fields it leaves to the steps after it.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "base/qkAvlTree.h"
#include "engine/base/AutoreleasePool.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "stubs/StubJournal.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

Json::Value parse(const char* text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

// Lists the cards as "id/hero_id" in the tree's own order. Iteration ends at proxy id -1, and the
// cast relies on the tree holding nothing but BagDB objects.
std::vector<std::string> keys(const qk::qkAVLTree* tree) {
    std::vector<std::string> out;
    for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id)) {
        const auto* card = static_cast<const kelvo::BagDB*>(tree->getObjectByProxyId(id));
        out.push_back(std::to_string(card->id) + "/" + std::to_string(card->hero_id));
    }
    return out;
}

class HeroStorageTest : public ::testing::Test {
protected:
    // A new library per test keeps hero rows from leaking between tests. The row's rank 4 differs
    // on purpose from the card rank used below, so mixing them up would show.
    void SetUp() override {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 101;
        row->name = "knight";
        row->rank = 4;
        shelltest::freshHeroLib().AddHeroInfo(101, row);
    }
    void TearDown() override { engine::AutoreleasePool::current().drain(); }
    stubs::ScopedJournal m_journal;
    kelvo::HeroStorageLib m_storage;
};

TEST_F(HeroStorageTest, AddHeroesCases) {
    struct Case {
        const char* name;
        const char* json;
        std::vector<std::string> cards;
        std::vector<std::string> journal;
    };
    // The gallery is told once per entry, not once per stored card. With id 1 sent twice, both
    // heroes are reported but "1/7" alone remains; the three hostile entries all read as id 0 and
    // collapse into one card after three reports. An object in place of the array adds nothing.
    const Case cases[] = {
        {"empty array", "[]", {}, {}},
        {"null", "null", {}, {}},
        {"an object", R"({"id": 1})", {}, {}},
        {"two cards",
         R"([{"id": 1, "hero_id": 101}, {"id": 2, "hero_id": 7}])",
         {"1/101", "2/7"},
         {"CGalleryMgr::OnGetCard 101", "CGalleryMgr::OnGetCard 7"}},
        {"same id twice keeps the later",
         R"([{"id": 1, "hero_id": 101}, {"id": 1, "hero_id": 7}])",
         {"1/7"},
         {"CGalleryMgr::OnGetCard 101", "CGalleryMgr::OnGetCard 7"}},
        {"hostile",
         R"([null, "x", {"id": "3", "level": {}, "hp": "big"}])",
         {"0/0"},
         {"CGalleryMgr::OnGetCard 0", "CGalleryMgr::OnGetCard 0", "CGalleryMgr::OnGetCard 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stubs::resetJournal();
        kelvo::HeroStorageLib storage;
        storage.AddHeroes(parse(c.json));
        EXPECT_EQ(c.cards, keys(storage.heroTree));
        std::vector<std::string> gallery = stubs::journal();
        // Library lookups are journaled too; they are removed so that the comparison covers the
        // gallery calls and their order.
        gallery.erase(std::remove(gallery.begin(), gallery.end(), "GameSingleton::getHeroLib"), gallery.end());
        EXPECT_EQ(c.journal, gallery);
    }
}

TEST_F(HeroStorageTest, CardsCopyTheirRowAndCarryTheSoulValue) {
    m_storage.AddHeroes(parse(R"([{"id": 9, "hero_id": 101, "level": 20, "rank": 3, "exp": 5, "slot_id": 2,
        "lock_flag": 1, "active_skill_level": 2, "leader_skill_level": 3, "act": 4, "hp": 100.5, "armor": 2.5,
        "damage": 30.25, "energy_recovery": 1.5, "hp_recovery": 0.5}, {"id": 10, "hero_id": 555}])"));
    const kelvo::BagDB* card = m_storage.getHeroFromStorage("9");
    ASSERT_NE(nullptr, card);
    EXPECT_EQ("knight", card->heroDB.name);
    EXPECT_EQ(4, card->heroDB.rank);
    // The card's rank comes from the JSON and the row's rank from the library. The soul value uses
    // the card's: with rank 3 and level 20 it is 5400, while the row's rank 4 would give 9600.
    EXPECT_EQ(3, card->rank);
    EXPECT_FLOAT_EQ(5400.0f, card->soulNum);
    EXPECT_DOUBLE_EQ(30.25, card->damage);
    EXPECT_EQ(1, card->lock_flag);
    EXPECT_FALSE(card->isHelper);
    const kelvo::BagDB* unknown = m_storage.getHeroFromStorage("10");
    ASSERT_NE(nullptr, unknown) << "a card without a table row is kept";
    // Without a matching row the nested heroDB keeps its defaults, among them an element_type of 3
    // rather than 0.
    EXPECT_EQ(0, unknown->heroDB.id);
    EXPECT_EQ(3, unknown->heroDB.element_type);

    // This replaces the library with one that lacks hero 101, so a card whose hero was known a
    // moment ago now gets an empty name.
    shelltest::freshHeroLib();
    m_storage.AddHeroes(parse(R"([{"id": 11, "hero_id": 101}])"));
    ASSERT_NE(nullptr, m_storage.getHeroFromStorage("11")) << "stored without a hero row";
    EXPECT_EQ("", m_storage.getHeroFromStorage("11")->heroDB.name);

    // Pairs are rank, then level. The values fit 20 * rank * rank * (level + 10): rank 5 at level
    // 1 gives 20 * 25 * 11 = 5500, and rank 1 at level 0 gives 200. Squaring makes rank -3 count
    // like 3, and rank 0 gives 0 at level 50.
    const std::pair<std::pair<int, int>, float> souls[] = {{{0, 50}, 0.0f},
                                                           {{5, 1}, 5500.0f},
                                                           {{3, 20}, 5400.0f},
                                                           {{1, 0}, 200.0f},
                                                           // Hostile levels and ranks: level + 10 must not wrap.
                                                           {{1, 2147483647}, 42949673140.0f},
                                                           {{-3, 2147483647}, 386547058260.0f},
                                                           {{2147483647, 2147483647}, 1.9807040e29f}};
    for (const auto& s : souls) EXPECT_FLOAT_EQ(s.second, kelvo::BagDB::soulValue(s.first.first, s.first.second));

    // The arguments are slot, then card id. No card has id 0 or 77, so these calls neither change
    // card 9 nor create a card; the call with id 9 does move it to slot 5.
    m_storage.setSlotId(3, 0);
    m_storage.setSlotId(3, 77);
    EXPECT_EQ(2, m_storage.getHeroFromStorage("9")->slot_id);
    m_storage.setSlotId(5, 9);
    EXPECT_EQ(5, m_storage.getHeroFromStorage("9")->slot_id);
    EXPECT_EQ(nullptr, m_storage.getHeroFromStorage("77"));
}

TEST_F(HeroStorageTest, StoringAndCopying) {
    kelvo::BagDB* own = kelvo::BagDB::create();
    own->id = 4;
    EXPECT_TRUE(m_storage.setHeroInStorage("4", own));
    EXPECT_EQ(own, m_storage.getHeroFromStorage("4"));
    // setHeroInStorage keeps the pointer it is given, whereas addHeroOfConfig stores a copy. The
    // key "4" is the same, so the copy replaces the first entry and the count stays 1.
    EXPECT_TRUE(m_storage.addHeroOfConfig("4", own));
    EXPECT_NE(own, m_storage.getHeroFromStorage("4"));
    EXPECT_EQ(1, m_storage.heroTree->count());
    // InitWithData adds to what is stored instead of starting afresh, so card 8 makes the count 2.
    EXPECT_TRUE(m_storage.InitWithData(parse(R"([{"id": 8}])")));
    EXPECT_EQ(2, m_storage.heroTree->count());
    EXPECT_EQ("HeroStorageLib", m_storage.GetName());

    kelvo::BagDB a, b;
    b.id = 3;
    b.isHelper = true;
    b.soulNum = 7;
    b.sameGroupMark = true;
    b.heroDB.name = "x";
    // The copy runs from the second argument to the first and includes the nested hero row.
    // sameGroupMark is left out, so a keeps false although b has true.
    kelvo::GameCommonFun::copyBagDB_BtoA(&a, &b);
    EXPECT_EQ(3, a.id);
    EXPECT_TRUE(a.isHelper);
    EXPECT_FLOAT_EQ(7, a.soulNum);
    EXPECT_FALSE(a.sameGroupMark);
    EXPECT_EQ("x", a.heroDB.name);
    // A null on either side must make the copy do nothing; one call has a null target, the other a
    // null source.
    kelvo::GameCommonFun::copyBagDB_BtoA(nullptr, &b);
    kelvo::GameCommonFun::copyBtoA(&a.heroDB, nullptr);
}

}  // namespace

namespace {

// A server card of the wrong kinds or out of range reads 0, never throws;
// the soul value and the static row are not the reader's.
TEST(NewCardFromJson, ReadsEveryKeyAndZeroForBadValues) {
    const Json::Value card =
        netjson::parse(R"({"act":3,"active_skill_level":4,"armor":1.5,"damage":2.5,"energy_recovery":3.5,
        "exp":6,"hero_id":7,"hp":8.5,"hp_recovery":9.5,"id":10,"leader_skill_level":11,"level":12,
        "lock_flag":1,"rank":4,"slot_id":2})");
    kelvo::BagDB read;
    read.soulNum = 5;
    kelvo::getNewCardFromJson::newCard(&read, card);
    // Both lists follow the alphabetical order of the JSON keys. Widening to double lets integer
    // and floating fields be compared in one vector.
    EXPECT_EQ(
        (std::vector<double>{3, 4, 1.5, 2.5, 3.5, 6, 7, 8.5, 9.5, 10, 11, 12, 1, 4, 2}),
        (std::vector<double>{double(read.act), double(read.active_skill_level), read.armor, read.damage,
                             read.energy_recovery, double(read.exp), double(read.hero_id), read.hp, read.hp_recovery,
                             double(read.id), double(read.leader_skill_level), double(read.level),
                             double(read.lock_flag), double(read.rank), double(read.slot_id)}));
    EXPECT_EQ(5.0f, read.soulNum);

    // Each field fails in its own way: a number given as text, one above the int range, an array,
    // a word, and -3000000000, which is below the int minimum of -2147483648.
    const Json::Value bad = netjson::parse(R"({"id":"10","level":1e20,"rank":[4],"hp":"big","exp":-3000000000})");
    kelvo::BagDB zero;
    kelvo::getNewCardFromJson::newCard(&zero, bad);
    EXPECT_EQ(0, zero.id);
    EXPECT_EQ(0, zero.level);
    EXPECT_EQ(0, zero.rank);
    EXPECT_EQ(0.0, zero.hp);
    EXPECT_EQ(0, zero.exp);
    // A value that is not an object, and a null card to fill, both have to be accepted without a
    // crash.
    kelvo::getNewCardFromJson::newCard(&zero, Json::Value("not a card"));
    EXPECT_EQ(0, zero.hero_id);
    kelvo::getNewCardFromJson::newCard(nullptr, card);
}

}  // namespace
