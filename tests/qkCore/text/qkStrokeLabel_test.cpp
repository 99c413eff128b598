// The stroke label's baked outline, its rebuild on coming back to the
// foreground, and the count-down label on the test clock.
#include <string>
#include <vector>

#include "draw/qkShaderSprite.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scheduler.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "support/TestSupport.h"
#include "text/qkCountDownLabel.h"
#include "text/qkStrokeLabel.h"

using qk::qkCountDownLabel;
using qk::qkStrokeLabel;

namespace {

class StrokeLabelTest : public drawtest::DrawTest {
protected:
    // White, so any other colour found on the frame comes from the label's arguments and not from
    // the sprite.
    engine::Sprite* whiteSquare() {
        return engine::Sprite::createWithTexture(drawtest::flatTexture(10, 10, 255, 255, 255, 255));
    }
};

TEST_F(StrokeLabelTest, OutlineSurroundsTheFill) {
    // The arguments are the sprite, the fill colour, the outline colour and the outline width. The
    // width is added on both sides, so the 10 point square gives 10 + 2 * 2 = 14.
    qkStrokeLabel* label =
        qkStrokeLabel::create(whiteSquare(), engine::Color3B(0, 0, 255), engine::Color3B(255, 0, 0), 2);
    ASSERT_NE(label, nullptr);
    ASSERT_NE(label->getSpriteNode(), nullptr);
    EXPECT_EQ(label->getContentSize().width, 14);
    EXPECT_EQ(label->getContentSize().height, 14);
    // GL keeps the bottom row of a drawn texture first, so the baked picture is shown flipped to
    // stand upright.
    EXPECT_TRUE(label->getSpriteNode()->isFlipY());
    EXPECT_EQ(label->getSpriteNode()->getTexture()->getTexParameters().magFilter, GLenum(GL_NEAREST));
    clearToMarker();
    label->setPosition(engine::Point(4, 4));
    label->visit();
    // The square covers 6..16 on the frame, the outline 4..18.
    for (int p : {7, 11, 15}) {
        EXPECT_TRUE(gltest::near(0x0000FFFF, pixel(p, 11))) << p;
        EXPECT_TRUE(gltest::near(0x0000FFFF, pixel(11, p))) << p;
    }
    // One sample from each side of the outline: 5 lies in 4..6, and 16 is the first pixel past the
    // fill.
    for (int p : {5, 16}) {
        EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(p, 11))) << p;
        EXPECT_TRUE(gltest::near(0xFF0000FF, pixel(11, p))) << p;
    }
    // The marker colour must survive on both sides, which shows that nothing is drawn outside
    // 4..18.
    EXPECT_EQ(pixel(3, 11), kMarker);
    EXPECT_EQ(pixel(19, 11), kMarker);
}

TEST_F(StrokeLabelTest, WidthZeroKeepsTheSpritesSize) {
    qkStrokeLabel* label =
        qkStrokeLabel::create(whiteSquare(), engine::Color3B(0, 255, 0), engine::Color3B(255, 0, 0), 0);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->getContentSize().width, 10);
    clearToMarker();
    label->visit();
    // 24 additive red stamps under one green fill at the same place: the fill wins.
    EXPECT_TRUE(gltest::near(0x00FF00FF, pixel(5, 5)));
    // The square ends at 10, so with width 0 no outline may reach pixel 11.
    EXPECT_EQ(pixel(11, 5), kMarker);
    EXPECT_EQ(qkStrokeLabel::create(nullptr, engine::Color3B(), engine::Color3B(), 1), nullptr);
}

TEST_F(StrokeLabelTest, RebuildsOnComingToTheForegroundAndForgetsItWhenGone) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Counted before the label exists, so the checks below hold whatever else is already
    // observing.
    const size_t before = centre->observerCount();
    qkStrokeLabel* label =
        qkStrokeLabel::create(whiteSquare(), engine::Color3B(0, 0, 255), engine::Color3B(255, 0, 0), 1);
    // This reference keeps the label alive until the test gives it up, so the moment it goes away
    // is known.
    label->retain();
    EXPECT_EQ(centre->observerCount(), before + 2);
    qk::qkShaderSprite* first = label->getSpriteNode();
    centre->postNotification("event_come_to_background");
    // Going to the background alone must leave the baked sprite in place; the rebuild waits for
    // the return.
    EXPECT_EQ(label->getSpriteNode(), first);
    centre->postNotification("event_come_to_foreground");
    ASSERT_NE(label->getSpriteNode(), nullptr);
    EXPECT_NE(label->getSpriteNode(), first);
    // The new sprite replaces the old one. A count of 2 would mean that each return to the
    // foreground piles up another child.
    EXPECT_EQ(label->getChildrenCount(), 1u);
    label->release();
    // After the release the autorelease pool still holds a reference, so the label is destroyed,
    // and its observers removed, only once the pool is drained.
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(centre->observerCount(), before);
    centre->postNotification("event_come_to_foreground");  // harmless once the label is gone
}

// ---- count-down ----

struct Over : qk::qkCountDownOverDelegate {
    // The label's text is copied at the moment of each call, so a test can check both how often
    // the call came and what was shown then.
    std::vector<std::string> calls;
    // When set, this node leaves its parent from inside the callback, while the count-down that
    // made the call is still on the stack.
    engine::Node* removeFromParent = nullptr;
    void countDownOver(engine::LabelTTF* label) override {
        calls.push_back(label->getString());
        if (removeFromParent) removeFromParent->removeFromParent();
    }
};

class CountDownTest : public drawtest::DrawTest {
protected:
    void SetUp() override {
        DrawTest::SetUp();
        // Without a GL context the scene is never made and stays null.
        if (!m_context) return;
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // A frame of zero length lets the Director take up the scene before a test adds nodes,
        // without using any time.
        step(0);
    }
    // The clock and the Director move by the same amount, so code that reads the time and code
    // that is handed the step agree.
    void step(float seconds) {
        m_clock->advanceSeconds(seconds);
        engine::Director::getInstance()->step(seconds);
    }
    testsupport::ScopedManualClock m_clock;
    engine::Scene* scene = nullptr;
};

TEST_F(CountDownTest, CountsWholeSecondsToZeroAndCallsTheDelegateOnce) {
    Over over;
    qkCountDownLabel* label =
        qkCountDownLabel::create(3, qk::qkCString::TIME_FORMAT_S, "Helvetica", 20, engine::Color3B(255, 0, 0), &over);
    ASSERT_NE(label, nullptr);
    EXPECT_STREQ(label->getLabel()->getString(), "00:00:03");  // format 0 from init on
    EXPECT_EQ(label->getLabel()->getColor().r, 255);
    scene->addChild(label);
    label->runCountdown();
    std::vector<std::string> shown;
    // Five steps for a count of three: the last two show that the text stays at zero and the
    // delegate is not called again.
    for (int i = 0; i < 5; ++i) {
        step(1.0f);
        shown.push_back(label->getLabel()->getString());
    }
    EXPECT_EQ(shown, (std::vector<std::string>{"00:00:02", "00:00:01", "00:00:00", "00:00:00", "00:00:00"}));
    // The text already reads zero when the delegate is called.
    EXPECT_EQ(over.calls, std::vector<std::string>{"00:00:00"});
    EXPECT_EQ(label->getOvertime(), 0);
}

TEST_F(CountDownTest, FractionalStartStopsAtZeroAndTheLabelMayLeaveInTheCall) {
    Over over;
    qkCountDownLabel* label = qkCountDownLabel::create(2.5f, qk::qkCString::TIME_FORMAT_HMS, "Helvetica", 20,
                                                       engine::Color3B(255, 255, 255), &over);
    ASSERT_NE(label, nullptr);
    // The display drops the fraction: 2.5 shows as 2, and 1.5 after one step shows as 1.
    EXPECT_STREQ(label->getLabel()->getString(), "00:00:02");
    scene->addChild(label);
    // The callback therefore drops the last owner, and the label must survive until its own update
    // has returned.
    over.removeFromParent = label;  // the scene held the only reference
    label->runCountdown();
    step(1.0f);
    EXPECT_STREQ(label->getLabel()->getString(), "00:00:01");
    EXPECT_FLOAT_EQ(label->getOvertime(), 1.5f);
    step(1.0f);
    // These two steps take 1.5 past zero to -0.5, yet the text recorded by the delegate is
    // 00:00:00 and never a negative time.
    step(1.0f);
    EXPECT_EQ(over.calls, std::vector<std::string>{"00:00:00"});
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // One more step after the label has left: no action of it may still be running and call the
    // delegate again.
    step(1.0f);
    EXPECT_EQ(over.calls.size(), 1u);
}

TEST_F(CountDownTest, WithoutDelegateItStillStops) {
    qkCountDownLabel* label =
        qkCountDownLabel::create(1, qk::qkCString::TIME_FORMAT_HMS, "Helvetica", 20, engine::Color3B(), nullptr);
    scene->addChild(label);
    label->runCountdown();
    step(1.0f);
    EXPECT_STREQ(label->getLabel()->getString(), "00:00:00");
    // The count ended in the step before; this one checks that the time left does not go below
    // zero when nobody is told.
    step(1.0f);
    EXPECT_EQ(label->getOvertime(), 0);
}

}  // namespace
