// The game's own actions as progress tables on the test clock: the empty
// step in a sequence, the message box and trace texts, the elastic bounce
// under a foreign move, parabola points, the progress tween from a full bar,
// reverses and copies, and targets of the wrong kind.
#include <gtest/gtest.h>

#include "Classes/shell/ui/BoxTestSupport.h"

#include <cmath>
#include <string>
#include <vector>

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/sprites/ProgressTimer.h"
#include "engine/sprites/Sprite.h"
#include "shell/ui/GameActions.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"
#include "support/TestSupport.h"

using engine::Node;
using engine::Point;

namespace {

// Tests drive the actions in two ways: runAction on a node in the running scene, moved on by run
// and frame, or startWithTarget followed by update with an exact progress, which leaves the clock
// out. The first way covers starting, finishing and removal by the action manager, the second the
// values along the way. Results are read from the node's position, the bar's percentage, the
// recorded boxes or the log.
class GameActionsTest : public enginetest::RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        // Boxes recorded by an earlier test would otherwise appear in the exact list compared
        // below.
        stubs::resetJournal();
    }
    // The scene keeps the node alive across frames, and being part of the running scene lets its
    // actions advance.
    Node* node(float x = 0, float y = 0) {
        Node* n = Node::create();
        n->setPosition(Point(x, y));
        scene->addChild(n);
        return n;
    }
};

// Compares within a thousandth, since the positions come from float arithmetic; the text tells
// which table row failed.
void expectAt(Node* n, float x, float y, const std::string& what) {
    EXPECT_NEAR(x, n->getPosition().x, 1e-3) << what;
    EXPECT_NEAR(y, n->getPosition().y, 1e-3) << what;
}

}  // namespace

TEST_F(GameActionsTest, EmptyActionLetsASequenceMoveStraightOn) {
    Node* n = node();
    int calls = 0;
    // A value the move never passes through, so reading 50 shows that the callback ran, and only
    // after the move had ended.
    float calledAtX = -1;
    n->runAction(engine::Sequence::create(engine::MoveTo::create(0.5f, Point(50, 0)), CEmptyAction::create(),
                                          engine::CallFunc::create([&] {
                                              ++calls;
                                              calledAtX = n->getPosition().x;
                                          }),
                                          nullptr));
    run(0.5f);
    // One frame more than the move's half second, because the first frame after a start counts no
    // time.
    frame(1.0f / 60);
    EXPECT_EQ(1, calls);
    EXPECT_FLOAT_EQ(50, calledAtX);
    CEmptyAction* empty = CEmptyAction::create();
    EXPECT_EQ(0, empty->getDuration());
    // It counts as done even though it was never started, so a sequence has nothing to wait for.
    EXPECT_TRUE(empty->isDone());
    EXPECT_NE(nullptr, dynamic_cast<CEmptyAction*>(empty->reverse()));
}

TEST_F(GameActionsTest, MessageBoxActionOpensItsTemplateWithAction21) {
    const std::string fromData = "Tip_%s_%n";  // a name from data is an argument, never a format
    Node* n = node();
    // The name goes in through "%s", so its own "%s" and "%n" come out unchanged in the recorded
    // box.
    n->runAction(CMsgBoxAction::create("%s", fromData.c_str()));
    frame(0);
    EXPECT_EQ((std::vector<std::string>{"Tip_%s_%n, 21, , , 0, null, false"}), boxtest::boxes());
    // Closes the box opened above so that it does not stay open beyond this check.
    boxtest::closeAll();

    const std::string longName(2000, 'x');
    // Text longer than 1023 characters is cut, not refused; the copy carries the text already cut.
    CMsgBoxAction* cut = CMsgBoxAction::create("%s", longName.c_str());
    EXPECT_EQ(std::string(1023, 'x'), cut->getTemplate());
    auto* copy = static_cast<CMsgBoxAction*>(cut->copy()->autorelease());
    EXPECT_EQ(cut->getTemplate(), copy->getTemplate());
}

TEST_F(GameActionsTest, TraceActionWritesTheDebugTimeAndText) {
    // Has to exist before the action runs, or its line would not be recorded.
    testsupport::LogRecorder log;
    Node* n = node();
    n->runAction(CConTraceLn::create("step %d", 7));
    frame(0);
    // Counts lines that end in " step 7", are longer than 16 characters and have a colon at index
    // 2, as a time like 12:34 has. The time itself changes from run to run, so it is not compared,
    // and other log lines are ignored.
    int found = 0;
    for (const std::string& line : log.lines())
        if (line.size() > 16 && line.compare(line.size() - 7, 7, " step 7") == 0 && line[2] == ':') ++found;
    EXPECT_EQ(1, found);
}

TEST_F(GameActionsTest, ElasticBounceFollowsForeignMoves) {
    Node* n = node(0, 0);
    auto* bounce = CElasticActionBy::create(0.9f, Point(0, 20), 3);
    bounce->startWithTarget(n);
    struct Row {
        float t, y;
    };
    // Three swings share the progress, so each takes a third. With f as the part of the current
    // swing done, the rows follow 20 * 4 * f * (1 - f): at 1/12 f is 0.25 and the height 15, at
    // 1/6 it is 0.5 and the height 20. At 0.5 the second swing is as high as the first.
    const Row rows[] = {{0, 0}, {1.0f / 12, 15}, {1.0f / 6, 20}, {1.0f / 3, 0}, {0.5f, 20}};
    for (const Row& row : rows) {
        bounce->update(row.t);
        expectAt(n, 0, row.y, "t " + std::to_string(row.t));
    }
    // Another action moves the node by (10, 5): the bounce carries it along.
    n->setPosition(Point(n->getPosition().x + 10, n->getPosition().y + 5));
    // The base is now (10, 5), so the top lies at 5 + 20 = 25. An action that wrote positions from
    // its first base alone would put the node back at (0, 20).
    bounce->update(1.0f / 6);
    expectAt(n, 10, 25, "shifted base at the top");
    bounce->update(1);
    expectAt(n, 10, 5, "ends on the shifted base");

    auto* reversed = static_cast<CElasticActionBy*>(bounce->reverse());
    // A fresh node, so that the base shifted above plays no part.
    Node* m = node(0, 0);
    reversed->startWithTarget(m);
    reversed->update(1.0f / 6);
    expectAt(m, 0, -20, "reverse swings the other way");

    Node* still = node(3, 4);
    // Without swings the offset of (50, 50) must have no effect, even halfway.
    auto* none = CElasticActionBy::create(1, Point(50, 50), 0);
    none->startWithTarget(still);
    none->update(0.5f);
    expectAt(still, 3, 4, "no swings never moves");
}

TEST_F(GameActionsTest, ElasticBounceRunsOnTheClock) {
    Node* n = node(0, 0);
    n->runAction(CElasticActionBy::create(0.9f, Point(0, 20), 3));
    // The first frame after starting counts no time: 10 frames are 9/60 s.
    for (int i = 0; i < 10; ++i) frame(1.0f / 60);
    // 0.15 s of 0.9 s is progress 1/6, the middle of the first of three swings.
    expectAt(n, 0, 20, "top of the first swing");
    // Longer than the 0.75 s left, so the action ends and the manager lets go of it.
    run(1.0f);
    expectAt(n, 0, 0, "back on the base");
    EXPECT_EQ(0u, director()->getActionManager()->numberOfRunningActionsInTarget(n));
}

TEST_F(GameActionsTest, ParabolaPoints) {
    Node* n = node(0, 0);
    auto* throwIt = CParabolicActionTo::create(1, Point(100, 0), Point(0, 10));
    throwIt->startWithTarget(n);
    struct Row {
        float t, x, y;
    };
    // x runs evenly while y follows 160 * t * (1 - t): 30 at a quarter, 40 in the middle. The top
    // is thus four times the 10 given as the third argument's y.
    const Row rows[] = {{0, 0, 0}, {0.25f, 25, 30}, {0.5f, 50, 40}, {0.75f, 75, 30}, {1, 100, 0}};
    for (const Row& row : rows) {
        throwIt->update(row.t);
        expectAt(n, row.x, row.y, "t " + std::to_string(row.t));
    }

    Node* m = node(10, 10);
    auto* upward = CParabolicActionTo::create(2, Point(30, 50), Point(0, 20));
    upward->startWithTarget(m);
    // The 1 is progress, not seconds, so this is the landing although the duration is 2.
    upward->update(1);
    expectAt(m, 30, 50, "lands on a higher destination");

    Node* z = node(5, 5);
    // Progress is time over duration, and a plain 0 / 0 would turn the position into NaN; one
    // frame must be enough to land.
    z->runAction(CParabolicActionTo::create(0, Point(70, -20), Point(0, 100)));
    frame(1.0f / 60);
    expectAt(z, 70, -20, "duration 0 lands at once");
    EXPECT_FALSE(std::isnan(z->getPosition().x));
}

TEST_F(GameActionsTest, ProgressGoesOnFromAFullBar) {
    engine::ProgressTimer* bar = engine::ProgressTimer::create(engine::Sprite::create());
    ASSERT_NE(nullptr, bar);
    scene->addChild(bar);
    // Set before the start, as the action takes its starting value from the bar.
    bar->setPercentage(100);
    auto* down = CMyProgressTo::create(1, 50);
    down->startWithTarget(bar);
    down->update(0);
    EXPECT_FLOAT_EQ(100, bar->getPercentage()) << "not restarted at 0";
    // Halfway from 100 to 50 is 75; a start at 0 would give 25 here.
    down->update(0.5f);
    EXPECT_FLOAT_EQ(75, bar->getPercentage());
    down->update(1);
    EXPECT_FLOAT_EQ(50, bar->getPercentage());

    Node* plain = node(1, 2);
    auto* other = CMyProgressTo::create(1, 50);
    other->startWithTarget(plain);
    other->update(0.5f);  // not a progress timer: nothing happens
    expectAt(plain, 1, 2, "left alone");
}

TEST_F(GameActionsTest, FrameStepperLeavesOtherNodesAlone) {
    Node* plain = node(1, 2);
    // Goes through the manager and beyond the 0.2 s, so start, updates and finish all meet a
    // target of the wrong kind.
    plain->runAction(CFrameFromTo::create(0.2f, 0, 10));
    run(0.3f);
    expectAt(plain, 1, 2, "a plain node is no actor");
}

TEST_F(GameActionsTest, CopiesKeepTheArguments) {
    auto* bounce = CElasticActionBy::create(0.9f, Point(0, 20), 3);
    // Copied before the original has started, so only the arguments can make it move.
    auto* copy = static_cast<CElasticActionBy*>(bounce->copy()->autorelease());
    EXPECT_FLOAT_EQ(0.9f, copy->getDuration());
    Node* n = node(0, 0);
    copy->startWithTarget(n);
    // The full 20 at 1/6 needs both the offset and the count of three; a single swing would be
    // only about 11 high there.
    copy->update(1.0f / 6);
    expectAt(n, 0, 20, "the copy swings like the original");

    auto* throwIt = CParabolicActionTo::create(1, Point(100, 0), Point(0, 10));
    auto* throwCopy = static_cast<CParabolicActionTo*>(throwIt->copy()->autorelease());
    Node* m = node(0, 0);
    throwCopy->startWithTarget(m);
    // Halfway is the top of the flight, where a lost height would leave y at 0.
    throwCopy->update(0.5f);
    expectAt(m, 50, 40, "the copy flies the same parabola");
}
