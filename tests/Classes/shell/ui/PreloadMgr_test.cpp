// The preloader, the waiting scene and the purge on the offscreen GL
// context: pictures decode on the texture cache's worker and are answered on
// the main thread; the manual clock steps the director.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "Classes/shell/ui/WaitingTestSupport.h"
#include "actor/qkFlashActorLib.h"
#include "actor/qkSpriteFrameCacheLoader.h"
#include "engine/base/Array.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/actions/Animation.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/GameSingleton.h"
#include "shell/screens/WaitingScene.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

using kelvo::CPreloadMgr;
using kelvo::CWaitingMgr;
using kelvo::UIMgr;
using Lines = std::vector<std::string>;

namespace {

// Writes "done/total" for every report.
struct Progress : kelvo::IPreloadDelegate {
    // Appends to one string, parted by spaces, as in "0/1 1/1". The table test adds its own "|"
    // and "end" to the same string, which puts reports and frames in one order.
    void OnPreloadProgress(int done, int total) override {
        trail += (trail.empty() ? "" : " ") + std::to_string(done) + "/" + std::to_string(total);
    }
    std::string trail;
};

// The waiting manager holds this event for as long as a batch is open, so the tests use it to tell
// whether a batch has ended.
bool preloading() { return CWaitingMgr::GetInstance()->GetWaitingEvents().count(CWaitingMgr::kEventPreload) > 0; }

class PreloadTest : public layertest::LayerTest {
protected:
    // Both managers are released once the context stands, so each test begins with new ones. The
    // start at scene 17 is what the expected lines call "back 17".
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        // pic/gone.png is not written here; the "Missing" row of the table counts on its load
        // failing.
        for (const char* picture : {"pic/a.png", "pic/c.png", "pic/wheel.png", "starBg.png"})
            ASSERT_TRUE(actortest::writePicture(res + picture, 4, 255, 255, 255));
        waittest::writeFiles(res);
        if (!makeContext()) return;
        CWaitingMgr::Release();
        CPreloadMgr::Release();
        navtest::start({17});
        step(0);
    }
    void TearDown() override {
        if (m_context) {
            // Decodes still under way are finished before the preloader that waits for them is
            // released.
            engine::TextureCache::getInstance()->waitForAsyncLoads();
            CPreloadMgr::Release();
            CWaitingMgr::Release();
            UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
            waittest::reload();
        }
        drawtest::DrawTest::TearDown();
    }
    // Decodes what is queued and runs one frame.
    void settle() {
        // Waiting first makes a test independent of the worker's speed: the pictures are decoded
        // by the time the frame runs.
        engine::TextureCache::getInstance()->waitForAsyncLoads();
        step(1.0f / 60);
    }
    static engine::TextureCache* textures() { return engine::TextureCache::getInstance(); }
    testsupport::LogRecorder log;
    stubs::ScopedJournal journal;
    // The preloader opens scene 38; its own layer would start a fight.
    navtest::StandIns<38> m_fightStandIn;
};

}  // namespace

TEST_F(PreloadTest, BatchesAsOneTable) {
    if (!m_context) return;
    // The box expected when a batch with a finish event ends while the connect status is 0. With
    // status 4 the same batch opens none.
    const std::string box = "MsgBox SingleBtnStable, 22, Link lost, , 0, null, false";
    struct Case {
        const char* name;
        Lines cached;                                    // loaded before the batch
        // The calls follow each other without a frame between, so a second one joins the open
        // batch: "Pair" brings 2 pictures, "Fight" 1 more, and the reports read "0/2 0/3". Event 0
        // asks for no switch, 1 leads to "at 38, 0, 5" and 2 to "at 38, 1, 5"; with both, the
        // later one stands.
        std::vector<std::pair<const char*, int>> calls;  // Preload(group, event)
        int connectStatus;
        // Reports, "|" once queued while event 0 is set, "end" after the
        // frame in which event 0 went.
        const char* trail;
        Lines effects;  // the journal, the boxes, then where the game stands
        // How many log lines about pic/gone.png are expected. A failed load is still counted as
        // done, or the batch would never end.
        int loadFailures;
    } cases[] = {
        {"a.png of three entries", {}, {{"Fight", 1}}, 4, "0/1 | 1/1 end", {"at 38, 0, 5 back 17"}, 0},
        {"disconnected: the box", {}, {{"Fight", 1}}, 0, "0/1 | 1/1 end", {box, "at 38, 0, 5 back 17"}, 0},
        {"resumed fight", {}, {{"Fight", 2}}, 4, "0/1 | 1/1 end", {"at 38, 1, 5 back 17"}, 0},
        {"no finish event: no switch, no box", {}, {{"Fight", 0}}, 0, "0/1 | 1/1 end", {}, 0},
        {"two calls, one batch, two switches",
         {},
         {{"Pair", 1}, {"Fight", 2}},
         4,
         "0/2 0/3 | 1/3 2/3 3/3 end",
         {"at 38, 1, 5 back 17"},
         0},
        {"all cached: ends on the next frame",
         {"pic/a.png"},
         {{"Fight", 1}},
         4,
         "1/1 | end",
         {"at 38, 0, 5 back 17"},
         0},
        {"some cached", {"pic/a.png"}, {{"Pair", 1}}, 4, "1/2 | 2/2 end", {"at 38, 0, 5 back 17"}, 0},
        {"a group naming no picture", {}, {{"None", 1}}, 4, "0/0 | end", {"at 38, 0, 5 back 17"}, 0},
        {"a group that is not there", {}, {{"Nowhere", 1}}, 0, "0/0 | end", {box, "at 38, 0, 5 back 17"}, 0},
        {"a missing picture counts as in", {}, {{"Missing", 1}}, 4, "0/2 | 1/2 2/2 end", {"at 38, 0, 5 back 17"}, 1},
        {"a name twice", {}, {{"Twice", 1}}, 4, "0/2 | 1/2 2/2 end", {"at 38, 0, 5 back 17"}, 0},
    };
    // The rows share one context, so each resets by hand what the last one left: managers,
    // textures, scenes, journal and log.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CPreloadMgr::Release();
        CWaitingMgr::GetInstance()->ResetWaitingInfo();
        // Open decodes are finished before the textures go; a late one could otherwise bring a
        // picture back and make it count as cached.
        textures()->waitForAsyncLoads();
        textures()->removeAllTextures();
        navtest::start({17});
        step(0);
        // Cleared after the start scene has entered, so that the journal holds only what the batch
        // causes.
        stubs::resetJournal();
        log.clear();
        kelvo::GameSingleton::shareGameSingleton()->SetConnectStatus(c.connectStatus);
        // These have to be in before Preload runs, since it counts cached pictures as done at
        // once: one of two gives "1/2" as the first report.
        for (const std::string& picture : c.cached) ASSERT_NE(nullptr, textures()->addImage(picture));
        Progress progress;
        CPreloadMgr* preloader = CPreloadMgr::GetInstance();
        // Set ahead of the calls because Preload itself already reports.
        preloader->SetDelegate(&progress);
        for (const auto& call : c.calls) preloader->Preload(call.first, call.second);
        // Even a batch with nothing to load must still be open here; "!" would mean it had ended
        // inside Preload.
        progress.trail += preloading() ? " |" : " !";
        // Four frames at most, so a batch that never ends fails on its missing "end" instead of
        // hanging the test.
        for (int i = 0; i < 4 && preloading(); ++i) {
            settle();
            if (!preloading()) progress.trail += " end";
        }
        EXPECT_EQ(c.trail, progress.trail);
        // The total and the finish events are cleared with the batch; anything left would be added
        // to the next one.
        EXPECT_EQ(0, preloader->GetTotal());
        EXPECT_TRUE(preloader->GetFinishEvents().empty());
        // Two calls that share a batch still finish only once.
        EXPECT_EQ(1, shelltest::countLines(log, "CPreloadMgr::OnPreloadFin"));
        EXPECT_EQ(c.loadFailures, shelltest::countLines(log, "CPreloadMgr::PreloadPng pic/gone.png did not load"));
        Lines effects = stubs::journal();
        // Calls to this getter are taken out, so a row need not state how often it is asked.
        effects.erase(std::remove(effects.begin(), effects.end(), "GameSingleton::getNetInGame"), effects.end());
        // The list is put together by kind, first journal, then boxes, then navigation, so it says
        // nothing about the order in time between those three.
        for (const std::string& opened : boxtest::boxes()) effects.push_back("MsgBox " + opened);
        boxtest::closeAll();
        for (const std::string& line : navtest::entered()) effects.push_back(line);
        EXPECT_EQ(c.effects, effects);
        // progress lives in this turn of the loop while the preloader goes on into the next, so it
        // has to be withdrawn before it is destroyed.
        preloader->DelDelegate(&progress);
    }
}

TEST_F(PreloadTest, AGroupNamesAtMostAThousandEntries) {
    if (!m_context) return;
    struct Case {
        const char* group;
        const char* loaded;
        // "Limit" must pass without the log line, "Huge" must be cut with it. The row names the
        // one picture each group is to leave in the cache.
        int logLines;
    } cases[] = {{"Limit", "pic/c.png", 0}, {"Huge", "pic/a.png", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.group);
        textures()->removeAllTextures();
        log.clear();
        CPreloadMgr::GetInstance()->Preload(c.group, 0);
        EXPECT_EQ(1, CPreloadMgr::GetInstance()->GetTotal());
        settle();
        EXPECT_FALSE(preloading());
        // Exactly one texture, so nothing besides the expected picture was loaded.
        EXPECT_EQ(1u, textures()->count());
        EXPECT_NE(nullptr, textures()->textureForKey(engine::TextureCache::fullPath(c.loaded)));
        EXPECT_EQ(c.logLines, shelltest::countLines(log, "Amount 2000000000 past 1000, the first 1000 only"));
    }
}

// Two calls share a batch; the second adds no picture, only its event. Both switches then fall
// into the one frame that settle runs, and the later one, with value 1, has to win.
TEST_F(PreloadTest, TheFinishLogsTheCacheAndTwoEventsSwitchTwiceInOneFrame) {
    if (!m_context) return;
    kelvo::GameSingleton::shareGameSingleton()->SetConnectStatus(4);
    CPreloadMgr* preloader = CPreloadMgr::GetInstance();
    preloader->Preload("Pair", 1);
    preloader->Preload("None", 2);
    navtest::Shown before;
    settle();
    EXPECT_EQ("at 38, 1, 5 back 17", navtest::where());
    const Lines lines = log.lines();
    const auto fin = std::find_if(lines.begin(), lines.end(),
                                  [](const std::string& l) { return l.find("CPreloadMgr::OnPreloadFin") != l.npos; });
    ASSERT_NE(lines.end(), fin);
    // Makes sure that a line follows the finish before it is read.
    ASSERT_NE(lines.end(), fin + 1);
    EXPECT_NE(std::string::npos, (fin + 1)->find("pic/a.png")) << "the texture cache's dump follows";
    // The director shows the last switch once it applies.
    engine::Node* last = UIMgr::GetInstance()->GetCurrentSceneObject();
    // Lets the director put the pending scene in place. The current scene object must still be
    // that of the last switch afterwards.
    step(0);
    EXPECT_NE(nullptr, director()->getRunningScene());
    EXPECT_TRUE(before.switched());
    EXPECT_EQ(last, UIMgr::GetInstance()->GetCurrentSceneObject());
}

// Follows the whole path: the waiting scene is built, its entry ends, the purge runs and the
// preload is queued, the picture comes in, scene 38 opens, and the waiting scene goes after the
// transition.
TEST_F(PreloadTest, WaitingSceneLoadsTheFightAndOpensIt) {
    if (!m_context) return;
    kelvo::GameSingleton::shareGameSingleton()->SetConnectStatus(4);
    // The third number, 1, reaches the layer as its kind.
    UIMgr::GetInstance()->ReplaceScene(16, 0, 1, true);
    auto* scene = dynamic_cast<kelvo::WaitingScene*>(UIMgr::GetInstance()->GetCurrentSceneObject());
    ASSERT_NE(nullptr, scene);
    EXPECT_EQ(0, scene->GetTopLayerMask());
    kelvo::WaitingLayerEx* layer = scene->GetLayer();
    ASSERT_NE(nullptr, layer);
    EXPECT_EQ(1, layer->GetKind());
    std::vector<std::string> sections;
    std::vector<engine::Node*> all;
    GetNodeAllChild(layer, all);
    std::string hint;
    for (engine::Node* node : all) {
        const char* section = UIMgr::GetInstance()->GetNodeConfig(node->id());
        // Nodes made without a layout section have no name to compare and are passed over.
        if (!section) continue;
        sections.push_back(section);
        if (std::string(section) == "LoadingWiseCrack") hint = static_cast<qk::qkTextLabel*>(node)->getString();
    }
    // The comparison covers the order as well, so adding or moving a child of the layer changes
    // this list.
    EXPECT_EQ((Lines{"MainMenuLayer_LoadingBg", "MainMenuLayer_horse", "PreLoadInfo", "LoadingWiseCrack",
                     "RatingSystemFlag"}),
              sections);
    // The hint is one of three, and the test accepts whichever was taken.
    EXPECT_TRUE(hint == "Hint one" || hint == "Hint two" || hint == "Hint three") << hint;
    EXPECT_NE(nullptr, textures()->textureForKey(engine::TextureCache::fullPath("starBg.png"))) << "the background";
    EXPECT_FALSE(log.contains("MyCCOjbectImpl::RemoveUnusedResImm BEGIN")) << "not before the entry ends";

    // The scene enters and its transition (none) ends: the frame may also
    // bring the decoded picture in.
    step(0);
    EXPECT_TRUE(log.contains("MyCCOjbectImpl::RemoveUnusedResImm BEGIN"));
    // The layer has made itself the delegate by the end of its entry, ahead of the picture's
    // report.
    EXPECT_EQ(layer, CPreloadMgr::GetInstance()->GetDelegate());
    EXPECT_EQ(nullptr, CWaitingMgr::GetInstance()->GetWaitingLayer()->getParent()) << "no top layers here";
    settle();
    // The label can still be read after the switch because the waiting scene stays alive during
    // the transition.
    EXPECT_STREQ("1/1", layer->GetProgressLabel()->getString());
    EXPECT_EQ("at 38, 0, 5 back 17", navtest::where());
    // The split-columns transition takes 2 s; then the waiting scene goes
    // and with it the delegate.
    for (int i = 0; i < 30; ++i) step(0.1f);
    EXPECT_EQ(nullptr, CPreloadMgr::GetInstance()->GetDelegate());
}

TEST_F(PreloadTest, TheLoadingLayerShowsTheQueuedCountAtOnce) {
    if (!m_context) return;
    kelvo::WaitingLayerEx* layer = kelvo::WaitingLayerEx::create(2);
    ASSERT_NE(nullptr, layer);
    // On a running scene: it enters and its entry ends at once.
    static_cast<kelvo::QMyScene*>(director()->getRunningScene())->addChild(layer);
    // No frame has run since the layer was added, so the count must come from queueing itself.
    EXPECT_STREQ("0/1", layer->GetProgressLabel()->getString());
    EXPECT_TRUE(preloading());
    EXPECT_EQ("status 1 shown text 0 label -", waittest::state());
    // The kind of the layer, 2, is handed on as the finish event.
    EXPECT_EQ((std::vector<int>{2}), CPreloadMgr::GetInstance()->GetFinishEvents());
    layer->removeFromParent();
    // The layer gives up its place as delegate when it is destroyed, so the pool is drained to let
    // go of references still waiting there.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(nullptr, CPreloadMgr::GetInstance()->GetDelegate()) << "the layer has gone";
}

// Kind 0 still purges at the end of the entry, but sets no delegate, queues nothing, leaves the
// label empty and stays at scene 16.
TEST_F(PreloadTest, WaitingSceneOfKindZeroPreloadsNothing) {
    if (!m_context) return;
    UIMgr::GetInstance()->ReplaceScene(16, 0, 0, true);
    auto* scene = dynamic_cast<kelvo::WaitingScene*>(UIMgr::GetInstance()->GetCurrentSceneObject());
    ASSERT_NE(nullptr, scene);
    step(0);
    EXPECT_TRUE(log.contains("MyCCOjbectImpl::RemoveUnusedResImm BEGIN"));
    EXPECT_EQ(nullptr, CPreloadMgr::GetInstance()->GetDelegate());
    EXPECT_FALSE(preloading());
    EXPECT_STREQ("", scene->GetLayer()->GetProgressLabel()->getString());
    EXPECT_EQ("at 16, 0, 0 back 17", navtest::where());
}

TEST_F(PreloadTest, TheWheelTurnsOnceEveryFiveSeconds) {
    if (!m_context) return;
    UIMgr::GetInstance()->ReplaceScene(16, 0, 0, true);
    auto* scene = static_cast<kelvo::WaitingScene*>(UIMgr::GetInstance()->GetCurrentSceneObject());
    // The scene has to enter first, so that the turning starts from zero before time is added.
    step(0);
    std::vector<engine::Node*> all;
    GetNodeAllChild(scene->GetLayer(), all);
    engine::Node* wheel = nullptr;
    for (engine::Node* node : all) {
        const char* section = UIMgr::GetInstance()->GetNodeConfig(node->id());
        if (section && std::string(section) == "MainMenuLayer_LoadingBg") wheel = node;
    }
    ASSERT_NE(nullptr, wheel);
    // Ten steps of 0.1 s make 1 s, a fifth of the full turn: 360 / 5 = 72 degrees. The tolerance
    // takes up the rounding of the summed steps.
    for (int i = 0; i < 10; ++i) step(0.1f);
    EXPECT_NEAR(72, wheel->getRotation(), 0.05f);
}

// ---- the purge ----

TEST_F(PreloadTest, PurgeDropsWhatNobodyUsesAndBringsThePackFramesBack) {
    // For actors, frames and textures the test sets up one that is in use and one that only its
    // cache holds. The purge must keep the first and drop the second.
    if (!m_context) return;
    const std::string res = m_folders.resources();
    // A texture pack: its frames are registered again after the purge.
    actortest::writeSheet(res + "pic_pack/purgepack__1.plist", {"pack_a.png"}, "pic/c.png");
    // The directory is given under pic_puzzle, yet the sheet is loaded from pic_pack with "__1"
    // added to its name, as the isLoaded check further down confirms.
    UIMgr::GetInstance()->AddTexturePackDir("pic_puzzle/purgepack");
    UIMgr::GetInstance()->LoadTexturePacks();
    ASSERT_TRUE(actortest::twoPictures().save(res + "fx/used.actor"));
    ASSERT_TRUE(actortest::twoPictures().save(res + "fx/idle.actor"));

    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    engine::Texture2D* idleTexture = textures()->addImage("pic/a.png");
    engine::Sprite* user = engine::Sprite::create("pic/wheel.png");
    ASSERT_TRUE(idleTexture && user);
    // Stands for a sprite in use: it outlives the draining of the pool and keeps the texture of
    // pic/wheel.png alive.
    user->retain();
    // In the order of the purge: the animation holds the only use of its
    // frame, and an idle frame the only use of its texture.
    frames->addSpriteFrame(engine::SpriteFrame::createWithTexture(idleTexture, engine::Rect(0, 0, 2, 2)), "idle_frame");
    engine::SpriteFrame* usedFrame =
        engine::SpriteFrame::createWithTexture(user->getTexture(), engine::Rect(2, 2, 2, 2));
    frames->addSpriteFrame(usedFrame, "used_frame");
    // This reference is what separates used_frame from idle_frame, which only the cache will hold.
    usedFrame->retain();
    engine::SpriteFrame* walkFrame =
        engine::SpriteFrame::createWithTexture(user->getTexture(), engine::Rect(0, 0, 2, 2));
    frames->addSpriteFrame(walkFrame, "walk_frame");
    engine::Array* animationFrames = engine::Array::create();
    animationFrames->addObject(walkFrame);
    // From here the animation holds walk_frame too. Were frames purged before animations, the
    // frame would still count as used and stay, so its absence afterwards checks the order.
    engine::AnimationCache::getInstance()->addAnimation(engine::Animation::createWithFrames(animationFrames, 0.1f),
                                                        "walk");
    qk::qkFlashActorLibCache* actors = qk::qkFlashActorLibCache::shareFlashActorLib();
    qk::qkFlashActorLib* usedLib = actors->addActorLib("fx/used.actor", false, nullptr);
    ASSERT_NE(nullptr, actors->addActorLib("fx/idle.actor", false, nullptr));
    ASSERT_NE(nullptr, usedLib);
    // Makes used.actor count as used; idle.actor is left to its cache alone.
    usedLib->retain();
    // Only the frame goes; its sheet still counts as loaded. The frame can therefore come back
    // only if the purge has the pack read anew.
    frames->removeSpriteFrameByName("pack_a.png");
    ASSERT_TRUE(qk::qkSpriteFrameCacheLoader::isLoaded("pic_pack/purgepack__1.plist"));
    log.clear();

    // The objects made above may still be held by the pool, and such a reference would look like a
    // use to the purge. It has to be drained first.
    engine::AutoreleasePool::current().drain();
    UIMgr::GetInstance()->RemoveUnusedRes(-1);
    EXPECT_EQ(nullptr, engine::AnimationCache::getInstance()->animationByName("walk"));
    EXPECT_EQ(nullptr, actors->getActorLib("fx/idle.actor"));
    EXPECT_EQ(usedLib, actors->getActorLib("fx/used.actor"));
    EXPECT_FALSE(frames->hasSpriteFrame("idle_frame"));
    EXPECT_FALSE(frames->hasSpriteFrame("walk_frame"));
    EXPECT_EQ(usedFrame, frames->spriteFrameByName("used_frame"));
    EXPECT_EQ(nullptr, textures()->textureForKey(engine::TextureCache::fullPath("pic/a.png")));
    EXPECT_EQ(user->getTexture(), textures()->textureForKey(engine::TextureCache::fullPath("pic/wheel.png")));
    EXPECT_NE(nullptr, frames->spriteFrameByName("pack_a.png")) << "the pack was read again";
    // Through the timed trace, nothing else between.
    const Lines lines = log.lines();
    // Exactly the begin and the end of the purge, so it must log nothing of its own in between.
    ASSERT_EQ(2u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find(") MyCCOjbectImpl::RemoveUnusedResImm BEGIN"));
    EXPECT_NE(std::string::npos, lines[1].find(") MyCCOjbectImpl::RemoveUnusedResImm END"));
    usedLib->release();
    usedFrame->release();
    user->release();
}

TEST_F(PreloadTest, PurgeDelays) {
    if (!m_context) return;
    auto purges = [&] { return shelltest::countLines(log, "MyCCOjbectImpl::RemoveUnusedResImm BEGIN"); };
    UIMgr* ui = UIMgr::GetInstance();
    // Zero and negative delays purge within the call itself; no frame is stepped before the count
    // is read.
    ui->RemoveUnusedRes(0);
    EXPECT_EQ(1, purges());
    ui->RemoveUnusedRes(-1);
    EXPECT_EQ(2, purges());
    log.clear();
    ui->RemoveUnusedRes(2.5f);
    EXPECT_EQ(0, purges());
    // Nine steps of 0.25 s are 2.25 s, short of 2.5, and the tenth reaches it exactly. Quarters
    // have no rounding error in a float, so the border is sharp.
    for (int i = 0; i < 9; ++i) step(0.25f);
    EXPECT_EQ(0, purges()) << "2.25 s";
    step(0.25f);
    EXPECT_EQ(1, purges()) << "2.5 s";
    // Another 5 s would hold two more rounds if the purge repeated itself.
    for (int i = 0; i < 20; ++i) step(0.25f);
    EXPECT_EQ(1, purges()) << "once";
    // Asked again while pending: only the new delay, counted from the first ask.
    log.clear();
    ui->RemoveUnusedRes(2.5f);
    step(1);
    // The second that has passed still counts: 1 + 0.25 + 0.25 reaches the new delay of 1.5 s.
    // Counted from this call it would take a whole second more.
    ui->RemoveUnusedRes(1.5f);
    step(0.25f);
    EXPECT_EQ(0, purges());
    step(0.25f);
    EXPECT_EQ(1, purges()) << "1.5 s after the first ask";
    // Goes past the 2.5 s of the first ask as well, so a purge left over from it would be counted
    // here.
    step(3);
    EXPECT_EQ(1, purges());
}
