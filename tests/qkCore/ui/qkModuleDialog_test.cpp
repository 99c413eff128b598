/*
 * Drives modal dialogs over a logged scene and compares the exact order of their enter, exit, open
 * and close events. Dialog and LoggedScene write to one shared journal, so the interleaving of
 * their hooks is checked as a single list, while stackNames() reads the stack that belongs to the
 * dialog class rather than to one dialog. SetUp enters the scene and then empties the journal, so
 * a test starts with its own first event. Because the stack outlives a sequence of steps, the case
 * table closes both dialogs before its next case.
 */
#include "ui/qkModuleDialog.h"

#include <functional>
#include <string>
#include <vector>

#include "support/EngineTest.h"

using namespace engine;
using namespace enginetest;
using qk::qkModuleDialog;

namespace {

class Dialog : public qkModuleDialog {
public:
    // Journal and name are set ahead of init() so that a hook called from there could already
    // write. The dialog comes back autoreleased: a caller that wants it beyond the next pool drain
    // must retain it or open it.
    static Dialog* make(Journal* journal, const std::string& name) {
        Dialog* d = new Dialog();
        d->journal = journal;
        d->name = name;
        d->init();
        d->autorelease();
        return d;
    }
    void runOpenAction() override { note("open"); }
    // Calling realClose() right here stands for an animation that ends at once. With
    // closeInAnimation false the request is just noted and the dialog stays open, as during an
    // animation that has not finished.
    void runCloseAction() override {
        note("closeAction");
        if (closeInAnimation) realClose();
    }
    void onEnter() override {
        note("onEnter");
        qkModuleDialog::onEnter();
    }
    // The suspend flag is read before the base class runs its exit. It tells a modal dialog that
    // is covered or closed on the stack from one that leaves as an ordinary child.
    void onExit() override {
        note(isSuspending() ? "onExit(suspend)" : "onExit");
        qkModuleDialog::onExit();
    }
    void note(const std::string& what) { journal->push_back(name + "." + what); }
    Journal* journal = nullptr;
    std::string name;
    bool closeInAnimation = true;
};

// Lists the stack from the bottom up: opening A and then B gives {"A", "B"}. The static_cast holds
// only while each stacked object is a Dialog.
std::vector<std::string> stackNames() {
    std::vector<std::string> out;
    for (qk::qkListNode* n = qkModuleDialog::getDialogStack()->getFirstNode(); n; n = n->m_pNext)
        out.push_back(static_cast<Dialog*>(n->m_pObject)->name);
    return out;
}

class DialogStackTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = LoggedScene::make(&j, "S");
        director()->runWithScene(scene);
        // Lets the director enter the scene before a dialog opens; the clear() below drops what
        // that logs.
        frame(0);
        a = Dialog::make(&j, "A");
        b = Dialog::make(&j, "B");
        // The fixture's own references let a closed dialog be asked for its state and opened
        // again.
        a->retain();
        b->retain();
        j.clear();
    }
    void TearDown() override {
        // The engine goes down first, while both dialogs are still retained, so what it lets go of
        // is a live object.
        EngineFixture::TearDown();
        a->release();
        b->release();
    }

public:  // the case table's steps reach the dialogs
    LoggedScene* scene = nullptr;
    Dialog* a = nullptr;
    Dialog* b = nullptr;
};

TEST_F(DialogStackTest, OpenCloseSequences) {
    struct Case {
        const char* name;
        std::function<void(DialogStackTest&)> steps;
        Journal journal;
        std::vector<std::string> stack;
        bool aOpen, bOpen;
    };
    const std::vector<Case> cases = {
        {"one dialog over the scene",
         [](DialogStackTest& t) {
             // The first argument asks for a modal dialog, the second for attaching to the top.
             // close(true) skips runCloseAction(), so no "A.closeAction" is expected.
             t.a->open(true, false);
             t.a->close(true);
         },
         {"S.onExit", "A.onEnter", "A.open", "A.onExit(suspend)", "A.cleanup" /* not logged */, "S.onEnter"},
         {},
         false,
         false},
        {"two dialogs, closed newest first",
         [](DialogStackTest& t) {
             t.a->open(true, false);
             // Suspends A but keeps it stacked, which is why closing B brings a second "A.onEnter"
             // and the scene wakes only after A has closed too.
             t.b->open(true, false);
             t.b->close(true);
             t.a->close(true);
         },
         {"S.onExit", "A.onEnter", "A.open", "A.onExit(suspend)", "B.onEnter", "B.open", "B.onExit(suspend)",
          "A.onEnter", "A.onExit(suspend)", "S.onEnter"},
         {},
         false,
         false},
        {"closing the covered one wakes nothing",
         [](DialogStackTest& t) {
             t.a->open(true, false);
             t.b->open(true, false);
             // A was already suspended when B opened, so its close adds no event, and the scene
             // sleeps on under B.
             t.a->close(true);
         },
         {"S.onExit", "A.onEnter", "A.open", "A.onExit(suspend)", "B.onEnter", "B.open"},
         {"B"},
         false,
         true},
        {"attaching to the top suspends nothing",
         [](DialogStackTest& t) {
             t.a->open(true, false);
             t.b->open(true, true);
             // B ran beside A, so it leaves with a plain exit and A gets no second enter.
             t.b->close(true);
         },
         {"S.onExit", "A.onEnter", "A.open", "B.onEnter", "B.onExit"},
         {"A"},
         true,
         false},
        {"closing animation without realClose leaves it open",
         [](DialogStackTest& t) {
             t.a->closeInAnimation = false;
             t.a->open(true, false);
             t.a->close(false);
             t.a->open(true, false);  // still open: nothing
         },
         {"S.onExit", "A.onEnter", "A.open", "A.closeAction"},
         {"A"},
         true,
         false},
        {"closing animation that ends in realClose",
         [](DialogStackTest& t) {
             t.a->open(true, false);
             t.a->close(false);
         },
         {"S.onExit", "A.onEnter", "A.open", "A.closeAction", "A.onExit(suspend)", "S.onEnter"},
         {},
         false,
         false},
        {"not modal: added only",
         [](DialogStackTest& t) {
             t.a->open(false, false);
             t.a->close(true);
         },
         {"A.onEnter", "A.open", "A.onExit"},
         {},
         false,
         false},
        {"close of a closed dialog does nothing",
         [](DialogStackTest& t) {
             t.a->close(true);
             t.a->close(false);
         },
         {},
         {},
         false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Drops what closing up after the previous case has logged.
        j.clear();
        c.steps(*this);
        // "A.cleanup" marks a step that Dialog does not note, so it is filtered out before the
        // comparison.
        Journal expected;
        for (const std::string& e : c.journal)
            if (e != "A.cleanup") expected.push_back(e);
        EXPECT_EQ(expected, j);
        EXPECT_EQ(c.stack, stackNames());
        EXPECT_EQ(c.aOpen, a->isOpened());
        EXPECT_EQ(c.bOpen, b->isOpened());
        // Leave the stage as found.
        a->closeInAnimation = true;
        // Closing a closed dialog does nothing, so this pair fits whatever state a case ends in.
        b->close(true);
        a->close(true);
        // Fatal on purpose: the later cases would start from a wrong stage.
        ASSERT_TRUE(scene->isRunning());
        ASSERT_TRUE(stackNames().empty());
    }
}

TEST_F(DialogStackTest, ACoveredSceneStopsItsTimersAndTouches) {
    LoggedLayer* button = LoggedLayer::make(&j, "L");
    button->schedule(ENGINE_SCHEDULE_SELECTOR(LoggedLayer::tick));
    button->setTouchMode(TouchMode::OneByOne);
    button->setTouchEnabled(true);
    scene->addChild(button);
    TouchDispatcher* touches = director()->getTouchDispatcher();
    EXPECT_TRUE(touches->isRegistered(button));
    a->open(true, false);
    EXPECT_FALSE(touches->isRegistered(button));
    // Taken while covered, so equality after 0.1 s shows that frames pass without a tick reaching
    // the layer.
    const size_t ticks = button->ticks.size();
    run(0.1f);
    EXPECT_EQ(ticks, button->ticks.size());
    EXPECT_TRUE(a->isRunning());
    a->close(true);
    EXPECT_TRUE(touches->isRegistered(button));
    run(0.1f);
    EXPECT_GT(button->ticks.size(), ticks);
}

TEST_F(DialogStackTest, WithoutARunningSceneOpenOnlyMarksTheDialogOpen) {
    // Leaves no scene to attach to: open() sets the flag but gives the dialog neither parent nor
    // stack entry, and close() must still clear that flag.
    director()->purge();
    a->open(true, false);
    EXPECT_TRUE(a->isOpened());
    EXPECT_EQ(nullptr, a->getParent());
    EXPECT_TRUE(stackNames().empty());
    j.clear();
    a->open(true, false);
    EXPECT_TRUE(j.empty());
    a->close(true);
    EXPECT_FALSE(a->isOpened());
}

TEST_F(DialogStackTest, ReplacingTheSceneEmptiesTheStackAndTheDialogsOpenAgain) {
    a->open(true, false);
    b->open(true, false);
    Scene* next = Scene::create();
    director()->replaceScene(next);
    // replaceScene() takes effect in this frame, and the old scene's dialogs are closed and
    // detached with it.
    frame(0);
    EXPECT_TRUE(stackNames().empty());
    EXPECT_FALSE(a->isOpened());
    EXPECT_FALSE(b->isOpened());
    EXPECT_EQ(nullptr, a->getParent());
    j.clear();
    b->open(true, false);  // over the new scene
    EXPECT_EQ((Journal{"B.onEnter", "B.open"}), j);
    EXPECT_EQ(next, b->getParent());
    EXPECT_FALSE(next->isRunning());
    b->close(true);
    EXPECT_TRUE(next->isRunning());
}

TEST_F(DialogStackTest, ADialogItsFrozenParentDropsLeavesTheStackAndTheBelowWakesNextFrame) {
    a->open(true, false);
    b->open(true, false);
    // b is a child of the scene although a lies below it on the stack. The stack is corrected at
    // once, but a runs again only after the frame below.
    scene->removeChild(b);  // the scene is frozen: no exit hook from the engine
    EXPECT_FALSE(b->isOpened());
    EXPECT_FALSE(b->isRunning());
    EXPECT_EQ(std::vector<std::string>{"A"}, stackNames());
    frame(0);
    EXPECT_TRUE(a->isRunning());
    b->open(true, false);  // can be opened again
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), stackNames());
    b->close(true);
    a->close(true);
    EXPECT_TRUE(scene->isRunning());
}

// The exit handler drops the stack's reference, which may be the last.
TEST_F(DialogStackTest, AnExitThatTakesTheLastReferenceReturnsSafely) {
    // Not retained here, unlike a and b, so nothing may be read from c after the swap; the check
    // looks at the stack instead.
    Dialog* c = Dialog::make(&j, "C");
    c->open(true, false);  // held by the scene and the stack only
    Scene* next = Scene::create();
    director()->replaceScene(next);
    frame(0);
    EXPECT_TRUE(stackNames().empty());
}

// A dialog attached onto a stacked one runs while that one stays, draws and
// hears touches above it, closes by itself, and leaves with it otherwise.
TEST_F(DialogStackTest, AttachedOntoAStackedDialogRunsAndLeavesWithIt) {
    a->open(true, false);
    b->openOn(a);
    EXPECT_EQ(static_cast<Node*>(a), b->getParent());
    EXPECT_TRUE(b->isOpened());
    EXPECT_FALSE(b->isModal());
    EXPECT_TRUE(b->isRunning()) << "a child of the running top";
    EXPECT_EQ(std::vector<std::string>{"A"}, stackNames());
    b->close(true);
    EXPECT_FALSE(b->isOpened());
    EXPECT_TRUE(a->isRunning());
    EXPECT_EQ(0u, a->getChildrenCount());

    b->openOn(a);
    b->openOn(scene);  // open already: nothing
    EXPECT_EQ(static_cast<Node*>(a), b->getParent());
    a->close(true);
    EXPECT_FALSE(b->isRunning());
    // Closing the host stopped b but left it attached. Once removed it counts as closed, so the
    // next openOn() is not ignored.
    b->removeFromParent();
    EXPECT_FALSE(b->isOpened()) << "gone with its host";

    // A null host is the top, as the attach-to-top form.
    b->openOn(nullptr);
    // a is closed by now, which makes the scene the top.
    EXPECT_EQ(static_cast<Node*>(scene), b->getParent());
    b->close(true);
}

}  // namespace
