// The login reset and the role data: what they clear, keep and hand on.
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "base/qkAvlTree.h"
#include "base/qkDateTime.h"
#include "base/qkIntent.h"
#include "engine/base/AutoreleasePool.h"
#include "fight/model/FightMgr.h"
#include "net/data/IntegerObject.h"
#include "shop/GalleryMgr.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "world/DungeonInfoMgr.h"
#include "world/GuideStepLayer.h"
#include "support/TestSupport.h"

namespace {

using kelvo::GameSingleton;
using Lines = std::vector<std::string>;

// Gives a test a new singleton on scene 17 with an empty journal, and a clock that stands still so
// that times can be compared exactly.
class RoleTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The text file has to be in place before the string manager is released, because the next
        // use loads it anew. The journal is reset last, which drops the calls made by the setup
        // itself.
        shelltest::putFile(folders.resources(), kelvo::CStringMgr::kFileName,
                           "texts\nSTR_BUY_GET_LUMOSTAR=Lumo stars %d\n");
        kelvo::CStringMgr::Release();
        GameSingleton::purgeGameSingleton();
        navtest::start({17});
        stubs::resetJournal();
    }
    void TearDown() override {
        // The singleton goes first and the pool is drained last, so objects that the purge leaves
        // in the pool are released as well.
        GameSingleton::purgeGameSingleton();
        kelvo::CStringMgr::Release();
        engine::AutoreleasePool::current().drain();
    }
    static GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
    tiptest::TipStage m_tips{tiptest::kWithScene};
    static Json::Value parse(const std::string& text) {
        Json::Value value;
        // A broken text fails the test but parsing still returns a value, since a fatal assertion
        // cannot be used in a function that returns one.
        EXPECT_TRUE(Json::Reader().parse(text, value)) << text;
        return value;
    }
    // Lists the gates in the tree's order. The cast holds because the tree stores nothing but
    // IntegerObject.
    static std::vector<int> freeGates() {
        std::vector<int> out;
        qk::qkAVLTree* tree = game()->getFreeGate();
        for (int id = tree->getFirstProxyId(); id != -1; id = tree->getNextProxyId(id))
            out.push_back(static_cast<kelvo::IntegerObject*>(tree->getObjectByProxyId(id))->getValue());
        return out;
    }

    // Members outlive TearDown, so the purge there still finds the journal, the folders and the
    // clock in place.
    stubs::ScopedJournal journal;
    testsupport::ScopedFileFolders folders;
    testsupport::ScopedManualClock clock{1800000000};
};

// What a login leaves of the account before the new role: everything per
// account goes; a reconnect keeps the account-wide managers and assessments.
TEST_F(RoleTest, ResetForAFirstLoginAndAReconnect) {
    struct Case {
        const char* name;
        bool reconnect;
        int scene;
        Lines calls;
        // The value left for assessment 7, which is saved as 3 before the reset; 0 means it is
        // gone.
        int assessKept;
        int guideAfter;  // guide 4 runs before
    };
    // Mail and the customize challenge are reset both times. The shops, gallery, lottery,
    // activities and sign-in are reset on a first login alone, as are the assessments and the
    // running guide.
    const Case cases[] = {
        {"first login on the server list",
         false,
         37,
         {"CEMoneyShopMgr::Reset", "CGalleryMgr::Reset", "CLotteryMgr::Reset", "CMailMgr::Reset",
          "CustomizeChallengeMgr::reset", "CActivityMgr::reset", "SignMgr::reset"},
         0,
         0},
        {"reconnect on the world map", true, 17, {"CMailMgr::Reset", "CustomizeChallengeMgr::reset"}, 3, 4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        GameSingleton::purgeGameSingleton();
        navtest::start({c.scene});
        // Reset reads this flag to choose between the two ways, so it has to be set before the
        // call.
        game()->setReconnect(c.reconnect);
        // From here on each store gets an entry or a value unlike its reset one, so the zeros and
        // nulls checked later prove a clearing and not a store that was empty from the start.
        game()->saveAssess(7, 3);
        game()->setDifferentGate(5);
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = 1;
        game()->getHeroStorageLib()->setHeroInStorage("1", card);
        game()->getSkillTree()->getSkillCost()->setObject("1_1", kelvo::skillCostConfig::create());
        game()->getCardMaterial()->addMaterialInTree(12, kelvo::MaterialConfig::create());
        game()->getcurMaterialArray()->setObject(1, kelvo::MaterialConfig::create());
        qk::qkIntent::shareIntent()->addObject("left over", kelvo::IntegerObject::create(1));
        kelvo::CFightMgr::GetInstance()->SetFightMode(2);
        kelvo::DungeonInfoMgr::GetInstance()->s2c_total(parse(R"([{"role_id":3,"score":9}])"));
        game()->getGuideStepContent()->setGuideArea(4);
        // The filling above may have made calls of its own; from here the journal holds those of
        // Reset.
        stubs::resetJournal();

        game()->Reset();

        Lines calls;  // the fight manager's own neighbours aside
        // A find from the end limited to position 0 matches only at the start of the line, so it
        // works as a test for the prefix.
        for (const std::string& line : stubs::journal())
            if (line.rfind("CFightMgr::", 0) != 0) calls.push_back(line);
        EXPECT_EQ(c.calls, calls);
        EXPECT_EQ(0, game()->getHeroStorageLib()->count());
        EXPECT_EQ(0, game()->getSkillTree()->getSkillCost()->count());
        EXPECT_EQ(0, game()->getCardMaterial()->getMaterialCounts()->count());
        EXPECT_EQ(0, game()->getcurMaterialArray()->count());
        EXPECT_EQ(nullptr, qk::qkIntent::shareIntent()->getObject("left over"));
        // Mode 2 was set before, so 1 shows that the fight manager's reset ran, although its
        // journal lines are left out above.
        EXPECT_EQ(1, kelvo::CFightMgr::GetInstance()->GetFightMode()) << "the fight manager's own reset";
        EXPECT_EQ(0, game()->getDifferentGate());
        EXPECT_EQ(c.assessKept, game()->findAssess(7));
        EXPECT_EQ(c.guideAfter, game()->getGuideStepContent()->getGuideArea());
        EXPECT_TRUE(kelvo::DungeonInfoMgr::GetInstance()->getFriendRank().empty()) << "the friends' scores go";
    }
}

TEST_F(RoleTest, EveryKeyOfAFullRole) {
    // The flag starts as false, so the true checked below has to come from the role's "first"
    // text. "2:0:1" turns it on, while "1:9" in the next test turns it off, although both hold a
    // 1.
    game()->SetPaidStatus(false);
    // The manual clock stands still, so this tick is also the one the role data is taken at.
    const uint64_t tick = qk::qkDateTime::getTickCount();
    testsupport::LogRecorder log;
    game()->OnReceiveRoleData(parse(R"({"gold": 1200, "soul": 35, "gems": 88, "energy": 41, "level": 12,
        "support_count": 3, "exp": 1234.5, "max_hero": 60, "gender": 1, "win_num": 9, "cur_count_win_num": 2,
        "last_endless": "5,x,7,,9", "energyRecoverSpeed": 1.5, "shop_cost": 300, "guide": "0:1", "star": 4,
        "is_shop": true, "lottery_point": 70, "vip": 2, "max_endless_num": 5, "endless_num": 2, "first": "2:0:1"})"),
                              true);
    EXPECT_DOUBLE_EQ(1200.0, game()->getCoin());
    EXPECT_DOUBLE_EQ(35.0, game()->getCuteSoleNum());
    EXPECT_EQ(88, game()->getGems());
    EXPECT_EQ(41, game()->getEnergyNum());
    EXPECT_EQ(12, game()->getUserLevel());
    EXPECT_EQ(3, game()->GetSupportCount());
    EXPECT_DOUBLE_EQ(1234.5, game()->getUserExp());
    EXPECT_EQ(60, game()->getMaxBagNum());
    EXPECT_EQ(1, game()->getPlayerSex());
    // Of "5,x,7,,9" the x and the empty piece are dropped without ending the list, so 9 is still
    // read.
    EXPECT_EQ((std::vector<int>{5, 7, 9}), freeGates()) << "pieces that are no integer are skipped";
    // The speed is in seconds and the tick in milliseconds: 1.5 becomes 1500.
    EXPECT_EQ(tick + 1500, game()->getEnergyCdTime());
    EXPECT_TRUE(game()->IsPaid());
    // The true after the shop cost is the isLogin argument. The surplus is the most endless runs
    // less those used, 5 - 2 = 3. The lottery's flag is asked because the stars rise from 0 to 4
    // with is_shop set.
    EXPECT_EQ((Lines{"CombatReportMgr::setSelfVictory 9, 2", "CEMoneyShopMgr::SetShopCost 300, true",
                     "CLotteryMgr::GetLumoStarPopLaterFlag", "CGalleryMgr::SetPlayerLumoStar 4",
                     "CLotteryMgr::SetPoint 70", "CVipMgr::SetVipInfo 2", "CustomizeChallengeMgr::setSurplus 3"}),
              stubs::journal());
    // "0:1" makes guide 2 the single pending one.
    EXPECT_EQ(1, game()->getGuideStepContent()->getTreeGuide()->count());
    EXPECT_TRUE(game()->getGuideStepContent()->hasSearchItem(2));
    // The gain's text stands as it is.
    EXPECT_EQ((Lines{"Tip GetLumoStar: Lumo stars %d | 4"}), tiptest::shown());
    EXPECT_TRUE(log.contains("Analytics_OnUserInfoChange [12]"));
}

// Absent keys read as 0, wrong kinds as their defaults; the update push
// (isLogin false) tells the shop so.
TEST_F(RoleTest, MissingKeysAndWrongKinds) {
    struct Case {
        const char* name;
        const char* role;
        std::vector<int> gates;
        bool paid;  // from true before
        Lines calls;
    };
    // Numbers given as text count as a wrong kind: shop_cost "9" gives 0, not 9. From
    // "1,99999999999,-2,3.5" just 1 and -2 remain, as the second piece does not fit an int and the
    // last is no integer. The surplus 2147483647 - (-5) would pass the int range, so it is held at
    // 2147483647. The paid flag changes only when "first" yields an integer.
    const Case cases[] = {
        {"an empty role",
         "{}",
         {},
         true,
         {"CombatReportMgr::setSelfVictory 0, 0", "CEMoneyShopMgr::SetShopCost 0, false",
          "CGalleryMgr::SetPlayerLumoStar 0", "CLotteryMgr::SetPoint 0", "CVipMgr::SetVipInfo 0",
          "CustomizeChallengeMgr::setSurplus 0"}},
        {"wrong kinds",
         R"({"gold": "lots", "level": {}, "win_num": [3], "last_endless": {"a": 1}, "shop_cost": "9",
             "star": "4", "is_shop": "yes", "first": [3], "guide": {}})",
         {},
         true,
         {"CombatReportMgr::setSelfVictory 0, 0", "CEMoneyShopMgr::SetShopCost 0, false",
          "CGalleryMgr::SetPlayerLumoStar 0", "CLotteryMgr::SetPoint 0", "CVipMgr::SetVipInfo 0",
          "CustomizeChallengeMgr::setSurplus 0"}},
        {"integers past int and a first of 1",
         R"({"last_endless": "1,99999999999,-2,3.5", "first": "1:9", "max_endless_num": 2147483647,
             "endless_num": -5})",
         {1, -2},
         false,
         {"CombatReportMgr::setSelfVictory 0, 0", "CEMoneyShopMgr::SetShopCost 0, false",
          "CGalleryMgr::SetPlayerLumoStar 0", "CLotteryMgr::SetPoint 0", "CVipMgr::SetVipInfo 0",
          "CustomizeChallengeMgr::setSurplus 2147483647"}},
        {"a first without integers keeps the flag", R"({"first": "x:y"})", {}, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The old gate 77, the paid flag and the 5 coins are there to be overwritten: a role
        // without these keys still has to empty the gates and zero the coins, but must leave the
        // flag alone.
        game()->getFreeGate()->setObject(0, kelvo::IntegerObject::create(77));
        game()->SetPaidStatus(true);
        game()->setCoin(5);
        stubs::resetJournal();
        game()->OnReceiveRoleData(parse(c.role), false);
        EXPECT_DOUBLE_EQ(0.0, game()->getCoin());
        EXPECT_EQ(0, game()->getUserLevel());
        EXPECT_EQ(c.gates, freeGates());
        EXPECT_EQ(c.paid, game()->IsPaid());
        // An empty list here means that the calls are not compared, not that none are expected.
        if (!c.calls.empty()) {
            EXPECT_EQ(c.calls, stubs::journal());
        }
    }
}

TEST_F(RoleTest, AnEnergyWaitOutOfRangeCountsAsNone) {
    // The clock does not move, so a wait taken as none leaves the energy time at exactly this
    // tick. Both a negative wait and one too large to hold as milliseconds end that way.
    const uint64_t tick = qk::qkDateTime::getTickCount();
    for (const char* role : {R"({"energyRecoverSpeed": -5})", R"({"energyRecoverSpeed": 1e300})"}) {
        SCOPED_TRACE(role);
        // A recorder for each role keeps the count of one line per role; a shared one would have 2
        // after the second.
        testsupport::LogRecorder log;
        game()->OnReceiveRoleData(parse(role), false);
        EXPECT_EQ(tick, game()->getEnergyCdTime());
        EXPECT_EQ(1, shelltest::countLines(log, "energyRecoverSpeed out of range"));
    }
}

TEST_F(RoleTest, LumoStarGainsShownNowLaterOrNotAtAll) {
    struct Case {
        const char* name;
        int before;
        const char* role;
        long long popLater;
        int after;
        Lines shown;
    };
    // The gain is the new count less the old, 5 - 2 = 3, and is shown only when it is above 0 and
    // is_shop is set; the integer 1 counts as set. With the lottery's flag up, the 3 goes to the
    // lottery for later and no tip appears. A fall from 5 to 1 shows nothing.
    const Case cases[] = {
        {"shop gain shown", 2, R"({"star": 5, "is_shop": true})", 0, 5, {"Tip GetLumoStar: Lumo stars %d | 3"}},
        {"shop gain for the lottery", 2, R"({"star": 5, "is_shop": 1})", 1, 5, {"CLotteryMgr::SetLumoStarPopLater 3"}},
        {"no shop", 2, R"({"star": 5})", 0, 5, {}},
        {"no gain", 5, R"({"star": 5, "is_shop": true})", 0, 5, {}},
        {"a loss", 5, R"({"star": 1, "is_shop": true})", 0, 1, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stubs::resetJournal();
        tiptest::clear();
        // This is the count before the role arrives. The role data has to replace it, which the
        // last check reads back.
        stubs::setAnswer("CGalleryMgr::GetPlayerLumoStar", static_cast<long long>(c.before));
        stubs::setAnswer("CLotteryMgr::GetLumoStarPopLaterFlag", c.popLater);
        game()->OnReceiveRoleData(parse(c.role), false);
        // Tips and the lottery's postponed gains go into one list, so a case fails if the gain
        // takes the wrong way or both. The other calls that a role causes are left out.
        Lines shown = tiptest::shown();
        for (const std::string& line : stubs::journal())
            if (line.rfind("CLotteryMgr::SetLumoStarPopLater", 0) == 0) shown.push_back(line);
        EXPECT_EQ(c.shown, shown);
        // The count is stored whether or not a gain was shown, also after a loss.
        EXPECT_EQ(c.after, kelvo::CGalleryMgr::GetInstance()->GetPlayerLumoStar()) << "the new count kept";
    }
}

}  // namespace
