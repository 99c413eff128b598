// The game's menu and button on injected touches: swallowing on and off with
// a second handler below, a callback removing its own button, the click
// sound after the callback, and a touch ending while the menu is not
// tracking.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "device/qkSound.h"
#include "engine/base/Array.h"
#include "engine/input/Touch.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/services/AudioEngine.h"
#include "engine/services/FileUtils.h"
#include "shell/platform/GameSound.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/QMyMenu.h"
#include "support/EngineTest.h"

using engine::Point;
using kelvo::QMyMenu;
using kelvo::QMyMenuItemSprite;

namespace {

class Receiver : public engine::Object {
public:
    // The journal length taken here shows whether the click sound was already logged when the
    // callback ran. With removeSender set, the button detaches itself from the menu while the menu
    // is still dispatching its click.
    void onClick(engine::Object* sender) {
        ++clicks;
        soundsAtCallback = engine::AudioEngine::shared().journal().size();
        if (removeSender) static_cast<engine::Node*>(sender)->removeFromParent();
    }
    int clicks = 0;
    size_t soundsAtCallback = 0;
    bool removeSender = false;
};

// Accepts each touch that reaches it, so the began count alone tells whether the menu above let
// the touch through.
class Below : public engine::TouchDelegate {
public:
    bool ccTouchBegan(engine::Touch*, engine::Event*) override {
        ++began;
        return true;
    }
    int began = 0;
};

// Reaches the tracking state from outside.
class OpenMenu : public QMyMenu {
public:
    // Resets only the state. The item picked by the touch stays selected, so the next touch end
    // meets a menu that has a selection but is not tracking.
    void forget() { m_eState = engine::MenuState::Waiting; }
};

class MenuTest : public enginetest::RunningSceneFixture {
protected:
    // The files are written before the purge and the reload, since both act on what is on disk at
    // that moment. The journal is cleared last, so it is empty when a test starts.
    void SetUp() override {
        RunningSceneFixture::SetUp();
        shelltest::putFile(m_folders.resources(), "ini/sound.ini", "[Res]\nSOUND_CLICK_OK=sound/ok.wav\n");
        shelltest::putFile(m_folders.resources(), "sound/ok.wav", "RIFF");
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        engine::AudioEngine::shared().clearJournal();
    }
    void TearDown() override {
        CIniMgr::GetInstance()->Reload(kelvo::GameSound::kSoundIni);
        engine::AudioEngine::end();
        qk::qkSound::reset();
        RunningSceneFixture::TearDown();
    }
    // With the anchor and position at the origin, the button covers (0, 0) to (100, 100) of its
    // menu, and a tap at (50, 50) lands in its middle. The receiver is held as a plain pointer
    // here and must outlive the button's last click.
    QMyMenuItemSprite* button(Receiver* receiver) {
        engine::Node* normal = engine::Node::create();
        normal->setContentSize(engine::Size(100, 100));
        QMyMenuItemSprite* item = QMyMenuItemSprite::create(normal, nullptr, nullptr);
        item->setTarget(receiver, ENGINE_MENU_SELECTOR(Receiver::onClick));
        item->SetClickSound("SOUND_CLICK_OK");
        item->setAnchorPoint(Point(0, 0));
        item->setPosition(Point(0, 0));
        return item;
    }
    // Began and Ended share touch id 1 and the same point, with no frame run between them. For
    // example tap(50, 50) injects both at view y 960 - 50 = 910.
    void tap(float x, float y) {
        // View space has y down in a 640 x 960 frame.
        director()->getOpenGLView()->injectTouch(1, x, 960 - y, engine::TouchPhase::Began);
        director()->getOpenGLView()->injectTouch(1, x, 960 - y, engine::TouchPhase::Ended);
    }
    // Counts journal lines that start with the effect's name, whatever follows on the line.
    // Nothing is cleared here, so the result covers the whole test since SetUp.
    int clickSounds() const {
        int n = 0;
        for (const std::string& line : engine::AudioEngine::shared().journal())
            if (line.find("playEffect sound/ok.wav") == 0) ++n;
        return n;
    }
    testsupport::ScopedFileFolders m_folders;
};

}  // namespace

TEST_F(MenuTest, SwallowingDecidesWhetherHandlersBelowSeeTheTouch) {
    // Receiver and Below live on the stack of one pass, so the menu and the delegate are both
    // taken out before the pass ends. Otherwise the next pass would send touches to objects that
    // no longer exist.
    for (bool swallow : {true, false}) {
        Receiver receiver;
        Below below;
        director()->getTouchDispatcher()->addTargetedDelegate(&below, 0, false);
        QMyMenu* menu = QMyMenu::createWithItem(button(&receiver));
        ASSERT_NE(nullptr, menu);
        EXPECT_TRUE(menu->getSwallowTouches()) << "on at creation";
        menu->setSwallowTouches(swallow);
        menu->setPosition(Point(0, 0));
        scene->addChild(menu);
        frame(0);
        tap(50, 50);
        EXPECT_EQ(1, receiver.clicks) << swallow;
        // A swallowing menu keeps the touch and Below counts 0. Without swallowing the same tap
        // reaches both, so the click count stays 1 either way and only this number changes.
        EXPECT_EQ(swallow ? 0 : 1, below.began) << swallow;
        menu->removeFromParent();
        director()->getTouchDispatcher()->removeDelegate(&below);
    }
}

TEST_F(MenuTest, ACallbackMayRemoveItsButtonAndTheSoundFollowsIt) {
    Receiver receiver;
    receiver.removeSender = true;
    QMyMenu* menu = QMyMenu::createWithItem(button(&receiver));
    menu->setPosition(Point(0, 0));
    scene->addChild(menu);
    frame(0);
    tap(50, 50);
    EXPECT_EQ(1, receiver.clicks);
    EXPECT_EQ(0u, menu->getChildrenCount()) << "the button removed itself";
    // SetUp emptied the journal, so a count of 0 inside the callback means the sound had not been
    // played yet. The check below then finds it after the tap has finished.
    EXPECT_EQ(0u, receiver.soundsAtCallback) << "no sound before the callback";
    EXPECT_EQ(1, clickSounds()) << "the sound after it";
    frame(1.0f / 60);  // the pool lets the button go
    // The menu is still in the scene but has no items, so this tap finds nothing to select and the
    // count stays at 1.
    tap(50, 50);
    EXPECT_EQ(1, receiver.clicks);
}

TEST_F(MenuTest, AnEmptyClickSoundPlaysNothing) {
    Receiver receiver;
    QMyMenuItemSprite* item = button(&receiver);
    // Null clears the name that button() set, and the getter then returns an empty string rather
    // than null.
    item->SetClickSound(nullptr);
    EXPECT_EQ("", item->GetClickSound());
    QMyMenu* menu = QMyMenu::createWithItem(item);
    menu->setPosition(Point(0, 0));
    scene->addChild(menu);
    frame(0);
    tap(50, 50);
    EXPECT_EQ(1, receiver.clicks);
    EXPECT_EQ(0, clickSounds());
}

TEST_F(MenuTest, TouchEndingWhileNotTrackingStillFiresAndResets) {
    Receiver receiver;
    // The menu is built by hand because createWithItem returns a plain QMyMenu, which has no
    // forget(). The autorelease comes after a successful init, and the scene then keeps the menu
    // alive.
    auto* menu = new OpenMenu();
    engine::Array* items = engine::Array::create();
    items->addObject(button(&receiver));
    ASSERT_TRUE(menu->initWithArray(items));
    menu->autorelease();
    menu->setPosition(Point(0, 0));
    scene->addChild(menu);
    frame(0);
    // The recorder starts just before the touches, so the single entry expected below comes from
    // them and not from building the menu.
    testsupport::AssertRecorder asserts;
    director()->getOpenGLView()->injectTouch(1, 50, 910, engine::TouchPhase::Began);
    menu->forget();
    director()->getOpenGLView()->injectTouch(1, 50, 910, engine::TouchPhase::Ended);
    // This has to be an ASSERT, because the next line indexes the first entry and must not run on
    // an empty list.
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_NE(std::string::npos, asserts.entries()[0].message.find("invalid state"));
    EXPECT_EQ(1, receiver.clicks) << "the selected item still fires";
    EXPECT_EQ(engine::MenuState::Waiting, menu->getState());
}
