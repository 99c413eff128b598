// The scene-graph, touch and action helpers of the free utilities: touch
// edges, handler priority and swallowing through real dispatches, child
// orders, number texts, bezier control points and the shake's end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Geometry.h"
#include "engine/input/EditBox.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/sprites/Scale9Sprite.h"
#include "shell/text/Utility.h"
#include "support/EngineTest.h"

using engine::Node;
using engine::Point;

namespace {

// Adds nothing of its own; the tests use the base's scene, its director() and its run(), which
// lets actions advance by the given seconds.
class UtilityNodesTest : public enginetest::RunningSceneFixture {};

// Claims every touch and notes its name when asked.
class Handler : public engine::TouchDelegate {
public:
    // The log is borrowed and has to outlive the handler. Handlers share one log, so the order of
    // names in it is the order in which the dispatcher asked them.
    Handler(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        m_log->push_back(m_name);
        return true;
    }

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Sends the end as well as the start under the same id, so no touch is left open when the next
// call begins one.
void touchDown(float x, float y) {
    engine::Director::getInstance()->getOpenGLView()->injectTouch(1, x, y, engine::TouchPhase::Began);
    engine::Director::getInstance()->getOpenGLView()->injectTouch(1, x, y, engine::TouchPhase::Ended);
}

}  // namespace

// The node covers x 10 to 110 and y 20 to 70. Both corners lie on the edge and count as inside,
// while one unit beyond a side is outside.
TEST_F(UtilityNodesTest, TouchInNodeIncludesTheEdges) {
    Node* node = Node::create();
    node->setContentSize(engine::Size(100, 50));
    node->setPosition(Point(10, 20));
    scene->addChild(node);
    struct Row {
        float glX, glY;
        bool inside;
    };
    const Row rows[] = {{10, 20, true},   {110, 70, true}, {60, 45, true}, {9, 45, false},
                        {111, 45, false}, {60, 19, false}, {60, 71, false}};
    for (const Row& row : rows) {
        engine::Touch touch;
        // A point at height 20 is passed as 940, and the function has to turn it back before
        // comparing.
        touch.setTouchInfo(0, row.glX, 960 - row.glY);  // view space has y down
        EXPECT_EQ(row.inside, IsTouchInNode(node, &touch)) << row.glX << "," << row.glY;
    }
    engine::Touch touch;
    EXPECT_FALSE(IsTouchInNode(nullptr, &touch));
}

TEST_F(UtilityNodesTest, HandlerPriorityAndSwallowing) {
    std::vector<std::string> log;
    Handler a(&log, "a"), b(&log, "b");
    engine::TouchDispatcher* dispatcher = director()->getTouchDispatcher();
    SetHandlerPri(&a, 10);
    SetHandlerPri(&b, 5);
    EXPECT_TRUE(dispatcher->isRegistered(&a));
    touchDown(5, 5);
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), log) << "registered without swallowing, lower first";

    log.clear();
    // Moves a from 10 to 1, ahead of b at 5. That b is still asked shows the handler did not begin
    // to swallow.
    SetHandlerPri(&a, 1);  // already registered: only the priority moves
    touchDown(5, 5);
    EXPECT_EQ((std::vector<std::string>{"a", "b"}), log);

    log.clear();
    SetHandlerSwallows(&a, 1, true);
    touchDown(5, 5);
    EXPECT_EQ((std::vector<std::string>{"a"}), log) << "a swallows, b below sees nothing";

    log.clear();
    // One call changes both settings: a drops behind b and lets touches through again. As b never
    // swallowed, both names appear.
    SetHandlerSwallows(&a, 20, false);
    touchDown(5, 5);
    EXPECT_EQ((std::vector<std::string>{"b", "a"}), log);
    // The handlers are locals, so they must leave the dispatcher before they go out of scope;
    // otherwise it would keep pointers to dead objects.
    dispatcher->removeDelegate(&a);
    dispatcher->removeDelegate(&b);
}

TEST_F(UtilityNodesTest, ChildOrdersArePreOrderAndSkipHiddenSubtrees) {
    Node* root = Node::create();
    Node* a = Node::create();
    Node* a1 = Node::create();
    Node* a2 = Node::create();
    Node* b = Node::create();
    Node* b1 = Node::create();
    root->addChild(a);
    a->addChild(a1);
    a->addChild(a2);
    root->addChild(b);
    b->addChild(b1);
    // A parent comes before its children, and children come in the order they were added. The root
    // itself is part of the result.
    std::vector<Node*> all;
    GetNodeAllChild(root, all);
    EXPECT_EQ((std::vector<Node*>{root, a, a1, a2, b, b1}), all);

    a->setVisible(false);
    std::vector<Node*> visible;
    GetNodeAllVisiableChild(root, visible);
    // a1 and a2 are still marked visible themselves; they are left out because their parent is
    // hidden.
    EXPECT_EQ((std::vector<Node*>{root, b, b1}), visible);

    root->setVisible(false);
    visible.clear();
    GetNodeAllVisiableChild(root, visible);
    EXPECT_TRUE(visible.empty());
    // A null root adds nothing, so the vector stays as the clear above left it.
    GetNodeAllChild(nullptr, visible);
    EXPECT_TRUE(visible.empty());
}

TEST_F(UtilityNodesTest, CascadeOpacityReachesTheWholeSubtree) {
    engine::NodeRGBA* top = engine::NodeRGBA::create();
    // A plain Node has no opacity to set, yet the walk must go on through it to reach deep.
    Node* plain = Node::create();
    engine::NodeRGBA* deep = engine::NodeRGBA::create();
    top->addChild(plain);
    plain->addChild(deep);
    SetAllChildCascadeOpacityEnabled(top, true);
    EXPECT_TRUE(top->isCascadeOpacityEnabled());
    EXPECT_TRUE(deep->isCascadeOpacityEnabled()) << "through a node without opacity";
    SetAllChildCascadeOpacityEnabled(top, false);
    EXPECT_FALSE(deep->isCascadeOpacityEnabled());
    SetAllChildCascadeOpacityEnabled(nullptr, true);
}

TEST_F(UtilityNodesTest, NumberTexts) {
    struct Row {
        long long value;
        bool showZero, showPlus;
        const char* text;
    };
    // Zero gives an empty text unless showZero is set, and it gets no plus sign either way. The
    // plus goes to positive values alone, and a negative value keeps its own sign whatever the
    // flags say.
    const Row rows[] = {{0, false, false, ""},  {0, true, false, "0"},  {0, true, true, "0"},
                        {5, false, true, "+5"}, {5, false, false, "5"}, {-3, true, true, "-3"}};
    for (const Row& row : rows)
        EXPECT_EQ(row.text, NodeSetTextValue(row.value, row.showZero, row.showPlus)) << row.value;
    engine::EditBox* box = engine::EditBox::create(engine::Size(100, 30), engine::Scale9Sprite::create());
    ASSERT_NE(nullptr, box);
    NodeSetText(box, 12, false, true);
    EXPECT_STREQ("+12", box->getText());
    // The cast gives the null a type, which selects the edit box form.
    NodeSetText(static_cast<engine::EditBox*>(nullptr), 1, true, true);
}

TEST_F(UtilityNodesTest, BezierControlPointsPushSideways) {
    struct Row {
        Point from, to, reference, first, second;
    };
    // Distance 300 pushes by 100.
    const Row rows[] = {
        {{0, 0}, {300, 0}, {0, -50}, {100, 100}, {180, 100}},   // horizontal: up
        {{0, 0}, {300, 0}, {0, 50}, {100, -100}, {180, -100}},  // reference above: down
        {{0, 0}, {0, 300}, {-10, 0}, {100, 100}, {100, 180}},   // vertical: right
        {{0, 0}, {0, 300}, {10, 0}, {-100, 100}, {-100, 180}},  // reference right of target: left
        {{0, 0}, {180, 240}, {0, 0}, {160, 80}, {208, 144}},    // distance 300, |dy| larger: x pushed
    };
    for (const Row& row : rows) {
        Point first, second;
        SimpleBezierControlPoints(row.from, row.to, row.reference, first, second);
        EXPECT_NEAR(row.first.x, first.x, 1e-3);
        EXPECT_NEAR(row.first.y, first.y, 1e-3);
        EXPECT_NEAR(row.second.x, second.x, 1e-3);
        EXPECT_NEAR(row.second.y, second.y, 1e-3);
    }
    Node* node = Node::create();
    scene->addChild(node);
    node->runAction(CreateSimpleBezierToAction(0.5f, Point(0, 0), Point(300, 0), Point(0, 0)));
    // Runs a little past the 0.5 seconds, so the action has finished and the node stands exactly
    // on the target.
    run(0.6f);
    EXPECT_NEAR(300, node->getPosition().x, 1e-3);
    EXPECT_NEAR(0, node->getPosition().y, 1e-3);
}

TEST_F(UtilityNodesTest, ShakeWaitsThenEndsOnTheZeroPoint) {
    Node* node = Node::create();
    node->setPosition(Point(40, 30));
    scene->addChild(node);
    // The last argument is the wait in seconds. The three runs reach 0.15, 0.35 and 0.65 seconds
    // in total: before the shake, during it and after its end.
    RunCommonShakeAction(node, 5, 0.2f);
    run(0.15f);
    EXPECT_EQ(Point(40, 30), node->getPosition()) << "still waiting";
    run(0.2f);
    EXPECT_NE(Point(40, 30), node->getPosition());
    run(0.3f);
    // The node does not return to (40, 30). A caller whose node rests elsewhere has to allow for
    // the jump to zero.
    EXPECT_EQ(Point(0, 0), node->getPosition());
    RunCommonShakeAction(nullptr, 5, 0);
}
