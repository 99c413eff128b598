// The hero storage's messages through the facade on a loopback link: the
// bodies on the wire, and what their replies do to the storage, the
// singleton, the scenes and the journal.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/net/messages/FacadeLink.h"
#include "analytics/MobClickCpp.h"
#include "base/qkAvlTree.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroStorageLib.h"
#include "net/messages/NetGetStorage.h"
#include "shell/Subject.h"
#include "shop/FriendLib.h"
#include "world/GuideStepLayer.h"
#include "world/WorldBossMgr.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

using namespace nettest;

// Numbers go in bare, so nothing needs escaping: card(57, 7, 4, 12) gives
// {"id":57,"hero_id":7,"rank":4,"level":12}, the shape that replies, pushes and store() share.
std::string card(int id, int heroId, int rank, int level) {
    return "{\"id\":" + std::to_string(id) + ",\"hero_id\":" + std::to_string(heroId) +
           ",\"rank\":" + std::to_string(rank) + ",\"level\":" + std::to_string(level) + "}";
}

// Keeps a notification as "id,arg", so id 40 with 0 reads "40,0"; comparing the list checks count
// and order as well as values.
struct Heard : Observer {
    void OnNotify(int id, long arg) override { events.push_back(std::to_string(id) + "," + std::to_string(arg)); }
    std::vector<std::string> events;
};

class HeroStorageTest : public facadetest::FacadeLinkTest {
protected:
    // The base goes first, then the storage is taken afresh and the analytics journal emptied: the
    // tests compare whole lists, so cards or events left by an earlier test would fail them.
    void SetUp() override {
        FacadeLinkTest::SetUp();
        storage = &shelltest::freshHeroStorageLib();
        analytics::MobClickCpp::reset();
    }
    void TearDown() override { FacadeLinkTest::TearDown(); }
    // Fills the storage directly, without a message, from the text of a JSON array.
    void store(const std::string& cards) { storage->AddHeroes(netjson::parse(cards)); }
    // Walks the tree by proxy id until a negative one ends it. The ids come in the tree's walk
    // order, which the expected vectors rely on. The cast is unchecked, so the tree must hold
    // BagDB objects only.
    std::vector<int> storedIds() {
        std::vector<int> ids;
        qk::qkAVLTree* tree = storage->heroTree;
        for (int p = tree->getFirstProxyId(); p >= 0; p = tree->getNextProxyId(p))
            ids.push_back(static_cast<kelvo::BagDB*>(tree->getObjectByProxyId(p))->id);
        return ids;
    }
    kelvo::HeroStorageLib* storage = nullptr;
    // The replies return to the bag by its number; the bag's own screen stays out.
    navtest::StandIns<26> m_standIn;
};

TEST_F(HeroStorageTest, TheStorageAnswerFillsCountsReportsAndTellsTheWorldBoss) {
    stubs::setAnswer("FriendLib::GetFriendCount", 5LL);
    // Starting at 1 makes the count of 2 further down prove that this answer added exactly one.
    game()->setReceiveDataNum(1);
    Heard boss;
    kelvo::WorldBossMgr::GetInstance()->AddObserver(&boss);
    ServerConn c = open();
    facade->requestGetStorage();
    std::vector<ClientMessage> sent = written(c, 1);
    ASSERT_EQ(1u, sent.size());
    EXPECT_EQ("gamelogic.main.getHeroLib", sent[0].route);
    EXPECT_EQ(bytesOf("{}"), sent[0].body);
    answer(c, sent[0].id, "{\"heros\":[" + card(57, 7, 4, 12) + "," + card(58, 8, 1, 1) + "]}");
    kelvo::WorldBossMgr::GetInstance()->DelObserver(&boss);

    EXPECT_EQ((std::vector<int>{57, 58}), storedIds());
    // The reply holds no soul value, so 7040 is worked out on the client while the heroes are
    // added.
    EXPECT_FLOAT_EQ(7040.0f, storage->getHeroFromStorage("57")->soulNum) << "4 x 4 x 22 x 20";
    EXPECT_EQ(2, tablesIn());
    // The 2 is the number of cards in the reply, the 5 the friend count answered by the stub.
    EXPECT_EQ(std::vector<std::string>{"eventWithAttributesString collect card,2|friend,5 0"},
              analytics::MobClickCpp::journal());
    EXPECT_EQ(std::vector<std::string>{"40,0"}, boss.events);
}

TEST_F(HeroStorageTest, AStorageAnswerWithoutFriendLibraryReportsNoFriends) {
    ServerConn c = open();
    facade->requestGetStorage();
    std::vector<ClientMessage> sent = written(c, 1);
    ASSERT_EQ(1u, sent.size());
    // "heros" of the wrong kind adds nothing.
    answer(c, sent[0].id, R"({"heros":{"id":3}})");
    EXPECT_TRUE(storedIds().empty());
    // The report goes out even when no card was added; with no answer set for the friend count,
    // that reads 0 too.
    EXPECT_EQ(std::vector<std::string>{"eventWithAttributesString collect card,0|friend,0 0"},
              analytics::MobClickCpp::journal());
}

TEST_F(HeroStorageTest, PushedCardsAreAddedOrReplaceTheirNamesakes) {
    auto* onNewCard = new kelvo::NetOnNewCard();
    // Card 1 starts at rank 1 and level 1; the push brings it again at rank 2 and level 9, beside
    // the new card 2.
    store("[" + card(1, 7, 1, 1) + "]");
    ServerConn c = open();
    push(c, "onNewCard", "[" + card(1, 7, 2, 9) + "," + card(2, 8, 1, 1) + "]", "CGalleryMgr::OnGetCard 8");
    onNewCard->release();
    // Two ids, not three: the pushed card 1 took the place of the stored one, and the level of 9
    // shows that the new values won.
    EXPECT_EQ((std::vector<int>{1, 2}), storedIds());
    EXPECT_EQ(9, storage->getHeroFromStorage("1")->level);
    EXPECT_EQ(2, storage->getHeroFromStorage("1")->rank);
}

TEST_F(HeroStorageTest, SellAndResolveCases) {
    // The resolve reply names a material by id and number only. The picture has to come from this
    // table, which the check for mat_12.png at the end proves.
    kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
    kelvo::MaterialConfig twelve;
    twelve.id = 12;
    twelve.material_pic = "mat_12.png";
    materials.addMaterialTable("12", &twelve);
    qk::qkAVLTree& gained = *shelltest::game()->getcurMaterialArray();
    // Emptied once, before the loop, so the final count of 1 covers the whole table of cases: only
    // the "resolved" row may add a material.
    gained.clear();

    // One selection and its outcome, starting from cards 1 to 4. The ids in left follow the walk
    // order of storedIds(), and journal is compared whole with effects().
    struct Case {
        const char* name;
        bool resolve;
        const char* selection;
        const char* body;  // null: nothing is sent
        const char* reply;
        std::vector<int> left;
        std::vector<std::string> journal;
        double soul = 0;     // the resolve's soul afterwards
        int guideAfter = 1;  // the guide running afterwards (1 before)
    };
    // The two requests treat an error differently. A sale goes by success: "late" with success 1
    // shows the tip and still removes card 1. A resolve stops at the error: "no" with soul 5 shows
    // the tip, keeps the four cards and leaves the soul at 0.
    const Case cases[] = {
        {"empty sell", false, "[]", nullptr, "", {1, 2, 3, 4}, {}},
        {"three sold", false, "[3,1,2]", R"({"ids":[3,1,2]})", R"({"success":1})", {4}, {"at 26, 0, 0 back 17"}},
        // A repeated id removes its one card; card objects give their ids.
        {"repeated id",
         false,
         R"([{"id":2},{"id":2}])",
         R"({"ids":[2,2]})",
         R"({"success":1})",
         {1, 3, 4},
         {"at 26, 0, 0 back 17"}},
        {"refused sale",
         false,
         "[1]",
         R"({"ids":[1]})",
         R"({"error":"100% sold out","success":0})",
         {1, 2, 3, 4},
         {"Tip 100% sold out"}},
        {"error, then sold",
         false,
         "[1]",
         R"({"ids":[1]})",
         R"({"error":"late","success":1})",
         {2, 3, 4},
         {"Tip late", "at 26, 0, 0 back 17"}},
        {"empty resolve", true, "[]", nullptr, "", {1, 2, 3, 4}, {}},
        {"resolved",
         true,
         "[4,2]",
         R"({"ids":[4,2]})",
         R"({"soul":7040,"resource":[{"material_id":12,"num":3}]})",
         {1, 3},
         {"at 29, 0, 0 back 17"},
         7040,
         0},
        {"refused resolve", true, "[4]", R"({"ids":[4]})", R"({"error":"no","soul":5})", {1, 2, 3, 4}, {"Tip no"}},
        // No soul, or one of another kind, is no result: every card stays.
        {"resolve without soul", true, "[4]", R"({"ids":[4]})", R"({"resource":[]})", {1, 2, 3, 4}, {}},
        {"resolve with a text soul", true, "[4]", R"({"ids":[4]})", R"({"soul":"5"})", {1, 2, 3, 4}, {}},
    };
    ServerConn c = open();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The rows share one storage, one singleton and one connection, so cards, effects, soul
        // and guide are put back here; otherwise the 7040 and guide 0 of "resolved" would leak
        // into the rows after it.
        storage->heroTree->clear();
        store("[" + card(1, 7, 1, 1) + "," + card(2, 7, 1, 1) + "," + card(3, 7, 1, 1) + "," + card(4, 7, 1, 1) + "]");
        resetEffects();
        game()->setCurResolveSoul(0);
        game()->getGuideStepContent()->setGuideArea(1);
        const Json::Value selection = netjson::parse(k.selection);
        if (k.resolve)
            facade->requestResolveCard(selection);
        else
            facade->requestSellCard(selection);
        // An empty selection must leave the queue empty; there is then no message to answer, and
        // the row ends here.
        if (!k.body) {
            EXPECT_EQ(0, mgr->queuedCount(false));
            continue;
        }
        std::vector<ClientMessage> sent = written(c, 1);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(k.resolve ? "gamelogic.main.resolve" : "gamelogic.main.sell", sent[0].route);
        // The exact bytes show that ids keep the order of selection and that card objects shrink
        // to their ids: [{"id":2},{"id":2}] goes out as [2,2].
        EXPECT_EQ(bytesOf(k.body), sent[0].body);
        answer(c, sent[0].id, k.reply);
        EXPECT_EQ(k.left, storedIds());
        EXPECT_EQ(k.journal, effects());
        EXPECT_EQ(k.soul, game()->getCurResolveSoul());
        EXPECT_EQ(k.guideAfter, game()->getGuideStepContent()->getGuideArea());
    }
    ASSERT_EQ(1, gained.count());
    auto* row = static_cast<kelvo::MaterialConfig*>(gained.searchObject("12"));
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(3, row->num);
    EXPECT_EQ("mat_12.png", row->material_pic);
}

// A second tap or box OK before the reply sends nothing; the reply, refused
// or not, lets the next selection go.
TEST_F(HeroStorageTest, OneSellOrResolveAwaitedAtATime) {
    ServerConn c = open();
    // Both kinds run over the same connection, so the sell pass must end with its reply taken
    // before the resolve pass begins.
    for (bool resolve : {false, true}) {
        SCOPED_TRACE(resolve ? "resolve" : "sell");
        storage->heroTree->clear();
        store("[" + card(1, 7, 1, 1) + "," + card(2, 7, 1, 1) + "," + card(3, 7, 1, 1) + "]");
        resetEffects();
        auto request = [&](const char* ids) {
            if (resolve)
                facade->requestResolveCard(netjson::parse(ids));
            else
                facade->requestSellCard(netjson::parse(ids));
        };
        // Two requests with no reply between them: the first is awaited, so [2] must vanish.
        request("[1]");
        request("[2]");
        std::vector<ClientMessage> sent = written(c, 1);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(bytesOf(R"({"ids":[1]})"), sent[0].body);
        answer(c, sent[0].id, R"({"error":"busy"})");
        EXPECT_EQ(0, mgr->queuedCount(false)) << "the second selection was dropped, not queued";
        // A third id instead of 2 again, so that a late sending of the dropped selection could not
        // pass for this one.
        request("[3]");
        sent = written(c, 1);
        ASSERT_EQ(1u, sent.size());
        EXPECT_EQ(bytesOf(R"({"ids":[3]})"), sent[0].body) << "the refusal ended the wait";
        answer(c, sent[0].id, R"({"error":"busy"})");
    }
}

}  // namespace
