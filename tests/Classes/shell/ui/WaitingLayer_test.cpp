// The waiting layer on the stage: its content when it enters and again
// after a scene change, the spinner's turn, and which touches it claims
// (shown or hidden, in the scene or entered without a parent on scene 16).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/ui/WaitingTestSupport.h"
#include "engine/base/Array.h"
#include "engine/gl/GLView.h"
#include "engine/input/TouchDispatcher.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/Utility.h"

using kelvo::CWaitingMgr;
using kelvo::UIMgr;

namespace {

// Takes every touch that reaches it, below the waiting layer.
class Beneath : public engine::Layer {
public:
    static Beneath* make() {
        auto* layer = new Beneath();
        layer->init();
        layer->autorelease();
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setTouchPriority(0);
        layer->setTouchEnabled(true);
        return layer;
    }
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++touches;
        return true;
    }
    int touches = 0;
};

class WaitingLayerTest : public waittest::WaitingFixture {
protected:
    // The sections of the layer's content, in order.
    static std::vector<std::string> content() {
        std::vector<std::string> out;
        std::vector<engine::Node*> all;
        GetNodeAllChild(waittest::layer(), all);
        for (engine::Node* node : all)
            if (const char* section =
                    node == waittest::layer() ? nullptr : UIMgr::GetInstance()->GetNodeConfig(node->id()))
                out.push_back(section);
        return out;
    }
    static engine::Node* flag() {
        std::vector<engine::Node*> all;
        GetNodeAllChild(waittest::layer(), all);
        for (engine::Node* node : all) {
            const char* section = UIMgr::GetInstance()->GetNodeConfig(node->id());
            if (section && std::string(section) == "WaitingFlag") return node;
        }
        return nullptr;
    }
    // Whether a tap reached the layer beneath.
    bool tapReaches(Beneath* beneath) {
        const int before = beneath->touches;
        director()->getOpenGLView()->injectTouch(1, 320, 480, engine::TouchPhase::Began);
        director()->getOpenGLView()->injectTouch(1, 320, 480, engine::TouchPhase::Ended);
        return beneath->touches > before;
    }
    static engine::Node* runningLayout() {
        return static_cast<kelvo::QMyScene*>(engine::Director::getInstance()->getRunningScene())->GetLayoutNode();
    }
    testsupport::LogRecorder log;
};

}  // namespace

TEST_F(WaitingLayerTest, ContentOnEntryAndAgainAfterASceneChange) {
    CWaitingMgr* waiting = CWaitingMgr::GetInstance();
    navtest::start({17, 5});
    frame(0);
    EXPECT_EQ(runningLayout(), waittest::layer()->getParent()) << "a top layer of the scene";
    EXPECT_EQ(4, UIMgr::GetInstance()->GetTopLayerGroup(waittest::layer()));
    EXPECT_EQ("status 0 hidden text 0 label -", waittest::state());
    EXPECT_EQ(std::vector<std::string>{"WaitingFlag"}, content());

    waiting->onRequestedMsg(1);
    engine::Node* first = flag();
    ASSERT_NE(nullptr, first);
    run(1.0f, 0.1f);
    EXPECT_NEAR(300, first->getRotation(), 0.01f) << "30 degrees every 0.1 s";
    run(3.0f, 0.1f);

    // The next scene takes the layer: it leaves, enters again with a new
    // spinner and its count starts again.
    log.clear();
    UIMgr::GetInstance()->ReplaceScene(6, 0, 0, true);
    frame(0);
    EXPECT_EQ(runningLayout(), waittest::layer()->getParent());
    EXPECT_TRUE(log.contains("WaitingLayer::onExit()"));
    ASSERT_NE(nullptr, flag());
    EXPECT_EQ(0, flag()->getRotation()) << "a new spinner (the old one stood at 1200 degrees)";
    EXPECT_EQ(std::vector<std::string>{"WaitingFlag"}, content());
    run(4.9f, 0.1f);
    EXPECT_FALSE(log.contains("WaitingLayer::OnAutoDisconnect")) << "4 s + 4.9 s, 4.9 s after the entry";
    run(0.2f, 0.1f);
    EXPECT_TRUE(log.contains("WaitingLayer::OnAutoDisconnect"));
}

TEST_F(WaitingLayerTest, ClaimsTouchesOnlyWhileShownOnTheRunningScene) {
    CWaitingMgr* waiting = CWaitingMgr::GetInstance();
    navtest::start({17, 5});
    frame(0);
    Beneath* beneath = Beneath::make();
    runningLayout()->addChild(beneath, 0);
    EXPECT_TRUE(tapReaches(beneath)) << "hidden";
    waiting->onRequestedMsg(1);
    EXPECT_FALSE(tapReaches(beneath)) << "shown";
    waiting->onResponsedMsg(1);
    EXPECT_TRUE(tapReaches(beneath)) << "hidden again";

    // Scene 16 shows no top layers: the layer enters without a parent and
    // is nowhere on screen, so the scene keeps its touches.
    UIMgr::GetInstance()->ReplaceScene(16, 0, 0, true);
    frame(0);
    EXPECT_EQ(nullptr, waittest::layer()->getParent());
    Beneath* onWaitingScene = Beneath::make();
    runningLayout()->addChild(onWaitingScene, 0);
    waiting->onRequestedMsg(2);
    EXPECT_EQ("status 2 shown text 0 label -", waittest::state());
    EXPECT_TRUE(waittest::layer()->isRunning());
    EXPECT_TRUE(tapReaches(onWaitingScene));
}
