/*
 * Plays scripted touches against a menu of two gesture items and one plain item and checks which
 * callbacks arrive, and when. play moves a manual clock to each step, injects the touch into the
 * view and then steps the director, so touch handling and timers share one timeline. Target writes
 * every callback with its time into a journal, which the tests compare with the expected events. A
 * press of up to 450 ms is confirmed as a click 0.5 s after release, a longer one clicks at
 * release, and a long press reports after 1.0 s if the item has a selector for it.
 */
#include "ui/qkMenu.h"

#include <functional>
#include <string>
#include <vector>

#include "support/EngineTest.h"
#include "engine/actions/ActionManager.h"

using namespace engine;
using namespace enginetest;
using qk::qkMenu;
using qk::qkMenuItemSprite;

namespace {

// The target of every item: journals "<what>@<ms since the script began>".
class Target : public Object {
public:
    void onClick(Object* sender) { note(nameOf(sender) + ".click"); }
    void onLong(Object* sender, bool released) { note(nameOf(sender) + (released ? ".long(true)" : ".long(false)")); }
    void onDouble(Object* sender) { note(nameOf(sender) + ".double"); }
    // Senders are told apart by address, so makeMenu must refresh both pointers after building new
    // items; a sender that matches neither is journalled as plain.
    std::string nameOf(Object* sender) { return sender == gesture ? "g" : sender == other ? "h" : "plain"; }
    void note(const std::string& what) {
        j->push_back(what + "@" + std::to_string((clock->monotonicMicros() - start) / 1000));
        // Runs inside the callback, so the menu leaves the scene while it is still delivering the
        // click.
        if (removeMenuOnClick && menu && menu->getParent()) menu->removeFromParent();
    }
    Journal* j = nullptr;
    const ManualClock* clock = nullptr;
    // Set by play in microseconds; a callback outside a script is still measured from the latest
    // one.
    int64_t start = 0;
    Object* gesture = nullptr;
    Object* other = nullptr;
    Node* menu = nullptr;
    bool removeMenuOnClick = false;
};

Node* box(float w, float h) {
    Node* n = Node::create();
    n->setContentSize(Size(w, h));
    return n;
}

struct Step {
    // Counted from the start of the script. Steps must be listed in time order, since play walks
    // them once and moves the clock forward by the difference.
    int atMs;
    TouchPhase phase;
    float x = 100, y = 100;  // GL points; the gesture item is centred at (100, 100)
};

class MenuTest : public RunningSceneFixture {
public:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        target.j = &j;
        target.clock = &*m_clock;
        // Most tests use this default: the gesture item has a long selector and no double tap
        // selector.
        makeMenu(true, false);
    }
    void makeMenu(bool longSelector, bool doubleSelector) {
        // The old menu goes first; otherwise two menus would lie over each other and both take
        // part in the touches.
        if (menu) menu->removeFromParent();
        gesture = qkMenuItemSprite::create(box(100, 50), box(100, 50), nullptr, &target,
                                           ENGINE_MENU_SELECTOR(Target::onClick),
                                           longSelector ? QK_LONGTOUCH_SELECTOR(Target::onLong) : nullptr,
                                           doubleSelector ? QK_DOUBLETAP_SELECTOR(Target::onDouble) : nullptr);
        other = qkMenuItemSprite::create(box(100, 50), box(100, 50), nullptr, &target,
                                         ENGINE_MENU_SELECTOR(Target::onClick), nullptr, nullptr);
        plain = MenuItemSprite::create(box(100, 50), box(100, 50), &target, ENGINE_MENU_SELECTOR(Target::onClick));
        place(gesture, 100, 100);
        place(other, 100, 300);
        place(plain, 100, 500);
        menu = qkMenu::create(gesture, other, plain, nullptr);
        // At the origin the menu's coordinates equal the GL points used in the steps, so an item
        // placed at (100, 300) is pressed at (100, 300).
        menu->setPosition(Point(0, 0));
        scene->addChild(menu);
        // The journal names and the removal on click depend on these pointers, so they follow each
        // rebuilt menu.
        target.gesture = gesture;
        target.other = other;
        target.menu = menu;
    }
    static void place(MenuItem* item, float x, float y) {
        // A centred anchor makes the position the middle of the 100 x 50 box: the gesture item
        // covers x 50..150 and y 75..125.
        item->setAnchorPoint(Point(0.5f, 0.5f));
        item->setPosition(Point(x, y));
    }
    // 10 ms frames up to endMs, each step injected at its exact millisecond.
    void play(const std::vector<Step>& steps, int endMs) {
        target.start = m_clock->monotonicMicros();
        size_t next = 0;
        // The end is included, so endMs = 700 gives 71 frames and the clock stops at 710.
        for (int now = 0; now <= endMs; now += 10) {
            int inFrame = now;
            // A frame takes the steps from now up to, but not including, now + 10. A step at 451
            // falls into the frame of 450: the clock moves 1 ms, the touch goes in, and the other
            // 9 ms follow.
            while (next < steps.size() && steps[next].atMs < now + 10) {
                m_clock->advanceMillis(steps[next].atMs - inFrame);
                inFrame = steps[next].atMs;
                // The view counts y from the top of the 960-point screen, so the GL height is
                // turned over.
                director()->getOpenGLView()->injectTouch(1, steps[next].x, 960 - steps[next].y, steps[next].phase);
                ++next;
            }
            // The rest of the frame brings the clock to a full 10 ms, equal to the delta given to
            // step; otherwise timers and press lengths would drift apart.
            m_clock->advanceMillis(now + 10 - inFrame);
            director()->step(0.01f);
        }
    }
    Target target;
    qkMenu* menu = nullptr;
    qkMenuItemSprite* gesture = nullptr;
    qkMenuItemSprite* other = nullptr;
    MenuItemSprite* plain = nullptr;
};

// Timer-driven events land on the 10 ms frame that reaches their delay.
bool at(const std::string& entry, const std::string& what, int ms) {
    const std::string prefix = what + "@";
    // Tested before the number is cut out: substr throws when the entry is shorter than the
    // prefix.
    if (entry.compare(0, prefix.size(), prefix) != 0) return false;
    const int t = std::stoi(entry.substr(prefix.size()));
    // A click due at 600 passes from 600 to 610. Early events fail, so a timer that fires too soon
    // is still caught.
    return t >= ms && t <= ms + 10;
}

TEST_F(MenuTest, PressLengthGapAndSecondPressGiveTheEventsAtTheirTimes) {
    const TouchPhase B = TouchPhase::Began, E = TouchPhase::Ended, M = TouchPhase::Moved;
    struct Case {
        const char* name;
        bool longSelector, doubleSelector;
        // Each step gives its time and phase, and a point only where it differs from the gesture
        // item's centre.
        std::vector<Step> steps;
        std::vector<std::pair<std::string, int>> events;
    };
    // The expected times follow from the steps: a tap released at 100 is confirmed at 600 and one
    // released at 450 at 950, while a release at 451 clicks at 451. A second press settles a
    // waiting click early, either as a double tap, as one click at its release, or at once when it
    // lands on another item.
    const std::vector<Case> cases = {
        {"100 ms tap: confirmed 0.5 s after release", true, false, {{0, B}, {100, E}}, {{"g.click", 600}}},
        {"450 ms press is still short", true, false, {{0, B}, {450, E}}, {{"g.click", 950}}},
        {"451 ms press activates at release", true, false, {{0, B}, {451, E}}, {{"g.click", 451}}},
        {"double tap without a selector: one click at the second release",
         true,
         false,
         {{0, B}, {50, E}, {100, B}, {150, E}},
         {{"g.click", 150}}},
        {"double tap with a selector", true, true, {{0, B}, {50, E}, {100, B}, {150, E}}, {{"g.double", 150}}},
        {"second press ending after 450 ms: one click at its release",
         true,
         true,
         {{0, B}, {50, E}, {100, B}, {500, E}},
         {{"g.click", 500}}},
        {"a later press delivers the pending click at once, for the pressed item",
         true,
         false,
         {{0, B}, {100, E}, {500, B, 100, 500}, {550, E, 100, 500}},
         {{"g.click", 500}, {"plain.click", 550}}},
        {"a later press on another gesture item",
         true,
         false,
         {{0, B}, {100, E}, {500, B, 100, 300}, {550, E, 100, 300}},
         {{"g.click", 500}, {"h.click", 550}}},
        {"held 1.0 s with a long selector: no click",
         true,
         false,
         {{0, B}, {1200, E}},
         {{"g.long(false)", 1000}, {"g.long(true)", 1200}}},
        {"held 1.0 s without a long selector: click at release",
         false,
         false,
         {{0, B}, {1200, E}},
         {{"g.click", 1200}}},
        {"long press, then sliding off ends it",
         true,
         false,
         {{0, B}, {1100, M, 400, 100}, {1200, E, 400, 100}},
         {{"g.long(false)", 1000}, {"g.long(true)", 1100}}},
        {"sliding off within 450 ms activates nothing",
         true,
         false,
         {{0, B}, {100, M, 400, 100}, {150, E, 400, 100}},
         {}},
        {"a plain item activates at release",
         true,
         false,
         {{0, B, 100, 500}, {80, E, 100, 500}},
         {{"plain.click", 80}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new menu for each case, since the selectors are fixed when an item is created.
        makeMenu(c.longSelector, c.doubleSelector);
        j.clear();
        // The last expected event comes at 1200, so running on to 1500 also shows that no late
        // timer adds another.
        play(c.steps, 1500);
        // Stops the test on a wrong count, because the loop below reads the expected events at the
        // same index.
        ASSERT_EQ(c.events.size(), j.size()) << ::testing::PrintToString(j);
        for (size_t i = 0; i < j.size(); ++i) EXPECT_TRUE(at(j[i], c.events[i].first, c.events[i].second)) << j[i];
        // After each script the menu must be ready for a new press: waiting, with no click pending
        // and no item highlighted.
        EXPECT_EQ(MenuState::Waiting, menu->getState());
        EXPECT_EQ(nullptr, menu->getPendingItem());
        EXPECT_FALSE(gesture->isSelected());
    }
}

TEST_F(MenuTest, PressesAreTimedOnTheMonotonicClock) {
    // Injected outside play so that the wall clock can change during the press. The manual clock
    // does not move in between, so the script's 100 ms is the full press length.
    director()->getOpenGLView()->injectTouch(1, 100, 960 - 100, TouchPhase::Began);
    m_clock->setWall(1700000000 - 3600);  // set back an hour mid-press
    play({{100, TouchPhase::Ended}}, 700);
    ASSERT_EQ(1u, j.size());
    EXPECT_TRUE(at(j[0], "g.click", 600)) << j[0];  // still a short tap, confirmed 0.5 s after release
}

TEST_F(MenuTest, LeavingTheStageDropsTimersAndThePendingConfirmation) {
    // First pass: the tap is released at 100 and its click is still due at 600. Second pass: the
    // finger is still down and a long press is due at 1000. Both are cut off shortly after 200.
    for (bool releasedFirst : {true, false}) {
        SCOPED_TRACE(releasedFirst);
        j.clear();
        std::vector<Step> steps = {{0, TouchPhase::Began}};
        if (releasedFirst) steps.push_back({100, TouchPhase::Ended});
        play(steps, 200);
        // The scene's reference goes with the removal; this one keeps the menu alive until the
        // scene holds it again.
        menu->retain();
        menu->removeFromParentAndCleanup(false);
        EXPECT_EQ(MenuState::Waiting, menu->getState());
        EXPECT_EQ(nullptr, menu->getPendingItem());
        // The second pass still has its finger down; this clears it so that the later press counts
        // as a new touch.
        director()->getOpenGLView()->cancelAllTouches();
        // 1.5 s is longer than both the 0.5 s confirmation and the 1.0 s long press, so a timer
        // left running would show in the journal.
        run(1.5f, 0.01f);
        scene->addChild(menu);
        menu->release();
        EXPECT_TRUE(j.empty()) << ::testing::PrintToString(j);
        // 600 ms is over the 450 ms limit and under the 1.0 s long press, so one click at release
        // shows that the menu works again.
        play({{0, TouchPhase::Began}, {600, TouchPhase::Ended}}, 700);
        ASSERT_EQ(1u, j.size());
        EXPECT_TRUE(at(j[0], "g.click", 600)) << j[0];
    }
}

TEST_F(MenuTest, AnActivationThatRemovesTheMenuReturnsSafely) {
    target.removeMenuOnClick = true;
    menu->retain();  // the test's own reference: the click drops the scene's
    play({{0, TouchPhase::Began}, {100, TouchPhase::Ended}}, 700);
    EXPECT_EQ(1u, j.size());
    EXPECT_EQ(nullptr, menu->getParent());
    play({{0, TouchPhase::Began, 100, 500}, {80, TouchPhase::Ended, 100, 500}}, 100);
    menu->release();
    // The release may free the menu, so the fixture's pointer must not be used again.
    menu = nullptr;
}

TEST_F(MenuTest, RadioModeKeepsTheChosenItemHighlighted) {
    menu->setMode(qk::qkMenuModeRadio);
    // The first press chooses the item as well as clicking it. The highlight stays after the
    // click, unlike in normal mode.
    play({{0, TouchPhase::Began}, {100, TouchPhase::Ended}}, 700);
    EXPECT_EQ(gesture, menu->getRadioItem());
    EXPECT_TRUE(gesture->isSelected());
    ASSERT_EQ(1u, j.size());
    // Pressing the radio item again is refused.
    Touch t;
    t.setTouchInfo(1, 100, 960 - 100);
    EXPECT_FALSE(menu->ccTouchBegan(&t, nullptr));
    // Choosing another item moves the highlight: the old one is unselected, and one more click is
    // journalled.
    play({{0, TouchPhase::Began, 100, 300}, {100, TouchPhase::Ended, 100, 300}}, 700);
    EXPECT_EQ(other, menu->getRadioItem());
    EXPECT_FALSE(gesture->isSelected());
    EXPECT_TRUE(other->isSelected());
    EXPECT_EQ(2u, j.size());
    // Any mode but normal behaves as radio; setRadioItem switches to radio.
    menu->setMode(static_cast<qk::qkMenuMode>(7));
    EXPECT_FALSE(menu->ccTouchBegan(&t, nullptr) && menu->getRadioItem() == gesture);
    menu->setMode(qk::qkMenuModeNormal);
    // Set from normal mode on purpose, so that the switch to radio below can only come from this
    // call.
    menu->setRadioItem(gesture);
    EXPECT_EQ(qk::qkMenuModeRadio, menu->getMode());
    EXPECT_TRUE(gesture->isSelected());
    EXPECT_FALSE(other->isSelected());
}

TEST_F(MenuTest, TouchesWhileNotTrackingAreAssertedWithTheirTexts) {
    // Collects the assertion texts so that they can be compared in the order of the calls.
    testsupport::AssertRecorder asserts;
    Touch t;
    t.setTouchInfo(1, 900, 10);
    // No press was begun, so the menu is still waiting and each of the three calls must report it.
    menu->ccTouchMoved(&t, nullptr);
    menu->ccTouchEnded(&t, nullptr);
    menu->ccTouchCancelled(&t, nullptr);
    EXPECT_EQ((std::vector<std::string>{"[Menu ccTouchMoved] -- invalid state", "[Menu ccTouchEnded] -- invalid state",
                                        "[Menu ccTouchCancelled] -- invalid state"}),
              asserts.messages());
}

TEST_F(MenuTest, PressEffectGrowsAndShrinksAnEnabledItemOnly) {
    EXPECT_EQ(-1061138430, qk::kMenuPressEffectTag);
    qk::qkMenuItemSpriteOld* item = qk::qkMenuItemSpriteOld::create(box(10, 10));
    scene->addChild(item);
    item->setScale(2.0f);
    item->selected();
    EXPECT_NE(nullptr, item->getActionByTag(qk::kMenuPressEffectTag));
    run(0.2f);
    // A pressed item grows by a fifth: 2.0 x 1.2 = 2.4. The base is the scale it had at the press,
    // not 1.
    EXPECT_FLOAT_EQ(2.4f, item->getScale());
    item->unselected();
    // 0.05 s is too short to finish shrinking, so the next press meets the item between 2.0 and
    // 2.4.
    frame(0.05f);
    EXPECT_GT(item->getScale(), 2.0f);
    item->selected();  // pressed again while shrinking: grows from the stored scale
    run(0.2f);
    // Growing from the scale of that moment would overshoot: from 2.3, say, it would end at 2.76.
    // Repeated quick presses must not enlarge the item step by step.
    EXPECT_FLOAT_EQ(2.4f, item->getScale());
    item->unselected();
    run(0.2f);
    EXPECT_FLOAT_EQ(2.0f, item->getScale());
    item->selected();
    frame(0.05f);
    item->activate();  // at once back to the stored scale
    EXPECT_FLOAT_EQ(2.0f, item->getScale());
    EXPECT_EQ(0u, item->numberOfRunningActions());
    item->unselected();
    run(0.2f);
    // Disabled, the item refuses the press: neither its scale nor its selected state changes.
    item->setEnabled(false);
    item->selected();
    run(0.2f);
    EXPECT_FLOAT_EQ(2.0f, item->getScale());
    EXPECT_FALSE(item->isSelected());
    item->setEnabled(true);
    // With the effect off, an enabled item keeps its scale when pressed.
    item->setTouchEffectEnable(false);
    item->selected();
    run(0.2f);
    EXPECT_FLOAT_EQ(2.0f, item->getScale());
}

TEST_F(MenuTest, GestureItemsAnswerOnlyWithATargetASelectorAndWhenEnabled) {
    // The result tells whether a callback was run. This item has a target and a long selector, so
    // it answers.
    EXPECT_TRUE(gesture->longTouchHandle(false));
    EXPECT_FALSE(gesture->doubleTapHandle());  // no double selector
    gesture->setEnabled(false);
    EXPECT_FALSE(gesture->longTouchHandle(true));
    qkMenuItemSprite* bare = qkMenuItemSprite::create(box(10, 10));
    EXPECT_FALSE(bare->longTouchHandle(false));
    EXPECT_FALSE(bare->doubleTapHandle());
    // Every kind and its creation variants.
    EXPECT_NE(nullptr, qkMenuItemSprite::create(box(1, 1), box(1, 1), box(1, 1)));
    EXPECT_NE(nullptr, qk::qkMenuItemLabel::create(box(1, 1)));
    EXPECT_NE(nullptr, qk::qkMenuItemLabel::create(box(1, 1), &target, ENGINE_MENU_SELECTOR(Target::onClick),
                                                   QK_LONGTOUCH_SELECTOR(Target::onLong), nullptr));
    EXPECT_NE(nullptr, qk::qkMenuItemFont::create("go"));
    // The one variant here that gives no item: its text is null.
    EXPECT_EQ(nullptr, qk::qkMenuItemAtlasFont::create(nullptr, "digits.png", 8, 8, '0'));
    EXPECT_NE(nullptr, qk::qkMenuItemImage::create());
    qk::qkMenuItemToggle* toggle = qk::qkMenuItemToggle::createWithTarget(
        &target, ENGINE_MENU_SELECTOR(Target::onClick), nullptr, QK_DOUBLETAP_SELECTOR(Target::onDouble),
        MenuItem::create(), MenuItem::create(), nullptr);
    ASSERT_NE(nullptr, toggle);
    EXPECT_EQ(2u, toggle->getSubItems()->count());
    EXPECT_TRUE(toggle->doubleTapHandle());
    EXPECT_NE(nullptr, qk::qkMenuItemToggle::create());
    // A null array still gives a menu, only without children.
    EXPECT_EQ(0u, qkMenu::createWithArray(nullptr)->getChildrenCount());
    EXPECT_EQ(1u, qkMenu::createWithItem(MenuItem::create())->getChildrenCount());
}

}  // namespace
