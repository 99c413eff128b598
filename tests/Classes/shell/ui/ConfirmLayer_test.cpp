// Message boxes on the offscreen GL context: what a template builds and in
// which order, how the box is shown, touches, the operation delay on the
// monotonic clock, the back key, every button path holding the box while it
// runs, the target's life, the first-pass reward box and its guide check.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ui/ConfirmLayerTestSupport.h"
#include "engine/input/Keypad.h"
#include "engine/input/Touch.h"
#include "engine/scene/Transition.h"
#include "shell/GameSingleton.h"
#include "shell/ui/MsgBox.h"
#include "shop/MailLayer.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "ui/qkModuleDialog.h"

using boxtest::Lines;
using kelvo::ConfirmLayer;
using kelvo::MsgBox;
using kelvo::UIMgr;

namespace {

// Drives message boxes through their constructors, through MsgBox and PopRewardMsgBox, and through
// the touch, click and key handlers. The outcome is then read from the node tree, the dialog
// stack, the recorded sounds, the journal and the navigation state. Most tests call runStable
// first so that boxes have a running scene to attach to; those that check only what a template
// builds call init directly and show nothing. Where a box is read after it closes, the test takes
// its own reference beforehand, because closing can drop the last one. A test returns at once when
// there is no GL context.
class ConfirmLayerTest : public boxtest::BoxTest {
protected:
    // A touch at a design point of the 640 x 960 window.
    static engine::Touch* touchAt(float x, float y) {
        auto* touch = new engine::Touch();
        touch->autorelease();
        // Design points count y upwards and touch points count it downwards, hence the flip:
        // design (50, 50) is stored as (50, 910).
        touch->setTouchInfo(0, x, 960 - y);
        return touch;
    }
    static void pressBack() {
        engine::Director::getInstance()->getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Back);
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // Copies the child pointers in the order the node holds them, without retaining them. With a
    // count of zero the loop body does not run, so the child array is not asked for.
    static std::vector<engine::Node*> children(engine::Node* node) {
        std::vector<engine::Node*> out;
        for (unsigned i = 0; i < node->getChildrenCount(); ++i)
            out.push_back(static_cast<engine::Node*>(node->getChildren()->objectAtIndex(i)));
        return out;
    }
    stubs::ScopedJournal m_journal;
};

}  // namespace

TEST_F(ConfirmLayerTest, TemplatesBuildTheirSectionsInOrder) {
    if (!m_context) return;
    struct Row {
        const char* templateName;  // null: the built-in layout
        const char* text;
        const char* extra;
        // Compared whole, so a missing, extra or reordered section fails the row.
        Lines built;
        bool cancel;
    };
    // The rows pair up to show how text is chosen. A given extra replaces the configured one
    // ("b"), while null leaves "alt configured" in place. Under "Keyed" empty strings also fall
    // back to the configured texts. The main text moves from ConfirmText to ConfirmMsgMain once an
    // extra text is passed, except in "Full", which builds AltMsg either way. "Missing" still
    // yields a usable box, with OK built before Cancel, the reverse of the built-in order.
    const Row rows[] = {
        {nullptr, "Sure?", nullptr, {"ConfirmBg", "ConfirmText: Sure?", "ConfirmBtnCancel", "ConfirmBtnOk"}, true},
        {nullptr,
         "Sure?",
         "more",
         {"ConfirmBg", "ConfirmMsgMain: Sure?", "ConfirmMsgExtra: more", "ConfirmBtnCancel", "ConfirmBtnOk"},
         true},
        {"Full",
         "a",
         "b",
         {"AltBg", "ConfirmBtnOk", "ThirdBtn", "CodeEdit", "Deco", "Deco2", "AltMsg: a", "AltExtra: b"},
         false},
        {"Full",
         "a",
         nullptr,
         {"AltBg", "ConfirmBtnOk", "ThirdBtn", "CodeEdit", "Deco", "Deco2", "AltMsg: a", "AltExtra: alt configured"},
         false},
        {"Keyed",
         "",
         "",
         {"ConfirmBg", "ConfirmBtnOk", "ConfirmBtnCancel", "ConfirmText: hello from the table",
          "ConfirmMsgExtra: configured"},
         true},
        {"Keyed",
         "given",
         "x",
         {"ConfirmBg", "ConfirmBtnOk", "ConfirmBtnCancel", "ConfirmMsgMain: given", "ConfirmMsgExtra: x"},
         true},
        {"Missing",
         "a",
         nullptr,
         {"ConfirmBg", "ConfirmBtnOk", "ConfirmBtnCancel", "ConfirmText: a", "ConfirmMsgExtra: configured"},
         true},
        {"Bare", "a", nullptr, {"ConfirmText: a", "ConfirmMsgExtra: configured"}, false},
    };
    for (const Row& row : rows) {
        const std::string name = row.templateName ? row.templateName : "built-in";
        auto* box = row.templateName ? new ConfirmLayer(row.templateName, 21, 0, row.text, row.extra, nullptr)
                                     : new ConfirmLayer(21, 0, row.text, row.extra, nullptr);
        // Handed to the pool before the first assertion, so a failed ASSERT that leaves the test
        // early does not leak the box.
        box->autorelease();
        ASSERT_TRUE(box->init()) << name;
        EXPECT_EQ(row.built, boxtest::built(box)) << name;
        // The getter has to agree with the list above: a template that builds no ConfirmBtnCancel
        // reports null here, which is what the back key test relies on.
        EXPECT_EQ(row.cancel, box->GetCancelBtn() != nullptr) << name;
        ASSERT_NE(nullptr, box->GetBgNode()) << name << ": \"NULL\" still gives a background node";
        EXPECT_EQ(-127, box->getTouchPriority()) << name << ": the \"ConfirmLayer\" section";
    }

    // "Manage" places the whole box; the edit box takes "ConfirmLayer_Edt".
    auto* full = new ConfirmLayer("Full", 31, 0, "", "", nullptr);
    full->autorelease();
    ASSERT_TRUE(full->init());
    EXPECT_EQ(engine::Point(10, 20), full->getPosition());
    ASSERT_NE(nullptr, full->GetEditBox());
    EXPECT_TRUE(full->GetEditBox()->isTouchEnabled());
    EXPECT_EQ(0, full->GetEditBox()->getTouchPriority());
    // The box is the delegate of its own edit box, so the callbacks of the edit box arrive at the
    // ConfirmLayer.
    EXPECT_EQ(full, full->GetEditBox()->getDelegate());

    // Drawn: the default background in red, OK and Cancel beneath it.
    auto* plain = new ConfirmLayer(21, 0, "x", nullptr, nullptr);
    plain->autorelease();
    ASSERT_TRUE(plain->init());
    // Three sample pixels prove the layout was really drawn: (300, 470) hits the background, and
    // on the row y = 300 OK lies at x = 400, to the right of Cancel at x = 240.
    EXPECT_TRUE(gltest::near(boxtest::kRed, probe(plain, 300, 470)));
    EXPECT_TRUE(gltest::near(boxtest::kGreen, probe(plain, 400, 300)));
    EXPECT_TRUE(gltest::near(boxtest::kBlue, probe(plain, 240, 300)));
}

TEST_F(ConfirmLayerTest, OutsideValuesOfATemplateAreBounded) {
    if (!m_context) return;
    // Has to exist before init, because the limits are applied and logged while the template is
    // read.
    testsupport::LogRecorder log;
    auto* box = new ConfirmLayer("Huge", 21, 0, "", "", nullptr);
    box->autorelease();
    ASSERT_TRUE(box->init());
    // Values are pulled to the nearest end of their range and not rejected: 999999999 becomes
    // 60000, -5 becomes 0, and init still succeeds.
    EXPECT_EQ(60000, box->GetTemplate().operDelayMs);
    EXPECT_EQ(0, box->GetTemplate().flyMs);
    EXPECT_EQ(kelvo::kLayoutMaxSide, box->GetTemplate().flyX);
    // Exactly one line per bad value: zero would mean a silent change, two a value that was
    // checked twice.
    EXPECT_EQ(1, shelltest::countLines(log,
                                       "MsgBox: OperDelay_ms of template Huge is 999999999, outside 0 to "
                                       "60000; 60000 is used"));
    EXPECT_EQ(1, shelltest::countLines(log, "MsgBox: FlyMs of template Huge is -5, outside 0 to 10000; 0 is used"));
}

TEST_F(ConfirmLayerTest, ShownModalOrNotAndWaitingOnlyWhenTheTemplateSaysSo) {
    if (!m_context) return;
    boxtest::Scene* scene = runStable();
    // The stack is shared by all dialogs, so each box below is closed before the next count; a
    // leftover would shift the numbers.
    qk::qkList* stack = qk::qkModuleDialog::getDialogStack();
    ConfirmLayer* modal = MsgBox("Modal", 21, "m", nullptr, 0, nullptr);
    ASSERT_NE(nullptr, modal);
    EXPECT_TRUE(modal->isOpened());
    EXPECT_EQ(1, stack->count());
    modal->close(true);
    ConfirmLayer* plain = MsgBox("SingleBtn", 21, "p", nullptr, 0, nullptr);
    // A box that is not stacked still needs a parent, and gets the layout node of the current
    // scene.
    EXPECT_EQ(scene->GetLayoutNode(), plain->getParent());
    EXPECT_EQ(0, stack->count()) << "\"Module\" 0: not stacked";
    plain->close(true);
    // This overload takes no template name; the box is stacked like the "Modal" one, and a box
    // without extra text reports an empty string.
    ConfirmLayer* builtIn = MsgBox(20, "tables", 0, nullptr, true);
    EXPECT_EQ(1, stack->count());
    EXPECT_EQ("tables", builtIn->GetMainText());
    EXPECT_EQ("", builtIn->GetExtraText());
    builtIn->close(true);

    // While a scene comes in: attached at once to it, or waiting for it.
    auto* next = boxtest::Scene::make();
    director()->replaceScene(engine::TransitionFade::create(1.0f, next));
    UIMgr::GetInstance()->SetCurrentSceneObject(next);
    // One tenth of the one-second fade, so both boxes below are requested in the middle of the
    // transition.
    step(0.1f);
    ConfirmLayer* now = MsgBox("SingleBtn", 22, "lost", nullptr, 0, nullptr);
    ConfirmLayer* later = MsgBox("Wait", 21, "later", nullptr, 0, nullptr);
    EXPECT_TRUE(now->isOpened());
    EXPECT_FALSE(later->isOpened());
    EXPECT_TRUE(later->IsShowPending());
    // The pending box is not on stage, so the test holds it itself; otherwise the reads after
    // CloseMsgBox could touch a freed object.
    later->retain();
    // The box was made with action 21 and is still found, so -1 puts no limit on the action.
    UIMgr::GetInstance()->CloseMsgBox("Wait", -1);
    EXPECT_FALSE(later->IsShowPending()) << "closing cancels the pending show";
    // Twelve steps of 0.1 s after the first one make 1.3 s, past the end of the fade. A show that
    // was only postponed, and not cancelled, would have happened by now.
    for (int i = 0; i < 12; ++i) step(0.1f);
    EXPECT_FALSE(later->isOpened());
    later->release();
    EXPECT_TRUE(now->isOpened()) << "the box outlived the transition";
    EXPECT_TRUE(now->isRunning());
}

TEST_F(ConfirmLayerTest, FliesInOnItsFirstEntryOnly) {
    if (!m_context) return;
    runStable();
    ConfirmLayer* box = MsgBox("Fly", 21, "", nullptr, 0, nullptr);
    ASSERT_NE(nullptr, box);
    // The start offset is set as part of showing, before any frame runs, so the box does not flash
    // at its final place.
    EXPECT_EQ(engine::Point(-100, 50), box->getPosition());
    // The first frame of an action counts no time, so an empty one is spent here. After it 0.15 s
    // is partway and 0.35 s is past the end of the flight.
    step(0);
    step(0.15f);
    EXPECT_NE(engine::Point(-100, 50), box->getPosition());
    step(0.2f);
    EXPECT_EQ(engine::Point(0, 0), box->getPosition());
    // Covered by a modal box and uncovered: it enters again, in place.
    ConfirmLayer* cover = MsgBox("Modal", 21, "", nullptr, 0, nullptr);
    EXPECT_FALSE(box->isRunning());
    cover->close(true);
    EXPECT_TRUE(box->isRunning());
    EXPECT_EQ(engine::Point(0, 0), box->getPosition());
    // The position alone could be right for one frame; no running action means that later frames
    // will not move the box either.
    EXPECT_EQ(0u, box->numberOfRunningActions());
}

TEST_F(ConfirmLayerTest, TouchesClaimedPassedOrTakenAsOk) {
    if (!m_context) return;
    runStable();
    struct Row {
        const char* templateName;
        int action;
        float x, y;
        bool claimed;
        bool openAfter;
        Lines sounds;
    };
    // Action 21 claims a touch even far from the box, while action 11 claims it just over the
    // background: (320, 480) is taken and (50, 50) passes through. The area follows the template,
    // as "SingleBtn" takes (300, 500) but not (360, 480). Closing and claiming are independent:
    // "Tap" does both, and "TapPass" closes as OK yet lets the touch go on to what lies below.
    const Row rows[] = {
        {"", 21, 50, 50, true, true, {}},
        {"SingleBtn", 21, 50, 50, true, true, {}},
        {"Tap", 21, 50, 50, true, false, {"ok"}},
        {"Pass", 21, 320, 480, false, true, {}},
        {"TapPass", 21, 50, 50, false, false, {"ok"}},
        {"", 11, 320, 480, true, true, {}},
        {"", 11, 50, 50, false, true, {}},
        {"SingleBtn", 11, 300, 500, true, true, {}},
        {"SingleBtn", 11, 360, 480, false, true, {}},
    };
    for (const Row& row : rows) {
        const std::string name = std::string(row.templateName) + " " + std::to_string(row.action) + " at " +
                                 std::to_string(int(row.x)) + "," + std::to_string(int(row.y));
        ConfirmLayer* box = row.templateName[0] ? MsgBox(row.templateName, row.action, "", nullptr, 0, nullptr)
                                                : MsgBox(row.action, "", 0, nullptr, true);
        ASSERT_NE(nullptr, box) << name;
        // The touch may close the box, and isOpened is read after that.
        box->retain();
        // Reading the sounds also empties the list, so this discards what opening the box or an
        // earlier row left behind.
        sounds();
        EXPECT_EQ(row.claimed, box->ccTouchBegan(touchAt(row.x, row.y), nullptr)) << name;
        EXPECT_EQ(row.openAfter, box->isOpened()) << name;
        EXPECT_EQ(row.sounds, sounds()) << name;
        // On the "Tap" and "TapPass" rows the box is already closed, so this is a second close and
        // must do no harm.
        box->close(true);
        box->release();
    }
}

TEST_F(ConfirmLayerTest, ButtonsWaitForTheDelayOnTheMonotonicClock) {
    if (!m_context) return;
    runStable();
    ConfirmLayer* box = MsgBox("Delay", 21, "", nullptr, 0, nullptr);
    ASSERT_NE(nullptr, box);
    EXPECT_FALSE(box->IsOperEnabled());
    m_clock->setWall(1700000000 + 3600);  // the wall clock jumps an hour
    EXPECT_FALSE(box->IsOperEnabled());
    // The delay of this template is 500 ms: 400 is too early, 500 is still refused because the
    // comparison is strict, and 600 is accepted.
    m_clock->advanceMillis(400);
    // All three ways in are tried during the delay. A refused click must not play its sound
    // either, or the player would hear a button that did nothing.
    box->OnClickOK(nullptr);
    box->OnClickCancel(nullptr);
    pressBack();
    EXPECT_TRUE(box->isOpened()) << "400 ms: no button answers";
    EXPECT_EQ(Lines{}, sounds());
    m_clock->advanceMillis(100);
    EXPECT_FALSE(box->IsOperEnabled()) << "exactly the delay is not past it";
    // Set behind its starting value just before the buttons open up: a delay measured on the wall
    // clock would now look negative and keep them locked.
    m_clock->setWall(1700000000 - 3600);  // and back two
    m_clock->advanceMillis(100);
    EXPECT_TRUE(box->IsOperEnabled());
    box->retain();
    box->OnClickOK(nullptr);
    EXPECT_FALSE(box->isOpened()) << "600 ms";
    EXPECT_EQ(Lines{"ok"}, sounds());
    box->release();
}

TEST_F(ConfirmLayerTest, OneBackPressOneBox) {
    if (!m_context) return;
    runStable();
    ConfirmLayer* single = MsgBox("SingleBtn", 21, "", nullptr, 0, nullptr);
    pressBack();
    EXPECT_TRUE(single->isOpened()) << "no Cancel button: the back key does nothing";
    single->close(true);

    ConfirmLayer* older = MsgBox("", 21, "older", nullptr, 0, nullptr);
    // Opened second and so on top; the order of opening decides which box gets the key.
    ConfirmLayer* newer = MsgBox("", 21, "newer", nullptr, 0, nullptr);
    older->retain();
    newer->retain();
    sounds();
    pressBack();
    EXPECT_TRUE(older->isOpened());
    EXPECT_FALSE(newer->isOpened()) << "the newest box answers";
    EXPECT_EQ(Lines{"cancel"}, sounds());
    pressBack();
    EXPECT_FALSE(older->isOpened()) << "then the one below";
    // With both boxes gone the key must find nothing to close: a box left registered would answer
    // again and add a second "cancel".
    pressBack();
    EXPECT_EQ(Lines{"cancel"}, sounds()) << "none left";
    EXPECT_FALSE(UIMgr::GetInstance()->IsModuleLayerExist());
    older->release();
    newer->release();
}

// Each path closes a box that only the stage holds and runs the effect
// afterwards: the box must live until it returns (the sanitizer build
// catches a box freed inside its own click).
TEST_F(ConfirmLayerTest, EveryButtonPathHoldsTheBoxUntilItReturns) {
    if (!m_context) return;
    enum class Path { Ok, Cancel, Third, Back, Touch };
    struct Row {
        const char* name;
        Path path;
        const char* templateName;
        int action;
        int statusAfter;
        const char* where;
        Lines sounds;
    };
    // Status starts at 3 and drops to 0 just for action 22, whether by Cancel or by the back key,
    // whose rows expect the same as each other. A touch on "Tap" likewise matches the OK row. The
    // third button leads to its own place, 49, but plays the cancel sound.
    const Row rows[] = {
        {"ok", Path::Ok, "", 48, 3, "at 46, 0, 0 back 17", {"ok"}},
        {"cancel", Path::Cancel, "", 22, 0, "at 37, 0, 0 back 17", {"cancel"}},
        {"third", Path::Third, "Full", 34, 3, "at 49, 0, 0 back 17", {"cancel"}},
        {"back key", Path::Back, "", 22, 0, "at 37, 0, 0 back 17", {"cancel"}},
        {"touch", Path::Touch, "Tap", 48, 3, "at 46, 0, 0 back 17", {"ok"}},
    };
    runStable();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        navtest::start({17});
        step(0);
        // Set again for each row, because the cancel rows leave it at 0 and the next row would
        // start from there.
        game()->SetConnectStatus(3);
        ConfirmLayer* box = row.templateName[0] ? MsgBox(row.templateName, row.action, "", nullptr, 0, nullptr)
                                                : MsgBox(row.action, "", 0, nullptr, true);
        ASSERT_NE(nullptr, box);
        // Drops the reference the pool still holds from creation. Without this the pool would keep
        // the box alive during the click, and a handler that frees its own box too early would go
        // unnoticed.
        engine::AutoreleasePool::current().drain();
        sounds();
        switch (row.path) {
        case Path::Ok: box->OnClickOK(nullptr); break;
        case Path::Cancel: box->OnClickCancel(nullptr); break;
        case Path::Third: box->OnClickThirdBtn(nullptr); break;
        case Path::Back: pressBack(); break;
        case Path::Touch: box->ccTouchBegan(touchAt(50, 50), nullptr); break;
        }
        // The handler may have parked its own hold on the box in the pool; after this drain
        // nothing should be left of it.
        engine::AutoreleasePool::current().drain();
        EXPECT_TRUE(UIMgr::GetInstance()->GetMsgBox(nullptr, -1).empty()) << "freed once closed";
        EXPECT_EQ(row.statusAfter, game()->GetConnectStatus());
        EXPECT_EQ(row.where, navtest::where());
        EXPECT_EQ(row.sounds, sounds());
        step(0);
    }
}

TEST_F(ConfirmLayerTest, TheTargetLivesAsLongAsTheBox) {
    if (!m_context) return;
    runStable();
    // Not autoreleased, so the counts are exact: one for the test, a second once the box has taken
    // its target.
    auto* mail = new kelvo::MailLayer();
    mail->init();
    ConfirmLayer* box = MsgBox(2, "delete?", 0, mail, true);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(2u, mail->retainCount());
    // From here the box holds the last reference to the reader, so the reader goes when the box
    // does.
    mail->release();  // its screen let it go
    EXPECT_EQ(1u, mail->retainCount());
    EXPECT_EQ(mail, box->GetTarget());
    // Keeps the box, and through it the reader, alive across the click. Neither may be used after
    // the matching release.
    box->retain();
    box->OnClickOK(nullptr);
    EXPECT_EQ(Lines{}, stubs::journal()) << "a reader no longer on stage: nothing but the close";
    box->release();
    engine::AutoreleasePool::current().drain();
    EXPECT_TRUE(UIMgr::GetInstance()->GetMsgBox(nullptr, -1).empty());
}

TEST_F(ConfirmLayerTest, TheRewardBoxChecksTheGuideOnTheFrameAfterItWent) {
    if (!m_context) return;
    runStable();
    // Guide 14 is due in the lottery (scene 13): the check opens its box.
    kelvo::SCENE_PARAM lottery;
    lottery.type = 13;
    UIMgr::GetInstance()->SetCurrentSceneParam(lottery);
    game()->setCurPassId(10);
    // Fourteen fields with just the last one set, so 14 is the one guide the check can find.
    game()->setGuideStep("0:0:0:0:0:0:0:0:0:0:0:0:0:1");
    ConfirmLayer* box = kelvo::PopRewardMsgBox("Fight_FirstPassReward", false, 26, "1:5;4:101:2;", "won", nullptr);
    ASSERT_NE(nullptr, box);
    EXPECT_EQ("Fight_FirstPassReward, 26, won, , 0, null, false", boxtest::describe(box));
    box->OnClickOK(nullptr);
    engine::AutoreleasePool::current().drain();
    // The box is destroyed by the drain above, yet no guide box exists so far: the check has been
    // left to a later frame, when the old box is completely gone.
    EXPECT_TRUE(UIMgr::GetInstance()->GetMsgBox(nullptr, -1).empty()) << "not inside the destructor";
    step(0);
    step(0);
    EXPECT_EQ(Lines{"Guide_Lottery, 21, , , 0, null, false"}, boxtest::boxes());
    // UIMgr outlives the test, so the lottery scene is taken out again to keep later tests from
    // finding a guide due.
    UIMgr::GetInstance()->SetCurrentSceneParam(kelvo::SCENE_PARAM());
}

TEST_F(ConfirmLayerTest, RewardIconsInARowFromTheMiddle) {
    if (!m_context) return;
    runStable();
    struct Row {
        const char* rewards;
        std::vector<float> xs;
    };
    // Up to three icons are centred: one at 0, two at -82 and 83, three 126 apart. Further ones
    // continue to the right from the same start, so five end at 378 and are not centred again.
    // Entries without a colon still get an icon, while empty ones get none.
    const Row rows[] = {
        {"1:5", {0}},
        {"1:5;2:7", {-82, 83}},
        {"a;b;c", {-126, 0, 126}},
        {"a;b;c;d;e", {-126, 0, 126, 252, 378}},
        {";;", {}},
        {"", {}},
    };
    for (const Row& row : rows) {
        ConfirmLayer* box = kelvo::PopRewardMsgBox("Reward", true, 21, row.rewards, "got", nullptr);
        if (row.xs.empty()) {
            // With no icon to show no box is made at all, so callers have to expect null.
            EXPECT_EQ(nullptr, box) << row.rewards;
            EXPECT_TRUE(boxtest::boxes().empty()) << row.rewards;
            continue;
        }
        ASSERT_NE(nullptr, box) << row.rewards;
        std::vector<float> xs;
        // The icons are told from the other children by their state before the animation, so this
        // must run before any frame is stepped.
        for (engine::Node* child : children(box))
            if (!child->isVisible() && child->getScale() == 1.5f) xs.push_back(child->getPositionX());
        EXPECT_EQ(row.xs, xs) << row.rewards << ": hidden at 1.5 until they pop in";
        box->close(true);
    }
    // The second argument is false here and true in the rows above: it turns the pop-in on.
    kelvo::ConfirmLayer* box = kelvo::PopRewardMsgBox("Reward", false, 21, "a;b", "", nullptr);
    ASSERT_NE(nullptr, box);
    step(2);
    int shown = 0;
    for (engine::Node* child : children(box))
        if (child->isVisible() && child->getScale() == 1.0f &&
            (child->getPositionX() == -82 || child->getPositionX() == 83))
            ++shown;
    EXPECT_EQ(2, shown) << "without the animation they stand as made";
}
