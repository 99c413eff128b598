/*
 * Steps actions by hand with fixed frame times and checks the values they write to a node. A test
 * adds actions to the fixture's node or to its own, advances time with frame or run, then reads
 * the node, a probe's list of update values, or the shared journal j. The first step of an action
 * counts no elapsed time, so many tests begin with a frame of zero length, and others allow one
 * extra frame at the end.
 */
#include "support/EngineTest.h"

#include <cfloat>
#include <cmath>

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/ActionTween.h"
#include "engine/actions/Animation.h"
#include "engine/sprites/ProgressTimer.h"

using namespace engine;
using namespace enginetest;

namespace {

// Records every update(t) it receives.
class Probe : public ActionInterval {
public:
    // The creating reference goes to the autorelease pool, so a probe lives on only while
    // something else retains it. Tests that read it after it has finished go through
    // ActionTest::probe, which does so.
    static Probe* make(float duration, Journal* log, const std::string& name) {
        Probe* p = new Probe();
        p->initWithDuration(duration);
        p->m_log = log;
        p->m_name = name;
        p->autorelease();
        return p;
    }
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        note("start");
    }
    void stop() override {
        note("stop");
        ActionInterval::stop();
    }
    void update(float t) override {
        ts.push_back(t);
        char buf[32];
        // Three significant digits keep the journal text short and free of rounding noise: 0.5 is
        // logged as "u0.5" and 1.0 as "u1".
        snprintf(buf, sizeof buf, "%.3g", t);
        note(std::string("u") + buf);
    }
    void note(const std::string& what) {
        // Without a journal the probe still fills ts, so tests that care only about values pass
        // none.
        if (m_log) m_log->push_back(m_name + "." + what);
    }
    std::vector<float> ts;

private:
    Journal* m_log = nullptr;
    std::string m_name;
};

class ActionTest : public RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        node = NodeRGBA::create();
        scene->addChild(node);
    }
    void TearDown() override {
        // Balances the one retain made for each probe, so a probe can be read until the test body
        // ends.
        for (Object* o : kept) o->release();
        EngineFixture::TearDown();
    }
    // Keeps an action readable after it is done and let go.
    Probe* probe(float duration, const std::string& name, Journal* log = nullptr) {
        Probe* p = Probe::make(duration, log, name);
        p->retain();
        kept.push_back(p);
        return p;
    }
    std::vector<Object*> kept;
    CallFunc* mark(const std::string& what) {
        // The text is captured by value because the call runs in a later frame, after the argument
        // has gone.
        return CallFunc::create([this, what] { j.push_back(what); });
    }
    NodeRGBA* node = nullptr;
};

TEST_F(ActionTest, FirstStepUsesElapsedZeroThenClampedRatio) {
    Probe* p = probe(1.0f, "p");
    node->runAction(p);
    frame(0.25f);  // first step after start: elapsed 0
    frame(0.25f);
    frame(0.5f);
    // The first 0.25 s is not counted: the values are 0, then 0.25, then 0.25 + 0.5 = 0.75.
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f, 0.75f}), p->ts);
    frame(0.5f);  // clamped to 1, then done and removed
    EXPECT_EQ((std::vector<float>{0.0f, 0.25f, 0.75f, 1.0f}), p->ts);
    EXPECT_EQ(0u, node->numberOfRunningActions());
    frame(0.25f);
    // A finished action gets no further updates, so the count stays at four.
    EXPECT_EQ(4u, p->ts.size());
}

TEST_F(ActionTest, ZeroDurationIntervalFinishesOnItsFirstStep) {
    Probe* p = probe(0.0f, "p");
    // A zero duration is stored as FLT_EPSILON, which keeps elapsed / duration defined. The first
    // frame gives 0, and the second gives 0.1 / FLT_EPSILON, which is clamped to 1.
    EXPECT_FLOAT_EQ(FLT_EPSILON, p->getDuration());
    node->runAction(p);
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ((std::vector<float>{0.0f, 1.0f}), p->ts);
}

TEST_F(ActionTest, MoversEndExactlyOnTarget) {
    struct Case {
        const char* name;
        // A function pointer and not a ready action: each action is made in the loop just before
        // it runs, and the casts in the table give the lambdas one common return type.
        FiniteTimeAction* (*make)();
        Point start, end;
    };
    const Case cases[] = {
        {"MoveTo", [] { return (FiniteTimeAction*)MoveTo::create(0.5f, Point(100, -20)); }, {10, 10}, {100, -20}},
        {"MoveBy", [] { return (FiniteTimeAction*)MoveBy::create(0.5f, Point(100, -20)); }, {10, 10}, {110, -10}},
        {"JumpTo", [] { return (FiniteTimeAction*)JumpTo::create(0.5f, Point(40, 0), 30, 3); }, {0, 0}, {40, 0}},
        {"JumpBy", [] { return (FiniteTimeAction*)JumpBy::create(0.5f, Point(40, 5), 30, 2); }, {1, 1}, {41, 6}},
        {"BezierTo",
         [] {
             // The first point is the end of the curve and the other two shape it. BezierTo takes
             // it as a position and ends at (50, 60).
             BezierConfig c{{50, 60}, {0, 100}, {50, 100}};
             return (FiniteTimeAction*)BezierTo::create(0.5f, c);
         },
         {5, 5},
         {50, 60}},
        {"BezierBy",
         [] {
             // The same numbers taken relative to the start: (5, 5) + (50, 60) = (55, 65).
             BezierConfig c{{50, 60}, {0, 100}, {50, 100}};
             return (FiniteTimeAction*)BezierBy::create(0.5f, c);
         },
         {5, 5},
         {55, 65}},
        {"Place", [] { return (FiniteTimeAction*)Place::create(Point(7, 8)); }, {0, 0}, {7, 8}},
    };
    for (const Case& c : cases) {
        node->setPosition(c.start);
        node->runAction(c.make());
        // Longer than the 0.5 s action by two steps, which leaves room for the first step that
        // counts no time.
        run(0.6f, 0.05f);
        EXPECT_NEAR(c.end.x, node->getPositionX(), 1e-3) << c.name;
        EXPECT_NEAR(c.end.y, node->getPositionY(), 1e-3) << c.name;
        EXPECT_EQ(0u, node->numberOfRunningActions()) << c.name;
    }
}

TEST_F(ActionTest, JumpPeaksAtItsHeight) {
    node->setPosition(Point(0, 0));
    node->runAction(JumpBy::create(1.0f, Point(0, 0), 30, 1));
    // Its 0.1 s only starts the action, so the next frame lands on exactly 0.5 of the 1 s
    // duration.
    frame(0.1f);
    frame(0.5f);  // t = 0.5: the top of the one jump
    EXPECT_NEAR(30, node->getPositionY(), 1e-3);
}

TEST_F(ActionTest, RotateScaleFadeTintEndPoints) {
    node->setRotation(10);
    // The four actions run side by side on one node. They can be checked together because each
    // changes a different property.
    node->runAction(RotateBy::create(0.3f, 90));
    node->runAction(ScaleTo::create(0.3f, 2.0f, 3.0f));
    node->runAction(FadeTo::create(0.3f, 51));
    node->runAction(TintTo::create(0.3f, 10, 20, 30));
    run(0.4f, 0.1f);
    // Relative rotation adds to what was there, on both axes: 10 + 90 = 100.
    EXPECT_FLOAT_EQ(100, node->getRotationX());
    EXPECT_FLOAT_EQ(100, node->getRotationY());
    EXPECT_FLOAT_EQ(2, node->getScaleX());
    EXPECT_FLOAT_EQ(3, node->getScaleY());
    EXPECT_EQ(51, node->getOpacity());
    EXPECT_EQ(Color3B(10, 20, 30), node->getColor());

    // Relative scale multiplies each axis by the factor: 2 * 0.5 = 1 and 3 * 0.5 = 1.5.
    node->runAction(ScaleBy::create(0.2f, 0.5f));
    node->runAction(FadeOut::create(0.2f));
    node->runAction(RotateTo::create(0.2f, -80));  // from 100 the short way: −180
    run(0.3f, 0.1f);
    EXPECT_FLOAT_EQ(1, node->getScaleX());
    EXPECT_FLOAT_EQ(1.5f, node->getScaleY());
    EXPECT_EQ(0, node->getOpacity());
    EXPECT_FLOAT_EQ(-80, node->getRotationX());
    node->runAction(FadeIn::create(0.2f));
    run(0.3f, 0.1f);
    EXPECT_EQ(255, node->getOpacity());
}

TEST_F(ActionTest, SequenceRunsInstantsAtTheStartAndFinishesEachActionBeforeTheNext) {
    Probe* a = probe(0.2f, "a", &j);
    Probe* b = probe(0.2f, "b", &j);
    // The argument list is variadic and ends at the nullptr, which must not be left out.
    node->runAction(Sequence::create(mark("first"), a, mark("middle"), b, mark("last"), nullptr));
    frame(0.0f);
    // One step of zero length is enough to run the leading instant and also start the first
    // interval.
    EXPECT_EQ((Journal{"first", "a.start", "a.u0"}), j);
    j.clear();
    frame(0.3f);  // past a's end: a gets update(1) before the middle call and b starts
    // The sequence is 0.4 s long and now at 0.3 s. a ended at 0.2 s, so b is 0.1 s into its own
    // 0.2 s and gets 0.5 as its first value.
    EXPECT_EQ((Journal{"a.u1", "a.stop", "middle", "b.start", "b.u0.5"}), j);
    j.clear();
    frame(0.1f);
    EXPECT_EQ((Journal{"b.u1", "b.stop", "last"}), j);
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

TEST_F(ActionTest, SequenceOfOneAndLongFramesSkipNothing) {
    Probe* a = probe(0.1f, "a", &j);
    node->runAction(Sequence::create(a, nullptr));
    frame(0.0f);
    frame(5.0f);
    // The 5 s frame overshoots by far, yet the single action still gets its final update(1) before
    // stop.
    EXPECT_EQ((Journal{"a.start", "a.u0", "a.u1", "a.stop"}), j);
    j.clear();
    // A frame longer than the whole sequence still runs every part in order.
    node->runAction(Sequence::create(probe(0.1f, "x", &j), mark("m"), probe(0.1f, "y", &j), nullptr));
    frame(0.0f);
    frame(1.0f);
    // y starts and ends inside the same long frame, so it gets update(1) but no update(0). x has
    // its u0 from the zero frame before.
    EXPECT_EQ((Journal{"x.start", "x.u0", "x.u1", "x.stop", "m", "y.start", "y.u1", "y.stop"}), j);
}

TEST_F(ActionTest, SpawnRunsTogetherAndPadsTheShorterOne) {
    node->setPosition(Point(0, 0));
    node->runAction(Spawn::create(MoveBy::create(0.4f, Point(40, 0)), ScaleTo::create(0.2f, 2.0f), nullptr));
    frame(0.0f);
    frame(0.2f);
    // At 0.2 s the move is halfway, 40 * 0.2 / 0.4 = 20, while the shorter scale has already
    // reached its end.
    EXPECT_NEAR(20, node->getPositionX(), 1e-4);
    EXPECT_FLOAT_EQ(2, node->getScaleX());
    frame(0.2f);
    // The spawn lasts as long as its longest part. The scale is padded with waiting time and keeps
    // its value while the move finishes.
    EXPECT_NEAR(40, node->getPositionX(), 1e-4);
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

TEST_F(ActionTest, RepeatFiresEachPassOnceAndRestartsFromTheNewPosition) {
    int calls = 0;
    node->setPosition(Point(0, 0));
    // The move reads its start position anew on each pass, so the node goes 0, 10, 20, 30 and does
    // not jump back to 0 between passes.
    node->runAction(Repeat::create(
        Sequence::create(MoveBy::create(0.1f, Point(10, 0)), CallFunc::create([&] { ++calls; }), nullptr), 3));
    // Three passes take 0.3 s; the time left over shows that no fourth pass follows.
    run(0.5f, 0.05f);
    EXPECT_EQ(3, calls);
    EXPECT_NEAR(30, node->getPositionX(), 1e-3);
    // A repeated instant runs exactly times times.
    calls = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++calls; }), 4));
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ(4, calls);
}

TEST_F(ActionTest, RepeatForeverCarriesTheOvershoot) {
    Probe* p = probe(0.2f, "p");
    node->runAction(RepeatForever::create(p));
    frame(0.0f);
    frame(0.1f);
    frame(0.15f);  // 0.25: wraps, 0.05 into the second pass
    // Only a lower bound, because the wrap may add updates of its own; the last value is the one
    // that matters.
    ASSERT_GE(p->ts.size(), 3u);
    // 0.1 + 0.15 = 0.25 s, less one pass of 0.2 s, leaves 0.05 s, and 0.05 / 0.2 = 0.25. Dropping
    // the overshoot would give 0 here and make loops drift.
    EXPECT_NEAR(0.25f, p->ts.back(), 1e-4);
    EXPECT_EQ(1u, node->numberOfRunningActions());
}

TEST_F(ActionTest, ShowHideRemoveSelfAndCallFuncN) {
    Node* seen = nullptr;
    node->runAction(Sequence::create(Hide::create(), CallFuncN::create([&](Node* n) { seen = n; }), nullptr));
    frame(0.0f);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node, seen);
    node->runAction(Show::create());
    frame(0.0f);
    EXPECT_TRUE(node->isVisible());
    // Being removed from the parent may drop the last reference to the node, and the checks below
    // still read it.
    node->retain();
    node->runAction(Sequence::create(DelayTime::create(0.1f), RemoveSelf::create(), mark("after"), nullptr));
    frame(0.0f);
    // This frame passes the end of the delay, so the removal and the mark run in the same step.
    // The mark is reached although the node has already left its parent.
    frame(0.2f);
    EXPECT_EQ(nullptr, node->getParent());
    EXPECT_EQ((Journal{"after"}), j);
    EXPECT_EQ(0u, node->numberOfRunningActions());  // cleaned up
    node->release();
}

TEST_F(ActionTest, EasesKeepTheirEndPoints) {
    using Maker = ActionInterval* (*)(ActionInterval*);
    const std::pair<const char*, Maker> eases[] = {
        {"elastic in", [](ActionInterval* a) -> ActionInterval* { return EaseElasticIn::create(a); }},
        {"elastic out", [](ActionInterval* a) -> ActionInterval* { return EaseElasticOut::create(a, 0.4f); }},
        {"elastic in-out", [](ActionInterval* a) -> ActionInterval* { return EaseElasticInOut::create(a); }},
        {"back in", [](ActionInterval* a) -> ActionInterval* { return EaseBackIn::create(a); }},
        {"back out", [](ActionInterval* a) -> ActionInterval* { return EaseBackOut::create(a); }},
        {"back in-out", [](ActionInterval* a) -> ActionInterval* { return EaseBackInOut::create(a); }},
        {"bounce out", [](ActionInterval* a) -> ActionInterval* { return EaseBounceOut::create(a); }},
    };
    for (const auto& e : eases) {
        Probe* p = probe(1.0f, "p");
        // The probe stands inside the ease, so its ts holds the eased values and not the plain
        // time ratio.
        node->runAction(e.second(p));
        frame(0.0f);
        frame(0.5f);
        frame(0.5f);
        // The frames give plain ratios 0, 0.5 and 1. Only the two ends are compared, because the
        // middle value differs from curve to curve.
        ASSERT_EQ(3u, p->ts.size()) << e.first;
        EXPECT_NEAR(0.0f, p->ts[0], 1e-5) << e.first;
        EXPECT_NEAR(1.0f, p->ts[2], 1e-5) << e.first;
    }
    // Back out overshoots; back in pulls back below 0 first.
    Probe* out = probe(1.0f, "o");
    node->runAction(EaseBackOut::create(out));
    Probe* in = probe(1.0f, "i");
    node->runAction(EaseBackIn::create(in));
    frame(0.0f);
    frame(0.3f);
    frame(0.4f);
    // ts[2] belongs to a plain ratio of 0.3 + 0.4 = 0.7, where this curve is already past its end
    // value.
    EXPECT_GT(out->ts[2], 1.0f);
    // ts[1] belongs to a plain ratio of 0.3, while the curve is still behind its start.
    EXPECT_LT(in->ts[1], 0.0f);
    // Bounce out lands at 1/2.75 of the way and bounces back to 0.75 midway.
    Probe* bounce = probe(2.75f, "b");
    // With a duration of 2.75 s, the frames put the plain ratio at 1 / 2.75 and then at 1.5 /
    // 2.75.
    node->runAction(EaseBounceOut::create(bounce));
    frame(0.0f);
    frame(1.0f);
    frame(0.5f);
    ASSERT_EQ(3u, bounce->ts.size());
    EXPECT_NEAR(1.0f, bounce->ts[1], 1e-4);
    EXPECT_NEAR(0.75f, bounce->ts[2], 1e-4);
}

TEST_F(ActionTest, TweenDrivesTheDelegateFromFromToTo) {
    struct Tweened : Node, ActionTweenDelegate {
        std::vector<std::pair<std::string, float>> values;
        void updateTweenAction(float value, const char* key) override { values.emplace_back(key, value); }
    };
    Tweened* t = new Tweened();
    t->init();
    scene->addChild(t);
    // The scene holds the node from here on, so the creating reference is given up and t stays
    // valid as long as it is a child.
    t->release();
    t->runAction(ActionTween::create(1.0f, "width", 200, 100));
    frame(0.0f);
    frame(0.25f);
    frame(1.0f);
    ASSERT_EQ(3u, t->values.size());
    EXPECT_EQ("width", t->values[0].first);
    EXPECT_FLOAT_EQ(200, t->values[0].second);
    // A quarter of the way from 200 down to 100: 200 + (100 - 200) * 0.25 = 175. The next frame
    // reaches 1.25 s and is clamped to the end value.
    EXPECT_FLOAT_EQ(175, t->values[1].second);
    EXPECT_FLOAT_EQ(100, t->values[2].second);
}

TEST_F(ActionTest, AnimateShowsFramesAtTheirTimesAndRestoresTheOriginal) {
    struct Shown : Node, FrameDisplay {
        // A plain pointer that retains nothing: whoever sets it must keep the object alive.
        Object* current = nullptr;
        std::vector<Object*> shown;
        void showAnimationFrame(Object* f) override {
            current = f;
            shown.push_back(f);
        }
        Object* currentAnimationFrame() override { return current; }
    };
    Shown* s = new Shown();
    s->init();
    scene->addChild(s);
    s->release();
    Array* frames = Array::create();
    Object* f[3] = {new Object(), new Object(), new Object()};
    for (Object* o : f) {
        frames->addObject(o);
        // The array retained the object, so its reference is now the only one and the frames live
        // as long as the array or the animation holds them.
        o->release();
    }
    // The test keeps its reference until the end, because the node's current pointer would not
    // keep this object alive.
    Object* original = new Object();
    s->current = original;
    Animation* anim = Animation::createWithFrames(frames, 0.1f, 2);
    anim->setRestoreOriginalFrame(true);
    // The duration is that of one loop, 3 frames * 0.1 s = 0.3 s; the two loops together take 0.6
    // s.
    EXPECT_FLOAT_EQ(0.3f, anim->getDuration());
    s->runAction(Animate::create(anim));
    frame(0.0f);
    EXPECT_EQ((std::vector<Object*>{f[0]}), s->shown);
    frame(0.1f);
    frame(0.1f);
    EXPECT_EQ((std::vector<Object*>{f[0], f[1], f[2]}), s->shown);
    frame(0.1f);  // second loop
    // At 0.3 s the first loop is over, so the display wraps to the first frame.
    EXPECT_EQ(f[0], s->shown.back());
    frame(0.3f);  // end: back to the original
    EXPECT_EQ(original, s->current);
    original->release();
}

TEST_F(ActionTest, ProgressActionsAndTimerClamping) {
    ProgressTimer* p = ProgressTimer::create(NodeRGBA::create());
    scene->addChild(p);
    p->setPercentage(150);
    EXPECT_FLOAT_EQ(100, p->getPercentage());
    p->runAction(ProgressTo::create(1.0f, 40));  // a full timer restarts from 0
    frame(0.0f);
    frame(0.5f);
    // Half of the way from 0 to 40. Starting from the full 100 would have given 70.
    EXPECT_FLOAT_EQ(20, p->getPercentage());
    frame(0.5f);
    EXPECT_FLOAT_EQ(40, p->getPercentage());
    // Both ends are given, so the current 40 plays no part.
    p->runAction(ProgressFromTo::create(0.2f, 90, 10));
    run(0.3f, 0.1f);
    EXPECT_FLOAT_EQ(10, p->getPercentage());

    // Colour goes to the sprite.
    p->setColor(Color3B(1, 2, 3));
    EXPECT_EQ(Color3B(1, 2, 3), static_cast<NodeRGBA*>(p->getSprite())->getColor());
    // A bar from the left at 25 % with x change only shows the left quarter.
    p->setType(ProgressTimerType::Bar);
    p->setMidpoint(Point(0, 0.5f));
    p->setBarChangeRate(Point(1, 0));
    p->setPercentage(25);
    EXPECT_EQ(Rect(0, 0, 0.25f, 1), p->barRect());
    p->setReverseProgress(true);
    // The reversed bar keeps its width of 0.25 but is measured from the far side, so it starts at
    // 1 - 0.25 = 0.75.
    EXPECT_EQ(Rect(0.75f, 0, 0.25f, 1), p->barRect());
}

TEST_F(ActionTest, ManagerTagsPauseAndRemovalDuringUpdate) {
    Probe* a = probe(1.0f, "a");
    a->setTag(3);
    node->runAction(a);
    EXPECT_EQ(a, node->getActionByTag(3));
    node->stopActionByTag(3);
    EXPECT_EQ(nullptr, node->getActionByTag(3));

    // An action that stops every action of its target from inside its step.
    struct Stopper : ActionInterval {
        int steps = 0;
        void step(float dt) override {
            ++steps;
            getTarget()->stopAllActions();
            // The base step still runs after the action has been taken off its target, so the
            // object has to stay alive until this call returns.
            ActionInterval::step(dt);
        }
        void update(float) override {}
    };
    // Not autoreleased: the test owns the one creating reference, which makes the retain count
    // below a measure of what the manager still holds.
    Stopper* s = new Stopper();
    s->initWithDuration(1.0f);
    Probe* later = probe(1.0f, "later");
    // Added before later, so it steps first and can remove later before that one is reached.
    node->runAction(s);
    node->runAction(later);
    frame(0.1f);
    frame(0.1f);
    // The second frame must not step it again.
    EXPECT_EQ(1, s->steps);
    EXPECT_TRUE(later->ts.empty());  // removed before its turn
    EXPECT_EQ(0u, node->numberOfRunningActions());
    EXPECT_EQ(1u, s->retainCount());  // the manager let go of it
    s->release();

    // Paused targets keep their actions but do not step them.
    Probe* p = probe(1.0f, "p");
    node->runAction(p);
    node->pauseSchedulerAndActions();
    frame(0.1f);
    EXPECT_TRUE(p->ts.empty());
    node->resumeSchedulerAndActions();
    frame(0.1f);
    // Exactly one value: the paused frame was not stepped, and the frame after resuming is the
    // first step.
    EXPECT_EQ(1u, p->ts.size());

    // An action started on a node that is not running waits for onEnter.
    NodeRGBA* off = NodeRGBA::create();
    Probe* q = probe(1.0f, "q");
    off->runAction(q);
    frame(0.1f);
    EXPECT_TRUE(q->ts.empty());
    // Joining the running scene makes the node enter, which lets its waiting action start with the
    // next frame.
    scene->addChild(off);
    frame(0.1f);
    EXPECT_EQ(1u, q->ts.size());
}

TEST_F(ActionTest, CopiesAreIndependentAndReversesUndo) {
    node->setPosition(Point(0, 0));
    MoveBy* move = MoveBy::create(0.2f, Point(10, 5));
    Sequence* there = Sequence::create(move, DelayTime::create(0.1f), nullptr);
    // copy hands over a reference the test must release; that is done once reverse has produced
    // its own action. Reversing a copy keeps the second half from sharing state with the first.
    Sequence* copy = static_cast<Sequence*>(there->copy());
    node->runAction(Sequence::create(there, static_cast<FiniteTimeAction*>(copy->reverse()), nullptr));
    copy->release();
    // There and back take 0.3 s each, 0.6 s in all, and the offsets (10, 5) and (-10, -5) cancel
    // out.
    run(0.8f, 0.05f);
    EXPECT_NEAR(0, node->getPositionX(), 1e-3);
    EXPECT_NEAR(0, node->getPositionY(), 1e-3);
    EXPECT_EQ(0u, node->numberOfRunningActions());
}

}  // namespace

namespace {

// Five blinks in one second: slices of 0.2 s, hidden for the first half of
// each and shown for the second; the node's own visibility at the end.
TEST_F(ActionTest, BlinkShowsTheSecondHalfOfEverySliceAndRestoresVisibilityAtStop) {
    // Zero blinks would leave no slice length to divide by, so creation is refused with null.
    EXPECT_EQ(nullptr, Blink::create(1.0f, 0));
    // Both states are tried, because an action that simply showed the node at its end would pass
    // with a visible node only.
    for (const bool visibleBefore : {true, false}) {
        node->setVisible(visibleBefore);
        node->runAction(Blink::create(1.0f, 5));
        // The sample times lie 0.05 s away from each switch, so rounding cannot flip a row. For
        // example, 0.15 s is in the shown half of the first slice and 0.25 s is 0.05 s into the
        // second, so hidden.
        const struct {
            float dt;  // the step that brings the elapsed time to the row's
            bool visible;
        } steps[] = {{0.0f, false}, {0.05f, false}, {0.1f, true}, {0.1f, false}, {0.1f, true}, {0.1f, false},
                     {0.1f, true},  {0.1f, false},  {0.1f, true}, {0.1f, false}, {0.1f, true}};
        float elapsed = 0;
        for (const auto& s : steps) {
            frame(s.dt);
            elapsed += s.dt;
            EXPECT_EQ(s.visible, node->isVisible()) << "at " << elapsed << " s, visible before " << visibleBefore;
        }
        frame(0.1f);  // finished: back to the node's own visibility
        EXPECT_EQ(visibleBefore, node->isVisible());
        EXPECT_EQ(0u, director()->getActionManager()->numberOfRunningActionsInTarget(node));
    }
    // Stopped by its owner in a hidden half, the node is shown again.
    node->setVisible(true);
    Blink* blink = Blink::create(1.0f, 5);
    // Keeps the action alive after stopAllActions has removed it, so that stop can be called on it
    // below.
    blink->retain();
    node->runAction(blink);
    frame(0);
    frame(0.05f);
    EXPECT_FALSE(node->isVisible());
    node->stopAllActions();
    blink->stop();
    EXPECT_TRUE(node->isVisible());
    blink->release();
}

}  // namespace
