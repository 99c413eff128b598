/*
 * Steps the engine's scheduler by hand and checks which selectors fire, how often, in what order
 * and with what elapsed time. Ticker nodes record their firings; the tests schedule selectors on
 * them, advance with frame(dt) and compare the record with the expected count or sequence. Time
 * comes from the dt values handed to frame, so nothing sleeps. A node's timers run only while it
 * is resumed, which is why the tests add nodes to the running scene or resume them directly.
 */
#include "support/EngineTest.h"

#include <algorithm>
#include <thread>

#include "engine/actions/Action.h"

using namespace engine;
using namespace enginetest;

namespace {

// Counts firings per selector and can unschedule itself from inside.
class Ticker : public Node {
public:
    static Ticker* make() {
        Ticker* t = new Ticker();
        t->init();
        t->autorelease();
        return t;
    }
    void a(float dt) {
        fired.push_back(dt);
        order->push_back("a");
        // Checked after the push, so the firing that reaches the limit is itself recorded; 0 means
        // no limit.
        if (stopAfter && fired.size() == stopAfter) unschedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a));
    }
    void b(float) { order->push_back("b"); }
    void update(float) override { order->push_back("update"); }
    std::vector<float> fired;
    size_t stopAfter = 0;
    // Points at the ticker's own journal until a test redirects several tickers to a shared one to
    // see how their calls interleave.
    Journal* order = &own;
    Journal own;
};

class SchedulerTest : public RunningSceneFixture {};

TEST_F(SchedulerTest, IntervalsRepeatsAndDelays) {
    struct Case {
        const char* name;
        float interval;
        // Extra firings after the first: 2 gives three in all, 0 gives one.
        unsigned int repeat;
        float delay;
        int frames;      // of 0.1 s
        size_t firings;  // expected
    };
    // Ten frames reach 1.0 s. An interval of 0.3 therefore fires at 0.3, 0.6 and 0.9, while a
    // delay of 1.05 is not reached.
    const Case cases[] = {
        {"every frame", 0.0f, kRepeatForever, 0.0f, 10, 10},
        {"every 0.3 s", 0.3f, kRepeatForever, 0.0f, 10, 3},
        {"repeat 2 fires 3 times", 0.1f, 2, 0.0f, 10, 3},
        {"repeat 0 fires once", 0.0f, 0, 0.0f, 10, 1},
        {"delay holds the first", 0.2f, kRepeatForever, 0.5f, 10, 3},  // 0.5, 0.7, 0.9
        {"once after 0.35 s", 0.0f, 0, 0.35f, 10, 1},
        {"once, not yet", 0.0f, 0, 1.05f, 10, 0},
    };
    for (const Case& c : cases) {
        Ticker* t = Ticker::make();
        scene->addChild(t);
        t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a), c.interval, c.repeat, c.delay);
        for (int i = 0; i < c.frames; ++i) frame(0.1f);
        EXPECT_EQ(c.firings, t->fired.size()) << c.name;
        t->removeFromParent();
    }
}

TEST_F(SchedulerTest, IntervalCountRestartsFromZeroAndPassesTheAccumulatedTime) {
    Ticker* t = Ticker::make();
    scene->addChild(t);
    t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a), 0.25f);
    // The 0.05 s by which 0.3 overshoots 0.25 is dropped; carried over, it would bring the second
    // firing forward to 0.5 s.
    for (int i = 0; i < 6; ++i) frame(0.1f);  // 0.3 → fire (0.3), 0.3 → fire (0.3)
    ASSERT_EQ(2u, t->fired.size());
    EXPECT_NEAR(0.3f, t->fired[0], 1e-5);
    EXPECT_NEAR(0.3f, t->fired[1], 1e-5);
}

TEST_F(SchedulerTest, SchedulingAgainOnlyChangesTheInterval) {
    Ticker* t = Ticker::make();
    scene->addChild(t);
    t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a), 1.0f);
    frame(0.5f);
    t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a), 0.6f);  // the 0.5 s already counted stay
    // 0.5 + 0.1 reaches the new 0.6 interval. Had the count restarted, only 0.1 s would have
    // passed and nothing would fire.
    frame(0.1f);
    EXPECT_EQ(1u, t->fired.size());
    EXPECT_EQ(1u, director()->getScheduler()->timerCount());
}

TEST_F(SchedulerTest, OrderIsSystemThenPriorityUpdatesThenTimers) {
    Journal order;
    Ticker* late = Ticker::make();
    Ticker* early = Ticker::make();
    Ticker* timers = Ticker::make();
    for (Ticker* t : {late, early, timers}) {
        t->order = &order;
        scene->addChild(t);
    }
    // b is scheduled before a and is expected first, so one node's timers fire in the order they
    // were scheduled.
    timers->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::b));
    timers->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a));
    late->scheduleUpdateWithPriority(5);
    early->scheduleUpdateWithPriority(-3);
    struct Action0 : Action {
        Journal* order;
        bool isDone() override { return false; }
        void step(float) override { order->push_back("action"); }
    };
    Action0* act = new Action0();
    act->order = &order;
    early->runAction(act);
    act->release();
    frame(0.1f);
    EXPECT_EQ((Journal{"action", "update", "update", "b", "a"}), order);
}

TEST_F(SchedulerTest, UnscheduleInsideTheCallbackIsSafe) {
    Ticker* t = Ticker::make();
    scene->addChild(t);
    t->stopAfter = 2;
    t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a));
    t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::b));
    // The second firing of a removes its timer while the scheduler is going through them; b must
    // still run in that frame, which makes five.
    for (int i = 0; i < 5; ++i) frame(0.1f);
    EXPECT_EQ(2u, t->fired.size());
    EXPECT_EQ(5, std::count(t->own.begin(), t->own.end(), "b"));
    EXPECT_FALSE(t->isScheduled(ENGINE_SCHEDULE_SELECTOR(Ticker::a)));
}

TEST_F(SchedulerTest, TargetReleasedFromItsOwnCallbackSurvivesUntilItReturns) {
    // The only reference is the scheduler's: the node unschedules everything.
    struct SelfEnding : Node {
        int* deaths;
        ~SelfEnding() override { ++*deaths; }
        // Unscheduling drops the scheduler's reference, so the write to the tag needs the node
        // kept alive until this callback returns.
        void fire(float) {
            unscheduleAllSelectors();
            setTag(7);  // still alive here
        }
    };
    int deaths = 0;
    SelfEnding* n = new SelfEnding();
    n->deaths = &deaths;
    n->init();
    n->schedule(ENGINE_SCHEDULE_SELECTOR(SelfEnding::fire));
    // Gives up the test's own reference; deaths staying 0 shows that the scheduler holds one.
    n->release();
    EXPECT_EQ(0, deaths);
    // The node never entered a scene, so its timer is paused until resumed here.
    director()->getScheduler()->resumeTarget(n);
    frame(0.1f);
    EXPECT_EQ(1, deaths);
}

TEST_F(SchedulerTest, PauseKeepsAccumulatedTimeAndNotRunningNodesStartPaused) {
    Ticker* t = Ticker::make();
    // Keeps t usable both before it joins the scene and after its removal at the end.
    t->retain();
    t->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a), 0.5f);  // not running: paused
    frame(1.0f);
    EXPECT_TRUE(t->fired.empty());
    scene->addChild(t);  // onEnter resumes
    frame(0.3f);
    t->pauseSchedulerAndActions();
    frame(5.0f);
    t->resumeSchedulerAndActions();
    EXPECT_TRUE(t->fired.empty());
    // 0.3 s from before the pause plus 0.2 s makes 0.5 and one firing; the 5 s spent paused do not
    // count.
    frame(0.2f);
    EXPECT_EQ(1u, t->fired.size());
    t->removeFromParentAndCleanup(true);
    EXPECT_EQ(0u, director()->getScheduler()->timerCount());
    t->release();
}

TEST_F(SchedulerTest, ScheduledDuringAnUpdateRunsFromTheNextOne) {
    struct Spawner : Node {
        Ticker* other;
        void go(float) {
            other->schedule(ENGINE_SCHEDULE_SELECTOR(Ticker::a));
            unschedule(ENGINE_SCHEDULE_SELECTOR(Spawner::go));
        }
    };
    Ticker* t = Ticker::make();
    scene->addChild(t);
    Spawner* s = new Spawner();
    s->init();
    s->other = t;
    scene->addChild(s);
    s->release();
    s->schedule(ENGINE_SCHEDULE_SELECTOR(Spawner::go));
    frame(0.1f);
    // The timer was added in the middle of this frame's update, so it must wait for the next
    // frame.
    EXPECT_TRUE(t->fired.empty());
    frame(0.1f);
    EXPECT_EQ(1u, t->fired.size());
}

TEST_F(SchedulerTest, PerformInMainThreadRunsAtTheNextUpdate) {
    int runs = 0;
    std::thread worker([&] { director()->getScheduler()->performInMainThread([&] { ++runs; }); });
    // Joining first means the function is already queued when runs is checked, so 0 shows that the
    // worker did not call it.
    worker.join();
    EXPECT_EQ(0, runs);
    frame(0.1f);
    EXPECT_EQ(1, runs);
}

}  // namespace
