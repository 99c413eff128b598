/*
 * Builds modal message boxes and checks their layout, their opening, the scrolling of the title
 * and the path of touches. A box takes each touch itself and remembers a target for it: the menu
 * first, then the content view, else none, and even then the touch goes no further. The box opens
 * from scale 0, so tests that press something first run 1.1 s until it has its full size.
 * Positions are worked out from a 400 x 300 frame in the middle of a 640 x 960 screen.
 */
#include "ui/qkMessageBox.h"

#include <string>

#include "support/EngineTest.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/text/LabelTTF.h"
#include "ui/qkAutoScrollView.h"
#include "ui/qkZoomScrollView.h"

using namespace engine;
using namespace enginetest;
using qk::qkMessageBox;

namespace {

class Buttons : public Object {
public:
    void onOk(Object*) { j.push_back("ok"); }
    void onNormal(Object*) { j.push_back("normal"); }
    Journal j;
};

// A touch layer below the box: must never hear a touch.
class Below : public Layer {
public:
    // Returning true would claim the touch, so the count also shows whether the layer was asked at
    // all.
    bool ccTouchBegan(Touch*, Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

MenuItem* button(Buttons* target, SEL_MenuHandler selector) {
    MenuItem* item = MenuItem::create(target, selector);
    item->setContentSize(Size(80, 40));
    // A centred anchor makes the button's position its middle, as the expected corner positions
    // assume.
    item->setAnchorPoint(Point(0.5f, 0.5f));
    return item;
}

class MessageBoxTest : public RunningSceneFixture {
protected:
    qkMessageBox* makeBox(const char* title = "Notice", const char* content = "Text") {
        Scale9Sprite* frame = Scale9Sprite::create();
        // The margin of 4 and 8 differs by axis, so a mix-up of the two would show in the layout.
        return qkMessageBox::create(frame, Size(400, 300), title, content, Point(4, 8));
    }
    void touch(float x, float glY, TouchPhase phase) {
        // The view counts y from the top, so GL heights are turned over on the 960-point screen.
        director()->getOpenGLView()->injectTouch(1, x, 960 - glY, phase);
    }
    Buttons target;
};

TEST_F(MessageBoxTest, LayoutOfFrameStripViewAndButtons) {
    qkMessageBox* box = makeBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(qk::kTouchPriorityFirst, box->getTouchPriority());
    EXPECT_TRUE(box->isTouchEnabled());
    EXPECT_EQ(Point(4, 8), box->getMargin());
    Node* root = box->getBoxNode();
    EXPECT_EQ(Size(640, 960), root->getContentSize());
    EXPECT_EQ(Point(320, 480), root->getPosition());
    EXPECT_EQ(Point(0.5f, 0.5f), root->getAnchorPoint());
    // The box is flat until it is opened, so a box that was not added to a scene has no visible
    // width.
    EXPECT_FLOAT_EQ(0, root->getScaleX());
    // Frame, title strip, content view, menu: in that order.
    ASSERT_EQ(4u, root->getChildrenCount());
    EXPECT_EQ(box->getFrame(), root->getChildren()->objectAtIndex(0));
    EXPECT_EQ(box->getTitleView(), root->getChildren()->objectAtIndex(1));
    EXPECT_EQ(box->getContentView(), root->getChildren()->objectAtIndex(2));
    EXPECT_EQ(box->getMenu(), root->getChildren()->objectAtIndex(3));
    EXPECT_EQ(Point(320, 480), box->getFrame()->getPosition());
    // w = 400 - 2 x 4 = 392; strip H x 0.25 = 75, view H x 0.5 = 150.
    EXPECT_EQ(Size(392, 75), box->getTitleView()->getViewSize());
    // The frame's left edge is 320 - 200 = 120, plus the margin 4 gives 124. Its top is 480 + 150
    // = 630; the strip's 75 come off and the margin 8 is added, which gives 563.
    EXPECT_EQ(Point(124, 630 - 75 + 8), box->getTitleView()->getPosition());
    EXPECT_EQ(Size(392, 150), box->getContentView()->getViewSize());
    // The view lies below the strip: 75 + 150 = 225 off the top gives 405. The vertical margin is
    // not added here.
    EXPECT_EQ(Point(124, 630 - 225), box->getContentView()->getPosition());
    EXPECT_EQ(qk::kZoomScrollViewDirectionVertical, box->getContentView()->getDirection());
    EXPECT_FALSE(box->getContentView()->isBounceable());
    EXPECT_EQ(Point(0, 90), box->getContent()->getPosition());
    EXPECT_EQ(Size(392, 0), box->getContent()->getDimensions());
    EXPECT_EQ("fonts/DFYuanW7-GB2312.ttf", box->getTitle()->getFontName());
    EXPECT_FLOAT_EQ(20, box->getContent()->getFontSize());
    // Buttons 5 points in from the frame's lower corners (item 80 x 40).
    box->addOkButton(button(&target, ENGINE_MENU_SELECTOR(Buttons::onOk)));
    box->addNormalButton(button(&target, ENGINE_MENU_SELECTOR(Buttons::onNormal)));
    box->addCancelButton(button(&target, ENGINE_MENU_SELECTOR(Buttons::onNormal)));
    // Measured from the frame's centre: -200 + 5 + 40 = -155 and -150 + 5 + 20 = -125, where 40
    // and 20 are half the button.
    EXPECT_EQ(Point(-155, -125), box->getOkButton()->getPosition());
    EXPECT_EQ(Point(0, -125), box->getNormalButton()->getPosition());
    EXPECT_EQ(Point(155, -125), box->getCancelButton()->getPosition());
    // The same OK item again keeps one; another replaces it.
    MenuItem* ok = box->getOkButton();
    box->addOkButton(ok);
    // Still the three buttons: adding the same item twice must not put it into the menu twice.
    EXPECT_EQ(3u, box->getMenu()->getChildrenCount());
    box->addOkButton(button(&target, ENGINE_MENU_SELECTOR(Buttons::onOk)));
    EXPECT_EQ(3u, box->getMenu()->getChildrenCount());
    EXPECT_NE(ok, box->getOkButton());
}

TEST_F(MessageBoxTest, OpeningSpringsTheBoxAndDimsTheScreen) {
    qkMessageBox* box = makeBox();
    scene->addChild(box);
    EXPECT_EQ(0, box->getOpacity());
    // The dimming has begun but is not complete, so the opacity lies between 0 and its final 128.
    run(0.2f);
    EXPECT_GT(box->getOpacity(), 0);
    EXPECT_LT(box->getOpacity(), 128);
    run(0.15f);  // 0.3 s and the frame that starts the fade
    EXPECT_EQ(128, box->getOpacity());
    // The dimming ends before the spring does: at 0.35 s the box is still on its way to full size.
    EXPECT_NE(1.0f, box->getBoxNode()->getScaleX());
    // 1.05 s in all, by which time the spring has settled at exactly 1.
    run(0.7f);
    EXPECT_FLOAT_EQ(1.0f, box->getBoxNode()->getScaleX());
}

TEST_F(MessageBoxTest, AShortTitleWrapsToTheFrameAndALongOneScrolls) {
    qkMessageBox* box = makeBox("Hi");
    EXPECT_FALSE(box->isTitleScrolling());
    // A width of 392 with height 0 makes the label wrap at the strip's width and take the height
    // it needs.
    EXPECT_EQ(Size(392, 0), box->getTitle()->getDimensions());
    box->setTitle("A title much too long to fit into the strip of this small message box frame");
    EXPECT_TRUE(box->isTitleScrolling());
    // No set width, so the text stays on one line and can be wider than the strip.
    EXPECT_EQ(Size(0, 0), box->getTitle()->getDimensions());
    ASSERT_EQ(1u, box->getTitleView()->getQueue().size());
    // The label itself becomes the strip's scrolling item, not a copy of it.
    EXPECT_EQ(box->getTitle(), box->getTitleView()->getContainer());
    EXPECT_TRUE(box->getTitleView()->needScroll());
    // Going back to a short text must end the scrolling. The colour is split: the first three
    // parts go to the label's colour, the 200 to its opacity.
    box->setTitle("Short", Color4B(255, 0, 0, 200));
    EXPECT_FALSE(box->isTitleScrolling());
    EXPECT_EQ(Color3B(255, 0, 0), box->getTitle()->getColor());
    EXPECT_EQ(200, box->getTitle()->getOpacity());
    box->setTextContent("Body", "fonts/Other.ttf", 16, Color4B(0, 0, 255, 255));
    EXPECT_STREQ("Body", box->getContent()->getString());
    EXPECT_FLOAT_EQ(16, box->getContent()->getFontSize());
}

TEST_F(MessageBoxTest, TouchesGoToTheMenuElseTheContentViewElseNowhere) {
    Below* below = new Below();
    below->init();
    below->autorelease();
    // Same touch mode as the single-touch callback above, so the layer would hear a touch that the
    // box let through.
    below->setTouchMode(TouchMode::OneByOne);
    below->setTouchEnabled(true);
    scene->addChild(below);
    qkMessageBox* box = makeBox();
    box->addOkButton(button(&target, ENGINE_MENU_SELECTOR(Buttons::onOk)));
    scene->addChild(box);
    run(1.1f);
    // On the OK button (centre 320 - 155, 480 - 125).
    touch(165, 355, TouchPhase::Began);
    // The target is held from the press to the release and must be empty again afterwards, or the
    // next touch would start with an old one.
    EXPECT_EQ(box->getMenu(), box->getTouchTarget());
    touch(165, 355, TouchPhase::Ended);
    EXPECT_EQ((Journal{"ok"}), target.j);
    EXPECT_EQ(nullptr, box->getTouchTarget());
    // In the content view (x 124..516, y 405..555).
    touch(300, 450, TouchPhase::Began);
    EXPECT_EQ(box->getContentView(), box->getTouchTarget());
    touch(300, 450, TouchPhase::Ended);
    // Outside both: swallowed.
    touch(20, 20, TouchPhase::Began);
    // No target, and yet the layer below stays at 0: the box claims the touch without passing it
    // on.
    EXPECT_EQ(nullptr, box->getTouchTarget());
    touch(20, 20, TouchPhase::Ended);
    EXPECT_EQ(0, below->began);
    EXPECT_EQ(1u, target.j.size());
}

TEST_F(MessageBoxTest, TheCancelButtonRemovesTheBoxDuringTheTouch) {
    qkMessageBox* box = makeBox();
    // The box is the target of its own button, so the release runs cancelHandle while the box is
    // still handling that touch.
    MenuItem* cancel = MenuItem::create(box, ENGINE_MENU_SELECTOR(qkMessageBox::cancelHandle));
    cancel->setContentSize(Size(80, 40));
    cancel->setAnchorPoint(Point(0.5f, 0.5f));
    box->addCancelButton(cancel);
    scene->addChild(box);  // the scene holds the only reference
    run(1.1f);
    // The cancel button's centre: 320 + 155 and 480 - 125.
    touch(475, 355, TouchPhase::Began);
    ASSERT_EQ(box->getMenu(), box->getTouchTarget());
    // The scene drops its reference during this call, so the box must not be used after it.
    touch(475, 355, TouchPhase::Ended);
    EXPECT_EQ(0u, scene->getChildrenCount());
    // The touch must end properly in the view even though its handler has been removed midway.
    EXPECT_EQ(0u, director()->getOpenGLView()->touchesDown());
}

TEST_F(MessageBoxTest, ANullFrameIsRefused) {
    // Keeps the expected assertion from ending the test, so that the null result can be checked
    // too.
    testsupport::AssertRecorder asserts;
    EXPECT_EQ(nullptr, qkMessageBox::create(nullptr, Size(10, 10)));
    EXPECT_FALSE(asserts.messages().empty());
}

}  // namespace
