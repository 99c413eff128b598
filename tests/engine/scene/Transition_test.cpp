/*
 * Follows the director as it moves from one scene to another through a transition scene.
 * LoggedScenes write their lifecycle hooks to a journal; the tests ask for a replacement, step
 * frames and compare the journal, the running scene and the state of touch dispatch. A requested
 * scene is taken up by a frame, so each replaceScene is followed by one before anything is
 * checked. The cases cover the normal end, an interruption half-way and the state in which the new
 * scene is left.
 */
#include "support/EngineTest.h"

#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Transition.h"

using namespace engine;
using namespace enginetest;

namespace {

class TransitionTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        a = LoggedScene::make(&j, "A");
        director()->runWithScene(a);
        // A zero-length frame lets the director take up A without moving time; the hooks that this
        // logs are then cleared, so each test's journal starts at the transition.
        frame(0);
        j.clear();
    }
    LoggedScene* a = nullptr;
};

TEST_F(TransitionTest, HooksRunInTheEngineOrderAndTheRunningSceneIsTheTransition) {
    a->retain();  // to look at it after the director lets go
    LoggedScene* b = LoggedScene::make(&j, "B");
    TransitionScene* t = TransitionSlideInL::create(0.5f, b);
    director()->replaceScene(t);
    frame(1.0f / 60);
    EXPECT_EQ(t, director()->getRunningScene());
    EXPECT_EQ((Journal{"A.onExitTransitionDidStart", "B.onEnter"}), j);
    EXPECT_TRUE(a->isRunning());  // still shown while it slides away
    EXPECT_TRUE(b->isRunning());
    EXPECT_FALSE(director()->getTouchDispatcher()->isDispatchEvents());
    j.clear();
    // 0.5 s of sliding, one frame for the finish to ask for B, one for the switch.
    run(0.5f);
    EXPECT_EQ(t, director()->getRunningScene());
    EXPECT_TRUE(j.empty());
    frame(1.0f / 60);
    frame(1.0f / 60);
    EXPECT_EQ(b, director()->getRunningScene());
    EXPECT_EQ((Journal{"A.onExit", "B.onEnterTransitionDidFinish", "A.cleanup"}), j);
    EXPECT_FALSE(a->isRunning());
    // The one reference left is the retain at the top of the test, so neither the director nor the
    // transition still holds A.
    EXPECT_EQ(1u, a->retainCount());
    a->release();
    EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
    EXPECT_EQ(Point(0, 0), b->getPosition());
}

// The kinds the game switches scenes with, by their usual durations.
struct Kind {
    const char* name;
    TransitionScene* (*make)(Scene*);
    // Must match the duration passed inside make, because the tests time their checks by it.
    float duration;
};
const Kind kKinds[] = {
    {"fade", [](Scene* s) -> TransitionScene* { return TransitionFade::create(0.5f, s); }, 0.5f},
    {"slide in from the left", [](Scene* s) -> TransitionScene* { return TransitionSlideInL::create(0.5f, s); }, 0.5f},
    {"slide in from the right", [](Scene* s) -> TransitionScene* { return TransitionSlideInR::create(0.5f, s); }, 0.5f},
    {"jump and zoom", [](Scene* s) -> TransitionScene* { return TransitionJumpZoom::create(2, s); }, 2},
    {"rotate and zoom", [](Scene* s) -> TransitionScene* { return TransitionRotoZoom::create(2, s); }, 2},
    {"split columns", [](Scene* s) -> TransitionScene* { return TransitionSplitCols::create(2, s); }, 2},
};

TEST_F(TransitionTest, ASceneAskedForDuringATransitionIsEnteredAndTheUnshownOneLeaves) {
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        Scene* old = director()->getRunningScene();
        old->retain();
        Journal mine;  // the hooks of the two new scenes only
        LoggedScene* b = LoggedScene::make(&mine, "B");
        // Keeps b readable after the interrupted transition has let go of it.
        b->retain();
        director()->replaceScene(kind.make(b));
        frame(1.0f / 60);
        // Stops well inside the effect: about 0.2 s into 0.5, or 0.8 s into 2.
        run(kind.duration * 0.4f);
        mine.clear();
        LoggedScene* c = LoggedScene::make(&mine, "C");
        director()->replaceScene(c);  // e.g. a server message opens another screen mid-way
        frame(1.0f / 60);
        EXPECT_EQ(c, director()->getRunningScene());
        EXPECT_TRUE(c->isRunning());
        EXPECT_FALSE(old->isRunning());
        EXPECT_FALSE(b->isRunning());
        // B had been entered but its transition never completed, so it still gets the finish hook
        // before its exit hooks, and all of its hooks come before C is entered.
        EXPECT_EQ((Journal{"B.onEnterTransitionDidFinish", "B.onExitTransitionDidStart", "B.onExit", "B.cleanup",
                           "C.onEnter", "C.onEnterTransitionDidFinish"}),
                  mine);
        EXPECT_TRUE(director()->getTouchDispatcher()->isDispatchEvents());
        run(kind.duration);  // the effect's leftovers do nothing more
        EXPECT_EQ(c, director()->getRunningScene());
        EXPECT_EQ(1u, old->retainCount());  // nothing of the effect holds the scenes
        EXPECT_EQ(1u, b->retainCount());
        old->release();
        b->release();
        director()->purge();  // the next kind starts from a plain running scene
        director()->startAnimation();
        // This plain scene is the one that the next round picks up as old.
        director()->runWithScene(Scene::create());
        frame(0);
    }
}

TEST_F(TransitionTest, EveryKindEndsOnTheNewSceneInItsDuration) {
    for (const Kind& c : kKinds) {
        SCOPED_TRACE(c.name);
        Scene* next = Scene::create();
        director()->replaceScene(c.make(next));
        frame(1.0f / 60);
        // For 0.5 s this stops near 0.42, with the transition still running; the 0.2 s that follow
        // pass the end and leave time for the switch.
        run(c.duration - 0.1f);
        EXPECT_NE(next, director()->getRunningScene());
        run(0.2f);
        EXPECT_EQ(next, director()->getRunningScene());
        EXPECT_TRUE(next->isVisible());
        // The effects move, scale or rotate the scene, so it must end with its plain transform
        // restored.
        EXPECT_EQ(Point(0, 0), next->getPosition());
        EXPECT_FLOAT_EQ(1.0f, next->getScaleX());
        EXPECT_FLOAT_EQ(0.0f, next->getRotationX());
    }
}

TEST_F(TransitionTest, FadeSwapsTheScenesHalfWay) {
    LoggedScene* b = LoggedScene::make(&j, "B");
    director()->replaceScene(TransitionFade::create(0.5f, b, Color3B(255, 255, 255)));
    frame(0.0f);
    EXPECT_FALSE(b->isVisible());
    EXPECT_TRUE(a->isVisible());
    // Passes the 0.25 s midpoint of the 0.5 s fade, where visibility changes over from A to B.
    run(0.3f, 0.05f);
    EXPECT_TRUE(b->isVisible());
    EXPECT_FALSE(a->isVisible());
}

TEST_F(TransitionTest, TouchesAreDroppedWhileATransitionRuns) {
    struct Catcher : Layer {
        int began = 0;
        // The comma expression counts the touch and then returns true to claim it.
        bool ccTouchBegan(Touch*, Event*) override { return ++began, true; }
    };
    Catcher* c = new Catcher();
    c->init();
    c->setTouchMode(TouchMode::OneByOne);
    c->setTouchEnabled(true);
    Scene* b = Scene::create();
    b->addChild(c);
    c->release();
    director()->replaceScene(TransitionSlideInR::create(0.5f, b));
    frame(0.0f);
    director()->getOpenGLView()->injectTouch(1, 10, 10, TouchPhase::Began);
    // Ends touch 1, so the later Began with the same id starts a new touch.
    director()->getOpenGLView()->injectTouch(1, 10, 10, TouchPhase::Ended);
    EXPECT_EQ(0, c->began);
    // 0.6 s covers the 0.5 s slide and leaves 0.1 s for B to become the running scene.
    run(0.6f);
    director()->getOpenGLView()->injectTouch(1, 10, 10, TouchPhase::Began);
    EXPECT_EQ(1, c->began);
}

}  // namespace
