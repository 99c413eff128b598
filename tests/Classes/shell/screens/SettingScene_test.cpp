// The settings screen and the signature dialog on the offscreen GL context:
// the toggles replace their items and write the settings document, the
// sliders store whole percents, the body scrolls to its top only when taller
// than its view, entering again keeps one set of sliders, and a forbidden
// word is masked before the signature is sent.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/screens/ScreenTestSupport.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "device/qkSound.h"
#include "engine/input/Control.h"
#include "engine/input/Keypad.h"
#include "engine/input/MenuItem.h"
#include "engine/input/ScrollView.h"
#include "engine/services/FileUtils.h"
#include "engine/text/LabelTTF.h"
#include "fight/model/FightMgr.h"
#include "io/qkDocument.h"
#include "shell/Subject.h"
#include "shell/screens/SettingScene.h"
#include "shell/text/KeywordMgr.h"
#include "shell/ui/CreateNode.h"
#include "ui/qkModuleDialog.h"

using kelvo::CUserSetting;
using kelvo::setSignature;
using kelvo::SettingLayer;
using screentest::Lines;

namespace {

// Red sits in the top byte and alpha in the lowest. These must match the solid colours that
// pictures() gives pic/open.png (0, 255, 0) and pic/close.png (255, 0, 0), because a probed pixel
// is compared with them.
constexpr uint32_t kOpenColour = 0x00FF00FF;
constexpr uint32_t kCloseColour = 0xFF0000FF;

// The fight manager's notifications.
struct FightEvents : Observer {
    // Only the id is kept. The toggle test compares the whole list, so an extra or repeated
    // notification fails as surely as a missing one.
    void OnNotify(int id, long) override { ids.push_back(id); }
    std::vector<int> ids;
};

// Both items of a pair get the same point, so a pixel probed there tells which of the two is
// showing. Each pair lies 100 below the one before: toggles(500) places them at y 500, 400 and
// 300.
std::string toggles(float y) {
    std::string out;
    for (const char* base : {"SettingSkillConfirm", "SettingSkillEffect", "SettingSceneEffect"}) {
        const std::string at = "x=320\ny=" + std::to_string(static_cast<int>(y)) + "\n";
        out += "[" + std::string(base) + "Open]\nNodeType=4\nValue=pic/open.png\n" + at;
        out += "[" + std::string(base) + "Close]\nNodeType=4\nValue=pic/close.png\n" + at;
        y -= 100;
    }
    return out;
}

class SettingTest : public screentest::ScreenTest {
protected:
    // The scroll view's height comes from m_viewHeight at the moment of the call. A test that
    // changes the field has to write the layout file again and reload it, since SetUp has already
    // stored the old text.
    std::string layout() const override {
        return "[NoOperTitleBar]\nNodeType=1\nValue=pic/bar.png\nx=320\ny=900\n"
               "[SettingTitleText]\nNodeType=2\nValue=Settings\nx=320\ny=900\n"
               "[BackBtn]\nNodeType=4\nValue=pic/back.png\nx=40\ny=900\n"
               "[Setting_ScrollView]\nNodeType=9\nviewW=640\nviewH=" +
               std::to_string(m_viewHeight) +
               "\nBounceable=1\n"
               "[SettingMusicSlider]\nNodeType=17\nbg=pic/track.png\nthumb=pic/thumb.png\nprogress=pic/track.png\n"
               "max=100\nx=320\ny=700\n"
               "[SettingSoundSlider]\nNodeType=17\nbg=pic/track.png\nthumb=pic/thumb.png\nprogress=pic/track.png\n"
               "max=100\nx=320\ny=600\n" +
               toggles(500) +
               "[ConfirmBg]\nNodeType=1\nValue=pic/box.png\nx=320\ny=480\n"
               "[InputPassWordPosTitle]\nNodeType=1\nx=100\ny=120\n"
               "[SignatureEdit]\nNodeType=7\nw=400\nh=40\nx=320\ny=480\nPlaceHolder=Say something\n"
               "[ConfirmBtnOk]\nNodeType=4\nValue=pic/open.png\nx=200\ny=300\n"
               "[ConfirmBtnCancel]\nNodeType=4\nValue=pic/close.png\nx=440\ny=300\n";
    }
    std::string texts() const override { return "STR_INPUT_SIGNATURE=Your signature\n"; }
    std::vector<Picture> pictures() const override {
        return {{"pic/bar.png", 0, 0, 200},       {"pic/back.png", 200, 200, 0}, {"pic/track.png", 90, 90, 90},
                {"pic/thumb.png", 250, 250, 250}, {"pic/open.png", 0, 255, 0},   {"pic/close.png", 255, 0, 0},
                {"pic/box.png", 40, 40, 40},      page("bagbg.png", 0, 0, 60)};
    }
    // A base SetUp that found no context returns early without failing, hence the second check
    // here. Scene 17 is started first so that the settings scene has something to go back to, and
    // the journal is emptied last to drop whatever the start wrote.
    void SetUp() override {
        ScreenTest::SetUp();
        if (!m_context) return;
        navtest::start({17});
        step(0);
        stubs::resetJournal();
    }
    // The slider test changes the volumes through static qkSound calls, so the sound state is
    // reset here rather than left for the next test. It happens before the base class takes the
    // context down.
    void TearDown() override {
        if (m_context) qk::qkSound::reset();
        ScreenTest::TearDown();
    }
    // The expectation reports a missing page but does not stop the test, so callers still have to
    // check the result for null.
    SettingLayer* settings() {
        SettingLayer* page = find<SettingLayer>(enter(2));
        EXPECT_NE(nullptr, page);
        return page;
    }
    // Int children of the saved global document, "key=value" (-1: none).
    static Lines savedGlobal(std::initializer_list<int> keys = {8, 9, 10}) {
        // The file is read into a document of its own instead of asking CUserSetting, so the
        // result shows what reached the disk and not merely what is held in memory.
        qk::qkDocument document(CUserSetting::kHeader);
        if (!document.loadWritablePathFile(CUserSetting::kGlobalFile)) return {"none"};
        Lines out;
        // Results follow the order of the keys given. With the default keys 8, 9 and 10, the line
        // for a key is found at index key - 8.
        for (int key : keys)
            out.push_back(std::to_string(key) + "=" + std::to_string(document.getRoot()->getInt(key, 0, -1)));
        return out;
    }
    // The default is below the 960 of the content as built, so the body is taller than its view
    // unless a test raises this.
    int m_viewHeight = 500;
};

}  // namespace

// Each switch is pressed twice, from on to off and back to on. Every press is checked in the
// setting, the scene's nodes, a drawn pixel, the saved document and the fight manager's
// notifications.
TEST_F(SettingTest, TogglesReplaceTheirItemsAndWriteTheDocument) {
    if (!m_context) return;
    struct Case {
        const char* base;
        int key;
        std::vector<int> fightEvents;
    };
    // Only the scene effect switch is expected to reach the fight manager, once per press with id
    // 12; the other two must notify nothing.
    const Case cases[] = {
        {"SettingSkillConfirm", 8, {}},
        {"SettingSkillEffect", 9, {}},
        {"SettingSceneEffect", 10, {12}},
    };
    engine::Node* scene = enter(2);
    ASSERT_NE(nullptr, find<SettingLayer>(scene));
    FightEvents events;
    kelvo::CFightMgr::GetInstance()->AddObserver(&events);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        const std::string open = std::string(c.base) + "Open", close = std::string(c.base) + "Close";
        for (int round = 0; round < 2; ++round) {
            // Round 0 must find the setting on and round 1 must find it off, which also proves
            // that the first press took effect.
            const bool wasOn = CUserSetting::GetInstance()->GetInt(c.key) != 0;
            EXPECT_EQ(round == 0, wasOn) << "effects start switched on";
            // The item on show names what a press will do: a setting that is on shows its Close
            // item, and one that is off shows its Open item.
            const std::vector<engine::Node*> before = named(scene, wasOn ? close : open);
            ASSERT_EQ(1u, before.size());
            EXPECT_TRUE(named(scene, wasOn ? open : close).empty());
            events.ids.clear();
            // The press takes this item out of the scene, so a reference is held to keep the
            // pointer valid for the getParent() check below.
            before[0]->retain();
            static_cast<engine::MenuItem*>(before[0])->activate();
            step(0);
            EXPECT_EQ(wasOn ? 0 : 1, CUserSetting::GetInstance()->GetInt(c.key));
            EXPECT_TRUE(named(scene, wasOn ? close : open).empty()) << "the pressed item went";
            const std::vector<engine::Node*> after = named(scene, wasOn ? open : close);
            ASSERT_EQ(1u, after.size());
            EXPECT_EQ(nullptr, before[0]->getParent());
            before[0]->release();
            const engine::Size size = after[0]->getContentSize();
            // The probe needs world coordinates, so the middle of the new item's own box is
            // converted. After switching off, the pixel there must be the green of the Open
            // picture.
            const engine::Point centre = after[0]->convertToWorldSpace(engine::Point(size.width / 2, size.height / 2));
            EXPECT_TRUE(gltest::near(wasOn ? kOpenColour : kCloseColour, probe(scene, centre.x, centre.y)));
            const Lines saved = savedGlobal();
            EXPECT_EQ(std::to_string(c.key) + "=" + (wasOn ? "0" : "1"), saved[c.key - 8]);
            EXPECT_EQ(c.fightEvents, events.ids);
        }
    }
    // The observer is a local object while the manager is reached through a singleton, so it has
    // to be removed before it goes out of scope.
    kelvo::CFightMgr::GetInstance()->DelObserver(&events);
}

TEST_F(SettingTest, SlidersStoreWholePercentsAndSave) {
    if (!m_context) return;
    // The volumes are set before the scene is entered because the sliders are expected to take
    // their first values from them: 0.5 shows as 50 and 0.25 as 25.
    qk::qkSound::setBackgroundMusicVolume(0.5f, true);
    qk::qkSound::setEffectsVolume(0.25f, true);
    engine::Node* scene = enter(2);
    const auto music = named(scene, "SettingMusicSlider");
    const auto sound = named(scene, "SettingSoundSlider");
    ASSERT_EQ(1u, music.size());
    ASSERT_EQ(1u, sound.size());
    auto* musicSlider = static_cast<engine::ControlSlider*>(music[0]);
    auto* soundSlider = static_cast<engine::ControlSlider*>(sound[0]);
    EXPECT_EQ(50, musicSlider->getValue()) << "shows the volume";
    EXPECT_EQ(25, soundSlider->getValue());
    // Fractions are cut off, not rounded: 37.8 is stored as 37 and 62.99 as 62. The volume follows
    // the stored percent, so music plays at 0.37 and not 0.378.
    musicSlider->setValue(37.8f);
    soundSlider->setValue(62.99f);
    EXPECT_EQ(37, CUserSetting::GetInstance()->GetInt(1));
    EXPECT_EQ(62, CUserSetting::GetInstance()->GetInt(2));
    EXPECT_FLOAT_EQ(0.37f, qk::qkSound::getBackgroundMusicVolume());
    EXPECT_FLOAT_EQ(0.62f, qk::qkSound::getEffectsVolume());
    EXPECT_EQ((Lines{"1=37", "2=62"}), savedGlobal({1, 2}));
}

TEST_F(SettingTest, EnteringAgainKeepsOneSetOfControls) {
    if (!m_context) return;
    engine::Node* scene = enter(2);
    SettingLayer* page = find<SettingLayer>(scene);
    ASSERT_NE(nullptr, page);
    // A modal box over the page and closed again: the page leaves and enters.
    auto* box = kelvo::CreateNode<kelvo::QMyLayer>();
    box->open(true, false);
    step(0);
    box->close(true);
    step(0);
    // The view is updated once more after the page has left and entered again, so controls added a
    // second time by either step would show up in the counts.
    page->GetScrollLayer()->UpdateView();
    // The Close item stands for the toggles here because the settings start switched on.
    for (const char* name : {"SettingMusicSlider", "SettingSoundSlider", "SettingSkillConfirmClose"})
        EXPECT_EQ(1u, named(scene, name).size()) << name;
}

// The expected offset is 960 - 200 - content height, giving -200 for 960 and -740 for 1500. It
// does not depend on the view's own height, which only decides whether the body is scrolled at
// all.
TEST_F(SettingTest, ScrollsToTheTopOnlyWhenTheContentIsTaller) {
    if (!m_context) return;
    struct Case {
        const char* name;
        int viewHeight;
        float contentHeight;  // 0: as built (the 960 of the device)
        engine::Point offset;
    };
    const Case cases[] = {
        {"as built, taller than its view", 500, 0, engine::Point(0, 960 - 200 - 960)},
        {"a long body", 500, 1500, engine::Point(0, 960 - 200 - 1500)},
        {"shorter than its view: left alone", 1000, 0, engine::Point(0, -17)},
        {"as tall as its view: left alone", 960, 0, engine::Point(0, -17)},
    };
    // The view's height is read from the layout when the body is created, so each case rewrites
    // the file, reloads it and builds a new body.
    for (const Case& c : cases) {
        m_viewHeight = c.viewHeight;
        shelltest::putFile(m_folders.resources(), screentest::kLayoutFile, layout());
        reload();
        auto* body = kelvo::SettingScrollLayer::create();
        ASSERT_NE(nullptr, body) << c.name;
        engine::ScrollView* view = body->getScrollView();
        ASSERT_NE(nullptr, view) << c.name;
        if (c.contentHeight > 0) view->setContentSize(engine::Size(640, c.contentHeight));
        // -17 is an offset that none of the scrolling cases would produce. Finding it afterwards
        // proves that the call left the view alone, including when content and view are both 960
        // high.
        view->setContentOffset(engine::Point(0, -17), false);
        body->ScorllToTop();
        EXPECT_EQ(c.offset.x, view->getContentOffset().x) << c.name;
        EXPECT_EQ(c.offset.y, view->getContentOffset().y) << c.name;
    }
}

TEST_F(SettingTest, BackPops) {
    if (!m_context) return;
    SettingLayer* page = settings();
    ASSERT_NE(nullptr, page);
    EXPECT_EQ(6, static_cast<kelvo::QMyScene*>(director()->getRunningScene())->GetTopLayerMask());
    EXPECT_EQ("at 2, 0, 0 back 17", navtest::where());
    // The key goes through the director's dispatcher, not straight to the page, so the page must
    // be registered there for the pop to happen. Afterwards scene 17 is current with nothing left
    // behind it.
    director()->getKeypadDispatcher()->dispatchKeypad(engine::KeypadKey::Back);
    step(0);
    EXPECT_EQ("at 17, 0, 0 back -", navtest::where());
}

// Adds a one-word list of forbidden words to the settings fixture, for the tests of the signature
// dialog.
class SignatureTest : public SettingTest {
protected:
    void SetUp() override {
        SettingTest::SetUp();
        if (!m_context) return;
        shelltest::putFile(m_folders.resources(), CKeywordMgr::kFileName, "badword\n");
        // Cached file lookups are dropped before the reload so that the list just written is the
        // one found.
        engine::FileUtils::shared().purgeCachedEntries();
        CKeywordMgr::GetInstance()->Reload();
        CKeywordMgr::GetInstance()->SetEnabled(true);
    }
    // The keyword manager is a singleton that outlives the test, so its filter is switched off
    // again to keep it from touching the texts of later tests.
    void TearDown() override {
        if (m_context) CKeywordMgr::GetInstance()->SetEnabled(false);
        SettingTest::TearDown();
    }
    // Needs a running scene, which SetUp provides, as the dialog attaches itself there. No
    // reference is taken for the caller, so a test that looks at the dialog after closing it must
    // retain it first.
    setSignature* openDialog() {
        setSignature* dialog = setSignature::create();
        EXPECT_NE(nullptr, dialog);
        if (dialog) dialog->open(true, false);
        EXPECT_NE(nullptr, dialog ? dialog->getParent() : nullptr) << "on the running scene";
        step(0);
        return dialog;
    }
};

TEST_F(SignatureTest, AForbiddenWordIsMaskedBeforeItIsSent) {
    if (!m_context) return;
    // The signature has to be set before the dialog is created, since the dialog shows it as the
    // placeholder.
    game()->setUserSignature("old words");
    nettest::ServerConn link = openLink();
    setSignature* dialog = openDialog();
    ASSERT_NE(nullptr, dialog);
    dialog->retain();
    engine::EditBox* box = dialog->GetEditBox();
    ASSERT_NE(nullptr, box);
    EXPECT_EQ(30, box->getMaxLength());
    EXPECT_STREQ("old words", box->getPlaceHolder()) << "the current signature";
    // Input is delivered to the edit box's implementation as a closing keyboard would do. The
    // seven letters of "badword" become seven asterisks, and the rest of the text stays as typed.
    box->getImpl()->deliverInput("a badword here");
    EXPECT_STREQ("a ******* here", box->getText()) << "masked as the keyboard closed";
    dialog->CommitSignature(nullptr);
    // Route and body are compared letter for letter, so the masked text must be what goes out, not
    // the text first entered.
    EXPECT_EQ(R"(gamelogic.set.signatrue {"text":"a ******* here"})", written(link));
    EXPECT_FALSE(dialog->isOpened());
    dialog->release();
}

TEST_F(SignatureTest, TitlePlaceholderAndCancel) {
    if (!m_context) return;
    // A logged-in link is opened although nothing should be sent, so the empty queue at the end
    // comes from cancelling and not from the lack of a connection.
    nettest::ServerConn link = openLink();
    setSignature* dialog = openDialog();
    ASSERT_NE(nullptr, dialog);
    dialog->retain();
    EXPECT_STREQ("Say something", dialog->GetEditBox()->getPlaceHolder()) << "no signature yet: the configured one";
    auto* title = find<engine::LabelTTF>(dialog);
    ASSERT_NE(nullptr, title);
    EXPECT_STREQ("Your signature", title->getString());
    EXPECT_EQ(engine::Color3B(254, 228, 131), title->getColor());
    EXPECT_EQ(24, title->getFontSize());
    EXPECT_EQ(engine::Point(100, 120), title->getPosition()) << "at its section";
    EXPECT_EQ(1u, named(dialog, "InputPassWordPosTitle").size()) << "the section's node stays on the dialog";
    dialog->CancelBtn(nullptr);
    EXPECT_FALSE(dialog->isOpened());
    EXPECT_EQ(0, qk::qkNetManager::shareNetManager()->queuedCount(false)) << "nothing sent";
    dialog->release();
}
