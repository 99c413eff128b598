/*
 * Drives the two tip managers frame by frame in a running scene and checks when a tip appears,
 * ends and makes way for the next one. A manager builds each tip from a text and an optional
 * delegate. Without a delegate the tip gets a default look and ends by itself after half a second;
 * with one that does not end it, it stays until endShow() is called or the immediate manager
 * replaces it. Time moves in counted steps of 0.1 s, so the expectations rest on numbers of
 * frames.
 */
#include "ui/qkTips.h"

#include <string>

#include "support/EngineTest.h"
#include "engine/text/LabelTTF.h"

using namespace engine;
using namespace enginetest;
using qk::qkImmTipsManager;
using qk::qkTips;
using qk::qkTipsManager;

namespace {

// Counts its calls; ends its tip only when asked to.
class Look : public qk::qkTipsDelegate {
public:
    void tipsAction(qkTips* tip) override {
        ++actions;
        if (endAtOnce) tip->endShow();
    }
    void tipsInit(qkTips*, const char* text) override { inits.push_back(text); }
    int actions = 0;
    bool endAtOnce = false;
    std::vector<std::string> inits;
};

class TipsTest : public RunningSceneFixture {
protected:
    // Frames of 0.1 s.
    void frames(int n) {
        for (int i = 0; i < n; ++i) frame(0.1f);
    }
};

TEST_F(TipsTest, TheDefaultTipIsADarkStripWithTheTextGoneOnTheFirstFrameAfterHalfASecond) {
    qkImmTipsManager* manager = qkImmTipsManager::create();
    scene->addChild(manager);
    qkTips* tip = manager->createTips("saved");
    ASSERT_NE(nullptr, tip);
    ASSERT_EQ(1u, tip->getChildrenCount());
    LayerColor* strip = dynamic_cast<LayerColor*>(tip->getChildren()->objectAtIndex(0));
    ASSERT_NE(nullptr, strip);
    EXPECT_EQ(Size(640, 40), strip->getContentSize());
    EXPECT_EQ(Point(0, 480), strip->getPosition());
    EXPECT_EQ(Point(0.5f, 0.5f), strip->getAnchorPoint());
    EXPECT_EQ(100, strip->getOpacity());
    EXPECT_EQ(kColorBlack, strip->getColor());
    EXPECT_TRUE(tip->isCascadeOpacityEnabled());
    LabelTTF* label =
        strip->getChildrenCount() ? dynamic_cast<LabelTTF*>(strip->getChildren()->objectAtIndex(0)) : nullptr;
    ASSERT_NE(nullptr, label);
    EXPECT_STREQ("saved", label->getString());
    EXPECT_EQ("Georgia", label->getFontName());
    EXPECT_FLOAT_EQ(20, label->getFontSize());
    EXPECT_TRUE(label->isStrokeEnabled());
    // Half of the strip's 640 by 40, so the label sits at the strip's centre.
    EXPECT_EQ(Point(320, 20), label->getPosition());
    // Four frames make 0.4 s, short of the half second, so the tip is still attached. Two more
    // make 0.6 s, and it must be gone from both the manager's pointer and its child list.
    frames(4);
    EXPECT_EQ(manager, tip->getParent());
    frames(2);
    EXPECT_EQ(nullptr, manager->getCurrentTips());
    EXPECT_EQ(0u, manager->getChildrenCount());
}

TEST_F(TipsTest, TheImmediateManagerReplacesATipAtOnce) {
    qkImmTipsManager* manager = qkImmTipsManager::create();
    scene->addChild(manager);
    qkTips* first = manager->createTips("one");
    // Keeps the tip readable after the manager drops it; without this the getParent() call below
    // could touch a destroyed object.
    first->retain();
    frames(2);
    qkTips* second = manager->createTips("two");
    EXPECT_EQ(nullptr, first->getParent());
    EXPECT_EQ(second, manager->getCurrentTips());
    EXPECT_EQ(1u, manager->getChildrenCount());
    first->release();
    // A delegate that never ends keeps its tip until the next one.
    Look look;
    qkTips* stays = manager->createTips("stays", &look);
    stays->retain();
    frames(20);
    EXPECT_EQ(stays, manager->getCurrentTips());
    EXPECT_EQ(1, look.actions);
    EXPECT_EQ(std::vector<std::string>{"stays"}, look.inits);
    manager->createTips("next");
    EXPECT_EQ(nullptr, stays->getParent());
    stays->release();
}

TEST_F(TipsTest, TheQueuedManagerShowsTipsOneAfterAnother) {
    qkTipsManager* manager = qkTipsManager::create();
    scene->addChild(manager);
    qkTips* a = manager->createTips("a");
    qkTips* b = manager->createTips("b");
    manager->createTips("c");
    EXPECT_EQ(a, manager->getCurrentTips());
    EXPECT_EQ(2u, manager->queuedCount());
    EXPECT_EQ(nullptr, b->getParent());  // waits for its turn
    frames(6);                           // a ends and b starts in the same frame
    EXPECT_EQ(b, manager->getCurrentTips());
    EXPECT_EQ(1u, manager->queuedCount());
    frames(4);
    EXPECT_EQ(b, manager->getCurrentTips());  // shown for its own 0.5 s
    // b has now had 0.6 s, so c has left the queue; six more frames outlast c's own half second.
    frames(2);
    EXPECT_EQ(0u, manager->queuedCount());
    frames(6);
    EXPECT_EQ(nullptr, manager->getCurrentTips());
    // A delegate that never ends holds the queue for ever.
    Look look;
    manager->createTips("forever", &look);
    manager->createTips("never");
    frames(30);
    EXPECT_EQ(1u, manager->queuedCount());
}

TEST_F(TipsTest, ATipStartsItsAnimationOnItsFirstEntryOnly) {
    qkImmTipsManager* manager = qkImmTipsManager::create();
    scene->addChild(manager);
    Look look;
    qkTips* tip = manager->createTips("x", &look);
    EXPECT_EQ(1, look.actions);
    // Removal drops the scene's reference, so the test holds one until the manager is back in the
    // scene.
    manager->retain();
    manager->removeFromParentAndCleanup(false);  // covered
    scene->addChild(manager);                    // uncovered
    manager->release();
    EXPECT_EQ(1, look.actions);
    look.endAtOnce = true;
    tip->endShow();
    frames(1);
    EXPECT_EQ(nullptr, manager->getCurrentTips());
    // The default tip does not double its delay either.
    qkTips* plain = manager->createTips("y");
    // One action before and one after the second entry: a restart on re-entry would leave two
    // running.
    EXPECT_EQ(1u, plain->numberOfRunningActions());
    manager->retain();
    manager->removeFromParentAndCleanup(false);
    scene->addChild(manager);
    manager->release();
    EXPECT_EQ(1u, plain->numberOfRunningActions());
    frames(6);
    EXPECT_EQ(nullptr, manager->getCurrentTips());
}

TEST_F(TipsTest, ATipOffStageWaitsAndTheManagerHoldsItsTip) {
    qkTipsManager* manager = qkTipsManager::create();
    qkTips* tip = manager->createTips("later");
    manager->retain();
    // Draining gives up the pool's references, so the tip survives only if the manager holds its
    // own. The manager itself is kept by the retain above.
    AutoreleasePool::current().drain();
    EXPECT_EQ(tip, manager->getCurrentTips());
    EXPECT_FALSE(tip->isEnd());
    scene->addChild(manager);
    manager->release();
    // No frame ran before the manager joined the scene, so the half second is counted from here.
    frames(6);
    EXPECT_EQ(nullptr, manager->getCurrentTips());
}

}  // namespace
