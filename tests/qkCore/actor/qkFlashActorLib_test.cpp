// Actor files: what is read, damaged files refused whole, the cache loading
// each path once, and the sheet frames a library holds.
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "ActorTestSupport.h"
#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "support/TestSupport.h"

using namespace qk;
using actortest::ActorDoc;
using actortest::Frame;

namespace {

// Gives the tests temporary resource folders to write actor files into, and empties the shared
// library cache afterwards. A test builds an ActorDoc, may change a value or two, saves it under
// res() and then loads it by its path relative to the resource folder: it writes
// res("fx/blink.actor") and loads "fx/blink.actor".
class ActorFileTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        // Without a context the folders are not made. TearDown copes with that, because resetting
        // an empty pointer does nothing.
        if (!m_context) return;
        folders = std::make_unique<testsupport::ScopedFileFolders>();
    }
    void TearDown() override {
        // The order matters. Actors left in the pool may still hold libraries, so they go first,
        // then the cache lets go of its own, and the folders and the base fixture follow once
        // their users are gone.
        engine::AutoreleasePool::current().drain();
        qkFlashActorLibCache::purage();
        folders.reset();
        drawtest::DrawTest::TearDown();
    }
    // The name is appended without a separator, so resources() has to end in one.
    std::string res(const std::string& name) const { return folders->resources() + name; }
    std::unique_ptr<testsupport::ScopedFileFolders> folders;
};

TEST_F(ActorFileTest, ReadsTheTables) {
    ActorDoc d = actortest::twoPictures();
    // The two anchor values differ, so a reader that swapped the fields would fail below.
    d.infos[1].ax = 0.25f;
    d.infos[1].ay = 0.75f;
    // The third info takes picture 7, which shows that the number in a picture's name comes from
    // the file and not from the info's position.
    d.infos[2].picture = 7;
    d.spriteCount = -3;  // negative counts read as 0
    ASSERT_TRUE(d.save(res("fx/blink.actor")));
    // With a null sheet name the pictures are named after the actor file, so blink.actor and
    // picture 7 give blink_7.png.
    qkFlashActorLib* lib = qkFlashActorLib::create("fx/blink.actor", nullptr);
    ASSERT_NE(lib, nullptr);
    const qkActLib& l = lib->lib();
    EXPECT_EQ(l.folder, "fx");
    EXPECT_EQ(l.actorName, "blink");
    EXPECT_EQ(l.spriteCount, 0);
    ASSERT_EQ(l.spriteInfos.size(), 3u);
    EXPECT_TRUE(l.spriteInfos[0].isSymbol);
    EXPECT_STREQ(l.spriteInfos[0].pictureName.c_str(), "blink_1.png");  // a symbol's picture is number 1
    EXPECT_STREQ(l.spriteInfos[2].pictureName.c_str(), "blink_7.png");
    EXPECT_FLOAT_EQ(l.spriteInfos[1].anchorX, 0.25f);
    EXPECT_FLOAT_EQ(l.spriteInfos[1].anchorY, 0.75f);
    ASSERT_EQ(l.spriteInfos[0].actions.size(), 2u);
    EXPECT_STREQ(l.spriteInfos[0].actions[1].name.c_str(), "spin");
    EXPECT_EQ(l.spriteInfos[0].actionByName.at("spin"), 1u);
    ASSERT_EQ(l.bodies.size(), 3u);
    EXPECT_STREQ(l.bodies[2].name.c_str(), "body2");
    ASSERT_EQ(l.actions.size(), 2u);
    // The action has key frames 0 and 2 and nothing for 1: the table holds key frames, not one
    // entry per step, so the second entry carries number 2.
    EXPECT_EQ(l.actions[0].frames[1].frameNumber, 2);
    // With a sheet name the pictures take it.
    qkFlashActorLib* named = qkFlashActorLib::create("fx/blink.actor", "sheet");
    EXPECT_STREQ(named->lib().spriteInfos[1].pictureName.c_str(), "sheet_1.png");
    // No folder: pictures and sheets are named alone.
    ASSERT_TRUE(d.save(res("top.actor")));
    EXPECT_EQ(qkFlashActorLib::create("top.actor", nullptr)->lib().folder, "");
    // An empty folder adds no slash in front of the name.
    EXPECT_EQ(qkActorJoin("", "a.png"), "a.png");
}

TEST_F(ActorFileTest, DamagedFilesLoadNothing) {
    using Damage = std::function<void(ActorDoc&)>;
    // A row changes a fresh twoPictures() document before it is saved, so one row's damage can't
    // reach the next.
    struct Row {
        const char* name;
        Damage damage;
    };
    // The numbers are chosen against a document with three infos, three bodies and two actions,
    // counted from 0. So 3 is the first body out of range and 2 the first action out of range,
    // which tests the limit itself and not just a far value.
    const Row rows[] = {
        {"bad kind", [](ActorDoc& d) { d.infos[1].kind = 3; }},
        {"more infos than records", [](ActorDoc& d) { d.infoCount = 5; }},
        {"body to missing info", [](ActorDoc& d) { d.bodies[2] = 9; }},
        {"body to negative info", [](ActorDoc& d) { d.bodies[1] = -1; }},
        {"symbol child out of range",
         [](ActorDoc& d) {
             d.infos[0].children = {1, 3};
         }},
        {"root out of range", [](ActorDoc& d) { d.root = 3; }},
        {"negative body count", [](ActorDoc& d) { d.bodyCount = -2; }},
        {"negative info count", [](ActorDoc& d) { d.infoCount = -7; }},
        {"named action out of range", [](ActorDoc& d) { d.infos[0].actions[1].first = 2; }},
        {"control to missing body", [](ActorDoc& d) { d.actions[0][1].controls[0].body = 7; }},
        {"first key frame not 0", [](ActorDoc& d) { d.actions[0][0].number = 1; }},
        {"key frames descending",
         [](ActorDoc& d) {
             d.actions[0] = {Frame{0, {}}, Frame{3, {}}, Frame{2, {}}};
         }},
        {"key frames repeated", [](ActorDoc& d) { d.actions[0][1].number = 0; }},
        {"negative key frame", [](ActorDoc& d) { d.actions[0][1].number = -4; }},
        {"symbol places itself", [](ActorDoc& d) { d.actions[1][0].controls.push_back(actortest::at(0, 0, 0)); }},
        {"symbol is its own child", [](ActorDoc& d) { d.infos[0].children = {0}; }},
        {"symbols place each other",
         [](ActorDoc& d) {
             // Builds a loop through two symbols: info 3, body 3 and action 2 are new, "spin"
             // places body 3, and action 2 places body 0 again. Neither symbol places itself, so a
             // check for direct self-placement would miss it.
             actortest::Info inner;
             inner.kind = 2;
             inner.actions = {{2, "loop"}};
             d.infos.push_back(inner);
             d.bodies.push_back(3);
             d.actions[1][0].controls.push_back(actortest::at(3, 0, 0));
             d.actions.push_back({Frame{0, {actortest::at(0, 0, 0)}}});
         }},
        {"a tree of millions",
         [](ActorDoc& d) {
             // Twenty symbols, each placing the next one twice (2^20 sprites).
             d.infos.clear();
             d.bodies.clear();
             d.actions.clear();
             // Bodies 2i and 2i + 1 both show info i, and action i places the two bodies of info i
             // + 1. Symbol 0 places bodies 2 and 3, and symbol 19 places 40 and 41, the pictures.
             // The file stays small while the tree doubles 20 times to 1048576 pictures, so the
             // refusal has to rest on the tree's size and not the file's.
             for (int i = 0; i < 20; ++i) {
                 actortest::Info s;
                 s.kind = 2;
                 s.actions = {{i, "default"}};
                 d.infos.push_back(s);
                 d.bodies.push_back(i);
                 d.bodies.push_back(i);
             }
             actortest::Info picture;
             d.infos.push_back(picture);
             d.bodies.push_back(20);
             d.bodies.push_back(20);
             for (int i = 0; i < 20; ++i)
                 d.actions.push_back({Frame{0, {actortest::at(2 * i + 2, 0, 0), actortest::at(2 * i + 3, 0, 0)}}});
         }},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // Starts from an empty cache, so the count of 0 below speaks for this row alone.
        qkFlashActorLibCache::shareFlashActorLib()->removeAllActorLibs();
        ActorDoc d = actortest::twoPictures();
        row.damage(d);
        ASSERT_TRUE(d.save(res("fx/bad.actor")));
        EXPECT_EQ(qkFlashActorLib::create("fx/bad.actor", nullptr), nullptr);
        // A failed load must leave no entry behind, or a later call for the same path would find a
        // library that was never read.
        EXPECT_EQ(qkFlashActorLibCache::shareFlashActorLib()->addActorLib("fx/bad.actor", false, nullptr), nullptr);
        EXPECT_EQ(qkFlashActorLibCache::shareFlashActorLib()->count(), 0u);
        EXPECT_EQ(qkFlashActor::createWithFile("fx/bad.actor", false, nullptr, nullptr), nullptr);
    }

    // A file cut short, another header, none at all.
    ASSERT_TRUE(actortest::twoPictures().save(res("fx/good.actor")));
    const std::string bytes = testsupport::readFile(res("fx/good.actor"));
    // The cuts fall near the start, inside the tables and 7 bytes before the end, so data runs out
    // at different stages of reading.
    for (size_t cut : {size_t(8), bytes.size() / 3, bytes.size() / 2, bytes.size() - 7}) {
        testsupport::writeFile(res("fx/short.actor"), bytes.substr(0, cut));
        EXPECT_EQ(qkFlashActorLib::create("fx/short.actor", nullptr), nullptr) << cut;
    }
    // Six bytes replace six, so the rest keeps its place and only the header can be the reason for
    // the refusal.
    testsupport::writeFile(res("fx/other.actor"), "QActoX" + bytes.substr(6));
    EXPECT_EQ(qkFlashActorLib::create("fx/other.actor", nullptr), nullptr);
    EXPECT_EQ(qkFlashActorLib::create("fx/none.actor", nullptr), nullptr);
    EXPECT_EQ(qkFlashActorLib::create(nullptr, nullptr), nullptr);
    // The uncut file loads, which shows that the refusals above come from the damage.
    EXPECT_NE(qkFlashActorLib::create("fx/good.actor", nullptr), nullptr);
}

// A symbol may list one child body many times; nested, the count grows by
// that factor per level (200^6 here), which must neither be walked one
// placement at a time nor overflow.
TEST_F(ActorFileTest, SpriteCountsOfRepeatedChildrenSaturate) {
    ActorDoc d;
    constexpr int kLevels = 6;
    for (int level = 0; level < kLevels; ++level) {
        actortest::Info symbol;
        symbol.kind = 2;
        // Body i shows info i, and symbol i lists body i + 1 two hundred times, which makes body 6
        // the picture at the end of the chain.
        symbol.children.assign(200, level + 1);
        d.infos.push_back(symbol);
        d.bodies.push_back(level);
    }
    d.infos.push_back(actortest::Info{});  // the picture at the bottom
    d.bodies.push_back(kLevels);
    ASSERT_TRUE(d.save(res("fx/fan.actor")));
    qkFlashActorLib* lib = qkFlashActorLib::create("fx/fan.actor", nullptr);
    // The file loads although its count goes past the limit: these symbols list children but have
    // no actions that place them.
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->calcNumber(kLevels), 1);
    // A symbol counts itself and its children: 1 + 200 x 1 = 201, and one level up 1 + 200 x 201 =
    // 40201. The level above that would be 8040201, already past the limit.
    EXPECT_EQ(lib->calcNumber(kLevels - 1), 201);
    EXPECT_EQ(lib->calcNumber(kLevels - 2), 40201);
    EXPECT_EQ(lib->calcNumber(0), 65537);  // one past the sprites a tree may hold
    // The bodies run from 0 to 6, so body 7 does not exist and counts as nothing.
    EXPECT_EQ(lib->calcNumber(kLevels + 1), 0);
}

TEST_F(ActorFileTest, CacheLoadsEachPathOnce) {
    ASSERT_TRUE(actortest::twoPictures().save(res("fx/blink.actor")));
    qkFlashActorLibCache* cache = qkFlashActorLibCache::shareFlashActorLib();
    qkFlashActorLib* lib = cache->addActorLib("fx/blink.actor", false, nullptr);
    ASSERT_NE(lib, nullptr);
    std::filesystem::remove(res("fx/blink.actor"));  // not read again
    // The file is gone, so only the cache can answer, and it must hand out the same object.
    EXPECT_EQ(cache->addActorLib("fx/blink.actor", false, nullptr), lib);
    EXPECT_EQ(cache->count(), 1u);
    {
        qkFlashActor* actor = qkFlashActor::createWithFile("fx/blink.actor", false, nullptr, nullptr);
        ASSERT_NE(actor, nullptr);
        EXPECT_EQ(actor->getLib(), lib);
        actor->retain();
        cache->removeUnusedActorLibs();  // the actor's library stays
        EXPECT_EQ(cache->count(), 1u);
        actor->release();
    }
    // The release above gave up only the test's own reference; the one left to the pool goes here.
    // Until then the actor would still hold its library, and the cache would have to keep it.
    engine::AutoreleasePool::current().drain();
    cache->removeUnusedActorLibs();
    EXPECT_EQ(cache->count(), 0u);
    // A load now has to read the missing file, so null proves that the entry was really dropped.
    EXPECT_EQ(cache->addActorLib("fx/blink.actor", false, nullptr), nullptr);
}

TEST_F(ActorFileTest, SheetsAndTheFramesALibraryHolds) {
    ASSERT_TRUE(actortest::twoPictures().save(res("fx/blink.actor")));
    ASSERT_TRUE(actortest::writePicture(res("fx/blink.png"), 8, 255, 0, 0));
    actortest::writeSheet(res("fx/blink.plist"), {"blink_1.png", "blink_2.png"});
    engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
    qkFlashActorLibCache* cache = qkFlashActorLibCache::shareFlashActorLib();

    // addActorLib loads the sheet the first time only.
    qkFlashActorLib* lib = cache->addActorLib("fx/blink.actor", true, nullptr);
    ASSERT_NE(lib, nullptr);
    EXPECT_EQ(lib->getSheetPath(), "fx/blink.plist");
    EXPECT_TRUE(frames->hasSpriteFrame("blink_1.png"));
    EXPECT_EQ(lib->heldFrameCount(), 2u);
    // The pool is drained before and after the removal, so that no pending reference keeps the
    // library or its frames alive when the frame cache is asked.
    engine::AutoreleasePool::current().drain();
    cache->removeActorLib("fx/blink.actor");
    engine::AutoreleasePool::current().drain();
    // Frames only the frame cache held went with the library.
    EXPECT_FALSE(frames->hasSpriteFrame("blink_1.png"));
    EXPECT_FALSE(frames->hasSpriteFrame("blink_2.png"));

    // A frame someone else holds keeps its count across a library's life,
    // however often the sheet loads.
    frames->addSpriteFramesWithFile("fx/blink.plist");
    engine::SpriteFrame* held = frames->spriteFrameByName("blink_1.png");
    held->retain();  // another user of the frame
    engine::AutoreleasePool::current().drain();
    // One reference is the frame cache's and one the test's. The drain just before matters, since
    // a pending pool reference would make this starting count too high.
    const unsigned before = held->retainCount();
    EXPECT_EQ(before, 2u);
    qkFlashActorLib* ext = cache->addActorLibExtPlist("fx/blink.actor", "blink");
    cache->addActorLibExtPlist("fx/blink.actor", "blink");
    EXPECT_EQ(cache->addActorLibExtPlist("fx/blink.actor", "blink"), ext);
    // Three loads of the sheet add one reference and not three: the library holds a frame once,
    // however often it is asked to load.
    EXPECT_EQ(held->retainCount(), before + 1);
    EXPECT_EQ(ext->heldFrameCount(), 2u);
    engine::AutoreleasePool::current().drain();
    cache->removeAllActorLibs();
    EXPECT_EQ(held->retainCount(), before);
    EXPECT_TRUE(frames->hasSpriteFrame("blink_1.png"));
    // Nobody but the library and the frame cache held this frame, so it goes, while blink_1.png
    // stays for the test's reference.
    EXPECT_FALSE(frames->hasSpriteFrame("blink_2.png"));
    held->release();

    // With addActorLib the sheet is not loaded again; with the ext form it is.
    qkFlashActorLib* again = cache->addActorLib("fx/blink.actor", true, nullptr);
    ASSERT_NE(again, nullptr);
    // Emptying the frame cache makes a reload visible: a frame found afterwards can only come from
    // the sheet being read again.
    frames->removeSpriteFrames();
    cache->addActorLib("fx/blink.actor", true, nullptr);
    EXPECT_FALSE(frames->hasSpriteFrame("blink_2.png"));
    cache->addActorLibExtPlist("fx/blink.actor", "blink");
    EXPECT_TRUE(frames->hasSpriteFrame("blink_2.png"));

    // An actor drawing from sprite frames of the sheet.
    qkFlashActor* actor = qkFlashActor::createWithFile("fx/blink.actor", true, nullptr, nullptr);
    ASSERT_NE(actor, nullptr);
    actor->gotoKeyFrame(0);
    // The draw list starts with the root, so entry 1 is the picture that key frame 0 places.
    EXPECT_EQ(actor->getDrawList()[1]->getTexture(), frames->spriteFrameByName("blink_1.png")->getTexture());

    // A sheet that is not there.
    testsupport::AssertRecorder asserts;
    ASSERT_TRUE(actortest::twoPictures().save(res("fx/lonely.actor")));
    EXPECT_NE(cache->addActorLib("fx/lonely.actor", true, nullptr), nullptr);
    EXPECT_TRUE(asserts.saw("not found this plist,check your path."));
}

}  // namespace
