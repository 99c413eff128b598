/*
 * Runs tickers in a live scene and checks which queued item shows, where it stands and what is
 * left in the queue. An item enters at x = view width, moves left one point per frame and has left
 * at x = -width; the ticker then advances, and the item's loop type decides its place in the
 * queue. Pushing an item can also advance the ticker, depending on the priorities and on whether
 * the ticker is on the stage. Items carry their name as user data, so the queue and the container
 * can be compared as text.
 */
#include "ui/qkAutoScrollView.h"

#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;
using qk::qkAutoScrollView;

namespace {

// The node keeps only the character pointer of the name. Pass one of the strings below: a literal
// would become a temporary string and leave the pointer dangling.
Node* item(const std::string& name, float width) {
    Node* n = Node::create();
    n->setContentSize(Size(width, 20));
    n->setUserData(const_cast<char*>(name.c_str()));  // names outlive the test's tickers
    return n;
}

std::string nameOf(Node* n) { return n && n->getUserData() ? static_cast<const char*>(n->getUserData()) : "-"; }

// Names in queue order, front first, parted by single spaces; an empty queue gives an empty
// string.
std::string queueText(const qkAutoScrollView* t) {
    std::string out;
    for (const qk::AUTOSCROLLLABLE& e : t->getQueue()) out += (out.empty() ? "" : " ") + nameOf(e.m_pNode);
    return out;
}

const std::string A = "A", B = "B", C = "C", D = "D";

class TickerTest : public RunningSceneFixture {};

TEST_F(TickerTest, MovesOnePointPerFrameWhateverTheFrameTime) {
    for (float dt : {1.0f / 60, 1.0f / 30, 0.5f}) {
        SCOPED_TRACE(dt);
        qkAutoScrollView* t = qkAutoScrollView::create();
        t->pushBack(Size(640, 30), item(A, 300), 0, 1);
        scene->addChild(t);
        EXPECT_EQ(640, t->getContainer()->getPositionX());
        // 640 - 939 = -299, so one point of the 300-point item is still inside the view. The three
        // frame times differ by up to thirty times and must all give this count.
        for (int i = 0; i < 939; ++i) frame(dt);
        EXPECT_EQ(-299, t->getContainer()->getPositionX());
        frame(dt);  // the 940th frame: left the view, the kept item starts again
        EXPECT_EQ(640, t->getContainer()->getPositionX());
        EXPECT_EQ("A", nameOf(t->getContainer()));
        t->removeFromParent();
    }
}

TEST_F(TickerTest, LoopTypesDecideWhatAnAdvanceDoes) {
    struct Case {
        qk::loopType loop;
        std::string queueAfter;
        std::string shownAfter;
    };
    // Type 1 drops the item and type 2 moves it to the back. Types 0 and 7 leave it at the front,
    // so A shows again and B does not get its turn; 7 stands for a value with no rule of its own.
    const std::vector<Case> cases = {{1, "B", "B"}, {2, "B A", "B"}, {0, "A B", "A"}, {7, "A B", "A"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.loop);
        qkAutoScrollView* t = qkAutoScrollView::create();
        scene->addChild(t);  // entered before any item: nothing to show yet
        t->pushBack(Size(100, 20), item(B, 10), 0, 1);
        t->pushBack(Size(100, 20), item(A, 10), c.loop, 3);  // priority 3 shows at once
        // A was pushed second but stands first, as its priority 3 beats the 1 of B.
        ASSERT_EQ("A B", queueText(t));
        ASSERT_EQ("A", nameOf(t->getContainer()));
        EXPECT_TRUE(t->getContainer()->isVisible());
        // 100 - 109 = -9: the 10-point item still has one point in view, so no advance is due.
        for (int i = 0; i < 109; ++i) frame(1.0f / 60);
        EXPECT_EQ("A", nameOf(t->getContainer()));
        frame(1.0f / 60);  // from x = 100 past -10: 110 frames
        EXPECT_EQ(c.queueAfter, queueText(t));
        EXPECT_EQ(c.shownAfter, nameOf(t->getContainer()));
        EXPECT_TRUE(t->getContainer()->isVisible());
        t->removeFromParent();
    }
}

TEST_F(TickerTest, PriorityRulesForPushingWhileAnItemShows) {
    struct Case {
        const char* name;
        qk::Priority shownPriority;
        qk::Priority pushed;
        std::string shownAfter;
        bool visible;
    };
    // B (kept) on show with shownPriority; C pushed. The advance of the push
    // shows B again unless C's priority takes over.
    const std::vector<Case> cases = {
        {"0 on show, 1 pushed: at once", 0, 1, "C", true},   {"0 on show, 0 pushed: waits", 0, 0, "B", true},
        {"0 on show, 5 pushed: at once", 0, 5, "C", true},   {"1 on show, 3 pushed: at once", 1, 3, "C", true},
        {"1 on show, 2 pushed: waits", 1, 2, "B", true},     {"2 on show, 5 pushed: waits", 2, 5, "B", true},
        {"-1 on show, 3 pushed: at once", -1, 3, "C", true},
    };
    // A higher number alone is not enough: 3 takes over from 1, but 2 does not take over from 1,
    // nor 5 from 2. On show, 0 and -1 give way to the higher priorities tried here.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        qkAutoScrollView* t = qkAutoScrollView::create();
        t->pushBack(Size(100, 20), item(B, 10), 0, c.shownPriority);
        EXPECT_EQ(c.shownPriority != 0, t->getContainer()->isVisible());  // priority 0 waits for the stage
        scene->addChild(t);
        // Entering the stage makes the item visible whatever its priority, so each case starts its
        // push from the same state.
        EXPECT_TRUE(t->getContainer()->isVisible());
        t->pushBack(Size(100, 20), item(C, 10), 0, c.pushed);
        EXPECT_EQ(c.shownAfter, nameOf(t->getContainer()));
        EXPECT_EQ(c.visible, t->getContainer()->isVisible());
        t->removeFromParent();
    }
}

TEST_F(TickerTest, ShowingAnItemOfPriorityZeroAtOnceHidesIt) {
    // Nothing on show: the first item of priority 0 is shown hidden.
    qkAutoScrollView* t = qkAutoScrollView::create();
    t->pushBack(Size(100, 20), item(A, 10), 0, 0);
    EXPECT_FALSE(t->getContainer()->isVisible());
    // The hidden item still counts as the current one, which is why its priority is reported.
    EXPECT_EQ(0, t->getCurrentPriority());
    t->pushBack(Size(100, 20), item(B, 10), 0, 0);  // the advance shows the first again, visible
    EXPECT_TRUE(t->getContainer()->isVisible());
}

TEST_F(TickerTest, CreateWithAnItemIsOnceAndPriorityOne) {
    qkAutoScrollView* t = qkAutoScrollView::create(Size(200, 30), item(A, 50));
    ASSERT_EQ(1u, t->getQueue().size());
    EXPECT_EQ(1, t->getQueue()[0].m_eLoopType);
    EXPECT_EQ(1, t->getQueue()[0].m_nPriority);
    EXPECT_TRUE(t->getContainer()->isVisible());
    EXPECT_TRUE(t->isClipping());
    EXPECT_EQ(Size(200, 30), t->getContentSize());
    // The item's 50 points fit the view's 200. The 500-point item pushed below does not fit and
    // turns this true.
    EXPECT_FALSE(t->needScroll());
    scene->addChild(t);
    // The item needs 250 frames to reach -50; one more leaves room for rounding in the division.
    run(251 / 60.0f);  // 200 + 50 frames: dropped, the last node stays the container
    EXPECT_TRUE(t->getQueue().empty());
    EXPECT_EQ("A", nameOf(t->getContainer()));
    // A new item after all were dropped shows once the old one has left.
    t->pushBack(Size(200, 30), item(B, 500), 1, 1);
    // The push alone does not swap the container, although the queue was empty; the next frame
    // does.
    EXPECT_EQ("A", nameOf(t->getContainer()));
    frame(1.0f / 60);
    EXPECT_TRUE(t->needScroll());
    EXPECT_EQ("B", nameOf(t->getContainer()));
}

// An item goes behind those of its own priority. Were it put in front of them, the text would read
// in reverse, or with A kept first and the rest turned round.
TEST_F(TickerTest, EqualPrioritiesKeepTheirOrder) {
    qkAutoScrollView* t = qkAutoScrollView::create();
    t->pushBack(Size(100, 20), item(A, 10), 0, 0);
    t->pushBack(Size(100, 20), item(B, 10), 0, 0);
    t->pushBack(Size(100, 20), item(C, 10), 0, 0);
    t->pushBack(Size(100, 20), item(D, 10), 0, 0);
    EXPECT_EQ("A B C D", queueText(t));
}

TEST_F(TickerTest, ChildrenGoIntoTheContainer) {
    qkAutoScrollView* t = qkAutoScrollView::create();
    // A view size without an item still gives a container, so children can be added at once; it
    // stays hidden.
    ASSERT_TRUE(t->initWithViewSize(Size(100, 20)));
    Node* container = t->getContainer();
    ASSERT_NE(nullptr, container);
    EXPECT_FALSE(container->isVisible());
    Node* child = Node::create();
    // The ticker passes the child on to its container, so the child scrolls along. It also resets
    // the anchor to the lower left corner and makes it count for the position.
    t->addChild(child);
    EXPECT_EQ(container, child->getParent());
    EXPECT_EQ(Point(0, 0), child->getAnchorPoint());
    EXPECT_FALSE(child->isIgnoreAnchorPointForPosition());
    Node* other = item(A, 30);
    // The new container hangs directly under the ticker, not inside the old one, and the old one
    // loses its parent.
    t->setContainer(other);
    EXPECT_EQ(other, t->getContainer());
    EXPECT_EQ(t, other->getParent());
    EXPECT_EQ(nullptr, container->getParent());
    scene->addChild(t);
    EXPECT_EQ(100, other->getPositionX());  // first entry: at the right edge
}

TEST_F(TickerTest, ViewRectFollowsTheScalesOfTheAncestors) {
    Node* holder = Node::create();
    holder->setScale(0.5f);
    holder->setPosition(Point(100, 50));
    qkAutoScrollView* t = qkAutoScrollView::create(Size(200, 40), item(A, 10));
    // With the anchor counted and at (0, 0), the position is the view's lower left corner, which
    // keeps the sum below simple.
    t->ignoreAnchorPointForPosition(false);
    t->setAnchorPoint(Point(0, 0));
    t->setPosition(Point(20, 10));
    holder->addChild(t);
    scene->addChild(holder);
    const Rect r = t->getViewRect();
    // Origin 100 + 20 x 0.5 = 110 and 50 + 10 x 0.5 = 55; size 200 x 0.5 = 100 and 40 x 0.5 = 20.
    // The holder's scale acts on the ticker's offset as well as on its size.
    EXPECT_EQ(Rect(110, 55, 100, 20), r);
}

}  // namespace
