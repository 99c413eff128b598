// The frame-animation node on the stepped clock: first frame, delay and
// ShowFirst sequences, removal after the act, StopAnimation of its own tag 0
// only, and Repeat 0.
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/actions/ActionInterval.h"
#include "engine/actions/ActionManager.h"
#include "engine/actions/Animation.h"
#include "engine/base/Array.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/AnimationCache.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyFrameAnimationNode.h"
#include "shell/ui/UIMgr.h"

using engine::Point;
using kelvo::QMyFrameAnimationNode;

namespace {

// Supplies four 2 x 2 frames, an animation of 4 x 0.1 s = 0.4 s and a running scene. The times in
// the tests are chosen around those 0.4 s.
class FrameAnimationTest : public drawtest::DrawTest {
protected:
    // The base SetUp has to come first because it settles m_context. Without a context nothing
    // below is prepared, and the tests return early as well.
    void SetUp() override {
        drawtest::DrawTest::SetUp();
        if (!m_context) return;
        // Sections build on each other through clone: LateShown takes the delay from Late, which
        // takes the pictures from Fx. Changing Fx therefore changes every section here.
        shelltest::putFile(m_folders.resources(), "ini/ui_element.ini",
                           "[Fx]\nNodeType=11\nValue=fx\nplistPic=none.plist\nplistAni=none.plist\nx=5\n"
                           "[Late]\nclone=Fx\nDelay_ms=500\n[LateShown]\nclone=Late\nShowFirst=1\n"
                           "[Keep]\nclone=Fx\nRemoveAfterAct=0\n[Off]\nclone=Fx\nRepeat=0\nframe=fx0002\n");
        // Cached file entries are dropped before the reload, so that the lookup finds the file
        // just written.
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        engine::Texture2D* texture = drawtest::flatTexture(8, 2, 255, 255, 255, 255);
        engine::Array* frames = engine::Array::create();
        for (int i = 0; i < 4; ++i) {
            engine::SpriteFrame* frame =
                engine::SpriteFrame::createWithTexture(texture, engine::Rect(2.0f * i, 0, 2, 2));
            // Names run from fx0000 to fx0003, and frame i starts at x = 2 x i. The tests
            // recognise a frame by its texture rectangle.
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(frame, "fx000" + std::to_string(i));
            frames->addObject(frame);
        }
        engine::AnimationCache::getInstance()->addAnimation(engine::Animation::createWithFrames(frames, 0.1f),
                                                            "fx_ani");
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        engine::Director::getInstance()->startAnimation();
    }
    // The ini manager and the animation cache are shared by the process, so they are reset here
    // before the base fixture goes down.
    void TearDown() override {
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        engine::AnimationCache::purge();
        drawtest::DrawTest::TearDown();
    }
    // Advances in steps of 0.01 s, as a running game would, instead of one big jump. Adding 0.5
    // rounds the step count, so a float such as 0.3f can't lose a step to truncation.
    void run(float seconds) {
        for (int i = 0; i < static_cast<int>(seconds * 100 + 0.5f); ++i) {
            // The manual clock and the director must move by the same amount, or code that reads
            // the clock would disagree with the actions.
            clock->advanceSeconds(0.01f);
            engine::Director::getInstance()->step(0.01f);
        }
    }
    // Returns null when the section yields no node or one of another type. Otherwise the scene
    // holds the node, so one that removes itself may be destroyed unless the test has retained it.
    QMyFrameAnimationNode* make(const char* name) {
        auto* node = dynamic_cast<QMyFrameAnimationNode*>(kelvo::UIMgr::GetInstance()->CreateConfigNode(name));
        if (node) scene->addChild(node);
        return node;
    }
    testsupport::ScopedFileFolders m_folders;
    testsupport::ScopedManualClock clock;
    engine::Scene* scene = nullptr;
};

}  // namespace

TEST_F(FrameAnimationTest, PlaysFromTheFirstFrameAndRemovesItself) {
    if (!m_context) return;
    QMyFrameAnimationNode* fx = make("Fx");
    fx->retain();  // read after it removes itself
    ASSERT_NE(nullptr, fx);
    EXPECT_EQ(Point(5, 0), fx->getPosition());
    EXPECT_EQ(engine::Rect(0, 0, 2, 2), fx->getTextureRect()) << "Value + 0000 first";
    ASSERT_NE(nullptr, fx->GetRunningAnimation());
    EXPECT_EQ(0, fx->GetRunningAnimation()->getTag());
    EXPECT_TRUE(fx->isVisible());
    // 0.25 s lies inside the 0.4 s of animation; the next run brings the total to 0.55 s, past its
    // end.
    run(0.25f);
    EXPECT_EQ(scene, fx->getParent());
    run(0.3f);
    EXPECT_EQ(nullptr, fx->getParent()) << "RemoveAfterAct";
    fx->release();

    QMyFrameAnimationNode* keep = make("Keep");
    // 0.6 s is well past the end, yet the node stays because its section sets RemoveAfterAct=0.
    run(0.6f);
    EXPECT_EQ(scene, keep->getParent());
}

TEST_F(FrameAnimationTest, DelayHidesUnlessShowFirst) {
    if (!m_context) return;
    QMyFrameAnimationNode* late = make("Late");
    QMyFrameAnimationNode* shown = make("LateShown");
    EXPECT_FALSE(late->isVisible());
    EXPECT_TRUE(shown->isVisible());
    // Late waits 500 ms: at 0.3 s it is still hidden, and at 0.6 s it is 0.1 s into its animation.
    run(0.3f);
    EXPECT_FALSE(late->isVisible());
    run(0.3f);
    EXPECT_TRUE(late->isVisible());
    EXPECT_EQ(scene, late->getParent()) << "still playing after the delay";
}

TEST_F(FrameAnimationTest, StopOnlyItsOwnTagAndRepeatZero) {
    if (!m_context) return;
    QMyFrameAnimationNode* fx = make("Keep");
    fx->StopAnimation();
    EXPECT_EQ(nullptr, fx->GetRunningAnimation());
    EXPECT_EQ(0u, engine::Director::getInstance()->getActionManager()->numberOfRunningActionsInTarget(fx));

    fx->RunAnimation(0, nullptr);
    engine::Action* other = engine::DelayTime::create(5);
    // Replaces the node's own action by a foreign one with the same tag, so StopAnimation can't
    // decide by the tag alone.
    fx->stopAction(fx->GetRunningAnimation());
    other->setTag(0);
    fx->runAction(other);
    fx->StopAnimation();
    EXPECT_NE(nullptr, fx->GetRunningAnimation()) << "tag 0 is someone else's now";
    EXPECT_EQ(other, fx->getActionByTag(0));

    QMyFrameAnimationNode* off = make("Off");
    EXPECT_EQ(nullptr, off->GetRunningAnimation()) << "Repeat 0 runs nothing";
    // The section names fx0002, the third frame, which starts at x = 2 x 2 = 4. Without the key
    // the node would begin at x = 0.
    EXPECT_EQ(engine::Rect(4, 0, 2, 2), off->getTextureRect()) << "the frame key wins";
}
