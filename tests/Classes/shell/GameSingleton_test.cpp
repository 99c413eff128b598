/*
 * Exercises the state the game singleton keeps for a player: starting values, pass assessments,
 * the server clock, key names, currency, bag limit, gate data and the detail hero. The first
 * game() call after a purge makes the instance, so whatever it takes in at creation must be set
 * before that call. Data held by other libraries comes from the shelltest helpers, which the
 * singleton then looks up itself. The stub journal supplies answers for stubbed calls and counts
 * them, which is how redraws are measured.
 */
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "base/qkAvlTree.h"
#include "base/qkLogger.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/UserDefault.h"
#include "shell/GameSingleton.h"
#include "shell/KeyBox.h"
#include "shell/ui/PlayerInfo.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/HeroLib.h"
#include "net/data/SceneData.h"
#include "net/data/SupportBag.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "Classes/shell/SingletonHolders.h"

namespace {

using kelvo::GameSingleton;

// Every test starts on a singleton made in its own folders and clock.
class GameSingletonTest : public ::testing::Test {
protected:
    void SetUp() override { GameSingleton::purgeGameSingleton(); }
    // The pool is drained after the purge, so objects the singleton let go of are freed here and
    // not in the next test. The folders and the clock are members and outlive both steps.
    void TearDown() override {
        GameSingleton::purgeGameSingleton();
        engine::AutoreleasePool::current().drain();
    }
    static GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
    // The reader's success is not checked, so the texts passed in must be well-formed JSON.
    static Json::Value parse(const std::string& text) {
        Json::Value value;
        Json::Reader().parse(text, value);
        return value;
    }

    testsupport::ScopedFileFolders folders;
    testsupport::ScopedManualClock clock{1800000000};
};

TEST_F(GameSingletonTest, InitialValues) {
    // Moves the clock before the instance exists: 1800000000 s is 1800000000000 ms, and 250 ms
    // more gives the entry time expected below.
    clock->advanceMillis(250);
    GameSingleton* g = game();
    EXPECT_EQ(2222, g->getPort());
    EXPECT_FALSE(g->getHost().empty());
    EXPECT_EQ(g->getHost(), g->getGateHost()) << "the gate starts on the game server";
    EXPECT_EQ(2222, g->getGatePort());
    EXPECT_TRUE(g->canOfferGuide13());
    EXPECT_EQ(1800000000250ULL, g->getEntryGameTime()) << "the tick count at creation";
    EXPECT_TRUE(g->getInMainMap());
    EXPECT_TRUE(g->GetUserAgreementStatus());
    EXPECT_EQ(0, g->GetUserId());
    EXPECT_EQ(0, g->GetConnectStatus());
    EXPECT_EQ(0, g->getCurPassId());
    EXPECT_EQ(0, g->getUserLevel());
    EXPECT_DOUBLE_EQ(0.0, g->getCoin());
    EXPECT_FALSE(g->getIsInNewMap());
    EXPECT_FALSE(g->canShowAssess());
    EXPECT_FALSE(g->isReconnect());
    EXPECT_FALSE(g->IsPaid());
    EXPECT_EQ(nullptr, g->getWhiteStarNode());
    EXPECT_EQ(nullptr, g->getResetPwdLayer());
    EXPECT_STREQ("", g->GetServerId());
    EXPECT_TRUE(g->getPassGiftJson().isNull());
    EXPECT_FLOAT_EQ(0.0f, g->getHeroInfoWhiteStarPos().x);
    for (int n = 0; n < 7; ++n) EXPECT_FALSE(g->isQuestionnaire(n)) << n;
}

TEST_F(GameSingletonTest, PurgeMakesAFreshInstanceOnNextUse) {
    // Asking whether the instance exists must not create it, or this first check would already
    // fail.
    EXPECT_FALSE(GameSingleton::IsInitialized());
    game()->setUserLevel(12);
    // Changes a plain value and a stored assessment, so the purge is seen to drop both kinds of
    // state.
    game()->saveAssess(204, 3);
    EXPECT_TRUE(GameSingleton::IsInitialized());
    GameSingleton::purgeGameSingleton();
    EXPECT_FALSE(GameSingleton::IsInitialized());
    EXPECT_EQ(0, game()->getUserLevel());
    EXPECT_EQ(0, game()->findAssess(204));
    GameSingleton::purgeGameSingleton();
    GameSingleton::purgeGameSingleton();  // twice is harmless
    EXPECT_FALSE(GameSingleton::IsInitialized());
}

TEST_F(GameSingletonTest, BuildNumberFromTheRevisionFile) {
    struct Case {
        const char* text;  // null: no file
        int build;
    };
    // The number is read from the start of the text up to the first character that does not fit:
    // "77 beta" gives 77, "beta 77" gives 0. A missing file gives 1000, but an empty one gives 0.
    // Values past the int range give 0 and are not cut to the largest int: 2147483647 is kept,
    // 2147483648 is not.
    const Case cases[] = {
        {nullptr, 1000}, {"4521", 4521}, {"4521\n", 4521},           {"77 beta", 77},   {"beta 77", 0},
        {"", 0},         {"-3", -3},     {"2147483647", 2147483647}, {"2147483648", 0}, {"99999999999999999999", 0},
    };
    for (const Case& c : cases) {
        GameSingleton::purgeGameSingleton();
        // Each case has folders of its own, so the case without a file cannot find one left by
        // another case. The purge above keeps a number read earlier from being reused.
        testsupport::ScopedFileFolders own;
        if (c.text) shelltest::putFile(own.resources(), "gen/Rev.gen", c.text);
        EXPECT_EQ(c.build, game()->GetBuildVer()) << (c.text ? c.text : "no file");
    }
}

TEST_F(GameSingletonTest, SupportFromLevelTenAndTheMapKindFromThePassId) {
    game()->setUserLevel(9);
    EXPECT_FALSE(game()->IsSupportEnabled());
    game()->setUserLevel(10);
    EXPECT_TRUE(game()->IsSupportEnabled());
    // Pairs of pass id and expected flag. The new map starts at exactly 10000, and -20000 shows
    // that the sign counts.
    for (const auto& c : {std::make_pair(0, false), std::make_pair(9999, false), std::make_pair(10000, true),
                          std::make_pair(12, false), std::make_pair(-20000, false)}) {
        // Starts from the opposite value, so setMapType has to write the flag both ways; a call
        // that only switched it on would fail for pass 12.
        game()->setIsInNewMap(!c.second);
        game()->setMapType(c.first);
        EXPECT_EQ(c.second, game()->getIsInNewMap()) << c.first;
    }
}

TEST_F(GameSingletonTest, AssessmentsKeepTheBest) {
    EXPECT_EQ(0, game()->findAssess(204)) << "an absent pass gives 0";
    game()->saveAssess(204, 3);
    game()->saveAssess(204, 2);
    EXPECT_EQ(3, game()->findAssess(204)) << "a lower value does not replace";
    // An absent pass counts as 0, so -1 is no improvement and leaves it there.
    game()->saveAssess(205, -1);
    EXPECT_EQ(0, game()->findAssess(205));
    // The server's list: only exact "pass:value" texts count.
    game()->handlerAssessMsg(parse(R"(["204:1", "206:2", "206:1", "207:3:1", "208:x", ":2", "209:",
        7, null, "210:2147483648", "211: 2", "212:3"])"));
    // "204:1" loses to the 3 saved earlier and "206:1" to the 2 just before it, so the server's
    // list keeps the best value just as saveAssess does.
    EXPECT_EQ(3, game()->findAssess(204));
    EXPECT_EQ(2, game()->findAssess(206));
    // A third part, a value that is no number and an empty value each void the whole text; nothing
    // is taken from the part that could be read.
    EXPECT_EQ(0, game()->findAssess(207));
    EXPECT_EQ(0, game()->findAssess(208));
    EXPECT_EQ(0, game()->findAssess(209));
    EXPECT_EQ(0, game()->findAssess(210)) << "out of range";
    EXPECT_EQ(2, game()->findAssess(211)) << "the number may have leading blanks";
    EXPECT_EQ(3, game()->findAssess(212));
    game()->handlerAssessMsg(parse(R"({"204": "204:3"})"));
    // The same text would count inside an array; as a bare string it is passed over.
    game()->handlerAssessMsg(parse("\"213:3\""));
    EXPECT_EQ(0, game()->findAssess(213)) << "not an array";
}

TEST_F(GameSingletonTest, BackMainMapClearsTheAreaFlagForLeavingKinds) {
    // The range runs from below zero to one past 40, the highest leaving kind, so the kinds in
    // between are shown to keep the flag.
    for (int kind = -1; kind <= 41; ++kind) {
        // Set again for each kind, because a leaving kind has cleared it.
        game()->setGameBackToArea(true);
        game()->backMainMap(kind);
        const bool leaves = kind == 4 || kind == 7 || kind == 8 || kind == 15 || kind == 21 || kind == 40;
        EXPECT_EQ(!leaves, game()->getGameBackToArea()) << kind;
    }
}

TEST_F(GameSingletonTest, QuestionnaireFlagsAreBounded) {
    testsupport::LogRecorder log;
    // 0 and 6 are the ends of the valid range, 7 and -1 its nearest neighbours. A number outside
    // changes no flag, writes a log line and reads back as false.
    game()->setServerQuestionnaire(0, true);
    game()->setServerQuestionnaire(6, true);
    game()->setServerQuestionnaire(7, true);
    game()->setServerQuestionnaire(-1, true);
    EXPECT_TRUE(game()->isQuestionnaire(0));
    EXPECT_TRUE(game()->isQuestionnaire(6));
    EXPECT_FALSE(game()->isQuestionnaire(5));
    EXPECT_FALSE(game()->isQuestionnaire(7));
    EXPECT_FALSE(game()->isQuestionnaire(-1));
    EXPECT_TRUE(log.contains("questionnaire 7 out of range"));
    EXPECT_TRUE(log.contains("questionnaire -1 out of range"));
    game()->setServerQuestionnaire(0, false);
    EXPECT_FALSE(game()->isQuestionnaire(0));
}

TEST_F(GameSingletonTest, TheServerClockRunsOnTheMonotonicClock) {
    // This call makes the instance. Until a sync the time counts up from zero, so 40 ms later it
    // reads 40.
    EXPECT_DOUBLE_EQ(0.0, game()->GetCurrentServerTimeMs()) << "no sync yet";
    clock->advanceMillis(40);
    EXPECT_DOUBLE_EQ(40.0, game()->GetCurrentServerTimeMs());
    // From here the time is the synced value plus what the monotonic clock has run since.
    game()->SetServerTimeMsSync(1.7e12);
    EXPECT_EQ(1800000000, game()->getServerSyncLocalTime().tv_sec) << "the local time of the sync";
    EXPECT_DOUBLE_EQ(1.7e12, game()->GetCurrentServerTimeMs());
    // 2500 microseconds are 2.5 ms. A double still holds that half exactly at 1.7e12, where its
    // steps are far below a thousandth of a millisecond.
    clock->advanceMicros(2500);
    EXPECT_DOUBLE_EQ(1.7e12 + 2.5, game()->GetCurrentServerTimeMs()) << "a double, not whole milliseconds";
    // Setting the device's clock back or forward moves nothing.
    clock->setWall(1600000000);
    EXPECT_DOUBLE_EQ(1.7e12 + 2.5, game()->GetCurrentServerTimeMs());
    clock->setWall(1900000000);
    // Only this second counts: 2.5 + 1000 = 1002.5 ms since the sync. The two jumps of the wall
    // clock add nothing.
    clock->advanceSeconds(1.0);
    EXPECT_DOUBLE_EQ(1.7e12 + 1002.5, game()->GetCurrentServerTimeMs());
    game()->SetServerTimeMsSync(5000.0);
    EXPECT_DOUBLE_EQ(5000.0, game()->GetCurrentServerTimeMs()) << "a new sync replaces the old";
}

TEST_F(GameSingletonTest, KeyNamesFollowTheUserName) {
    // The "%s" in the name shows that names are joined as plain text: used as a format, it would
    // be replaced or read an argument that is not there. The name is stored first because
    // convertUserKey builds the keys from it.
    engine::UserDefault::shared().setStringForKey("userName", "ann%s");
    testsupport::LogRecorder log;
    game()->convertUserKey();
    const kelvo::keyBox* box = game()->getKeyBox();
    ASSERT_NE(nullptr, box);
    const std::vector<std::string> names = {box->key1, box->key2, box->key3, box->keyMaterialSort, box->key4, box->key5,
                                            box->key6, box->key7, box->key8};
    EXPECT_EQ((std::vector<std::string>{"ann%skey1", "ann%skey2", "ann%skey3", "ann%skeyMaterialSort", "ann%skey4",
                                        "ann%skey5", "ann%skey6", "ann%skey7", "ann%skey8"}),
              names);
    // Each key name is also logged once, again with its "%s" untouched.
    for (const std::string& name : names) EXPECT_EQ(1, shelltest::countLines(log, "\n go to " + name + "\n")) << name;
    std::string out;
    // The same joining for any key: the user name comes first, with nothing between.
    game()->spellUserString("guideStepData", out);
    EXPECT_EQ("ann%sguideStepData", out);
    // The fixture's TearDown leaves UserDefault alone, so the test drops the stored user name
    // itself.
    engine::UserDefault::destroyInstance();
}

TEST_F(GameSingletonTest, LogLinesGoThroughTheGameLoggerCut) {
    testsupport::LogRecorder log;
    game()->Log("gold == %1.0lf", 1234.0);
    // Of 3,000 characters 1,023 are left. The two counts at the end fix the length from both
    // sides: a run of 1,023 is found, one of 1,024 is not.
    game()->Log("%s", std::string(3000, 'x').c_str());
    qk::qkLogger::log("engine %d", 7);
    EXPECT_EQ(1, shelltest::countLines(log, "gold == 1234"));
    EXPECT_EQ(1, shelltest::countLines(log, "engine 7"));
    EXPECT_EQ(1, shelltest::countLines(log, std::string(1023, 'x')));
    EXPECT_EQ(0, shelltest::countLines(log, std::string(1024, 'x'))) << "cut at 1,023 characters";
}

TEST_F(GameSingletonTest, ResourcesGainedAndSpent) {
    stubs::ScopedJournal journal;
    kelvo::CardMaterial& materials = shelltest::freshCardMaterial();
    // The singleton's bar on a running scene: each redraw rebuilds it,
    // reading the VIP flag once.
    kelvo::PlayerInfo* bar = game()->getPlayerInfo();
    ASSERT_NE(nullptr, bar);
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(engine::Scene::create());
    director->step(0);
    // A node has one parent at a time, so the bar leaves any old one before it joins the running
    // scene.
    bar->removeFromParent();
    director->getRunningScene()->addChild(bar);
    // Forgets the calls made while the bar was built and attached, so the tally starts at zero.
    stubs::resetJournal();
    const auto redraws = [] { return stubs::tallyOf("CVipMgr::GetVipStatus"); };
    // Items are split at ";" and their numbers at ":", as type, id and amount. Type 1 adds 500
    // gold, type 4 adds two of material 1203.
    game()->OnGetResource("1:0:500;4:1203:2");
    EXPECT_DOUBLE_EQ(500.0, game()->getCoin());
    const kelvo::MaterialConfig* row = materials.getMaterialFromTree("1203");
    ASSERT_NE(nullptr, row);
    EXPECT_EQ(2, row->num);
    EXPECT_EQ(2, redraws()) << "the gold item and once at the end";
    game()->OnGetResource("1:300");
    EXPECT_DOUBLE_EQ(800.0, game()->getCoin()) << "two numbers: type and amount";
    // Neither call redraws, for different reasons: the first asks for an update but its type is
    // not gold, the second adds 5 gold without asking. The tally stays at the 4 left by the two
    // texts, two redraws each.
    game()->OnGetResource(7, 1, 99, true);
    game()->OnGetResource(1, 0, 5, false);
    EXPECT_DOUBLE_EQ(805.0, game()->getCoin());
    EXPECT_EQ(4, redraws()) << "no redraw for other types or without update";
    // Empty items and one that is no number change no amount, but the redraw at the end of a text
    // still happens.
    game()->OnGetResource(";;x;");
    EXPECT_DOUBLE_EQ(805.0, game()->getCoin());

    game()->setGems(20);
    // Type 1 is paid in gold, 805 - 105 = 700, and type 2 in gems, 20 - 5 = 15. Type 3 takes from
    // neither.
    game()->OnCostCurrency(1, 105);
    game()->OnCostCurrency(2, 5);
    game()->OnCostCurrency(3, 9);
    EXPECT_DOUBLE_EQ(700.0, game()->getCoin());
    EXPECT_EQ(15, game()->getGems());
    // 4 from before, 1 for the text without usable items and 3 for the costs, the one of type 3
    // included.
    EXPECT_EQ(8, redraws()) << "a cost always redraws";
    bar->removeFromParent();
    director->purge();
}

TEST_F(GameSingletonTest, TheBagIsFullOnlyPastTheCapacity) {
    stubs::ScopedJournal journal;
    EXPECT_FALSE(game()->bagIsFull()) << "an empty storage";
    kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
    game()->setMaxBagNum(2);
    for (int id = 1; id <= 3; ++id) {
        kelvo::BagDB* card = kelvo::BagDB::create();
        card->id = id;
        storage.setHeroInStorage(std::to_string(id).c_str(), card);
        // With a capacity of 2, two heroes still fit the limit; the third is the first to make the
        // bag full.
        EXPECT_EQ(id > 2, game()->bagIsFull()) << id << " heroes";
    }
}

TEST_F(GameSingletonTest, GateValuesFromTheSceneDataElseThePassGifts) {
    stubs::ScopedJournal journal;
    // Pass 7 appears twice here and once more in the scene data below, with different values each
    // time, so an answer tells where it came from. The entry that is no object must be stepped
    // over without hiding pass 8 behind it.
    game()->setPassGiftJson(parse(R"([{"pass_id": 9, "assess": "gift", "energy_cost": 3, "pass_type": 2},
        {"pass_id": 7, "assess": "first", "energy_cost": 4, "pass_type": 5},
        {"pass_id": 7, "assess": "second", "energy_cost": 6, "pass_type": 6},
        "junk", {"pass_id": 8, "assess": 12}])"));
    kelvo::SceneData& scene = shelltest::freshSceneData();
    kelvo::passIdConfig* pass = kelvo::passIdConfig::create();
    pass->assess = "8|12";
    pass->energy_cost = 5;
    pass->pass_type = 1;
    // The tree is keyed by the pass id as text, so the number 7 is found under "7".
    scene.getPassIdTree()->setObject("7", pass);
    EXPECT_STREQ("8|12", game()->getGateAssess(7));
    EXPECT_EQ(5, game()->GetGateCost(7));
    EXPECT_EQ(1, game()->getGateState(7));
    EXPECT_STREQ("gift", game()->getGateAssess(9));
    EXPECT_EQ(3, game()->GetGateCost(9));
    EXPECT_EQ(2, game()->getGateState(9));
    EXPECT_STREQ("", game()->getGateAssess(8)) << "an assessment that is no text";
    EXPECT_STREQ("", game()->getGateAssess(10));
    EXPECT_EQ(0, game()->GetGateCost(10));
    EXPECT_EQ(0, game()->getGateState(10));
    // With the tree empty the same three questions go to the gifts, so the source is chosen at
    // each call and not remembered from the answers above.
    scene.getPassIdTree()->clear();
    EXPECT_STREQ("first", game()->getGateAssess(7)) << "the first gift entry of the pass";
    EXPECT_EQ(4, game()->GetGateCost(7));
    EXPECT_EQ(5, game()->getGateState(7));
}

TEST_F(GameSingletonTest, TheDetailHeroComesFromItsSource) {
    stubs::ScopedJournal journal;
    game()->SetDetailId(12, 0);
    EXPECT_EQ(nullptr, game()->GetHeroDetail()) << "an empty storage";
    kelvo::HeroStorageLib& storage = shelltest::freshHeroStorageLib();
    kelvo::BagDB* card = kelvo::BagDB::create();
    card->id = 12;
    storage.setHeroInStorage("12", card);
    // The id was set before this card existed and is found now, so the search happens in
    // GetHeroDetail and not in SetDetailId.
    EXPECT_EQ(card, game()->GetHeroDetail());
    game()->SetDetailId(13, 0);
    EXPECT_EQ(nullptr, game()->GetHeroDetail()) << "no such hero";

    // Source 1 ignores the detail id: 12 is passed, but the answer is the support hero selected
    // below, whose id is 3.
    game()->SetDetailId(12, 1);
    EXPECT_EQ(1, game()->GetDBTypeHeroDetail());
    kelvo::HeroLib& heroes = shelltest::freshHeroLib();
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->id = 101;
    // Added before the support hero, whose hero_id 101 refers to this row.
    heroes.AddHeroInfo(101, row);
    kelvo::SupportBag& support = shelltest::freshSupportBag();
    support.AddSupportHeroes(parse(R"([{"id": 3, "hero_id": 101, "level": 9}])"));
    support.SetSelectHero(3);
    ASSERT_NE(nullptr, game()->GetHeroDetail());
    EXPECT_EQ(support.GetSelectBagDB(), game()->GetHeroDetail());
    EXPECT_EQ(9, game()->GetHeroDetail()->level);
    kelvo::BagDB gallery;
    // The stub hands out the address of the local card, so the comparison below is about identity.
    // The card has to live until the last question that can return it.
    stubs::setAnswer("CGalleryMgr::GetSelectBagDB", static_cast<void*>(&gallery));
    game()->SetDetailId(12, 2);
    EXPECT_EQ(&gallery, game()->GetHeroDetail());
    // A source past the three known ones gives no hero, even though hero 12 is in the storage.
    game()->SetDetailId(12, 3);
    EXPECT_EQ(nullptr, game()->GetHeroDetail());
}

TEST_F(GameSingletonTest, ServerIdFromNothingIsEmpty) {
    game()->SetServerId("s3");
    EXPECT_STREQ("s3", game()->GetServerId());
    // A null pointer clears the earlier id, and the getter then returns an empty text, not null.
    game()->SetServerId(nullptr);
    EXPECT_STREQ("", game()->GetServerId());
}

}  // namespace
