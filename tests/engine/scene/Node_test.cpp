/*
 * Checks the node tree that scenes are built from: life cycle hooks, child order, drawing order,
 * transforms, coordinate conversion and colour cascading. The fixture puts an empty scene into the
 * running state first, since adding or removing a child triggers the enter and exit hooks only
 * under a running parent. Logged nodes write to the journal j, and tests that look at order
 * compare the whole journal. Cached values, such as the transform and its inverse, are read once
 * before a change so that a stale cache would show.
 */
#include "support/EngineTest.h"

#include <cmath>

#include "engine/base/Geometry.h"
#include "engine/input/Touch.h"

using namespace engine;
using namespace enginetest;

namespace {

class NodeTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = LoggedScene::make(&j, "S");
        director()->runWithScene(scene);
        // The scene enters on this frame; before it the scene is not running. The journal is
        // cleared afterwards, so a test sees the hooks it caused itself.
        frame(0);
        j.clear();
    }
    // Borrowed: the director holds the scene, so the tests do not release it.
    LoggedScene* scene = nullptr;
};

// ---- children and life cycle ----

TEST_F(NodeTest, AddToRunningParentEntersAndRemoveExitsThenCleansUp) {
    LoggedNode* a = LoggedNode::make(&j, "a");
    a->addChild(LoggedNode::make(&j, "a1"));
    scene->addChild(a);
    // The whole subtree enters before the first "transition did finish", so a node may count on
    // its children being entered when that second hook comes. Exit has the same shape, parent
    // before child at each step.
    EXPECT_EQ((Journal{"a.onEnter", "a1.onEnter", "a.onEnterTransitionDidFinish", "a1.onEnterTransitionDidFinish"}), j);
    EXPECT_TRUE(a->isRunning());
    j.clear();
    a->retain();
    scene->removeChild(a, true);
    EXPECT_EQ((Journal{"a.onExitTransitionDidStart", "a1.onExitTransitionDidStart", "a.onExit", "a1.onExit",
                       "a.cleanup", "a1.cleanup"}),
              j);
    EXPECT_FALSE(a->isRunning());
    EXPECT_EQ(nullptr, a->getParent());
    // make() leaves a reference in the autorelease pool. Draining it here leaves just the one the
    // test took, so the count of 1 shows that the parent has let go.
    AutoreleasePool::current().drain();
    EXPECT_EQ(1u, a->retainCount());  // nothing else holds it
    a->release();
}

TEST_F(NodeTest, ParentNotRunningRunsNoHooks) {
    LoggedNode* p = LoggedNode::make(&j, "p");
    LoggedNode* c = LoggedNode::make(&j, "c");
    p->addChild(c);
    // Neither hooks nor cleanup run: p was not running and the cleanup flag is false.
    p->removeChild(c, false);
    EXPECT_TRUE(j.empty());
    // Without cleanup a removed node keeps its schedules and actions.
    c->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedNode::tick));
    scene->addChild(c);
    scene->removeChild(c, false);
    EXPECT_TRUE(c->isScheduled(ENGINE_SCHEDULE_SELECTOR(LoggedNode::tick)));
}

TEST_F(NodeTest, ExitStillRecursesOnANodeThatAlreadyExited) {
    LoggedNode* a = LoggedNode::make(&j, "a");
    a->addChild(LoggedNode::make(&j, "a1"));
    scene->addChild(a);
    a->onExit();  // what the modal dialog stack does to a covered dialog
    j.clear();
    // The node is no longer running, yet the exit goes through it and its child again. A check
    // that returned early for stopped nodes would break callers that exit a covered subtree twice.
    a->onExit();
    EXPECT_EQ((Journal{"a.onExit", "a1.onExit"}), j);
    j.clear();
    // Calling onEnter by hand runs just that hook down the tree; "transition did finish" is a
    // separate call that the parent makes when a child is added.
    a->onEnter();
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ((Journal{"a.onEnter", "a1.onEnter"}), j);
}

TEST_F(NodeTest, ScheduleOnANodeNotRunningStartsPausedAndEnterResumesIt) {
    LoggedNode* n = LoggedNode::make(&j, "n");
    n->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedNode::tick));
    // The schedule exists but is paused, so the frame passes without a tick. Entering the scene
    // resumes it, and the exit further down pauses it again with the count kept at 1.
    frame(0.1f);
    EXPECT_TRUE(n->ticks.empty());
    scene->addChild(n);
    frame(0.1f);
    EXPECT_EQ(1u, n->ticks.size());
    n->onExit();
    frame(0.1f);
    EXPECT_EQ(1u, n->ticks.size());
}

TEST_F(NodeTest, ShortAddFormsFunnelIntoTheLongOne) {
    // Each override notes its number of arguments and passes the call on, so the journal shows the
    // route through the overloads.
    struct Funnel : Node {
        Journal calls;
        void addChild(Node* c) override { calls.push_back("1"), Node::addChild(c); }
        void addChild(Node* c, int z) override { calls.push_back("2"), Node::addChild(c, z); }
        void addChild(Node* c, int z, int tag) override { calls.push_back("3"), Node::addChild(c, z, tag); }
    };
    Funnel* f = new Funnel();
    f->init();
    Node* child = Node::create();
    child->setTag(5);
    child->setZOrder(-2);
    f->addChild(child);
    // The one-argument form goes straight to the long one and takes z and tag from the child, so
    // -2 and 5 survive. A subclass that overrides the three-argument form therefore sees the short
    // calls too.
    EXPECT_EQ((Journal{"1", "3"}), f->calls);
    EXPECT_EQ(child, f->getChildByTag(5));
    EXPECT_EQ(-2, child->getZOrder());
    f->calls.clear();
    f->addChild(Node::create(), 4);
    EXPECT_EQ((Journal{"2", "3"}), f->calls);
    f->release();
}

TEST_F(NodeTest, AddingAChildTwiceIsRefused) {
    // Collects failed engine assertions so they can be counted here.
    testsupport::AssertRecorder asserts;
    Node* p = Node::create();
    Node* other = Node::create();
    Node* c = Node::create();
    p->addChild(c);
    other->addChild(c);
    EXPECT_EQ(1u, asserts.entries().size());
    // The refused call changes nothing: the first parent keeps the child and the second one stays
    // empty.
    EXPECT_EQ(p, c->getParent());
    EXPECT_EQ(0u, other->getChildrenCount());
}

TEST_F(NodeTest, SortIsStableByZThenArrivalAndVisitPutsNegativeZBeforeDraw) {
    struct Drawn : Node {
        // Each node writes its name when it draws, so the journal is the drawing order itself.
        Journal* log;
        std::string name;
        void draw() override { log->push_back(name); }
    };
    Journal drawn;
    auto make = [&](const char* name) {
        Drawn* d = new Drawn();
        d->init();
        d->log = &drawn;
        d->name = name;
        d->autorelease();
        return d;
    };
    Drawn* root = make("root");
    Drawn* b = make("b");
    root->addChild(make("a"), 1);
    root->addChild(b, 0);
    root->addChild(make("c"), -1);
    root->addChild(make("d"), 1);
    root->addChild(make("e"), -1);
    root->visit();
    // Children below zero come first, then the parent, then the rest. With equal z the earlier
    // arrival goes first: c before e at -1, and a before d at 1.
    EXPECT_EQ((Journal{"c", "e", "root", "b", "a", "d"}), drawn);
    // Reordering gives a new arrival: b goes after a and d.
    root->reorderChild(b, 1);
    drawn.clear();
    root->visit();
    EXPECT_EQ((Journal{"c", "e", "root", "a", "d", "b"}), drawn);
    // Invisible nodes and their subtrees are skipped.
    b->setVisible(false);
    drawn.clear();
    root->visit();
    EXPECT_EQ((Journal{"c", "e", "root", "a", "d"}), drawn);
}

// A child may take the siblings after it into its own visit; the loop goes on
// after the last one it took, and one that answers no progress still moves on.
TEST_F(NodeTest, ChildVisitsRunsOfSiblingsFromTheParentsLoop) {
    struct Drawn : Node {
        Journal* log;
        std::string name;
        int takes = 0;  // later siblings visited with this one; -1 answers no progress
        void draw() override { log->push_back(name); }
        // Returns the index at which the parent's loop should go on. With takes = 1 at index 0,
        // end starts at 1, takes that sibling and returns 2, so the sibling is not visited a
        // second time. The test against siblings.num stops a node that wants more siblings than
        // are left.
        unsigned int visitFromParent(const PtrArray& siblings, unsigned int index) override {
            if (takes == 0) return Node::visitFromParent(siblings, index);
            if (takes < 0) {
                visit();
                return index;
            }
            std::string run = name;
            unsigned int end = index + 1;
            for (; end < siblings.num && end <= index + unsigned(takes); ++end)
                run += "+" + static_cast<Drawn*>(siblings.arr[end])->name;
            log->push_back(run);
            return end;
        }
    };
    Journal drawn;
    auto make = [&](const char* name, int takes) {
        Drawn* d = new Drawn();
        d->init();
        d->log = &drawn;
        d->name = name;
        d->takes = takes;
        d->autorelease();
        return d;
    };
    Drawn* root = make("root", 0);
    root->addChild(make("a", 1), -1);
    root->addChild(make("b", 0), -1);
    root->addChild(make("c", -1), -1);
    root->addChild(make("d", 2), 0);
    root->addChild(make("e", 0), 0);
    root->addChild(make("f", 0), 0);
    root->addChild(make("g", 5), 0);
    root->addChild(make("h", 0), 0);
    // Sorted, the row is a b c d e f g h at 0..7. a takes b and returns 2; c draws and returns its
    // own index 2, and the parent still moves on to 3. The root draws between c and d, at the
    // change from negative z. d takes e and f, and g asks for five but finds just h.
    root->visit();
    EXPECT_EQ((Journal{"a+b", "c", "root", "d+e+f", "g+h"}), drawn);
}

TEST_F(NodeTest, RemoveAllChildrenWhileAChildRemovesASiblingInItsExit) {
    // Removes its sibling while the parent is walking its children. The parent check keeps it from
    // removing a sibling that is already out of the tree.
    struct Greedy : Node {
        Node* sibling = nullptr;
        void onExit() override {
            Node::onExit();
            if (sibling && sibling->getParent()) sibling->removeFromParent();
        }
    };
    Greedy* g = new Greedy();
    g->init();
    Node* s = Node::create();
    g->sibling = s;
    scene->addChild(g);
    scene->addChild(s);
    // The scene holds g now. From here the removal may free it, so the test does not touch g
    // again.
    g->release();
    scene->removeAllChildrenWithCleanup(true);
    EXPECT_EQ(0u, scene->getChildrenCount());
}

TEST_F(NodeTest, CoveringARunningSceneFreezesItWhileADialogAddedToItRuns) {
    // What a modal dialog stack does: exit the scene, add the dialog to the
    // exited scene (no enter), enter the dialog by hand; later the reverse.
    LoggedNode* button = LoggedNode::make(&j, "button");
    button->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedNode::tick));
    scene->addChild(button);
    scene->onExit();
    LoggedNode* dialog = LoggedNode::make(&j, "dialog");
    dialog->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedNode::tick));
    scene->addChild(dialog);
    EXPECT_FALSE(dialog->isRunning());
    dialog->onEnter();
    frame(0.1f);
    // The button is paused by the scene's exit although it is still a child of the scene, while
    // the dialog next to it ticks because it was entered by hand.
    EXPECT_TRUE(button->ticks.empty());
    EXPECT_EQ(1u, dialog->ticks.size());
    // Closing: exit the dialog, remove it (the parent is not running: no hooks), enter the scene.
    dialog->retain();
    dialog->onExit();
    j.clear();
    scene->removeChild(dialog, true);
    // Cleanup does not depend on the parent running, so the dialog's schedules end even though no
    // exit hook is called here.
    EXPECT_EQ((Journal{"dialog.cleanup"}), j);
    scene->onEnter();
    frame(0.1f);
    EXPECT_EQ(1u, button->ticks.size());
    // Entering the scene again wakes the button but not the dialog, which is no longer its child.
    EXPECT_EQ(1u, dialog->ticks.size());
    dialog->release();
}

// ---- geometry and transforms ----

void expectTransform(const AffineTransform& want, const AffineTransform& got) {
    // The offsets get a wider tolerance than the factors, because they are products with sizes and
    // carry a larger rounding error.
    EXPECT_NEAR(want.a, got.a, 1e-4);
    EXPECT_NEAR(want.b, got.b, 1e-4);
    EXPECT_NEAR(want.c, got.c, 1e-4);
    EXPECT_NEAR(want.d, got.d, 1e-4);
    EXPECT_NEAR(want.tx, got.tx, 1e-3);
    EXPECT_NEAR(want.ty, got.ty, 1e-3);
}

TEST_F(NodeTest, NodeToParentTransformTable) {
    // One row of node settings and the matrix they must give. A point (x, y) maps to (a*x + c*y +
    // tx, b*x + d*y + ty).
    struct Case {
        const char* name;
        Point position, anchor;
        Size size;
        float scaleX, scaleY, rotX, rotY, skewX, skewY;
        bool ignoreAnchor;
        AffineTransform want;
    };
    // Positive rotation is clockwise, so b is -sin and c is +sin. Rotation x turns the y axis (c,
    // d) and rotation y the x axis (a, b), as the row with the two apart shows: with rotation x
    // alone, a and b stay 2 and 0.
    const float c30 = std::cos(degreesToRadians(30)), s30 = std::sin(degreesToRadians(30));
    // The offset is the position minus the transformed anchor point. For "anchor centre" the
    // anchor is (5, 10), so (5, 7) becomes (0, -3). For "scale about anchor" (5, 10) scales to
    // (10, 30) and gives (-10, -30). For "skew with anchor" (5, 5) skews to (5, 10), and (1, 1)
    // minus that is (-4, -9). An ignored anchor leaves the position as it is.
    const Case cases[] = {
        {"identity", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 0, 0, false, affineTransformMake(1, 0, 0, 1, 0, 0)},
        {"position", {5, 7}, {0, 0}, {10, 10}, 1, 1, 0, 0, 0, 0, false, affineTransformMake(1, 0, 0, 1, 5, 7)},
        {"anchor centre",
         {5, 7},
         {0.5f, 0.5f},
         {10, 20},
         1,
         1,
         0,
         0,
         0,
         0,
         false,
         affineTransformMake(1, 0, 0, 1, 0, -3)},
        {"anchor ignored",
         {5, 7},
         {0.5f, 0.5f},
         {10, 20},
         1,
         1,
         0,
         0,
         0,
         0,
         true,
         affineTransformMake(1, 0, 0, 1, 5, 7)},
        {"scale about anchor",
         {0, 0},
         {0.5f, 0.5f},
         {10, 20},
         2,
         3,
         0,
         0,
         0,
         0,
         false,
         affineTransformMake(2, 0, 0, 3, -10, -30)},
        {"rotate 30 clockwise",
         {0, 0},
         {0, 0},
         {10, 10},
         1,
         1,
         30,
         30,
         0,
         0,
         false,
         affineTransformMake(c30, -s30, s30, c30, 0, 0)},
        {"rotation x and y apart",
         {0, 0},
         {0, 0},
         {10, 10},
         2,
         1,
         30,
         0,
         0,
         0,
         false,
         affineTransformMake(2, 0, s30, c30, 0, 0)},
        {"skew x 45", {0, 0}, {0, 0}, {10, 10}, 1, 1, 0, 0, 45, 0, false, affineTransformMake(1, 0, 1, 1, 0, 0)},
        {"skew with anchor",
         {1, 1},
         {0.5f, 0.5f},
         {10, 10},
         1,
         1,
         0,
         0,
         0,
         45,
         false,
         affineTransformMake(1, 1, 0, 1, -4, -9)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Node* n = Node::create();
        n->setContentSize(c.size);
        n->setAnchorPoint(c.anchor);
        n->setPosition(c.position);
        n->setScaleX(c.scaleX);
        n->setScaleY(c.scaleY);
        n->setRotationX(c.rotX);
        n->setRotationY(c.rotY);
        n->setSkewX(c.skewX);
        n->setSkewY(c.skewY);
        n->ignoreAnchorPointForPosition(c.ignoreAnchor);
        expectTransform(c.want, n->nodeToParentTransform());
        // The inverse undoes it.
        const Point p(3, -4);
        // There and back must end at the start, which checks the inverse without a second table of
        // expected matrices.
        const Point back = pointApplyAffineTransform(pointApplyAffineTransform(p, n->nodeToParentTransform()),
                                                     n->parentToNodeTransform());
        EXPECT_NEAR(p.x, back.x, 1e-3);
        EXPECT_NEAR(p.y, back.y, 1e-3);
    }
}

TEST_F(NodeTest, EverySetterMarksTheTransformDirty) {
    using Setter = void (*)(Node*);
    // Lambdas that capture nothing convert to plain function pointers. Each one sets a value
    // unlike the starting one, so the matrix must really change.
    const std::pair<const char*, Setter> setters[] = {
        {"position", [](Node* n) { n->setPosition(Point(1, 2)); }},
        {"scale", [](Node* n) { n->setScale(2); }},
        {"scale x", [](Node* n) { n->setScaleX(3); }},
        {"scale y", [](Node* n) { n->setScaleY(3); }},
        {"rotation", [](Node* n) { n->setRotation(10); }},
        {"rotation x", [](Node* n) { n->setRotationX(11); }},
        {"rotation y", [](Node* n) { n->setRotationY(12); }},
        {"skew x", [](Node* n) { n->setSkewX(5); }},
        {"skew y", [](Node* n) { n->setSkewY(5); }},
        {"anchor", [](Node* n) { n->setAnchorPoint(Point(0.3f, 0.3f)); }},
        {"content size", [](Node* n) { n->setContentSize(Size(50, 60)); }},
        {"ignore anchor", [](Node* n) { n->ignoreAnchorPointForPosition(true); }},
    };
    for (const auto& s : setters) {
        Node* n = Node::create();
        // With a zero size or a zero anchor some of these setters, such as "ignore anchor", would
        // leave the matrix as it was, and the comparison below would fail.
        n->setContentSize(Size(10, 10));
        n->setAnchorPoint(Point(0.5f, 0.5f));
        const AffineTransform before = n->nodeToParentTransform();
        // Fills the cache of the inverse as well. If it were first computed after the change, a
        // forgotten refresh would go unnoticed.
        n->parentToNodeTransform();
        EXPECT_FALSE(n->isTransformDirty()) << s.first;
        s.second(n);
        EXPECT_TRUE(n->isTransformDirty()) << s.first;
        EXPECT_FALSE(affineTransformEqual(before, n->nodeToParentTransform())) << s.first;
        // The cached inverse follows too.
        const AffineTransform inv = affineTransformInvert(n->nodeToParentTransform());
        expectTransform(inv, n->parentToNodeTransform());
    }
}

TEST_F(NodeTest, WorldAndNodeSpaceConversions) {
    Node* parent = Node::create();
    parent->setPosition(Point(100, 50));
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize(Size(40, 20));
    child->setAnchorPoint(Point(0.5f, 0.5f));
    child->setPosition(Point(10, 10));
    parent->addChild(child);
    // child origin (its bottom-left) in world: parent (100,50) + 2 * ((10,10) - (20,10)).
    const Point world = child->convertToWorldSpace(Point(0, 0));
    EXPECT_NEAR(80, world.x, 1e-4);
    EXPECT_NEAR(50, world.y, 1e-4);
    const Point local = child->convertToNodeSpace(Point(80, 50));
    EXPECT_NEAR(0, local.x, 1e-4);
    EXPECT_NEAR(0, local.y, 1e-4);
    // Measured from the anchor and not from the bottom left corner: (0, 0) minus the anchor (20,
    // 10) gives (-20, -10).
    const Point ar = child->convertToNodeSpaceAR(Point(80, 50));
    EXPECT_NEAR(-20, ar.x, 1e-4);
    EXPECT_NEAR(-10, ar.y, 1e-4);
    const Rect box = child->boundingBox();
    // The box is in the parent's space: (10, 10) - (20, 10) = (-10, 0), and the parent's scale of
    // 2 plays no part in it.
    EXPECT_EQ(Rect(-10, 0, 40, 20), box);
    // A touch (view space, y down) lands in node space through GL space.
    Touch* t = new Touch();
    // The touch's y counts down from the top of a view 960 high, so 910 becomes 50 in GL space,
    // the child's world origin from above.
    t->setTouchInfo(1, 80, 960 - 50);
    const Point tp = child->convertTouchToNodeSpace(t);
    EXPECT_NEAR(0, tp.x, 1e-4);
    EXPECT_NEAR(0, tp.y, 1e-4);
    t->release();
}

TEST_F(NodeTest, VisitPushesTransformsAndLeavesTheStackBalanced) {
    struct Probe : Node {
        Mat4 seen;
        // The model-view matrix is copied during the draw, because the visit pops it again before
        // it returns.
        void draw() override { seen = MatrixStack::instance().top(MatrixMode::ModelView); }
    };
    Node* parent = Node::create();
    parent->setPosition(Point(10, 20));
    parent->setVertexZ(3);
    Probe* child = new Probe();
    child->init();
    child->setPosition(Point(1, 2));
    parent->addChild(child);
    child->release();
    // Depth before the visit. A push without its pop would shift whatever is drawn afterwards, so
    // the depth must be the same again.
    const size_t depth = MatrixStack::instance().depth(MatrixMode::ModelView);
    parent->visit();
    EXPECT_EQ(depth, MatrixStack::instance().depth(MatrixMode::ModelView));
    // Column 3 holds the translation: 10 + 1, 20 + 2 and the parent's vertex z of 3, which the
    // child takes over.
    EXPECT_FLOAT_EQ(11, child->seen.at(0, 3));
    EXPECT_FLOAT_EQ(22, child->seen.at(1, 3));
    EXPECT_FLOAT_EQ(3, child->seen.at(2, 3));
}

TEST(Geometry, RectContainsIsInclusiveAndIntersectsNeedsOverlap) {
    const Rect r(0, 0, 10, 10);
    EXPECT_TRUE(r.containsPoint(Point(0, 0)));
    EXPECT_TRUE(r.containsPoint(Point(10, 10)));
    EXPECT_TRUE(r.containsPoint(Point(10, 0)));
    EXPECT_FALSE(r.containsPoint(Point(10.01f, 5)));
    EXPECT_TRUE(r.intersectsRect(Rect(9, 9, 5, 5)));
    // Touching is not overlapping: this rectangle begins at x = 10, exactly where r ends, although
    // the point (10, 0) counts as inside r. The next one ends at x = -1 and leaves a gap.
    EXPECT_FALSE(r.intersectsRect(Rect(10, 0, 5, 5)));
    EXPECT_FALSE(r.intersectsRect(Rect(-6, 0, 5, 5)));
}

TEST(Geometry, TextForms) {
    EXPECT_EQ(Point(1.5f, -2), pointFromString("{1.5,-2}"));
    EXPECT_EQ(Point(3, 4), pointFromString(" { 3 , 4 } "));
    EXPECT_EQ(Size(640, 960), sizeFromString("{640,960}"));
    EXPECT_EQ(Rect(1, 2, 3, 4), rectFromString("{{1,2},{3,4}}"));
    EXPECT_EQ(Rect(1, 2, 3, 4), rectFromString("{ {1, 2}, {3, 4} }"));
    testsupport::LogRecorder logs;
    const char* bad[] = {"", "{1}", "{1,2", "1,2", "{a,b}", "{1,2}x"};
    // Malformed text gives the zero point and a log line. An unclosed brace and characters after
    // the closing one are refused too, so a half-read value does not slip through.
    for (const char* text : bad) EXPECT_EQ(Point(), pointFromString(text)) << text;
    // Four numbers in one pair of braces are not enough; the origin and the size need their own.
    EXPECT_EQ(Rect(), rectFromString("{1,2,3,4}"));
    EXPECT_TRUE(logs.contains("bad point text"));
}

// ---- colour ----

TEST_F(NodeTest, CascadingColourAndOpacityTruncate) {
    NodeRGBA* parent = NodeRGBA::create();
    NodeRGBA* child = NodeRGBA::create();
    NodeRGBA* grandchild = NodeRGBA::create();
    parent->addChild(child);
    child->addChild(grandchild);
    // Off by default: nothing moves down.
    parent->setOpacity(128);
    EXPECT_EQ(255, child->getDisplayedOpacity());

    parent->setCascadeOpacityEnabled(true);
    parent->setCascadeColorEnabled(true);
    child->setOpacity(200);
    // Set again after the child's own change, because this push from the parent is what updates a
    // child that does not cascade itself.
    parent->setOpacity(128);
    EXPECT_EQ(128, parent->getDisplayedOpacity());
    // Integer division drops the fraction: 25600 / 255 = 100.39 becomes 100. Rounding or floating
    // point could differ by one step.
    EXPECT_EQ(200 * 128 / 255, child->getDisplayedOpacity());  // 100
    EXPECT_EQ(200, child->getOpacity());
    // The child does not cascade: the grandchild keeps its own.
    EXPECT_EQ(255, grandchild->getDisplayedOpacity());
    child->setCascadeOpacityEnabled(true);
    // Up to full and down again: the result is worked out from the child's own 200 and not from
    // the 100 shown before, so repeated changes do not darken it further.
    parent->setOpacity(255);
    parent->setOpacity(101);
    EXPECT_EQ(200 * 101 / 255, child->getDisplayedOpacity());                     // 79
    EXPECT_EQ(255 * (200 * 101 / 255) / 255, grandchild->getDisplayedOpacity());  // 79

    child->setColor(Color3B(200, 100, 7));
    parent->setColor(Color3B(128, 255, 254));
    // Each channel is scaled separately and cut down: 200 x 128 / 255 gives 100, and 7 x 254 / 255
    // = 6.97 gives 6. The child's own colour stays unchanged underneath.
    EXPECT_EQ(Color3B(200 * 128 / 255, 100, 7 * 254 / 255), child->getDisplayedColor());
    EXPECT_EQ(Color3B(200, 100, 7), child->getColor());
    // A child that cascades itself reads its parent when it changes.
    child->setCascadeColorEnabled(true);
    child->setColor(Color3B(255, 255, 255));
    EXPECT_EQ(Color3B(128, 255, 254), child->getDisplayedColor());
}

TEST_F(NodeTest, LayerDefaultsAndColourLayerCorners) {
    Layer* layer = Layer::create();
    EXPECT_TRUE(layer->isIgnoreAnchorPointForPosition());
    // The anchor is set to the middle, but the position ignores it, so a layer sits with its
    // bottom left corner at its position while it still scales and turns about its centre.
    EXPECT_EQ(Point(0.5f, 0.5f), layer->getAnchorPoint());
    EXPECT_EQ(director()->getWinSize(), layer->getContentSize());
    EXPECT_FALSE(layer->isTouchEnabled());

    LayerColor* colour = LayerColor::create(Color4B(255, 0, 51, 102), 30, 40);
    EXPECT_EQ(Size(30, 40), colour->getContentSize());
    // The corners run bottom left, bottom right, top left, top right, the order of a triangle
    // strip, so index 3 is the far corner.
    EXPECT_EQ(Point(30, 40), colour->getSquareVertices()[3]);
    // Channels are stored as fractions: 51 / 255 = 0.2 and 102 / 255 = 0.4.
    EXPECT_FLOAT_EQ(0.2f, colour->getSquareColors()[0].b);
    EXPECT_FLOAT_EQ(0.4f, colour->getSquareColors()[2].a);
    // The corners must follow the new width at once, while the height of 40 stays.
    colour->changeWidth(12);
    EXPECT_EQ(Size(12, 40), colour->getContentSize());
    EXPECT_EQ(Point(12, 0), colour->getSquareVertices()[1]);

    // Vertical gradient: bottom corners take the end colour, top ones the start.
    LayerGradient* g = LayerGradient::create(Color4B(255, 0, 0, 255), Color4B(0, 0, 255, 255));
    // Corners 0 and 1 are the bottom and 2 and 3 the top, so blue, the end colour, is looked for
    // at 0 and red, the start colour, at 2.
    EXPECT_NEAR(0.0f, g->getSquareColors()[0].r, 1e-5);
    EXPECT_NEAR(1.0f, g->getSquareColors()[0].b, 1e-5);
    EXPECT_NEAR(1.0f, g->getSquareColors()[2].r, 1e-5);
    EXPECT_NEAR(0.0f, g->getSquareColors()[3].b, 1e-5);
}

}  // namespace
