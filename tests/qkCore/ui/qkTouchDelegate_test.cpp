/*
 * Plays scripted touches against a manually advanced clock and compares the journal of resulting
 * events with the expected names and times. Press tests go through play(), which injects each step
 * at its millisecond and then runs a 10 ms frame, so clock time and frame timers advance together,
 * while Recording answers the touch layer's callbacks and writes the journal. The stroke tests
 * feed generated point lists to the recogniser, directly or as touch moves. The dispatcher tests
 * build a small tree of layers and read from the journal which ones were offered a touch and in
 * what order.
 */
#include "ui/qkTouchDelegate.h"

#include <cmath>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using namespace enginetest;
using qk::qkTouchDispatcherLayer;
using qk::qkTouchLayer;

namespace {

// Journals every event as "<event>@<ms since the script began>".
class Recording : public qkTouchLayer {
public:
    static Recording* make(Journal* journal, const ManualClock* clock) {
        Recording* r = new Recording();
        r->journal = journal;
        r->clock = clock;
        r->start = clock->monotonicMicros();
        r->init();
        r->autorelease();
        return r;
    }
    bool touchSingleClick(Touch* t) override { return note("single", answerSingle, t); }
    bool touchDoubleClick(Touch* t) override { return note("double", answerDouble, t); }
    bool touchLongPress(Touch* t) override { return note("long", answerLong, t); }
    bool touchGeometric(Touch* t, const std::string& name) override { return note("stroke:" + name, true, t); }
    // The answer arrives by value, so the return reads nothing from the object even if
    // removeFromParent() has dropped its last reference.
    bool note(const std::string& what, bool answer, Touch*) {
        journal->push_back(what + "@" + std::to_string((clock->monotonicMicros() - start) / 1000));
        if (removeOnEvent && getParent()) removeFromParent();
        return answer;
    }
    Journal* journal = nullptr;
    const ManualClock* clock = nullptr;
    int64_t start = 0;
    bool answerSingle = true, answerDouble = true, answerLong = true;
    bool removeOnEvent = false;
};

struct Step {
    int atMs;
    TouchPhase phase;
    int finger = 1;
};

class TouchLayerTest : public RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        layer = Recording::make(&j, &*m_clock);
        // Once the pool drains, the scene's reference is what keeps the layer alive, so a test
        // that removes the layer must retain it first.
        scene->addChild(layer);
    }
    // Runs 10 ms frames up to endMs; each step is injected at its exact
    // millisecond inside its frame.
    void play(const std::vector<Step>& steps, int endMs) {
        // Restarts the journal's zero, so each script's times begin at 0 whatever the clock has
        // already run.
        layer->start = m_clock->monotonicMicros();
        size_t next = 0;
        for (int now = 0; now <= endMs; now += 10) {
            int inFrame = now;
            while (next < steps.size() && steps[next].atMs < now + 10) {
                // Steps must be in ascending time. One at 99 ms falls in the frame that starts at
                // 90: the clock moves 9 ms, the touch is injected, and the advance after the loop
                // adds the last 1 ms before the frame runs.
                m_clock->advanceMillis(steps[next].atMs - inFrame);
                inFrame = steps[next].atMs;
                director()->getOpenGLView()->injectTouch(steps[next].finger, 100, 100, steps[next].phase);
                ++next;
            }
            m_clock->advanceMillis(now + 10 - inFrame);
            director()->step(0.01f);
        }
    }
    Recording* layer = nullptr;
};

// Timer-driven events land on the 10 ms frame that reaches their delay.
bool at(const std::string& entry, const std::string& what, int ms) {
    const std::string prefix = what + "@";
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    const int t = std::stoi(entry.substr(prefix.size()));
    // Both ends are included: for a nominal 199 ms, entries at 199 and 209 pass and 210 fails. An
    // early event fails too.
    return t >= ms && t <= ms + 10;
}

TEST_F(TouchLayerTest, PressLengthGapAndSecondPressGiveTheEventsAtTheirTimes) {
    const TouchPhase B = TouchPhase::Began, E = TouchPhase::Ended;
    struct Case {
        const char* name;
        std::vector<Step> steps;
        bool answerDouble;
        bool answerLong;
        std::vector<std::pair<std::string, int>> events;
    };
    // The rows probe a press of 100 ms, a wait of 0.1 s after a shorter press and a hold of 1.0 s.
    // A 99 ms press waits, so its single comes at 199, whereas 100 ms clicks straight at release.
    // In the double rows the second press comes 60 ms after the release, inside the wait. In the
    // late row it comes 150 ms after, when the first single has already gone out, so two singles
    // result.
    const std::vector<Case> cases = {
        {"50 ms tap: single 0.1 s after release", {{0, B}, {50, E}}, true, true, {{"single", 150}}},
        {"99 ms press is short", {{0, B}, {99, E}}, true, true, {{"single", 199}}},
        {"100 ms press clicks at release", {{0, B}, {100, E}}, true, true, {{"single", 100}}},
        {"150 ms press clicks at release", {{0, B}, {150, E}}, true, true, {{"single", 150}}},
        {"second press 60 ms after a 50 ms tap: double",
         {{0, B}, {50, E}, {110, B}, {150, E}},
         true,
         true,
         {{"double", 150}}},
        {"double answered false becomes a single",
         {{0, B}, {50, E}, {110, B}, {150, E}},
         false,
         true,
         {{"double", 150}, {"single", 150}}},
        {"late second press starts a new click",
         {{0, B}, {50, E}, {200, B}, {240, E}},
         true,
         true,
         {{"single", 150}, {"single", 340}}},
        {"held 1.0 s: long press, no click", {{0, B}, {1200, E}}, true, true, {{"long", 1000}}},
        {"long press answered false: click at release",
         {{0, B}, {1200, E}},
         true,
         false,
         {{"long", 1000}, {"single", 1200}}},
        {"moving cancels nothing", {{0, B}, {20, TouchPhase::Moved}, {50, E}}, true, true, {{"single", 150}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        j.clear();
        layer->answerDouble = c.answerDouble;
        layer->answerLong = c.answerLong;
        // Runs past the latest expected event at 1200 ms, so a stray late one would also land in
        // the journal and break the count.
        play(c.steps, 1500);
        ASSERT_EQ(c.events.size(), j.size()) << ::testing::PrintToString(j);
        for (size_t i = 0; i < j.size(); ++i) EXPECT_TRUE(at(j[i], c.events[i].first, c.events[i].second)) << j[i];
        // The same layer serves every row, so each must leave no count, finger or touch behind for
        // the next.
        EXPECT_EQ(0, layer->getClickCount());
        EXPECT_EQ(0u, layer->getDownTouchCount());
        EXPECT_EQ(nullptr, layer->getSingleTouch());
    }
}

TEST_F(TouchLayerTest, PressesAreTimedOnTheMonotonicClock) {
    // The wall clock set back an hour mid-press changes nothing.
    director()->getOpenGLView()->injectTouch(1, 100, 100, TouchPhase::Began);
    // Had the press been measured on the wall clock, its length would be about minus an hour
    // instead of 50 ms.
    m_clock->setWall(1700000000 - 3600);
    play({{50, TouchPhase::Ended}}, 200);
    ASSERT_EQ(1u, j.size());
    EXPECT_TRUE(at(j[0], "single", 150)) << j[0];  // a short press: confirmed 0.1 s later
}

TEST_F(TouchLayerTest, FollowsOneFinger) {
    director()->getOpenGLView()->injectTouch(1, 100, 100, TouchPhase::Began);
    EXPECT_EQ(1u, layer->getDownTouchCount());
    Touch second;
    second.setTouchInfo(2, 10, 10);
    // Asked directly, the layer shows its refusal in the return value; the same finger then goes
    // through the view and must leave the count at 1.
    EXPECT_FALSE(layer->ccTouchBegan(&second, nullptr));
    director()->getOpenGLView()->injectTouch(2, 10, 10, TouchPhase::Began);
    EXPECT_EQ(1u, layer->getDownTouchCount());
    director()->getOpenGLView()->injectTouch(2, 10, 10, TouchPhase::Ended);
    director()->getOpenGLView()->injectTouch(1, 100, 100, TouchPhase::Cancelled);
    EXPECT_EQ(0u, layer->getDownTouchCount());
    EXPECT_TRUE(j.empty());
}

TEST_F(TouchLayerTest, LeavingTheStageWithTimersPendingEndsThePressAsACancel) {
    for (int releaseAt : {-1, 50}) {  // still down / waiting for the click's confirmation
        SCOPED_TRACE(releaseAt);
        j.clear();
        std::vector<Step> steps = {{0, TouchPhase::Began}};
        if (releaseAt > 0) steps.push_back({releaseAt, TouchPhase::Ended});
        // Stops with the clock at 90 ms, before both the click confirmation due at 150 and the
        // long press due at 1000.
        play(steps, 80);
        layer->retain();
        layer->removeFromParentAndCleanup(false);  // covered by a dialog
        director()->getOpenGLView()->cancelAllTouches();
        EXPECT_EQ(0u, layer->getDownTouchCount());
        EXPECT_EQ(0, layer->getClickCount());
        // Longer than either pending delay. The journal is not cleared before the next press, so a
        // timer that wakes up after re-entry would spoil the count of one below.
        run(1.5f, 0.01f);
        scene->addChild(layer);
        layer->release();
        EXPECT_TRUE(j.empty()) << "no late click or long press";
        play({{0, TouchPhase::Began}, {150, TouchPhase::Ended}}, 200);
        ASSERT_EQ(1u, j.size());  // the layer takes fingers again
        EXPECT_TRUE(at(j[0], "single", 150)) << j[0];
    }
}

TEST_F(TouchLayerTest, AnEventThatRemovesTheLayerReturnsSafely) {
    layer->retain();                       // the test's own reference: the removal drops the scene's
    // With the hold of 1100 ms the layer is removed at 1000, so the release comes when it is
    // already off the stage and must add no click.
    for (int pressMs : {50, 150, 1100}) {  // timer click, click at release, long press
        SCOPED_TRACE(pressMs);
        j.clear();
        layer->removeOnEvent = true;
        play({{0, TouchPhase::Began}, {pressMs, TouchPhase::Ended}}, 1300);
        EXPECT_EQ(1u, j.size());
        EXPECT_EQ(nullptr, layer->getParent());
        layer->removeOnEvent = false;
        scene->addChild(layer);
    }
    layer->release();
}

TEST_F(TouchLayerTest, DefaultEventsLogTheirNames) {
    testsupport::LogRecorder log;
    qkTouchLayer* plain = qkTouchLayer::create();
    Touch touch;
    EXPECT_TRUE(plain->touchSingleClick(&touch));
    EXPECT_TRUE(plain->touchDoubleClick(&touch));
    EXPECT_TRUE(plain->touchLongPress(&touch));
    EXPECT_TRUE(plain->touchGeometric(&touch, "circle"));
    const std::vector<std::string> lines = log.lines();
    ASSERT_EQ(4u, lines.size());
    EXPECT_NE(std::string::npos, lines[0].find("touchSingleClick"));
    EXPECT_NE(std::string::npos, lines[1].find("touchDoubleClick"));
    EXPECT_NE(std::string::npos, lines[2].find("touchLongPress"));
    EXPECT_NE(std::string::npos, lines[3].find("result.name = circle"));
}

TEST_F(TouchLayerTest, RegistersWithItsPrioritySwallowingAndMode) {
    TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    EXPECT_TRUE(dispatcher->isRegistered(layer));
    EXPECT_TRUE(layer->isSwallowsTouches());
    // A lower layer at a later priority gets nothing while the top one swallows.
    Recording* below = Recording::make(&j, &*m_clock);
    // Both layers write to the same journal, so the number of entries tells how many heard the
    // press. This one's times count from its creation, since play() resets the start of the first
    // layer only.
    below->setTargetedMode(5);
    scene->addChild(below);
    play({{0, TouchPhase::Began}, {150, TouchPhase::Ended}}, 200);
    EXPECT_EQ(1u, j.size());
    layer->setSwallowsTouches(false);
    EXPECT_TRUE(dispatcher->isRegistered(layer));
    j.clear();
    play({{0, TouchPhase::Began}, {150, TouchPhase::Ended}}, 200);
    EXPECT_EQ(2u, j.size());  // both heard it
    layer->setStandardMode(3);
    EXPECT_EQ(TouchMode::AllAtOnce, layer->getTouchMode());
    EXPECT_EQ(3, layer->getTouchPriority());
}

// ---- strokes ----

qk::qkStroke circle(double cx, double cy, double r, double startDeg, double sweepDeg, double wobble) {
    // Builds 61 points, both ends included; the sign of the sweep gives the direction, and a sweep
    // of -350 leaves a gap of 10 degrees. The wobble scales the radius: 0.03 on a radius of 55
    // moves points by up to 1.65 units.
    qk::qkStroke s;
    for (int i = 0; i <= 60; ++i) {
        const double a = (startDeg + sweepDeg * i / 60.0) * 3.14159265358979 / 180.0;
        const double rr = r * (1 + wobble * std::sin(7.0 * i));
        s.push_back({cx + rr * std::cos(a), cy + rr * std::sin(a)});
    }
    return s;
}

qk::qkStroke through(std::initializer_list<qk::qkStrokePoint> corners, int perSegment = 12) {
    qk::qkStroke s;
    std::vector<qk::qkStrokePoint> c(corners);
    for (size_t i = 0; i + 1 < c.size(); ++i)
        for (int k = 0; k < perSegment; ++k) {
            // t stays below 1, so a shared corner is added once, as the start of the next segment,
            // and the final corner follows the loop. Three corners at 12 per segment give 25
            // points. The corner list must not be empty, because back() needs an element.
            const double t = static_cast<double>(k) / perSegment;
            s.push_back({c[i].x + t * (c[i + 1].x - c[i].x), c[i].y + t * (c[i + 1].y - c[i].y)});
        }
    s.push_back(c.back());
    return s;
}

TEST(qkUnistrokeRecognizer, RecognisesShapesTheTestDrawsAndNotAScribble) {
    qk::qkUnistrokeRecognizer recognizer;
    struct Case {
        const char* expected;
        qk::qkStroke stroke;
    };
    const std::vector<Case> cases = {
        {"circle", circle(300, 400, 55, -100, -350, 0.03)},  // smaller, started off the top, a little uneven
        {"circle", circle(200, 200, 120, -80, 360, 0.0)},
        {"check", through({{400, 520}, {432, 560}, {510, 450}})},
        {"rectangle", through({{50, 60}, {52, 300}, {400, 298}, {398, 58}, {52, 62}})},
    };
    for (const Case& c : cases) {
        const qk::qkStrokeResult r = recognizer.recognize(c.stroke);
        EXPECT_EQ(c.expected, r.name) << "score " << r.score;
        EXPECT_GT(r.score, qk::kTouchStrokeMinScore) << c.expected;
    }
    // A scribble: a jittering walk back and forth.
    qk::qkStroke scribble;
    unsigned seed = 12345;
    double x = 300, y = 300;
    for (int i = 0; i < 80; ++i) {
        // A fixed seed and wrapping unsigned arithmetic give the same walk on each run. The
        // remainder is 0 to 80, so a coordinate moves by -40 to 40 per point.
        seed = seed * 1103515245u + 12345u;
        x += static_cast<double>((seed >> 16) % 81) - 40;
        seed = seed * 1103515245u + 12345u;
        y += static_cast<double>((seed >> 16) % 81) - 40;
        scribble.push_back({x, y});
    }
    const qk::qkStrokeResult r = recognizer.recognize(scribble);
    EXPECT_LE(r.score, qk::kTouchStrokeMinScore) << r.name;
    // One point, or two equal ones, make a stroke of no length, and both give Unknown.
    EXPECT_EQ("Unknown", recognizer.recognize({{1, 1}}).name);
    EXPECT_EQ("Unknown", recognizer.recognize({{1, 1}, {1, 1}}).name);
}

TEST_F(TouchLayerTest, GestureModeReportsOnlyAConfidentStroke) {
    layer->setUsedGeometric(true);
    GLView* view = director()->getOpenGLView();
    const qk::qkStroke strokes[] = {circle(320, 480, 150, -90, -360, 0.0),
                                    {{100, 100}, {140, 90}, {90, 150}, {150, 120}}};
    for (const qk::qkStroke& s : strokes) {
        j.clear();
        view->injectTouch(1, static_cast<float>(s[0].x), static_cast<float>(s[0].y), TouchPhase::Began);
        for (size_t i = 1; i < s.size(); ++i)
            view->injectTouch(1, static_cast<float>(s[i].x), static_cast<float>(s[i].y), TouchPhase::Moved);
        // Began and each Moved add one point: 61 for the circle, 4 for the zigzag.
        EXPECT_EQ(s.size(), layer->getPath().size());
        // A press of 100 ms or more clicks at release, so a stroke that is not recognised still
        // gives an entry at once, without running a frame for a timer.
        m_clock->advanceMillis(300);
        view->injectTouch(1, static_cast<float>(s.back().x), static_cast<float>(s.back().y), TouchPhase::Ended);
        EXPECT_TRUE(layer->getPath().empty());
        // The expectation comes from the shared recogniser itself, so the test checks that the
        // layer follows its verdict and does not fix in advance how the zigzag scores.
        const qk::qkStrokeResult r = qkTouchLayer::getRecognizer()->recognize(s);
        const bool confident = r.name != "Unknown" && r.score > qk::kTouchStrokeMinScore;
        ASSERT_FALSE(j.empty());
        // rfind with position 0 looks at the start only. The equality works both ways: a confident
        // stroke must be reported and an unsure one must not.
        EXPECT_EQ(confident, j[0].rfind("stroke:", 0) == 0) << j[0];
        if (confident) {
            EXPECT_EQ(0u, j[0].find("stroke:circle"));
        }
    }
}

TEST(qkTouchLayerRecognizer, SharedWhileATouchLayerLives) {
    // Layers left alive elsewhere are counted in, so the test compares with this base and expects
    // no recogniser at the end only if it began at zero.
    const int before = qkTouchLayer::liveCount();
    qkTouchLayer* a = new qkTouchLayer();
    qkTouchLayer* b = new qkTouchLayer();
    qk::qkUnistrokeRecognizer* shared = qkTouchLayer::getRecognizer();
    ASSERT_NE(nullptr, shared);
    EXPECT_EQ(before + 2, qkTouchLayer::liveCount());
    a->release();
    EXPECT_EQ(shared, qkTouchLayer::getRecognizer());
    b->release();
    EXPECT_EQ(before, qkTouchLayer::liveCount());
    if (before == 0) {
        EXPECT_EQ(nullptr, qkTouchLayer::getRecognizer());
    }
}

// ---- colour layer ----

TEST_F(TouchLayerTest, ColourLayerBlendAndCorners) {
    // Constructed without create(), the layer has source factor 1; the created one below, with
    // alpha 51, has 0x302. The destination factor is the same for both.
    qk::qkTouchLayerColor bare;
    EXPECT_EQ(1u, bare.getBlendFunc().src);
    EXPECT_EQ(0x303u, bare.getBlendFunc().dst);
    qk::qkTouchLayerColor* c = qk::qkTouchLayerColor::create(Color4B(255, 128, 0, 51), 40, 30);
    ASSERT_NE(nullptr, c);
    EXPECT_EQ(0x302u, c->getBlendFunc().src);
    EXPECT_EQ(0x303u, c->getBlendFunc().dst);
    // Vertex 3 is the corner opposite the origin, so it equals width and height and has to follow
    // a later resize.
    EXPECT_EQ(Point(40, 30), c->getSquareVertices()[3]);
    EXPECT_FLOAT_EQ(128 / 255.0f, c->getSquareColors()[2].g);
    EXPECT_FLOAT_EQ(51 / 255.0f, c->getSquareColors()[0].a);
    c->setOpacity(255);
    EXPECT_FLOAT_EQ(1.0f, c->getSquareColors()[1].a);
    c->changeWidth(10);
    EXPECT_EQ(Size(10, 30), c->getContentSize());
    c->changeHeight(5);
    EXPECT_EQ(Point(10, 5), c->getSquareVertices()[3]);
    EXPECT_TRUE(c->isTouchEnabled());  // a touch layer still
    const Size win = director()->getWinSize();
    EXPECT_EQ(win, qk::qkTouchLayerColor::create()->getContentSize());
}

// ---- dispatcher layer ----

// A touch layer that hands touches to its inner layers itself.
class InnerHandler : public Recording {
public:
    static InnerHandler* make(Journal* journal, const ManualClock* clock) {
        InnerHandler* r = new InnerHandler();
        r->journal = journal;
        r->clock = clock;
        r->init();
        r->autorelease();
        return r;
    }
    // Tells the dispatcher to leave the children alone, which keeps F out of the collected list.
    bool handsTouchesToInnerLayers() const override { return true; }
};

// Journals which layer the dispatcher offered the touch to.
class Offered : public Layer {
public:
    static Offered* make(Journal* journal, const std::string& name, int priority, bool accept) {
        Offered* o = new Offered();
        o->init();
        o->autorelease();
        o->journal = journal;
        o->name = name;
        o->accept = accept;
        o->setTouchMode(TouchMode::OneByOne);
        o->setTouchPriority(priority);
        o->setTouchEnabled(true);
        return o;
    }
    bool ccTouchBegan(Touch*, Event*) override {
        journal->push_back(name + ".began");
        // True makes this layer the holder that gets the later phases; false passes the touch to
        // the next in the list.
        return accept;
    }
    void ccTouchMoved(Touch*, Event*) override { journal->push_back(name + ".moved"); }
    void ccTouchEnded(Touch*, Event*) override {
        journal->push_back(name + ".ended");
        // Comes last because it may drop the final reference to this layer.
        if (removeOnEnd) removeFromParent();
    }
    void ccTouchCancelled(Touch*, Event*) override { journal->push_back(name + ".cancelled"); }
    Journal* journal = nullptr;
    std::string name;
    bool accept = false;
    bool removeOnEnd = false;
};

std::vector<std::string> names(Array* layers) {
    std::vector<std::string> out;
    for (unsigned int i = 0; i < layers->count(); ++i) {
        Object* o = layers->objectAtIndex(i);
        Offered* off = dynamic_cast<Offered*>(o);
        out.push_back(off ? off->name : "inner-handler");
    }
    return out;
}

class DispatcherTest : public RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        dispatcher = qkTouchDispatcherLayer::create();
        a = Offered::make(&j, "A", 5, false);
        Offered* b = Offered::make(&j, "B", -1, false);
        c = Offered::make(&j, "C", 0, true);
        c->setTouchEnabled(false);
        d = Offered::make(&j, "D", 5, true);
        Offered* g = Offered::make(&j, "G", 5, true);
        inner = InnerHandler::make(&j, &*m_clock);
        Offered* f = Offered::make(&j, "F", -10, true);
        // The tree is A over B, C over D, the inner handler over F, then G. C has touch off with D
        // below it, and F would accept at the lowest number of all, so a mistake in collecting
        // either shows up in the order.
        a->addChild(b);
        c->addChild(d);
        inner->addChild(f);
        dispatcher->addChild(a);
        dispatcher->addChild(c);
        dispatcher->addChild(inner);
        dispatcher->addChild(g);
        // Added last, with the tree complete: the first test reads the collected list without
        // calling updateTouchDelegate().
        scene->addChild(dispatcher);
    }
    void touch(TouchPhase phase) { director()->getOpenGLView()->injectTouch(1, 100, 100, phase); }
    qkTouchDispatcherLayer* dispatcher = nullptr;
    Offered* a = nullptr;
    Offered* c = nullptr;
    Offered* d = nullptr;
    InnerHandler* inner = nullptr;
};

TEST_F(DispatcherTest, CollectsInAscendingPriorityAfterEqualsAndSearchesBelowLayersWithTouchOff) {
    EXPECT_EQ(qk::kTouchPriorityFirst, dispatcher->getTouchPriority());
    // B comes first at -1. A, D and G share 5 and keep their tree order. C is absent but D below
    // it is found, while F at -10 is missing because its parent handles its own inner layers.
    EXPECT_EQ((std::vector<std::string>{"B", "inner-handler", "A", "D", "G"}), names(dispatcher->getTouchLayers()));
}

TEST_F(DispatcherTest, OffersInOrderAndKeepsTheAcceptingLayerForTheOtherPhases) {
    inner->setTouchEnabled(false);  // refuses nothing, but is no longer collected
    dispatcher->updateTouchDelegate();
    touch(TouchPhase::Began);
    // D accepts, so G is not asked. F would come first and accept, so its absence shows that the
    // handler's children stay out even with the handler's own touch off.
    EXPECT_EQ((Journal{"B.began", "A.began", "D.began"}), j);
    EXPECT_EQ(d, dispatcher->getTouchLayer());
    dispatcher->updateTouchDelegate();  // a new collection does not shift the holder
    touch(TouchPhase::Moved);
    d->removeOnEnd = true;
    touch(TouchPhase::Ended);
    EXPECT_EQ((Journal{"B.began", "A.began", "D.began", "D.moved", "D.ended"}), j);
    EXPECT_EQ(nullptr, dispatcher->getTouchLayer());
    // D is gone from the stage: the next touch skips it though it is still listed.
    j.clear();
    touch(TouchPhase::Began);
    EXPECT_EQ((Journal{"B.began", "A.began", "G.began"}), j);
    touch(TouchPhase::Cancelled);
    EXPECT_EQ("G.cancelled", j.back());
}

TEST_F(DispatcherTest, SwallowsEveryTouchEvenWhenNoLayerTakesIt) {
    Offered* outside = Offered::make(&j, "outside", 0, true);
    scene->addChild(outside);
    c->removeFromParent();
    inner->removeFromParent();
    dispatcher->updateTouchDelegate();
    touch(TouchPhase::Began);
    touch(TouchPhase::Ended);
    // The outside layer accepts and writes to the same journal, so its absence shows that the
    // dispatcher let nothing through.
    EXPECT_EQ((Journal{"B.began", "A.began", "G.began", "G.ended"}), j);
}

}  // namespace
