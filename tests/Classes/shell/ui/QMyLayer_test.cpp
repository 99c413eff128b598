// The base layer and scene on the offscreen GL context, built from a small
// ui_element.ini: the skeleton and where configured nodes land (probed by
// colour), the name map, the back path, the safe show against the scene's
// stability, the layer's own section, the lace on three window sizes, top
// layers after a scene's entry, observers and table cells, and the layout
// editor's reload.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/LayerTestSupport.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Array.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Transition.h"
#include "engine/services/FileUtils.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/Subject.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyMenu.h"
#include "shell/ui/QMyObserverLayer.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/QMyTableViewLayer.h"
#include "shell/ui/UIMgr.h"
#include "support/TestSupport.h"
#include "text/qkTextLabel.h"
#include "ui/qkModuleDialog.h"

using engine::Node;
using engine::Point;
using engine::Size;
using kelvo::QMyLayer;
using kelvo::QMyScene;
using kelvo::UIMgr;

namespace {

// The same relative path is used to write the file and to reload it; the two must agree, or the
// manager would not see the test's sections.
constexpr const char* kFile = "ini/ui_element.ini";

// Each node its own colour; probes look for these.
constexpr uint32_t kRed = 0xFF0000FF;    // background picture
constexpr uint32_t kGreen = 0x00FF00FF;  // button picture
constexpr uint32_t kBlue = 0x0000FFFF;   // sprite picture

// Btn and CoverFront sit at (320, 480), the centre of the 640 x 960 layout. CoverBack uses (32,
// 32) because its parent is then the 64 wide background picture, whose centre is the same spot.
// The touch sections are keyed by the layer's section name, with _Menu added for its menu.
const char* const kLayout =
    "[Btn]\nNodeType=4\nNormalImage=pic/green.png\nx=320\ny=480\nAnchorType=5\n"
    "[CoverBack]\nNodeType=1\nValue=pic/blue.png\nx=32\ny=32\nAnchorType=5\n"
    "[CoverFront]\nNodeType=1\nValue=pic/blue.png\nx=320\ny=480\nAnchorType=5\n"
    "[Tagged]\nNodeType=1\nValue=pic/blue.png\nx=100\ny=0\n"
    "[Inner]\nNodeType=1\nValue=pic/blue.png\nx=5\ny=5\n"
    "[Holder]\nNodeType=1\nValue=pic/green.png\nx=40\ny=0\nChild=Inner\n"
    "[Screen]\nBG=pic/red.png\nNode=Tagged|Holder\nx=0\ny=0\n"
    "[TouchPriority]\nScreen=7\nScreen_Menu=-9\n"
    "[SwallowTouches]\nScreen=0\nScreen_Menu=0\n"
    "[Table]\nNodeType=0\nCellW=80\n"
    "[LaceTop]\nNodeType=1\nValue=pic/blue.png\n[LaceBottom]\nNodeType=1\nValue=pic/blue.png\n"
    "[LaceLeft]\nNodeType=1\nValue=pic/blue.png\n[LaceRight]\nNodeType=1\nValue=pic/blue.png\n";

// Counts the back and refresh callbacks instead of acting on them, and opens the base layer's
// protected parts to the tests.
class CountingLayer : public QMyLayer {
public:
    // The result is autoreleased. A test that drains the pool, or reads the layer after it has
    // closed, must retain it first.
    static CountingLayer* make() {
        auto* layer = new CountingLayer();
        layer->init();
        layer->autorelease();
        return layer;
    }
    void OnOperBack() override { ++backs; }
    void UpdateView() override { ++updates; }
    engine::Node* background() const { return reinterpret_cast<engine::Node*>(m_pBgSprite); }
    engine::Node* front() const { return reinterpret_cast<engine::Node*>(m_pFrontSprite); }
    engine::Node* container() const { return m_pContainer; }
    int backs = 0;
    int updates = 0;
};

class Scene : public QMyScene {
public:
    // Stops short of OnInit on purpose for its callers: EnableTopLayer and EnableLace are set
    // between make() and OnInit().
    static Scene* make() {
        auto* scene = new Scene();
        scene->init();
        scene->autorelease();
        return scene;
    }
};

class BaseLayerTest : public layertest::LayerTest {
protected:
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        const std::string res = m_folders.resources();
        // The pictures are written before the layout that names them is loaded, so a configured
        // node finds its file when it is created.
        ASSERT_TRUE(actortest::writePicture(res + "pic/red.png", 64, 255, 0, 0));
        ASSERT_TRUE(actortest::writePicture(res + "pic/green.png", 64, 0, 255, 0));
        ASSERT_TRUE(actortest::writePicture(res + "pic/blue.png", 64, 0, 0, 255));
        if (!makeContext()) return;
        ini(kLayout);
    }
    // The manager is a singleton that outlives the test, so its current scene is cleared first;
    // otherwise it would still name a scene that is going away.
    void TearDown() override {
        UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
        CIniMgr::GetInstance()->Reload(kFile);
        drawtest::DrawTest::TearDown();
    }
    // Replaces the whole file, so sections from an earlier text are gone. The order matters:
    // write, drop the cached entries, then reload. Tests also call it halfway through to imitate
    // an edited layout.
    void ini(const std::string& text) {
        shelltest::putFile(m_folders.resources(), kFile, text);
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kFile);
    }
    // A running base scene that the manager counts as its current one.
    Scene* runStable() {
        // OnInit comes before the scene is run, so its layout node exists when the tests ask for
        // it. The qualified call reaches the inherited helper, which this method hides.
        Scene* scene = Scene::make();
        scene->OnInit();
        return LayerTest::runStable(scene);
    }
    // Does no range check, so callers assert the child count first. The index follows the child
    // order, which is also the drawing order from back to front.
    static Node* childAt(Node* node, unsigned i) { return static_cast<Node*>(node->getChildren()->objectAtIndex(i)); }
};

}  // namespace

TEST_F(BaseLayerTest, SkeletonOrderSizesAndWhereConfiguredNodesLand) {
    if (!m_context) return;
    CountingLayer* layer = CountingLayer::make();
    ASSERT_EQ(3u, layer->getChildrenCount());
    EXPECT_EQ(layer->background(), childAt(layer, 0));
    EXPECT_EQ(static_cast<Node*>(layer->GetMenu()), childAt(layer, 1));
    EXPECT_EQ(layer->front(), childAt(layer, 2));
    // The container is where nodes other than buttons go; with front mode off it is the
    // background.
    EXPECT_EQ(layer->background(), layer->container());
    for (Node* part : {layer->background(), layer->front()}) {
        EXPECT_EQ(Point(320, 480), part->getPosition());
        EXPECT_EQ(Size(640, 960), part->getContentSize());
        EXPECT_EQ(Point(0.5f, 0.5f), part->getAnchorPoint());
    }
    EXPECT_EQ(Point(0, 0), layer->GetMenu()->getPosition());
    // Resizing the layer has to carry its parts along: both sprites take the new size and move to
    // the new centre, (300 / 2, 200 / 2).
    layer->setContentSize(Size(300, 200));
    EXPECT_EQ(Point(150, 100), layer->background()->getPosition());
    EXPECT_EQ(Size(300, 200), layer->front()->getContentSize());
    EXPECT_EQ(Size(300, 200), layer->GetMenu()->getContentSize());
    // Back to the layout's size, because the probes below count on the centre being (320, 480).
    layer->setContentSize(Size(640, 960));

    // A button goes into the menu, anything else into the container; the
    // front mode draws above the buttons, the back mode below them. The
    // pictures are 64 wide, all at the centre.
    layer->SetImage("pic/red.png");
    // The 64 wide picture covers 288 to 352 across and 448 to 512 up, so (320, 480) hits it and
    // (320, 600) misses.
    EXPECT_TRUE(gltest::near(kRed, probe(layer, 320, 480)));
    EXPECT_TRUE(gltest::near(0, probe(layer, 320, 600)));
    Node* button = layer->AddConfigNode("Btn");
    EXPECT_EQ(static_cast<Node*>(layer->GetMenu()), button->getParent());
    EXPECT_TRUE(gltest::near(kGreen, probe(layer, 320, 480)));
    // Added after the button, yet drawn below it: the parent decides the order here, not the time
    // of adding.
    Node* below = layer->AddConfigNode("CoverBack");
    EXPECT_EQ(layer->background(), below->getParent());
    EXPECT_TRUE(gltest::near(kGreen, probe(layer, 320, 480))) << "the button covers the background's nodes";
    below->removeFromParent();
    EXPECT_TRUE(gltest::near(kGreen, probe(layer, 320, 480)));
    layer->SetAddFrontMode(true);
    Node* above = layer->AddConfigNode("CoverFront");
    EXPECT_EQ(layer->front(), above->getParent());
    EXPECT_TRUE(gltest::near(kBlue, probe(layer, 320, 480))) << "front nodes cover the buttons";
    // Empties the front sprite but keeps the sprite itself, so the layer can go on using it.
    layer->ClearFrontSprite();
    EXPECT_EQ(0u, layer->front()->getChildrenCount());

    // Plain buttons: pictures by name, the text as a label, into the menu.
    engine::MenuItemSprite* plain = layer->AddBtn("OK", Point(10, 20), nullptr, false, Point(0, 0));
    ASSERT_NE(nullptr, plain);
    EXPECT_EQ(static_cast<Node*>(layer->GetMenu()), plain->getParent());
    EXPECT_EQ(Point(10, 20), plain->getPosition());
    ASSERT_EQ(4u, plain->getChildrenCount()) << "three pictures and the label";
    EXPECT_NE(nullptr, dynamic_cast<qk::qkTextLabel*>(childAt(plain, 3)));
    // With a null first argument no button is made at all, so callers of this overload must be
    // ready for null.
    EXPECT_EQ(nullptr, layer->AddBtn(nullptr, "x", Point(0, 0), nullptr, false, Point(0, 0)));
}

TEST_F(BaseLayerTest, NameMapHoldsItsNodesAndNeverTheLayer) {
    if (!m_context) return;
    CountingLayer* layer = CountingLayer::make();
    // The pool is drained further down; without this reference the layer would go with it.
    layer->retain();
    layer->ApplyConfig("Screen");
    // Takes a snapshot: FindConfigNode answers from the last mapping and knows nothing of later
    // changes to the tree.
    layer->MapConfigNode();
    Node* tagged = layer->FindConfigNode("Tagged");
    ASSERT_NE(nullptr, tagged);
    // Inner is a child of Holder, so the mapping goes down the tree and isn't limited to direct
    // children.
    EXPECT_NE(nullptr, layer->FindConfigNode("Inner"));
    EXPECT_EQ(nullptr, layer->FindConfigNode("Screen")) << "the layer's own name";
    EXPECT_EQ(nullptr, layer->FindConfigNode("Missing"));
    EXPECT_EQ(nullptr, layer->FindConfigNode(nullptr));
    // A removed node stays valid until the next mapping.
    tagged->removeFromParent();
    // Drops what the pool still held, so after this the map's own reference keeps the removed node
    // alive.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(Point(100, 0), layer->FindConfigNode("Tagged")->getPosition());
    // Mapping again rebuilds the table from the tree and lets go of the removed node. A pointer
    // got from FindConfigNode shouldn't be kept across this call.
    layer->MapConfigNode();
    EXPECT_EQ(nullptr, layer->FindConfigNode("Tagged"));
    // A later node of the same name wins.
    Node* second = layer->AddConfigNode("Inner");
    layer->MapConfigNode();
    EXPECT_EQ(second, layer->FindConfigNode("Inner"));
    layer->release();
}

TEST_F(BaseLayerTest, LayerSectionTouchBackgroundAndNodes) {
    if (!m_context) return;
    CountingLayer* layer = CountingLayer::make();
    // Set to true beforehand, so that the false read below must come from the section's 0.
    layer->setSwallowTouches(true);
    layer->ApplyConfig("Screen");
    EXPECT_EQ(7, layer->getTouchPriority());
    EXPECT_FALSE(layer->getSwallowTouches());
    // The touch mode follows the swallow flag: off means all touches at once, on means one by one,
    // as the switch further down shows.
    EXPECT_EQ(engine::TouchMode::AllAtOnce, layer->getTouchMode());
    EXPECT_EQ(-9, layer->GetMenu()->getTouchPriority());
    EXPECT_FALSE(layer->GetMenu()->getSwallowTouches());
    // The manager remembers the section name under the layer's id.
    EXPECT_STREQ("Screen", UIMgr::GetInstance()->GetNodeConfig(layer->id()));
    ASSERT_EQ(2u, layer->background()->getChildrenCount());
    EXPECT_EQ(1u, childAt(layer->background(), 1)->getChildrenCount()) << "Holder with its child";
    // Background 288..352 across, Holder from 328, its Inner from 333.
    EXPECT_TRUE(gltest::near(kRed, probe(layer, 300, 470)));
    // Inner starts at (333, 453) and is 64 wide, so (350, 500) lies within both it and Holder. The
    // child is drawn last and wins.
    EXPECT_TRUE(gltest::near(kBlue, probe(layer, 350, 500)));
    layer->setSwallowTouches(true);
    EXPECT_EQ(engine::TouchMode::OneByOne, layer->getTouchMode());
    // While swallowing, the layer claims the touch whatever it is; even null arguments are
    // answered with true.
    EXPECT_TRUE(layer->ccTouchBegan(nullptr, nullptr));
}

TEST_F(BaseLayerTest, BackKeyWaitsForTheBoxes) {
    if (!m_context) return;
    CountingLayer* layer = CountingLayer::make();
    UIMgr* mgr = UIMgr::GetInstance();
    engine::Layer* boxes[2] = {engine::Layer::create(), engine::Layer::create()};
    layer->keyBackClicked();
    EXPECT_EQ(1, layer->backs);
    mgr->AddModuleLayer(boxes[0]);
    mgr->AddModuleLayer(boxes[1]);
    // The same box is added twice, but one DelModuleLayer takes it off for good. A leftover entry
    // would block the back key for ever.
    mgr->AddModuleLayer(boxes[1]);
    layer->keyBackClicked();
    EXPECT_EQ(1, layer->backs) << "a box is open";
    mgr->DelModuleLayer(boxes[1]);
    layer->keyBackClicked();
    EXPECT_EQ(1, layer->backs) << "one box is still open";
    mgr->DelModuleLayer(boxes[0]);
    // Removing a box that is no longer listed does nothing.
    mgr->DelModuleLayer(boxes[0]);
    EXPECT_FALSE(mgr->IsModuleLayerExist());
    layer->keyBackClicked();
    // The back button leads to the same OnOperBack as the key, which makes the count 1 + 1 + 1 =
    // 3.
    layer->OnBtnBack(nullptr);
    EXPECT_EQ(3, layer->backs);
}

TEST_F(BaseLayerTest, SafeShowWaitsForAStableScene) {
    if (!m_context) return;
    Scene* scene = runStable();
    UIMgr* mgr = UIMgr::GetInstance();
    CountingLayer* now = CountingLayer::make();
    // The result tells whether the layer is open now. False means that the show was put off, as
    // with the next layer.
    EXPECT_TRUE(now->MakeSureShowMe(true, false));
    EXPECT_TRUE(now->isOpened());
    EXPECT_EQ(scene->GetLayoutNode(), now->getParent()) << "a dialog of the running scene";
    EXPECT_EQ(1, now->updates) << "refreshed on entry";
    now->close(false);
    EXPECT_FALSE(now->isOpened()) << "the base closing animation ends at once";
    EXPECT_EQ(nullptr, now->getParent());

    // Not the current scene: one poll, however often asked, until it is.
    mgr->SetCurrentSceneObject(nullptr);
    CountingLayer* later = CountingLayer::make();
    engine::Scheduler* scheduler = director()->getScheduler();
    // With no current scene the call only starts a poll and returns false; asking again doesn't
    // open anything either.
    EXPECT_FALSE(later->MakeSureShowMe(false, false));
    EXPECT_FALSE(later->MakeSureShowMe(false, false));
    EXPECT_TRUE(later->IsShowPending());
    EXPECT_TRUE(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), later));
    // The poll runs while the scene still isn't current, so it has to keep waiting and stay
    // scheduled.
    step(1.0f / 60);
    EXPECT_FALSE(later->isOpened());
    mgr->SetCurrentSceneObject(scene);
    // The first step after the scene is current opens the layer, and the poll takes itself off the
    // scheduler.
    step(1.0f / 60);
    EXPECT_TRUE(later->isOpened());
    EXPECT_FALSE(later->IsShowPending());
    EXPECT_FALSE(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), later));
    later->close(true);

    // Closing a layer whose show is pending cancels the show.
    mgr->SetCurrentSceneObject(nullptr);
    CountingLayer* dropped = CountingLayer::make();
    dropped->retain();
    dropped->MakeSureShowMe(false, false);
    dropped->close(true);
    EXPECT_FALSE(scheduler->isScheduled(ENGINE_SCHEDULE_SELECTOR(QMyLayer::AddMeProperlyTime), dropped));
    mgr->SetCurrentSceneObject(scene);
    // The scene is stable again, so a poll that had survived the close would open the layer in
    // this step.
    step(1.0f / 60);
    EXPECT_FALSE(dropped->isOpened());
    dropped->release();

    // Force opens at once over the top, off the dialog stack.
    mgr->SetCurrentSceneObject(nullptr);
    CountingLayer* forced = CountingLayer::make();
    // Asked for as modal, but force overrides that: the layer opens without a current scene, isn't
    // modal and stays off the dialog stack.
    EXPECT_TRUE(forced->MakeSureShowMe(true, true));
    EXPECT_EQ(scene->GetLayoutNode(), forced->getParent());
    EXPECT_FALSE(forced->isModal());
    EXPECT_EQ(0u, qk::qkModuleDialog::getDialogStack()->count());
    forced->close(true);
}

TEST_F(BaseLayerTest, NotModalOverAModalBoxGoesOntoItAndForceOntoTheEnteredScene) {
    if (!m_context) return;
    Scene* scene = runStable();
    CountingLayer* box = CountingLayer::make();
    box->MakeSureShowMe(true, false);
    // The box has to be on the dialog stack, since that is what makes the tip below choose it as
    // parent.
    ASSERT_EQ(1u, qk::qkModuleDialog::getDialogStack()->count());
    // The box froze the scene: a tip on the scene would never run.
    CountingLayer* tip = CountingLayer::make();
    tip->retain();  // looked at after it has closed itself
    tip->MakeSureShowMe(false, false);
    EXPECT_EQ(static_cast<Node*>(box), tip->getParent());
    EXPECT_TRUE(tip->isRunning());
    // The lambda holds a plain pointer, which is why the retain above must last until after the
    // sequence has run.
    tip->runAction(engine::Sequence::create(engine::DelayTime::create(1.0f),
                                            engine::CallFunc::create([tip] { tip->close(true); }), nullptr));
    // An action's first tick counts no time, so this empty step starts it. The next two add up to
    // 0.5 s and 1.1 s, on either side of the 1 s delay.
    step(0);
    step(0.5f);
    EXPECT_TRUE(tip->isOpened());
    step(0.6f);
    EXPECT_FALSE(tip->isOpened()) << "closed itself after 1 s";
    // The box's own background, menu and front account for three children, so a difference of 0
    // means that the tip has gone.
    EXPECT_EQ(0u, box->getChildrenCount() - 3) << "only its skeleton is left";
    tip->release();
    EXPECT_TRUE(box->isOpened());
    box->close(true);

    // Force during a switch: onto the scene being entered, which outlives the
    // transition (the outgoing scene and the transition do not).
    Scene* next = Scene::make();
    next->OnInit();
    director()->replaceScene(engine::TransitionFade::create(2.0f, next));
    // Being the current scene isn't enough: during the 2 s fade IsCurrentSceneStable still answers
    // false, and an unforced show would wait.
    UIMgr::GetInstance()->SetCurrentSceneObject(next);
    step(0);
    EXPECT_FALSE(UIMgr::GetInstance()->IsCurrentSceneStable());
    CountingLayer* reconnect = CountingLayer::make();
    EXPECT_TRUE(reconnect->MakeSureShowMe(true, true));
    EXPECT_EQ(next->GetLayoutNode(), reconnect->getParent());
    // 30 x 0.1 = 3 s, enough to finish the 2 s fade and drop the old scene.
    for (int i = 0; i < 30; ++i) step(0.1f);
    EXPECT_EQ(static_cast<engine::Scene*>(next), director()->getRunningScene());
    EXPECT_TRUE(reconnect->isOpened());
    EXPECT_TRUE(reconnect->isRunning());
    EXPECT_NE(static_cast<engine::Scene*>(scene), director()->getRunningScene());
    reconnect->close(true);
}

TEST_F(BaseLayerTest, TopLayersMoveWithTheScenesAndKeepRunning) {
    if (!m_context) return;
    UIMgr* mgr = UIMgr::GetInstance();
    const char* names[4] = {"chat", "hud", "waiting", "guide"};
    CountingLayer* tops[4];
    for (int i = 0; i < 4; ++i) {
        tops[i] = CountingLayer::make();
        // Groups are single bits, here 1, 2, 4 and 8, so that a scene can choose several with one
        // mask.
        mgr->AddTopLayer(tops[i], 1 << i);
        EXPECT_EQ(1 << i, mgr->GetTopLayerGroup(tops[i])) << names[i];
    }
    mgr->AddTopLayer(tops[0], 1);
    EXPECT_EQ(4u, mgr->GetTopLayers().size()) << "registered once";
    mgr->AddTopLayer(nullptr, 1);
    // A layer that was never registered has group 0, which no mask can match.
    EXPECT_EQ(0, mgr->GetTopLayerGroup(CountingLayer::make()));

    // This scene sets no mask and receives all four layers.
    Scene* first = runStable();
    for (CountingLayer* top : tops) {
        EXPECT_EQ(first->GetLayoutNode(), top->getParent());
        EXPECT_EQ(1, top->getZOrder());
    }
    // A running action carries on across the move into a scene of mask 6.
    tops[1]->runAction(engine::ScaleTo::create(1.0f, 3.0f));
    step(0);  // the action's first tick counts no time
    step(0.5f);
    EXPECT_FLOAT_EQ(2.0f, tops[1]->getScale());
    Scene* second = Scene::make();
    // 6 = 2 + 4 selects hud and waiting. It is set before OnInit and before the scene is entered,
    // so that it counts when the layers move over.
    second->EnableTopLayer(6);
    second->OnInit();
    director()->replaceScene(second);
    // The switch happens inside the step. Both steps pass 0 s, so the scale action stays at 0.5 s
    // while its layer changes parent.
    step(0);
    step(0);
    EXPECT_EQ(second->GetLayoutNode(), tops[1]->getParent());
    EXPECT_EQ(second->GetLayoutNode(), tops[2]->getParent());
    EXPECT_EQ(nullptr, tops[0]->getParent()) << "chat: not in mask 6";
    EXPECT_EQ(nullptr, tops[3]->getParent()) << "guide: not in mask 6";
    // 0.5 + 0.6 = 1.1 s, past the end. Had the move stopped the action, the scale would still be
    // 2.
    step(0.6f);
    EXPECT_FLOAT_EQ(3.0f, tops[1]->getScale());

    // Moved, not duplicated.
    EXPECT_TRUE(tops[1]->MakeSureShowMe(false, false));
    EXPECT_EQ(static_cast<Node*>(second), tops[1]->getParent()->getParent());
    EXPECT_EQ(2u, second->GetLayoutNode()->getChildrenCount());

    // The mask hides group 2 alone. Layers of other groups keep their flag, even those that no
    // scene holds at the moment.
    mgr->SetTopLayerVisiable(false, 2);
    EXPECT_FALSE(tops[1]->isVisible());
    EXPECT_TRUE(tops[2]->isVisible());
    EXPECT_TRUE(tops[0]->isVisible());
    mgr->SetTopLayerVisiable(true, 0xFFFF);
    // The registry keeps them for the process: detach for the next tests.
    for (CountingLayer* top : tops) top->removeFromParentAndCleanup(false);
    mgr->SetTopLayerVisiable(false, 0xFFFF);
}

TEST_F(BaseLayerTest, LaceOnThreeWindowSizesAndChildrenIntoTheLayoutNode) {
    if (!m_context) return;
    struct Case {
        int w, h;
        Point layout;
        const char* bars[2];
        Point offsets[2];
    };
    // The 640 x 960 layout is centred in the window: (1136 - 960) / 2 = 88 up, or (768 - 640) / 2
    // = 64 across. The bars sit on the layout's edges, so the upper one is at 88 + 960 = 1048 and
    // the right one at 64 + 640 = 704.
    const Case cases[] = {
        {640, 960, Point(0, 0), {"LaceTop", "LaceBottom"}, {Point(320, 960), Point(320, 0)}},
        {640, 1136, Point(0, 88), {"LaceTop", "LaceBottom"}, {Point(320, 1048), Point(320, 88)}},
        {768, 960, Point(64, 0), {"LaceLeft", "LaceRight"}, {Point(64, 480), Point(704, 480)}},
    };
    UIMgr* mgr = UIMgr::GetInstance();
    for (const Case& c : cases) {
        window(c.w, c.h);
        Scene* scene = Scene::make();
        ASSERT_TRUE(scene->OnInit());
        // The layout node and two bars. A window that fits exactly still gets the top and bottom
        // pair.
        ASSERT_EQ(3u, scene->getChildrenCount()) << c.w << "x" << c.h;
        EXPECT_EQ(scene->GetLayoutNode(), childAt(scene, 0));
        EXPECT_EQ(c.layout, scene->GetLayoutNode()->getPosition());
        for (int i = 0; i < 2; ++i) {
            Node* bar = childAt(scene, 1 + i);
            EXPECT_STREQ(c.bars[i], mgr->GetNodeConfig(bar->id()));
            EXPECT_EQ(c.offsets[i], bar->getPosition()) << c.bars[i];
            Point recorded;
            // The bar sections give no x or y, so the recorded offset is the bar's whole position.
            EXPECT_TRUE(mgr->GetRecordedOffset(bar->id(), recorded));
            EXPECT_EQ(c.offsets[i], recorded);
        }
    }
    window(640, 960);
    Scene* plain = Scene::make();
    // Must come before OnInit, which creates the bars.
    plain->EnableLace(false);
    plain->OnInit();
    EXPECT_EQ(1u, plain->getChildrenCount());
    Node* child = Node::create();
    // The scene passes children on to its layout node with their order and tag, so they move with
    // the centred layout. Code that looks for them directly under the scene won't find them.
    plain->addChild(child, 3, 42);
    EXPECT_EQ(plain->GetLayoutNode(), child->getParent());
    EXPECT_EQ(3, child->getZOrder());
    Node* untagged = Node::create();
    untagged->setTag(5);
    // Added without a tag argument, so the tag the node already carries must survive.
    plain->addChild(untagged);
    EXPECT_EQ(5, untagged->getTag());
    // Removal is passed on in the same way, both by tag and by pointer.
    plain->removeChildByTag(42);
    plain->removeChild(untagged);
    EXPECT_EQ(0u, plain->GetLayoutNode()->getChildrenCount());
}

TEST_F(BaseLayerTest, ObserverLeavesItsSubjectsAndTableCellsFromTheSection) {
    if (!m_context) return;
    // Counts through a pointer to a local variable, so the number can still be read after the
    // watcher is destroyed.
    struct Watcher : kelvo::QMyObserverLayer {
        void UpdateView() override { ++*updates; }
        int* updates = nullptr;
    };
    Subject subject, other;
    int updates = 0;
    {
        auto* watcher = new Watcher();
        watcher->updates = &updates;
        watcher->init();
        watcher->AddSubject(&subject);
        watcher->AddSubject(&other);
        // A null subject is ignored.
        watcher->AddSubject(nullptr);
        subject.NotifyObserver(3, 4);
        EXPECT_EQ(1, updates);
        // The watcher was made with new and not autoreleased, so this drops its last reference.
        // Its destruction has to take it off both subjects, or the next NotifyObserver would call
        // a dead object.
        watcher->release();
    }
    EXPECT_TRUE(subject.GetObservers().empty());
    EXPECT_TRUE(other.GetObservers().empty());
    subject.NotifyObserver(3, 4);
    EXPECT_EQ(1, updates);

    // The smallest concrete table layer: stubs for the callbacks, with no cells at all.
    struct Cells : kelvo::QMyTableViewLayer {
        engine::TableViewCell* tableCellAtIndex(qk::qkTableView*, unsigned int) override { return nullptr; }
        unsigned int numberOfCellsInTableView(qk::qkTableView*) override { return 0; }
        void tableCellTouched(qk::qkTableView*, engine::TableViewCell*) override {}
    };
    auto* cells = new Cells();
    cells->init();
    qk::qkTableView* table = cells->AddConfigTableView("Table", false);
    ASSERT_NE(nullptr, table);
    EXPECT_EQ(static_cast<Node*>(cells), table->getParent());
    // The width comes from the section's CellW; the section gives no height, which reads back as
    // 100.
    EXPECT_EQ(Size(80, 100), cells->cellSizeForTable(table));
    cells->release();
}

TEST_F(BaseLayerTest, ReloadPosKeepsTheRecordedMoveOverAnEditedSection) {
    if (!m_context) return;
    ini("[Moved]\nNodeType=1\nValue=pic/blue.png\nx=100\ny=10\n");
    Scene* scene = runStable();
    CountingLayer* layer = CountingLayer::make();
    // The layer must hang under the running scene, because ReloadPos does nothing without one.
    scene->addChild(layer);
    Node* moved = layer->AddConfigNode("Moved");
    EXPECT_EQ(Point(100, 10), moved->getPosition());
    // Moves the node and records the offset, which is what lets the move survive a reload of the
    // section.
    QMyLayer::NodePositionMove(moved, Point(30, 0));
    EXPECT_EQ(Point(130, 10), moved->getPosition());
    UIMgr::GetInstance()->NodeAnchorChange(moved, Point(1, 1));
    // Sets a different anchor behind the manager's back, so the (1, 1) found after the reload must
    // come from the NodeAnchorChange call.
    moved->setAnchorPoint(Point(0, 0));
    const int before = layer->updates;
    ini("[Moved]\nNodeType=1\nValue=pic/blue.png\nx=200\ny=10\n");
    // Places the node afresh from the edited section and adds the recorded move: 200 + 30 = 230.
    // Without the record it would land at 200 and lose the shift.
    UIMgr::GetInstance()->ReloadPos();
    EXPECT_EQ(Point(230, 10), moved->getPosition());
    EXPECT_EQ(Point(1, 1), moved->getAnchorPoint());
    EXPECT_EQ(before + 1, layer->updates) << "the layer refreshed";

    director()->purge();
    UIMgr::GetInstance()->ReloadPos();  // no running scene: nothing
}

// On a window taller than the layout (a phone's 640 x 1136) the layer keeps
// the layout's size: the engine layer's init sizes it to the window first,
// and a page picture of the layout's size then left the background's nodes
// 88 units above the buttons.
TEST_F(BaseLayerTest, OnATallWindowTheBackgroundsNodesAndTheButtonsShareTheLayout) {
    if (!m_context) return;
    std::vector<uint8_t> page;
    // An opaque red page of exactly the layout's size, four bytes to a pixel.
    for (int i = 0; i < 640 * 960; ++i) page.insert(page.end(), {255, 0, 0, 255});
    ASSERT_TRUE(engine::Image::writePNG(m_folders.resources() + "pic/page.png", page.data(), 640, 960, true));
    window(640, 1136);
    CountingLayer* layer = CountingLayer::make();
    EXPECT_EQ(Size(640, 960), layer->getContentSize());
    EXPECT_EQ(Point(320, 480), layer->background()->getPosition());
    // From here on the background has the size of the page, and its children are placed from the
    // page's lower left corner.
    layer->SetImage("pic/page.png");
    // Front mode is off, so this node goes into the background while Btn goes into the menu. Both
    // are 64 wide, centred on (320, 480).
    Node* sprite = layer->AddConfigNode("CoverFront");
    Node* button = layer->AddConfigNode("Btn");
    // World positions are compared because the two nodes have different parents. (0, 0) is each
    // node's lower left corner, and the corners meet only if both parents share the same origin.
    const Point spriteAt = sprite->convertToWorldSpace(Point(0, 0));
    const Point buttonAt = button->convertToWorldSpace(Point(0, 0));
    EXPECT_EQ(buttonAt, spriteAt) << "sprite at " << spriteAt.x << "," << spriteAt.y << ", button at " << buttonAt.x
                                  << "," << buttonAt.y;
    // Restores the usual window size for the tests that follow.
    window(640, 960);
}
