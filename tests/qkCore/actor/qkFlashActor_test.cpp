// Flash actors from documents the tests write: pictures per key frame in
// pixels, the step table of counter, draw list and delegate journal, seeking,
// action changes, the element matrix, drawing through the batch, lifetimes.
#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "ActorTestSupport.h"
#include "actor/qkFlashActor.h"
#include "draw/qkSprite2DBatch.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Sprite.h"
#include "support/TestSupport.h"

using namespace qk;
using actortest::ActorDoc;

namespace {

// Writes the delegate calls down as text in the order they arrive, so a test can compare a whole
// run with one list, including calls that should not have come.
class Journal : public qkFlashActorDelegate {
public:
    void changeActionHandle(qkFlashActor* actor) override {
        // The name is read during the call, so the line also shows that the actor had already
        // switched when it told its delegate.
        lines.push_back(std::string("change ") + actor->getActionName());
    }
    void updateFrameHandle(qkFlashActor*, unsigned int frame) override {
        lines.push_back("update " + std::to_string(frame));
    }
    void actionFinishHandle(qkFlashActor* actor) override {
        lines.push_back("finish");
        // Removal may drop the last reference to the actor, so nothing touches it after this call.
        // It also tests that the actor survives being removed from inside its own step.
        if (removeOnFinish) actor->removeFromParent();
    }
    std::vector<std::string> lines;
    // Off by default, so that a finished actor can still be inspected; the scheduler test turns it
    // on.
    bool removeOnFinish = false;
};

// Sets up what the tests need to play "fx/blink.actor": a red picture A (body 1), a green picture
// B (body 2) and a batch to draw with. Its "default" action shows A at key frame 0 and B at key
// frame 2, a pass of three steps; "spin" shows B first and then A. Most expected values below
// follow from these two actions.
class ActorTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        folders = std::make_unique<testsupport::ScopedFileFolders>();
        ASSERT_TRUE(actortest::writePicture(folders->resources() + "fx/blink_1.png", 4, 255, 0, 0));
        ASSERT_TRUE(actortest::writePicture(folders->resources() + "fx/blink_2.png", 4, 0, 255, 0));
        ASSERT_TRUE(actortest::twoPictures().save(folders->resources() + "fx/blink.actor"));
        batch = qkSprite2DBatch::create(16);
        // The test keeps its own reference, because a drained pool would otherwise take the batch
        // away while the fixture still points to it.
        batch->retain();
    }
    void TearDown() override {
        // The batch is null when SetUp stopped early for want of a context.
        if (batch) batch->release();
        // Actors in the pool go before the cache is purged, as they hold libraries from it.
        engine::AutoreleasePool::current().drain();
        qkFlashActorLibCache::purage();
        folders.reset();
        drawtest::DrawTest::TearDown();
    }
    // The null sheet name makes the pictures blink_1.png and blink_2.png. Tests that save under
    // another file name pass "blink" instead to reach the same pictures.
    qkFlashActor* blink() { return qkFlashActor::createWithFile("fx/blink.actor", false, batch, nullptr); }
    // The bodies on the draw list, root first.
    static std::string drawn(qkFlashActor* actor) {
        const qkActLib& lib = actor->getLib()->lib();
        std::string out;
        for (qkFlashSprite* s : actor->getDrawList()) {
            for (size_t b = 0; b < lib.bodies.size(); ++b)
                if (&lib.spriteInfos[size_t(lib.bodies[b].spriteInfo)] == s->getSpriteInfo()) {
                    out += (out.empty() ? "" : " ") + std::to_string(b);
                    break;
                }
        }
        return out;
    }
    // Clears first, so a colour left by an earlier draw can't pass for this one. The sample at
    // (12, 12) is the middle of the picture, which covers 8 to 16 on both axes.
    uint32_t drawAndSample(qkFlashActor* actor) {
        glClear(GL_COLOR_BUFFER_BIT);
        actor->visit();
        return pixel(12, 12);
    }
    std::unique_ptr<testsupport::ScopedFileFolders> folders;
    qkSprite2DBatch* batch = nullptr;
    // Lets a test move time on by hand, in step with the director.
    testsupport::ScopedManualClock clock;
};

TEST_F(ActorTest, PicturesByKeyFrameInPixels) {
    qkFlashActor* actor = blink();
    ASSERT_NE(actor, nullptr);
    // An actor that was never played already counts as finished.
    EXPECT_TRUE(actor->isfinish());
    EXPECT_TRUE(gltest::near(0x00000000, drawAndSample(actor))) << "nothing before it plays";
    // A repeat count of 0 still plays one pass; the count says how many passes follow the first.
    actor->playActionRepeat(0);
    // A call advances one step even with a time of 0, so the tests can step by hand without a
    // scheduler.
    actor->updateFrame(0);  // step 0: picture A
    EXPECT_TRUE(gltest::near(0xFF0000FF, drawAndSample(actor)));
    EXPECT_TRUE(gltest::near(0x00000000, pixel(20, 20))) << "8 x 8 at (8, 8)";
    actor->updateFrame(0);  // step 1: still A
    EXPECT_TRUE(gltest::near(0xFF0000FF, drawAndSample(actor)));
    actor->updateFrame(0);  // step 2: B
    EXPECT_TRUE(gltest::near(0x00FF00FF, drawAndSample(actor)));
    // The pass ends on the step that shows the last key frame, not one step later.
    EXPECT_TRUE(actor->isfinish());
    EXPECT_TRUE(gltest::near(0x00FF00FF, drawAndSample(actor))) << "the last frame stays";

    // A moved actor moves its pictures; an opacity cascades.
    actor->setPosition(engine::Point(4, 4));
    glClear(GL_COLOR_BUFFER_BIT);
    actor->visit();
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(18, 18)));
    EXPECT_TRUE(gltest::near(0x00000000, pixel(10, 10)));
}

TEST_F(ActorTest, StepTableForRepeatCounts) {
    struct Row {
        unsigned int repeat;
        // May be one more than the action needs, which checks that a step after the finish changes
        // nothing: repeat 0 needs 3 steps and gets 4.
        int steps;
        std::vector<std::string> journal;
        // One entry per step, including a step after the finish, where the last picture must stay.
        std::vector<std::string> drawn;
        bool finished;
        unsigned int repeatsLeft;
    };
    // A count n plays n + 1 passes of three steps, so 2 takes 9 steps. Earlier passes end with
    // "update 2", but the very last step reports "finish" in its place. 0xFFFFFFFE is the endless
    // count and is never taken down, so its row stops at 7 steps, just into a third pass.
    const Row rows[] = {
        {0, 4, {"update 0", "update 1", "finish"}, {"0 1", "0 1", "0 2", "0 2"}, true, 0},
        {2,
         10,
         {"update 0", "update 1", "update 2", "update 0", "update 1", "update 2", "update 0", "update 1", "finish"},
         {"0 1", "0 1", "0 2", "0 1", "0 1", "0 2", "0 1", "0 1", "0 2", "0 2"},
         true,
         0},
        {0xFFFFFFFE,
         7,
         {"update 0", "update 1", "update 2", "update 0", "update 1", "update 2", "update 0"},
         {"0 1", "0 1", "0 2", "0 1", "0 1", "0 2", "0 1"},
         false,
         0xFFFFFFFE},
        // An ordinary count: one pass takes it down to the endless one.
        {0xFFFFFFFF, 3, {"update 0", "update 1", "update 2"}, {"0 1", "0 1", "0 2"}, false, 0xFFFFFFFE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.repeat);
        Journal journal;
        qkFlashActor* actor = blink();
        actor->registerActorDelegate(&journal);
        actor->playActionRepeat(row.repeat);
        std::vector<std::string> drawnPerStep;
        for (int s = 0; s < row.steps; ++s) {
            actor->updateFrame(0);
            // The list is read after the step, so it shows what that step placed and not what it
            // started from.
            drawnPerStep.push_back(drawn(actor));
        }
        EXPECT_EQ(journal.lines, row.journal);
        EXPECT_EQ(drawnPerStep, row.drawn);
        EXPECT_EQ(actor->isfinish(), row.finished);
        EXPECT_EQ(actor->getRepeatTimes(), row.repeatsLeft);
    }
}

TEST_F(ActorTest, PlaysOnTheSchedulerAtTheFrameInterval) {
    engine::Scene* scene = engine::Scene::create();
    engine::Director* director = engine::Director::getInstance();
    director->runWithScene(scene);
    director->startAnimation();
    // A step of no length runs before the actor is added, so none of its playing time is used up.
    director->step(0);
    Journal journal;
    qkFlashActor* actor = blink();
    actor->registerActorDelegate(&journal);
    journal.removeOnFinish = true;  // the delegate removes the actor on its last call
    scene->addChild(actor);
    EXPECT_FLOAT_EQ(qkFlashActor::s_frameInterval, 1.0f / 30);
    actor->playActionRepeat(1);
    // Twenty frames of 1/60 s make ten intervals of 1/30 s. Two passes need six, so the rest would
    // show any call that came after the finish.
    for (int f = 0; f < 20; ++f) {
        clock->advanceSeconds(1.0 / 60);
        director->step(1.0f / 60);  // a step every other frame
    }
    EXPECT_EQ(journal.lines,
              std::vector<std::string>({"update 0", "update 1", "update 2", "update 0", "update 1", "finish"}));
    // The scene is empty because the delegate removed the actor while the director was still
    // stepping.
    EXPECT_EQ(scene->getChildrenCount(), 0u);
}

TEST_F(ActorTest, SeekingShowsTheEarlierKeyFrame) {
    qkFlashActor* actor = blink();
    struct {
        unsigned int frame;
        const char* drawn;
    } rows[] = {{0, "0 1"}, {1, "0 1"}, {2, "0 2"}, {4, "0 1"}, {5, "0 2"}};
    // The frame wraps around the pass of three steps: 4 becomes step 1, where A still holds from
    // key frame 0, and 5 becomes step 2, which shows B.
    for (const auto& row : rows) {
        actor->gotoKeyFrame(row.frame);
        EXPECT_EQ(drawn(actor), row.drawn) << row.frame;
        // Only the picture wraps; the counter keeps the number it was given, so frame 4 reads back
        // as 4.
        EXPECT_EQ(actor->getCurFrame(), row.frame);
        // Seeking takes the actor out of the finished state even though nothing was played.
        EXPECT_FALSE(actor->isfinish());
    }
    actor->gotoKeyFrame(2);
    // The same seek once more in pixels, since the draw list alone would not show that the right
    // texture is drawn.
    EXPECT_TRUE(gltest::near(0x00FF00FF, drawAndSample(actor)));
}

TEST_F(ActorTest, ActionChangesAndRestarts) {
    Journal journal;
    qkFlashActor* actor = blink();
    actor->registerActorDelegate(&journal);
    EXPECT_STREQ(actor->getActionName(), "default");
    actor->playActionRepeat(0xFFFFFFFE);
    actor->updateFrame(0);
    actor->updateFrame(0);
    // The new action's first frame shows at once, before the delegate hears of it.
    actor->setActionByName("spin");
    EXPECT_EQ(journal.lines, std::vector<std::string>({"update 0", "update 1", "update 0", "change spin"}));
    EXPECT_EQ(drawn(actor), "0 2");
    EXPECT_EQ(actor->getCurFrame(), 1u);
    actor->setActionByName("spin");  // the current name: nothing
    EXPECT_EQ(journal.lines.size(), 4u);
    actor->updateFrame(0);
    EXPECT_EQ(drawn(actor), "0 1");

    // The same name through playActionByName restarts at frame 0.
    journal.lines.clear();
    // Unlike setActionByName, this call does not ignore the current name. It resets the counter
    // without taking a step and without a "change" line, so the journal gets nothing until
    // updateFrame.
    actor->playActionByName("spin", 0, 1.0f / 30);
    EXPECT_EQ(actor->getCurFrame(), 0u);
    actor->updateFrame(0);
    EXPECT_EQ(drawn(actor), "0 2");
    EXPECT_EQ(journal.lines, std::vector<std::string>({"update 0"}));

    // An unknown name leaves the root on its first action; default switches back.
    actor->setActionByName("nothing-here");
    EXPECT_STREQ(actor->getActionName(), "nothing-here");
    // The root fell back to "default" for the unknown name, so there is no action to change here
    // and the name stays as it was set.
    actor->setDefaultAction();
    EXPECT_STREQ(actor->getActionName(), "nothing-here") << "the root's action did not change";
    // Puts the root on another action, so that setDefaultAction has something to change.
    actor->setActionByName("spin");
    journal.lines.clear();
    actor->setDefaultAction();
    EXPECT_STREQ(actor->getActionName(), "default");
    // Going back to the default reports the change but takes no step, so no "update" line comes
    // before it as it does with setActionByName.
    EXPECT_EQ(journal.lines, std::vector<std::string>({"change default"}));
}

TEST_F(ActorTest, ChildSymbolsFallBackAndDrawInPreOrder) {
    ActorDoc d = actortest::twoPictures();
    actortest::Info inner;
    inner.kind = 2;
    inner.actions = {{2, "wiggle"}};
    // Children are body numbers. Body 2 is now a child of the root and of the inner symbol, which
    // is allowed as long as no symbol ends up inside itself.
    inner.children = {2};
    d.infos[0].children = {1, 2, 3};
    d.infos.push_back(inner);  // info 3
    d.bodies.push_back(3);     // body 3
    // "spin" now places A and the inner symbol; the symbol lacks "spin" and
    // plays "wiggle", which places B.
    d.actions[1] = {actortest::Frame{0, {actortest::at(1, 0, 0), actortest::at(3, 10, 0)}}};
    d.actions.push_back({actortest::Frame{0, {actortest::at(2, 1, 2)}}});
    ASSERT_TRUE(d.save(folders->resources() + "fx/nested.actor"));
    qkFlashActor* actor = qkFlashActor::createWithFile("fx/nested.actor", false, batch, "blink");
    ASSERT_NE(actor, nullptr);
    actor->setActionByName("spin");
    // A symbol comes before what it places: the root, picture A, the inner symbol, then its
    // picture B.
    EXPECT_EQ(drawn(actor), "0 1 3 2");
    qkFlashSprite* symbol = actor->getDrawList()[2];
    // A symbol has no picture to show. It stays on the list because what it places depends on its
    // transform.
    EXPECT_FALSE(symbol->isVisible());
    // Action 2 is "wiggle", the symbol's first action, taken because it has none called "spin".
    EXPECT_EQ(symbol->getCurrentAction(), &actor->getLib()->lib().actions[2]);
    // B's place: its own move inside the symbol's.
    qkFlashSprite* b = actor->getDrawList()[3];
    // B is first updated before its ancestors and again after them. The early call must not leave
    // a stale place behind; the later one builds on the root and the symbol.
    b->updateTransform();
    actor->getDrawList()[0]->updateTransform();
    symbol->updateTransform();
    b->updateTransform();
    // The symbol sits at (10, 0) and B at (1, 2) inside it, so B ends up at (11, 2).
    EXPECT_FLOAT_EQ(b->getTransformToBatch().tx, 11);
    EXPECT_FLOAT_EQ(b->getTransformToBatch().ty, 2);
    // Body 2 counts in both places: the root, bodies 1 and 2, the inner symbol and its own body 2
    // make 5.
    EXPECT_EQ(actor->getLib()->calcNumber(0), 5);
}

TEST_F(ActorTest, ElementsSetTheMatrixAndColour) {
    ActorDoc d = actortest::twoPictures();
    // Body 1 is placed at (5, 6) with scale 2, which come back as tx, ty and the matrix diagonal
    // below.
    actortest::Control c = actortest::at(1, 5, 6, 2);
    c.rotate = 1;
    c.r1 = 45;  // the angle is not used
    c.color = true;
    // More than a byte holds: 300 - 256 leaves 44, the red value expected below.
    c.rgba[0] = 300;
    c.rgba[1] = 2;
    c.rgba[2] = 3;
    c.rgba[3] = 128;
    actortest::Control s = actortest::at(2, 0, 0);
    // With rotate 2 the values r1 and r2 take effect as a skew, and they reach the matrix negated
    // as b and c.
    s.rotate = 2;
    s.r1 = 0.25f;
    s.r2 = 0.5f;
    d.actions[0] = {actortest::Frame{0, {c, s}}};
    ASSERT_TRUE(d.save(folders->resources() + "fx/elements.actor"));
    qkFlashActorLib* lib = qkFlashActorLib::create("fx/elements.actor", "blink");
    ASSERT_NE(lib, nullptr);
    const std::vector<qkActControlElement>& e = lib->lib().actions[0].frames[0].controls[0].elements;
    // The elements come in a fixed order, so the checks below can go by index.
    ASSERT_EQ(e.size(), 5u);
    EXPECT_EQ(e[0].code, qkActMove);
    EXPECT_EQ(e[1].code, qkActScale);
    EXPECT_EQ(e[2].code, qkActRotate);
    EXPECT_EQ(e[3].code, qkActSkew);
    EXPECT_EQ(e[4].code, qkActColor);
    EXPECT_EQ(lib->lib().actions[0].frames[0].controls[1].elements[2].f[0], 0.25f);

    qkFlashActor* actor = qkFlashActor::create(lib, false, batch);
    // Seeking alone fills in matrix, colour and opacity; nothing has to be drawn first.
    actor->gotoKeyFrame(0);
    qkFlashSprite* a = actor->getDrawList()[1];
    const engine::AffineTransform& m = a->getLocalMatrix();
    EXPECT_FLOAT_EQ(m.a, 2);
    EXPECT_FLOAT_EQ(m.d, 2);
    // Rotation 45 was in the file, yet b and c stay 0: the rotation element is read but does not
    // turn the picture.
    EXPECT_FLOAT_EQ(m.b, 0);
    EXPECT_FLOAT_EQ(m.c, 0);
    EXPECT_FLOAT_EQ(m.tx, 5);
    EXPECT_FLOAT_EQ(m.ty, 6);
    EXPECT_EQ(a->getColor(), engine::Color3B(44, 2, 3));
    EXPECT_EQ(a->getOpacity(), 128);
    const engine::AffineTransform& k = actor->getDrawList()[2]->getLocalMatrix();
    EXPECT_FLOAT_EQ(k.b, -0.25f);
    EXPECT_FLOAT_EQ(k.c, -0.5f);
    EXPECT_FLOAT_EQ(k.a, 1);
}

TEST_F(ActorTest, BlendEffectAndMissingParts) {
    qkFlashActor* actor = blink();
    EXPECT_EQ(actor->getBlendFunc().src, 1u);
    EXPECT_EQ(actor->getBlendFunc().dst, 0x303u);
    // The effect also changes the source factor of the blending, while the destination factor
    // stays.
    actor->setShaderInterface(qkShaderManager::get(SHADER_GRAY));
    EXPECT_EQ(actor->getBlendFunc().src, 0x302u);
    EXPECT_EQ(actor->getBlendFunc().dst, 0x303u);
    actor->gotoKeyFrame(0);
    // Grey red: 0.299 x 255.
    EXPECT_TRUE(gltest::near(0x4C4C4CFF, drawAndSample(actor)));

    // Without a batch, or without textures, nothing is drawn and nothing fails.
    qkFlashActor* noBatch = qkFlashActor::createWithFile("fx/blink.actor", false, nullptr, nullptr);
    noBatch->gotoKeyFrame(0);
    EXPECT_TRUE(gltest::near(0x00000000, drawAndSample(noBatch)));
    std::filesystem::remove(folders->resources() + "fx/blink_1.png");
    // Both the file and the loaded textures have to go, as a cached texture would still be drawn
    // without its file.
    engine::TextureCache::getInstance()->removeAllTextures();
    ASSERT_TRUE(actortest::twoPictures().save(folders->resources() + "fx/other.actor"));
    // The new file name leads to a library of its own, and "blink" points its first picture at the
    // deleted file.
    qkFlashActor* bare = qkFlashActor::createWithFile("fx/other.actor", false, batch, "blink");
    bare->gotoKeyFrame(0);
    EXPECT_EQ(bare->getDrawList()[1]->getTexture(), nullptr);
    EXPECT_TRUE(gltest::near(0x00000000, drawAndSample(bare)));

    // An actor without a library has no root sprite, and stepping, seeking and drawing must cope
    // with that.
    qkFlashActor* empty = qkFlashActor::create();
    empty->updateFrame(0);
    empty->gotoKeyFrame(3);
    empty->visit();
    EXPECT_EQ(empty->getRootSprite(), nullptr);
}

TEST_F(ActorTest, BatchLayerDrawsActorsInOneBatch) {
    testsupport::LogRecorder log;
    qkFlashBatchLayer* layer = qkFlashBatchLayer::create(batch);
    // Created without a batch on purpose: the layer has to hand over its own when the actor is
    // added.
    qkFlashActor* actor = qkFlashActor::createWithFile("fx/blink.actor", false, nullptr, nullptr);
    layer->addChild(actor);
    EXPECT_TRUE(actor->isInFlashBatchLayer());
    EXPECT_EQ(actor->getSpriteBatch(), batch);
    layer->addChild(engine::Node::create());
    EXPECT_TRUE(log.contains("child is not a qkFlashActor object."));
    // The restriction also holds one level down, for children of an actor that is in the layer.
    actor->addChild(engine::Node::create());
    EXPECT_TRUE(log.contains("in batch layer only support qkFlashActor"));
    // A flash sprite outside an actor's tree says so when placed.
    auto* stray = new qkFlashSprite(actor, actor->getRootSprite()->getSpriteInfo());
    stray->init();
    engine::Node* elsewhere = engine::Node::create();
    elsewhere->addChild(stray);
    stray->release();
    stray->updateTransform();
    EXPECT_TRUE(log.contains("Logic error in qkFlashSprite. Parent must be a qkFlashSprite"));
    elsewhere->removeAllChildren();

    actor->setPosition(engine::Point(2, 2));
    actor->gotoKeyFrame(2);
    glClear(GL_COLOR_BUFFER_BIT);
    layer->visit();
    // Moved by (2, 2), the picture covers 10 to 18, so (14, 14) is its middle and (9, 9) lies just
    // outside.
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(14, 14)));
    EXPECT_TRUE(gltest::near(0x00000000, pixel(9, 9)));
}

// ---- siblings drawn together ----

// Actors under one parent, each placed and showing one key frame (0 shows
// picture A, 2 picture B); the rest of a row's siblings are other nodes.
class SiblingRunTest : public ActorTest {
protected:
    // The position is added to the picture's own place, so an unscaled actor at (4, 4) covers 12
    // to 20. The rows space actors a few pixels apart to make them overlap, which lets a wrong
    // drawing order show in the pixels.
    struct Placed {
        float x, y, scale, rotation;
        unsigned int keyFrame;
    };
    qkFlashActor* place(engine::Node* parent, const Placed& p, int z = 0) {
        qkFlashActor* actor = blink();
        actor->setPosition(engine::Point(p.x, p.y));
        actor->setScale(p.scale);
        actor->setRotation(p.rotation);
        actor->gotoKeyFrame(p.keyFrame);
        parent->addChild(actor, z);
        return actor;
    }
    // The frame with the parent's loop, and its draw calls.
    std::vector<uint8_t> drawThroughParent(engine::Node* parent, unsigned* draws) {
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::getInstance()->resetDrawCount();
        parent->visit();
        *draws = engine::Director::getInstance()->getDrawCount();
        return m_context->readPixels();
    }
    // The same children each visited on its own, in the parent's order (the
    // parent at the origin, drawing nothing itself).
    std::vector<uint8_t> drawOneByOne(engine::Node* parent, unsigned* draws) {
        glClear(GL_COLOR_BUFFER_BIT);
        engine::Director::getInstance()->resetDrawCount();
        engine::Array* children = parent->getChildren();
        for (unsigned i = 0; i < children->count(); ++i)
            static_cast<engine::Node*>(children->objectAtIndex(i))->visit();
        *draws = engine::Director::getInstance()->getDrawCount();
        return m_context->readPixels();
    }
    // Pixels that differ between two frames, as "x,y" (at most a few).
    static std::string differences(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
        if (a.size() != b.size()) return "sizes differ";
        std::string out;
        int shown = 0;
        for (size_t i = 0; i < a.size(); i += 4)
            if (std::memcmp(&a[i], &b[i], 4) != 0 && shown++ < 4)
                out += std::to_string(i / 4 % kSize) + "," + std::to_string(i / 4 / kSize) + " ";
        return out;
    }
};

TEST_F(SiblingRunTest, SharedTexturesTakeOneDrawCallAndTheFrameStaysTheSame) {
    struct Row {
        const char* what;
        std::vector<Placed> actors;
        unsigned batchedDraws;
    };
    // The expected number is one draw per stretch of neighbours with the same texture: A A B B
    // gives 2 and A B A B gives 4. Drawing the As together in the last row would save calls but
    // put pictures in the wrong order.
    const Row rows[] = {
        {"one texture", {{0, 0, 1, 0, 0}, {4, 4, 1, 0, 0}, {10, 2, 1.5f, 0, 0}, {2, 12, 1, 30, 0}}, 1},
        // Later actors cover earlier ones: the order of the textures is kept.
        {"two textures in turn", {{0, 0, 1, 0, 0}, {3, 3, 1, 0, 0}, {6, 6, 1, 0, 2}, {9, 9, 1, 0, 2}}, 2},
        {"textures alternating", {{0, 0, 1, 0, 0}, {3, 3, 1, 0, 2}, {6, 6, 1, 0, 0}, {9, 9, 1, 90, 2}}, 4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::Node* parent = engine::Node::create();
        for (const Placed& p : row.actors) place(parent, p);
        unsigned batched = 0, alone = 0;
        const std::vector<uint8_t> together = drawThroughParent(parent, &batched);
        const std::vector<uint8_t> reference = drawOneByOne(parent, &alone);
        EXPECT_EQ(batched, row.batchedDraws);
        // One draw per actor confirms that the reference frame was drawn without any joining.
        EXPECT_EQ(alone, row.actors.size());
        EXPECT_EQ(differences(together, reference), "");
    }
    // A moved parent moves the run with it.
    engine::Node* parent = engine::Node::create();
    place(parent, {0, 0, 1, 0, 0});
    place(parent, {4, 0, 1, 0, 0});
    // The pictures now start at (14, 14) and (18, 14). Pixel (15, 15) lies only in the first and
    // (25, 15) only in the second, so both must have moved, and (13, 13) must be clear.
    parent->setPosition(engine::Point(6, 6));
    unsigned draws = 0;
    drawThroughParent(parent, &draws);
    EXPECT_EQ(draws, 1u);
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(15, 15)));
    EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(25, 15)));
    EXPECT_TRUE(gltest::near(0x00000000, pixel(13, 13)));
}

TEST_F(SiblingRunTest, OtherNodesEffectsAndBatchesEndTheRunInTheirPlace) {
    qkSprite2DBatch* other = qkSprite2DBatch::create(16);
    engine::Texture2D* white = drawtest::flatTexture(4, 4, 255, 255, 255, 255);
    struct Row {
        const char* what;
        std::function<void(engine::Node*)> build;
        unsigned batchedDraws;
    };
    // The expected counts add up from left to right: whatever can't join the run closes it, draws
    // in its own place, and the next actor opens a new one. The pixel comparison then shows that
    // the order was kept.
    const Row rows[] = {
        {"a sprite between actors draws between them",
         [&](engine::Node* parent) {
             place(parent, {0, 0, 1, 0, 0});
             // The sprite lies over the first actor and not at the end of the list, so the run has
             // to be drawn before it. The two actors after it share a call, which makes 3.
             engine::Sprite* cover = engine::Sprite::createWithTexture(white);
             cover->setPosition(engine::Point(12, 12));
             cover->setScale(2);
             parent->addChild(cover);
             place(parent, {6, 6, 1, 0, 0});
             place(parent, {8, 8, 1, 0, 0});
         },
         3},
        {"an actor with a child of its own draws alone",
         [&](engine::Node* parent) {
             place(parent, {0, 0, 1, 0, 0});
             qkFlashActor* owner = place(parent, {4, 4, 1, 0, 0});
             engine::Sprite* badge = engine::Sprite::createWithTexture(white);
             badge->setPosition(engine::Point(12, 12));
             // The child needs a draw of its own, right after its owner. First actor, owner, child
             // and last actor make 4.
             owner->addChild(badge);
             place(parent, {8, 8, 1, 0, 0});
         },
         4},
        {"an effect switches the program in its place",
         [&](engine::Node* parent) {
             place(parent, {0, 0, 1, 0, 0});
             place(parent, {4, 4, 1, 0, 0})->setShaderInterface(qkShaderManager::get(SHADER_GRAY));
             place(parent, {8, 8, 1, 0, 0});
         },
         3},
        {"another batch, a vertex z and invisible actors",
         [&](engine::Node* parent) {
             place(parent, {0, 0, 1, 0, 0});
             // An invisible actor does not end the run. This one shows the other picture, so if it
             // counted, the actors around it would no longer share a call.
             place(parent, {2, 2, 1, 0, 2})->setVisible(false);
             place(parent, {4, 4, 1, 0, 0});
             // The other batch and the vertex z take a draw each, as do the run before them and
             // the single actor after them, 4 in all.
             place(parent, {6, 6, 1, 0, 0})->setSpriteBatch(other);
             place(parent, {8, 8, 1, 0, 0})->setVertexZ(1);
             place(parent, {10, 10, 1, 0, 0});
             place(parent, {12, 12, 1, 0, 2})->setVisible(false);
         },
         4},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        engine::Node* parent = engine::Node::create();
        row.build(parent);
        unsigned batched = 0, alone = 0;
        const std::vector<uint8_t> together = drawThroughParent(parent, &batched);
        const std::vector<uint8_t> reference = drawOneByOne(parent, &alone);
        EXPECT_EQ(batched, row.batchedDraws);
        EXPECT_EQ(differences(together, reference), "");
        // A run still open here would mean the parent's visit left actors waiting in the batch.
        EXPECT_FALSE(batch->isDrawing());
    }
}

TEST_F(SiblingRunTest, TheParentDrawsBetweenActorsBehindItAndInFront) {
    // An opaque colour layer of the whole frame: actors behind it vanish.
    engine::LayerColor* layer = engine::LayerColor::create(engine::Color4B(0, 0, 255, 255), kSize, kSize);
    // A negative z puts these two behind the layer. Their run has to be closed before the layer
    // draws itself, or they would appear on top of it.
    place(layer, {0, 0, 1, 0, 0}, -1);
    place(layer, {2, 2, 1, 0, 0}, -1);
    place(layer, {12, 12, 1, 0, 2}, 1);
    place(layer, {14, 14, 1, 0, 2}, 1);
    unsigned draws = 0;
    drawThroughParent(layer, &draws);
    EXPECT_EQ(draws, 3u) << "the actors behind, the layer, the actors in front";
    // Red from the first actor would show here if the layer were not drawn over it.
    EXPECT_TRUE(gltest::near(0x0000FFFF, pixel(10, 10)));
    // The actors in front cover 20 to 28 and 22 to 30, so (21, 21) belongs only to the first and
    // (29, 29) only to the second.
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(21, 21)));
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(29, 29)));
}

}  // namespace
