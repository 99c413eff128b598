// The loading screen on the offscreen GL context with the stepped clock:
// the percent's climb with and without the server's data, the jump by mode
// (requests read from the journal), the five world-map preload steps before
// the world map, the server change that forces every table, the texts it
// shows.
#include <gtest/gtest.h>

#include <json/value.h>

#include <string>
#include <vector>

#include "Classes/net/SentRequests.h"
#include "Classes/shell/screens/ScreenTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "actor/qkFlashActorLib.h"
#include "engine/services/SaveWriter.h"
#include "engine/sprites/TextureCache.h"
#include "fight/model/FightMgr.h"
#include "net/data/MaterialData.h"
#include "net/data/SkillTree.h"
#include "net/data/TableCache.h"
#include "net/messages/NetGateMonster.h"
#include "net/messages/NetUpdate.h"
#include "shell/screens/MainMenuScene.h"
#include "shell/text/StringMgr.h"

using kelvo::MainMenuLayer;
using screentest::Lines;

namespace {

// The colour of pic/flag.png with full alpha: red 0x20, green 0xC0, blue 0x40. It has to change
// together with the entry in pictures(), as the last test looks for it on the screen.
constexpr uint32_t kFlagColour = 0x20C040FF;
// The start of the journal line for a gate request. Tests that wait for the jump filter the
// journal by it, so the pass id that follows stays readable in the result.
constexpr const char* kEntry = "send gamelogic.main.enterPass";

// Each test opens the screen through loading(), steps the clock with frame() and then reads the
// layer, the journal or the scene bookkeeping. The server's progress is mostly played by setting
// the game's receive count by hand; one test lets real replies raise it.
class LoadingTest : public screentest::ScreenTest {
protected:
    // The slash is the last glyph of the number's Dict, which is why the tests expect texts such
    // as "96/" once the number has been drawn by a step.
    std::string layout() const override {
        return "[MainMenuLayer_LoadingBg]\nNodeType=1\nValue=pic/spin.png\nx=320\ny=480\n"
               "[MainMenuLayer_horse]\nNodeType=11\n"
               "[MainMenuLayer_loadingNum]\nNodeType=14\nDictImage=pic/num.png\nDict=0123456789/\nx=320\ny=400\n"
               "[LoadingWiseCrack]\nNodeType=2\nx=320\ny=200\n"
               "[RatingSystemFlag]\nNodeType=1\nValue=pic/flag.png\nx=60\ny=900\nAnchorType=5\n"
               "[tipIcon]\nNodeType=1\nValue=pic/tip.png\n";
    }
    // One hint, so the draw is known; a test rewrites it to see it change.
    std::string texts() const override { return "STR_LOADING_COUNT=1\nSTR_LOADING_R1=Tip %s %d 100%\n"; }
    std::vector<Picture> pictures() const override {
        return {{"pic/spin.png", 200, 200, 200},
                {"pic/num.png", 255, 255, 255},
                {"pic/flag.png", 0x20, 0xC0, 0x40},
                {"pic/tip.png", 0, 0, 255},
                page("starBg.png", 0, 0, 80)};
    }
    // The chosen and the saved server are both "2", so a test starts without a server change. The
    // empty list and the footprint -1 leave no fight to resume. Returning early here does not skip
    // the test body, so each test checks m_context again.
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        navtest::start({17});
        stubs::resetJournal();
        game()->setChosenServerKey("2");
        engine::UserDefault::shared().setStringForKey("serverKey", "2");
        fight()->OnReceiveUnFinPassIds(Json::Value(Json::arrayValue));
        fight()->SetGateFootPrint(-1);
    }
    // The fight manager and the actor cache are shared objects that outlive the fixture. What one
    // test put there would change the mode or the preload results of the next.
    void TearDown() override {
        if (m_context) {
            fight()->OnReceiveUnFinPassIds(Json::Value(Json::arrayValue));
            fight()->SetGateFootPrint(-1);
            qk::qkFlashActorLibCache::purage();
        }
        ScreenTest::TearDown();
    }
    static kelvo::CFightMgr* fight() { return kelvo::CFightMgr::GetInstance(); }
    // Scene 25 is the loading screen. The helper returns a value, so it can only EXPECT; callers
    // must assert on the pointer before they use it.
    MainMenuLayer* loading() {
        MainMenuLayer* layer = find<MainMenuLayer>(enter(25));
        EXPECT_NE(nullptr, layer);
        return layer;
    }
    // One frame of 30 ms: one step at the 20 ms interval, one in two at 50.
    void frame(float dt = 0.03f) { step(dt); }
    // Both kinds of request in the order sent. The mission request goes out as the screen opens,
    // so a size of 1 means that the jump has not happened yet.
    static Lines requests() { return journalOf({kEntry, "send gamelogic.mission.getMission"}); }
    // Finds a request delegate by its type among the facade's members: the first match, or null
    // when there is none.
    template <class Member>
    Member* member() const {
        for (qk::qkNetRequestDelegate* m : m_facade->members())
            if (auto* found = dynamic_cast<Member*>(m)) return found;
        return nullptr;
    }
    kelvo::NetUpdate* update() const { return member<kelvo::NetUpdate>(); }

    senttest::RecordSends m_sends;
};

}  // namespace

// With both parts there, the number starts at 1 and rises by 5 up to 96, then by 1 up to 100. That
// makes 20 shown values and 4 more, one per frame, since a 30 ms frame covers the 20 ms interval.
TEST_F(LoadingTest, DataBeforeTheFirstStepClimbsByFiveThenByOneAndJumpsOnReachingHundred) {
    if (!m_context) return;
    // Pass 10000 makes the jump a gate request for 10001, which can be read from the journal, and
    // not a change to the world map.
    game()->setCurPassId(10000);
    MainMenuLayer* layer = loading();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ("0", layer->GetShownNumber());
    EXPECT_EQ(Lines{"send gamelogic.mission.getMission {}"}, requests());
    // Set only after the screen is open, because opening it starts the count at 0 again. Two is
    // the full count: the tables and the storage.
    game()->setReceiveDataNum(2);
    // Keeps the layer valid for the reads below even if its scene goes away; the release at the
    // end of the test pairs with it.
    layer->retain();
    Lines shown;
    // The loop ends with the frame that adds the second request. The bound of 60 only stops a
    // screen that never jumps, and the comparison below then fails.
    for (int i = 0; i < 60 && requests().size() == 1; ++i) {
        frame();
        shown.push_back(layer->GetShownNumber());
    }
    const Lines expected = {"1/",  "6/",  "11/", "16/", "21/", "26/", "31/", "36/", "41/", "46/", "51/", "56/",
                            "61/", "66/", "71/", "76/", "81/", "86/", "91/", "96/", "97/", "98/", "99/", "100/"};
    EXPECT_EQ(expected, shown) << "the first step finds the data, the jump comes with 100";
    EXPECT_EQ((Lines{"send gamelogic.mission.getMission {}", R"(send gamelogic.main.enterPass {"pass_id":10001})"}),
              requests());
    // A step that went on after the jump would send the gate request again within these frames.
    for (int i = 0; i < 10; ++i) frame();
    EXPECT_EQ(2u, requests().size()) << "the steps end with the jump";
    layer->release();
}

TEST_F(LoadingTest, WithoutDataItCreepsAboutOnceASecondAndWaitsAtHundredWithoutTimeOut) {
    if (!m_context) return;
    game()->setCurPassId(10000);
    MainMenuLayer* layer = loading();
    ASSERT_NE(nullptr, layer);
    layer->retain();
    float last = layer->GetPercent();
    // Frames last 100 ms here, so the 500 ms credit is 5 frames. The first rise may then come on
    // the sixth frame, at 5 + 6 = 11, which is 1100 ms.
    int framesSinceRise = 5;  // 500 ms are counted from the start
    // With rises of at least 1 about every 11 frames, 100 percent takes some 1100 frames, so 3000
    // leaves ample room.
    for (int i = 0; i < 3000 && layer->GetPercent() < 100; ++i) {
        frame(0.1f);
        ++framesSinceRise;
        const float rise = layer->GetPercent() - last;
        if (rise == 0) continue;
        EXPECT_GE(rise, 1) << "frame " << i;
        EXPECT_LE(rise, 5) << "frame " << i;
        if (layer->GetPercent() < 100) {
            // A rise of 2 gives 2000 % 1000 = 0, while 2.5 would give 500 and fail. The rise that
            // lands on 100 is left out of this check.
            EXPECT_EQ(0, static_cast<int>(rise * 1000) % 1000) << "whole steps";
        }
        EXPECT_GE(framesSinceRise, 11) << "more than 1000 ms between rises, frame " << i;
        framesSinceRise = 0;
        last = layer->GetPercent();
    }
    // Exactly 100: the creep neither ran out of frames nor overshot.
    ASSERT_EQ(100, layer->GetPercent());
    for (int i = 0; i < 600; ++i) frame(0.1f);
    EXPECT_EQ("100/", layer->GetShownNumber());
    EXPECT_FALSE(layer->IsReady());
    EXPECT_EQ(Lines{"send gamelogic.mission.getMission {}"}, requests()) << "a minute at 100 without the data: no jump";
    // The jump needs both parts. The screen already stands at 100, so a single frame after each
    // change is enough to show whether it goes.
    game()->setReceiveDataNum(1);
    frame();
    EXPECT_EQ(1u, requests().size()) << "one part is not enough";
    game()->setReceiveDataNum(2);
    frame();
    EXPECT_EQ((Lines{"send gamelogic.mission.getMission {}", R"(send gamelogic.main.enterPass {"pass_id":10001})"}),
              requests());
    layer->release();
}

// Every row sets the whole state that picks the mode, opens the screen and plays it to its jump.
// The rows are in order of precedence: the first guide gate, an unfinished guide gate, a saved
// fight, the world map.
TEST_F(LoadingTest, ModesByPassGuideAndSavedFight) {
    if (!m_context) return;
    struct Case {
        const char* name;
        int curPass;
        // Goes into the same list as the saved fight's gate; 0 adds nothing. It decides the mode
        // only on the guide map: the second and third rows differ in that flag alone, and go to
        // 10002 and to 7.
        int unfinishedGuide;
        bool onGuideMap;
        int unfinished;  // the gate a saved fight could resume
        // In mode 2 the fight is reloaded only when this equals the gate entered: 7 and 7 give
        // "reload 1", 7 and 9 give "reload 0". In modes 0 and 1 a footprint of 7 never leads to a
        // reload.
        int footprint;
        int mode;
        Lines effects;  // the gate request or where the game went
        bool assess;
    };
    const Case cases[] = {
        {"pass 10000 goes to the first guide gate even with a fight to reload",
         10000,
         10002,
         true,
         7,
         7,
         0,
         {R"(send gamelogic.main.enterPass {"pass_id":10001})", "reload 0"},
         false},
        {"an unfinished guide gate on the guide map",
         5,
         10002,
         true,
         7,
         7,
         1,
         {R"(send gamelogic.main.enterPass {"pass_id":10002})", "reload 0"},
         false},
        {"the guide gate off the guide map: the saved fight, its own gate",
         5,
         10002,
         false,
         7,
         7,
         2,
         {R"(send gamelogic.main.enterPass {"pass_id":7})", "reload 1"},
         true},
        {"a saved fight of another gate",
         5,
         0,
         false,
         7,
         9,
         2,
         {R"(send gamelogic.main.enterPass {"pass_id":7})", "reload 0"},
         true},
        {"nothing pending: the world map", 5, 0, true, 0, 9, 3, {"at 17, 0, 0 back 17"}, false},
    };
    for (const Case& c : cases) {
        navtest::start({17});
        stubs::resetJournal();
        game()->setCurPassId(c.curPass);
        game()->setIsInNewMap(c.onGuideMap);
        // Cleared for every row, as the flag lives in the game object and a row that set it would
        // hide a later one that should not.
        game()->setShowAssess(false);
        Json::Value unfinished(Json::arrayValue);
        if (c.unfinished) unfinished.append(c.unfinished);
        if (c.unfinishedGuide) unfinished.append(c.unfinishedGuide);
        fight()->OnReceiveUnFinPassIds(unfinished);
        fight()->SetGateFootPrint(c.footprint);
        MainMenuLayer* layer = loading();
        ASSERT_NE(nullptr, layer) << c.name;
        EXPECT_EQ(c.mode, layer->GetMode()) << c.name;
        game()->setReceiveDataNum(2);
        // Taken once the loading screen is up, so that switched() reports only a change away from
        // it.
        const navtest::Shown loadingScene;
        // A row ends either with a gate request or with a change of scene, so the loop has to
        // watch for both.
        for (int i = 0; i < 60 && journalOf({kEntry}).empty() && !loadingScene.switched(); ++i) frame();
        step(0);
        Lines effects = journalOf({kEntry});
        // The reload flag is read only when a gate request was sent; the world map row has no such
        // request to ask.
        if (!effects.empty()) effects.push_back(member<kelvo::NetGateMonster>()->reloading() ? "reload 1" : "reload 0");
        if (loadingScene.switched()) effects.push_back(navtest::where());
        EXPECT_EQ(c.effects, effects) << c.name;
        EXPECT_EQ(c.assess, game()->canShowAssess()) << c.name;
    }
}

// Here the receive count is raised by replies over a real link: once when all the tables are
// answered, and again for the storage.
TEST_F(LoadingTest, TheTableAndStorageRepliesLetItGoOn) {
    if (!m_context) return;
    nettest::ServerConn link = openLink();
    qk::qkNetManager* net = qk::qkNetManager::shareNetManager();
    game()->setCurPassId(10000);
    MainMenuLayer* layer = loading();
    ASSERT_NE(nullptr, layer);
    layer->retain();
    // Every table is current: each answer repeats the version asked with.
    for (int i = 0; i < kelvo::NetUpdate::kKeyCount; ++i) {
        const nettest::ClientMessage asked = next(link);
        ASSERT_EQ("gamelogic.main.update", asked.route);
        ASSERT_TRUE(link.send(nettest::responsePackage(asked.id, std::string(asked.body.begin(), asked.body.end()))));
    }
    // Replies arrive through the net manager, so it has to be pumped until they are handled. All
    // kKeyCount table answers together count as one part.
    ASSERT_TRUE(nettest::pumpUntil(*net, [&] { return game()->getReceiveDataNum() == 1; })) << "the tables";
    // These 40 frames make 1.2 s, enough for many steps if one part were wrongly taken for both.
    for (int i = 0; i < 40; ++i) frame();
    EXPECT_TRUE(journalOf({kEntry}).empty()) << "the storage is still to come";
    EXPECT_FALSE(layer->IsReady());
    // The task list asked for at the start goes before the storage.
    EXPECT_EQ("gamelogic.mission.getMission", next(link).route);
    const nettest::ClientMessage storage = next(link);
    ASSERT_EQ("gamelogic.main.getHeroLib", storage.route);
    // An empty hero list is a full answer too and counts as the second part.
    ASSERT_TRUE(link.send(nettest::responsePackage(storage.id, R"({"heros":[]})")));
    ASSERT_TRUE(nettest::pumpUntil(*net, [&] { return game()->getReceiveDataNum() == 2; }));
    for (int i = 0; i < 60 && journalOf({kEntry}).empty(); ++i) frame();
    EXPECT_EQ(Lines{R"(send gamelogic.main.enterPass {"pass_id":10001})"}, journalOf({kEntry}));
    EXPECT_EQ("100/", layer->GetShownNumber());
    layer->release();
}

TEST_F(LoadingTest, WorldMapComesAfterTheFivePreloadStepsInOrder) {
    if (!m_context) return;
    const std::string res = m_folders.resources();
    // The two files have to exist before the preload steps ask for them. Otherwise the letters G
    // and Y below could not appear.
    ASSERT_TRUE(actortest::twoPictures().save(res + "effect/greyToYellow.actor"));
    ASSERT_TRUE(actortest::twoPictures().save(res + "effect/yellowToGreen.actor"));
    game()->setCurPassId(5);
    MainMenuLayer* layer = loading();
    ASSERT_NE(nullptr, layer);
    ASSERT_EQ(MainMenuLayer::kWorldMap, layer->GetMode());
    // While the data is missing, rises are more than 1000 ms apart. A frame of 1.1 s passes that
    // each time, so about 100 frames are enough at the slowest pace.
    for (int i = 0; i < 300 && layer->GetPercent() < 100; ++i) frame(1.1f);
    ASSERT_EQ(100, layer->GetPercent());
    qk::qkFlashActorLibCache* actors = qk::qkFlashActorLibCache::shareFlashActorLib();
    // One letter for each resource found in its cache, a dash for one that is missing: "GY-" means
    // both actors are there and the tip picture is not.
    auto loaded = [&]() {
        std::string out;
        out += actors->getActorLib("effect/greyToYellow.actor") ? "G" : "-";
        out += actors->getActorLib("effect/yellowToGreen.actor") ? "Y" : "-";
        out += engine::TextureCache::getInstance()->textureForKey(res + "pic/tip.png") ? "T" : "-";
        return out;
    };
    EXPECT_EQ("---", loaded());
    // Nothing was preloaded while the screen waited at 100; the steps begin only now that both
    // parts are counted.
    game()->setReceiveDataNum(2);
    const navtest::Shown loadingScene;
    Lines steps;
    for (int i = 0; i < 8 && !loadingScene.switched(); ++i) {
        frame();
        steps.push_back(loaded() + (loadingScene.switched() ? " " + navtest::where() : ""));
    }
    // The third and fourth steps leave these three resources unchanged, hence "GY-" three times.
    // The fifth brings the picture, and the scene changes one frame later.
    EXPECT_EQ((Lines{"G--", "GY-", "GY-", "GY-", "GYT", "GYT at 17, 0, 0 back 17"}), steps)
        << "five steps with the data counted, then the world map";
}

TEST_F(LoadingTest, AChangedServerForcesEveryTableAndSlowsTheSteps) {
    if (!m_context) return;
    // A material cache of version 5 in the writable folder.
    {
        qk::qkDocument cache;
        Json::Value answer(Json::objectValue);
        answer["material_version"] = 5;
        answer["material"] = Json::Value(Json::arrayValue);
        ASSERT_TRUE(kelvo::writeTableCache(cache, kelvo::kMaterialTableLayout, answer));
        // The cache has to be on disk before the fresh game object below reads it.
        engine::SaveWriter::shared().flush();
    }
    struct Case {
        const char* name;
        const char* saved;  // empty: never logged in on this device
        bool force;
        int interval;
        // Twenty frames of 30 ms: at 20 ms every frame steps, so 1 + 19 * 5 = 96. At 50 ms every
        // second frame does, so ten steps give 1 + 9 * 5 = 46.
        const char* shownAfter20Frames;
    };
    const Case cases[] = {
        {"first login on the device", "", true, 50, "46/"},
        {"another server than last time", "1", true, 50, "46/"},
        {"the same server", "2", false, 20, "96/"},
    };
    for (const Case& c : cases) {
        navtest::start({17});
        // A fresh singleton: its material library reads the cache afresh.
        kelvo::GameSingleton::purgeGameSingleton();
        // The fixture's pointer belonged to the purged game object. Without this, update() would
        // search the members of the old facade.
        m_facade = game()->getNetInGame();
        game()->setChosenServerKey("2");
        game()->setCurPassId(10000);
        engine::UserDefault& defaults = engine::UserDefault::shared();
        defaults.setStringForKey("serverKey", c.saved);
        MainMenuLayer* layer = loading();
        ASSERT_NE(nullptr, layer) << c.name;
        EXPECT_EQ(c.interval, layer->GetStepInterval()) << c.name;
        // Opening the screen saves the chosen server, so the row's saved key has to be written
        // before loading().
        EXPECT_EQ("2", defaults.getStringForKey("serverKey", "")) << c.name;
        ASSERT_NE(nullptr, update());
        const Json::Value& sent = update()->versionRecord();
        // Version 0 in the request asks for the whole table whatever the cache holds; without a
        // server change the cached 5 is sent.
        EXPECT_EQ(c.force ? 0 : 5, sent["material_version"].asInt()) << c.name;
        game()->setReceiveDataNum(2);
        for (int i = 0; i < 20; ++i) frame();
        EXPECT_EQ(c.shownAfter20Frames, layer->GetShownNumber()) << c.name;
    }
}

// The only hint is replaced while the screen is open. The label has to keep the old text until its
// own rotation, which shows when a new hint is drawn.
TEST_F(LoadingTest, TipsAreTextRotatingEveryFiveSecondsAndTheScreenDraws) {
    if (!m_context) return;
    // Printf directives in a text are shown, never used.
    game()->setCurPassId(10000);
    MainMenuLayer* layer = loading();
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, layer->GetTipLabel());
    EXPECT_EQ("Tip %s %d 100%", std::string(layer->GetTipLabel()->getString()));
    shelltest::putFile(m_folders.resources(), "ini/strRes.ini",
                       "header\nSTR_LOADING_COUNT=1\nSTR_LOADING_R1=Second tip\n");
    kelvo::CStringMgr::Instance()->Reload();
    // Forty frames of 0.1 s make 4 s and the eleven after them 5.1 s, so the two checks lie on
    // either side of the 5 s change.
    for (int i = 0; i < 40; ++i) frame(0.1f);
    EXPECT_EQ("Tip %s %d 100%", std::string(layer->GetTipLabel()->getString())) << "4 s";
    for (int i = 0; i < 11; ++i) frame(0.1f);
    EXPECT_EQ("Second tip", std::string(layer->GetTipLabel()->getString())) << "after 5 s";
    EXPECT_EQ(0, game()->getReceiveDataNum()) << "the count starts afresh";
    EXPECT_FALSE(game()->getReceiveOk());
    EXPECT_TRUE(gltest::near(kFlagColour, probe(director()->getRunningScene(), 60, 900)));
    EXPECT_EQ(0, static_cast<kelvo::QMyScene*>(director()->getRunningScene())->GetTopLayerMask()) << "no bar, no guide";
    EXPECT_TRUE(layer->ccTouchBegan(nullptr, nullptr)) << "nothing behind it reacts";
}
