/*
 * Checks in what order touches reach their handlers, who keeps receiving a finger, and what
 * happens when the handler lists change during a dispatch. Most tests register journaling
 * handlers, inject touches into the GL view and compare the journal with the exact expected
 * sequence. Targeted handlers answer the begin phase with a claim that decides whether they get
 * the later phases, while standard handlers receive sets of touches. The last tests do the same
 * with layers, whose registration follows their scene, their settings and an optional script
 * handler.
 */
#include "support/EngineTest.h"

#include <algorithm>
#include <functional>

#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using namespace enginetest;

namespace {

// A handler that journals every phase and answers began as told.
class Handler : public Object, public TouchDelegate {
public:
    // The claim is fixed for the handler's lifetime; changes of behaviour during a test come from
    // the on... hooks.
    Handler(Journal* j, std::string name, bool claim) : m_j(j), m_name(std::move(name)), m_claim(claim) {}
    bool ccTouchBegan(Touch* t, Event*) override {
        note("began", t);
        // The hook runs after the entry is written and before the claim is returned, so whatever
        // it causes appears later in the journal than this call.
        if (onBegan) onBegan();
        return m_claim;
    }
    void ccTouchMoved(Touch* t, Event*) override { note("moved", t); }
    void ccTouchEnded(Touch* t, Event*) override {
        note("ended", t);
        if (onEnded) onEnded();
    }
    void ccTouchCancelled(Touch* t, Event*) override {
        note("cancelled", t);
        if (onCancelled) onCancelled();
    }
    void ccTouchesBegan(Set* s, Event*) override { notes("Began", s); }
    void ccTouchesMoved(Set* s, Event*) override { notes("Moved", s); }
    void ccTouchesEnded(Set* s, Event*) override { notes("Ended", s); }
    void ccTouchesCancelled(Set* s, Event*) override { notes("Cancelled", s); }
    std::function<void()> onBegan, onEnded, onCancelled;
    // A plain pointer to the latest touch, set by the single-touch phases only. It is not
    // retained, so read it while the finger is still down.
    Touch* last = nullptr;

private:
    void note(const char* phase, Touch* t) {
        last = t;
        // Entries look like "A.began1": name, phase, finger id.
        m_j->push_back(m_name + "." + phase + std::to_string(t->getID()));
    }
    // Writes one entry per call for the whole set, with the ids run together, so fingers 1 and 2
    // would give "S.touchesBegan12".
    void notes(const char* phase, Set* s) {
        std::string ids;
        for (Object* o : *s) ids += std::to_string(static_cast<Touch*>(o)->getID());
        m_j->push_back(m_name + ".touches" + phase + ids);
    }
    Journal* m_j;
    std::string m_name;
    bool m_claim;
};

class TouchTest : public EngineFixture {
protected:
    void TearDown() override {
        // Handlers leave the dispatcher before the fixture gives up its references to them.
        dispatcher()->removeAllDelegates();
        for (Handler* h : handlers) h->release();
        EngineFixture::TearDown();
    }
    TouchDispatcher* dispatcher() { return director()->getTouchDispatcher(); }
    // The fixture keeps a reference to each handler until TearDown, so a test can still inspect
    // one that the dispatcher has let go.
    Handler* handler(const std::string& name, bool claim) {
        Handler* h = new Handler(&j, name, claim);
        handlers.push_back(h);
        return h;
    }
    void touch(int id, float x, float y, TouchPhase phase) {
        // Unlike the menu and scroll view tests, coordinates are passed on as view coordinates,
        // with y pointing down.
        director()->getOpenGLView()->injectTouch(id, x, y, phase);
    }
    std::vector<Handler*> handlers;
};

TEST_F(TouchTest, AscendingPriorityThenRegistrationOrder) {
    // Registered out of order on purpose, and nobody claims, so the one press visits all four and
    // shows the sorted order.
    dispatcher()->addTargetedDelegate(handler("late", false), 10, false);
    dispatcher()->addTargetedDelegate(handler("first", false), -128, false);
    dispatcher()->addTargetedDelegate(handler("zeroA", false), 0, false);
    dispatcher()->addTargetedDelegate(handler("zeroB", false), 0, false);
    touch(1, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"first.began1", "zeroA.began1", "zeroB.began1", "late.began1"}), j);
}

// A is targeted at 0, B is targeted at 1 and always asks to swallow, and S is standard. Swallowing
// takes effect only together with a claim: when B refuses, S still gets the touch.
TEST_F(TouchTest, ClaimingSwallowingAndStandardHandlersTable) {
    struct Case {
        const char* name;
        bool claimA, swallowA, claimB;
        Journal want;
    };
    const Case cases[] = {
        {"nobody claims",
         false,
         false,
         false,
         {"A.began1", "B.began1", "S.touchesBegan1", "S.touchesMoved1", "S.touchesEnded1"}},
        {"A claims and swallows", true, true, false, {"A.began1", "A.moved1", "A.ended1"}},
        {"A claims without swallowing, B swallows",
         true,
         false,
         true,
         {"A.began1", "B.began1", "A.moved1", "B.moved1", "A.ended1", "B.ended1"}},
        {"A claims without swallowing, B refuses",
         true,
         false,
         false,
         {"A.began1", "B.began1", "S.touchesBegan1", "A.moved1", "S.touchesMoved1", "A.ended1", "S.touchesEnded1"}},
        {"only B claims", false, true, true, {"A.began1", "B.began1", "B.moved1", "B.ended1"}},
    };
    for (const Case& c : cases) {
        j.clear();
        // Handlers of the previous row must go, or they would write into this row's journal.
        dispatcher()->removeAllDelegates();
        dispatcher()->addTargetedDelegate(handler("A", c.claimA), 0, c.swallowA);
        dispatcher()->addTargetedDelegate(handler("B", c.claimB), 1, true);
        // S has priority 0, lower than B's 1, yet is expected after B, because targeted handlers
        // are served before standard ones.
        dispatcher()->addStandardDelegate(handler("S", false), 0);
        touch(1, 5, 5, TouchPhase::Began);
        touch(1, 6, 6, TouchPhase::Moved);
        touch(1, 7, 7, TouchPhase::Ended);
        EXPECT_EQ(c.want, j) << c.name;
    }
}

TEST_F(TouchTest, EachFingerIsOneTouchObjectWithItsOwnHistory) {
    Handler* h = handler("H", true);
    dispatcher()->addTargetedDelegate(h, 0, true);
    touch(1, 10, 900, TouchPhase::Began);
    Touch* first = h->last;
    touch(2, 300, 300, TouchPhase::Began);
    Touch* second = h->last;
    touch(1, 15, 890, TouchPhase::Moved);
    EXPECT_EQ(first, h->last);
    EXPECT_NE(first, second);
    // With a height of 960, view y 890 becomes 70 and the earlier 900 becomes 60, so a move up the
    // screen gives a positive delta of 10.
    EXPECT_EQ(Point(15, 70), first->getLocation());  // GL space: y up from the bottom
    EXPECT_EQ(Point(10, 60), first->getPreviousLocation());
    EXPECT_EQ(Point(5, 10), first->getDelta());
    EXPECT_EQ(Point(10, 60), first->getStartLocation());
    EXPECT_EQ(Point(15, 890), first->getLocationInView());
    EXPECT_EQ((Journal{"H.began1", "H.began2", "H.moved1"}), j);
    // An unknown finger's move is ignored; a second begin for a finger down too.
    touch(9, 1, 1, TouchPhase::Moved);
    touch(1, 1, 1, TouchPhase::Began);
    // Three entries as before: neither stray touch reached the handler.
    EXPECT_EQ(3u, j.size());
}

TEST_F(TouchTest, TouchesMapThroughTheShowAllViewport) {
    GLView* view = director()->getOpenGLView();
    view->setFrameSize(768, 1024);  // 1.0667 scale, bars of 42.67 px left and right
    view->setDesignResolutionSize(640, 960, ResolutionPolicy::ShowAll);
    Handler* h = handler("H", true);
    dispatcher()->addTargetedDelegate(h, 0, true);
    touch(1, 384, 512, TouchPhase::Began);
    // ShowAll takes the smaller ratio, 1024/960 = 1.0667 rather than 768/640 = 1.2. Removing the
    // left bar gives (384 - 42.67) / 1.0667 = 320.
    EXPECT_NEAR(320, h->last->getLocation().x, 1e-3);
    EXPECT_NEAR(480, h->last->getLocation().y, 1e-3);
}

TEST_F(TouchTest, AddAndRemoveDuringADispatchTakeEffectAfterIt) {
    Handler* a = handler("A", true);
    Handler* b = handler("B", true);
    Handler* c = handler("C", true);
    // Neither handler swallows, so B misses the press only because A removes it, not because A
    // took the touch.
    dispatcher()->addTargetedDelegate(a, 0, false);
    dispatcher()->addTargetedDelegate(b, 1, false);
    // A removes B and adds C while the touch begins.
    a->onBegan = [&] {
        dispatcher()->removeDelegate(b);
        dispatcher()->addTargetedDelegate(c, -5, false);
    };
    touch(1, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"A.began1"}), j);  // B was removed: no further phases, not even this one
    EXPECT_FALSE(dispatcher()->isRegistered(b));
    EXPECT_TRUE(dispatcher()->isRegistered(c));
    j.clear();
    // The hook is cleared so that finger 2 does not repeat the removal and the add.
    a->onBegan = nullptr;
    touch(1, 6, 6, TouchPhase::Moved);
    EXPECT_EQ((Journal{"A.moved1"}), j);  // C did not claim this finger
    j.clear();
    touch(2, 5, 5, TouchPhase::Began);
    // C's priority of -5 now places it ahead of A, although it was registered later.
    EXPECT_EQ((Journal{"C.began2", "A.began2"}), j);
}

TEST_F(TouchTest, AHandlerThatRemovesItselfOnEndIsNotCalledAgainAndSurvivesTheCall) {
    Handler* a = handler("A", true);
    dispatcher()->addTargetedDelegate(a, 0, true);
    a->onEnded = [&] { dispatcher()->removeDelegate(a); };
    // Counted after registration, so it includes the dispatcher's reference, and the check below
    // expects exactly that one to be gone.
    const unsigned int before = a->retainCount();
    touch(1, 5, 5, TouchPhase::Began);
    touch(1, 5, 5, TouchPhase::Ended);
    EXPECT_FALSE(dispatcher()->isRegistered(a));
    EXPECT_EQ(before - 1, a->retainCount());
    touch(2, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"A.began1", "A.ended1"}), j);
}

TEST_F(TouchTest, ADispatchCausedByAHandlerLeavesTheListsAloneUntilTheOuterOneEnds) {
    Handler* x = handler("X", true);
    Handler* y = handler("Y", true);
    // Both claim without swallowing, so X and Y each own fingers 1 and 2 when the lift comes.
    dispatcher()->addTargetedDelegate(x, 0, false);
    dispatcher()->addTargetedDelegate(y, 1, false);
    // Lifting finger 1 makes X cancel every other finger (as a pause does);
    // Y leaves when its finger is cancelled, in the middle of finger 1's end.
    x->onEnded = [&] { director()->getOpenGLView()->cancelAllTouches(); };
    y->onCancelled = [&] { dispatcher()->removeDelegate(y); };
    touch(1, 5, 5, TouchPhase::Began);
    touch(2, 6, 6, TouchPhase::Began);
    j.clear();
    touch(1, 5, 5, TouchPhase::Ended);
    // Y has no "ended1": it left during the inner cancel, so the outer walk must pass over it when
    // it resumes. Finger 1, already ending, is not cancelled as well.
    EXPECT_EQ((Journal{"X.ended1", "X.cancelled2", "Y.cancelled2"}), j);
    EXPECT_FALSE(dispatcher()->isRegistered(y));
    EXPECT_TRUE(dispatcher()->isRegistered(x));
    j.clear();
    touch(3, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"X.began3"}), j);
    touch(3, 5, 5, TouchPhase::Ended);

    // A handler added inside the inner dispatch joins after the outer one:
    // the outer walk neither skips nor repeats anybody.
    Handler* z = handler("Z", false);
    Handler* w = handler("W", false);
    dispatcher()->addTargetedDelegate(w, 2, false);
    x->onEnded = nullptr;
    x->onBegan = [&] {
        // Finger 4 must begin normally so that it is there to be cancelled; the hook acts on
        // finger 5 only. Reading last works here because it is set before the hook runs.
        if (x->last->getID() != 5) return;
        dispatcher()->addTargetedDelegate(z, -1, false);
        director()->getOpenGLView()->cancelAllTouches();
    };
    touch(4, 5, 5, TouchPhase::Began);
    j.clear();
    touch(5, 5, 5, TouchPhase::Began);
    // W is reached once, after the inner cancel, and Z is absent although its priority of -1 would
    // put it first.
    EXPECT_EQ((Journal{"X.began5", "X.cancelled4", "W.began5"}), j);
    j.clear();
    touch(6, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"Z.began6", "X.began6", "W.began6"}), j);
}

// A layer that tells a long press (1.0 s on the scheduler) from a tap, and a
// double tap from two taps (450 ms from the first press, engine milliseconds).
class PressLayer : public Layer {
public:
    Journal events;
    bool ccTouchBegan(Touch*, Event*) override {
        const int64_t now = currentMillis();
        // A negative m_firstPress means that no press is pending, so the first press can never
        // count as a double.
        if (m_firstPress >= 0 && now - m_firstPress <= 450) {
            events.push_back("double");
            // Forgetting the press makes a third quick press start a new pair instead of reporting
            // a second double.
            m_firstPress = -1;
        } else {
            m_firstPress = now;
        }
        // The timer starts on each press and is taken back on release, so it fires only if the
        // finger stays down for the full second.
        scheduleOnce(ENGINE_SCHEDULE_SELECTOR(PressLayer::longPress), 1.0f);
        return true;
    }
    void ccTouchEnded(Touch*, Event*) override {
        unschedule(ENGINE_SCHEDULE_SELECTOR(PressLayer::longPress));
        // A release after "double" also reports "tap", since only a long press holds it back.
        if (!m_long) events.push_back("tap");
        m_long = false;
    }
    void longPress(float) {
        m_long = true;
        events.push_back("long");
    }

private:
    int64_t m_firstPress = -1;
    bool m_long = false;
};

TEST_F(TouchTest, LongPressAndDoubleTapTimingFollowTheClock) {
    Scene* s = Scene::create();
    PressLayer* layer = new PressLayer();
    layer->init();
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchEnabled(true);
    s->addChild(layer);
    // The scene now owns the layer; the pointer stays valid while the layer remains a child.
    layer->release();
    director()->runWithScene(s);
    frame(0);
    EXPECT_TRUE(dispatcher()->isRegistered(layer));

    touch(1, 5, 5, TouchPhase::Began);
    // 0.95 s is just short of the 1.0 s timer, so the release must count as a tap.
    run(0.95f);
    touch(1, 5, 5, TouchPhase::Ended);
    EXPECT_EQ((Journal{"tap"}), layer->events);

    // Waiting a second takes the next press out of the 450 ms window, otherwise it would be
    // reported as a double.
    run(1.0f);
    layer->events.clear();
    touch(1, 5, 5, TouchPhase::Began);
    run(1.05f);
    EXPECT_EQ((Journal{"long"}), layer->events);
    touch(1, 5, 5, TouchPhase::Ended);
    EXPECT_EQ((Journal{"long"}), layer->events);

    run(1.0f);
    layer->events.clear();
    touch(1, 5, 5, TouchPhase::Began);
    run(0.1f);
    touch(1, 5, 5, TouchPhase::Ended);
    run(0.3f);
    touch(1, 5, 5, TouchPhase::Began);  // 400 ms after the first press
    touch(1, 5, 5, TouchPhase::Ended);
    EXPECT_EQ((Journal{"tap", "double", "tap"}), layer->events);

    // Leaving the scene unregisters it.
    layer->retain();
    layer->removeFromParent();
    EXPECT_FALSE(dispatcher()->isRegistered(layer));
    layer->release();
}

TEST_F(TouchTest, LayerRegistrationFollowsModePriorityAndEnterOrder) {
    struct Probe : Layer {
        Journal* j;
        std::string name;
        bool ccTouchBegan(Touch*, Event*) override {
            j->push_back(name);
            // Refusing the touch lets one press visit all the registered probes, so the journal
            // shows their order.
            return false;
        }
    };
    auto make = [&](const char* name) {
        Probe* p = new Probe();
        p->init();
        p->j = &j;
        p->name = name;
        p->setTouchMode(TouchMode::OneByOne);
        p->setTouchEnabled(true);
        // The probes must be added to the tree before the pool drains, as the tree then holds the
        // references that keep them alive.
        p->autorelease();
        return p;
    };
    Scene* s = Scene::create();
    Probe* parent = make("parent");
    Probe* child = make("child");
    Probe* urgent = make("urgent");
    parent->addChild(child);
    s->addChild(parent);
    s->addChild(urgent);
    director()->runWithScene(s);
    frame(0);
    touch(1, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"parent", "child", "urgent"}), j);  // parent registers before its children enter
    j.clear();
    // The priority changes while the layer is registered, and the next press must already follow
    // the new order.
    urgent->setTouchPriority(-4096);
    touch(2, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"urgent", "parent", "child"}), j);
    j.clear();
    child->setTouchEnabled(false);
    touch(3, 5, 5, TouchPhase::Began);
    EXPECT_EQ((Journal{"urgent", "parent"}), j);
}

TEST_F(TouchTest, AScriptTouchHandlerDecidesHowTheLayerRegisters) {
    struct Probe : Layer {
        Journal* j;
        bool ccTouchBegan(Touch*, Event*) override {
            j->push_back("layer.began");
            return true;
        }
        void ccTouchesBegan(Set*, Event*) override { j->push_back("layer.touchesBegan"); }
    };
    // At0 claims without swallowing and is registered before the layer, so its place in the
    // journal shows whether the layer was put before or after it, and its absence shows that the
    // layer swallowed.
    Handler* at0 = handler("at0", true);  // targeted, priority 0, not swallowing
    dispatcher()->addTargetedDelegate(at0, 0, false);
    Scene* s = Scene::create();
    Probe* layer = new Probe();
    layer->init();
    layer->j = &j;
    layer->autorelease();
    layer->setTouchMode(TouchMode::OneByOne);
    layer->setTouchPriority(5);
    layer->setTouchEnabled(true);
    s->addChild(layer);
    director()->runWithScene(s);
    frame(0);
    struct Case {
        const char* what;
        bool script, multi;
        int priority;
        bool swallows;
        Journal expected;
    };
    const Case cases[] = {
        {"own settings: one by one at 5", false, false, 0, false, {"at0.began1", "layer.began"}},
        {"script, one at a time at -1, swallowing", true, false, -1, true, {"layer.began"}},
        {"script, one at a time at -1, not swallowing", true, false, -1, false, {"layer.began", "at0.began1"}},
        {"script, several at once: standard at 0", true, true, -50, true, {"at0.began1", "layer.touchesBegan"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one layer, so each call here has to replace the registration left by the
        // row before.
        if (c.script)
            layer->registerScriptTouchHandler(7, c.multi, c.priority, c.swallows);
        else
            layer->unregisterScriptTouchHandler();
        ASSERT_EQ(c.script, layer->getScriptTouchHandlerEntry() != nullptr);
        j.clear();
        touch(1, 5, 5, TouchPhase::Began);
        // Cancelling frees finger 1 for the next row.
        touch(1, 5, 5, TouchPhase::Cancelled);
        // Drops at0's entry for that cancel, which is not under test. Searching for "ancel"
        // matches both "cancelled" and "Cancelled".
        j.erase(std::remove_if(j.begin(), j.end(),
                               [](const std::string& e) { return e.find("ancel") != std::string::npos; }),
                j.end());
        EXPECT_EQ(c.expected, j);
    }
}

}  // namespace
