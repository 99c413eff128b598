// Role creation and the opening movie on the offscreen GL context: the
// figure choice on the stepped clock with injected touches (node states after
// each step), the role request, the movie's start and end.
#include "net/buildRoleLayer.h"

#include <gtest/gtest.h>

#include "Classes/net/LoginScreensTestSupport.h"
#include "Classes/shell/LoginTestSupport.h"
#include "analytics/MobClickCpp.h"
#include "engine/services/AudioEngine.h"
#include "engine/base/Protocols.h"
#include "engine/input/EditBox.h"
#include "engine/services/UserDefault.h"
#include "shell/platform/CredentialStore.h"
#include "shell/platform/UserSetting.h"

using kelvo::buildRoleLayer;
using loginscreens::Lines;

namespace {

// The RGB of pic/panel.png below with full alpha. No other picture in the set has this colour, so
// finding it at a pixel shows that the panel is drawn there.
constexpr uint32_t kPanel = 0x6644AAFF;

// Supplies the layout, strings and pictures the role screens load, by overriding the base
// fixture's hooks. The helpers open the screen, run the clock and flatten the layer's state into
// one line that the tests compare as text.
class RoleScreens : public loginscreens::LoginScreenTest {
protected:
    // The tests depend on these numbers: taps go to the icon positions (190,600) and (470,600).
    // The figures' own 16,16 is the middle of a 32 by 32 icon. The panel probe at x=500 is 180
    // from the panel's x, under half its 400 width, but beyond half the edit box's 200.
    std::string layout() const override {
        return "[buildRoleLayer_NameBg]\nNodeType=1\nValue=pic/panel.png\nx=320\ny=200\nAnchorType=5\n"
               "[buildRoleLayer_Title]\nNodeType=1\nValue=pic/title.png\nx=100\ny=40\nAnchorType=5\n"
               "[buildRoleLayer_MaleIcon]\nNodeType=1\nValue=pic/icon.png\nx=190\ny=600\nAnchorType=5\n"
               "[buildRoleLayer_FemaleIcon]\nNodeType=1\nValue=pic/icon.png\nx=470\ny=600\nAnchorType=5\n"
               "[buildRoleLayer_RoleBoy]\nNodeType=1\nValue=pic/boy.png\nx=16\ny=16\nAnchorType=5\n"
               "[buildRoleLayer_RoleGirl]\nNodeType=1\nValue=pic/girl.png\nx=16\ny=16\nAnchorType=5\n"
               "[buildRoleLayer_BoyWord]\nNodeType=1\nValue=pic/word.png\nx=190\ny=350\nAnchorType=5\n"
               "[buildRoleLayer_GirlWord]\nNodeType=1\nValue=pic/word.png\nx=470\ny=350\nAnchorType=5\n"
               "[buildRoleLayer_WhiteBoy]\nNodeType=1\nValue=pic/white.png\n"
               "[buildRoleLayer_RoleGirlWhite]\nNodeType=1\nValue=pic/white.png\n"
               "[buildRoleLayer_RoleNameEdit]\nNodeType=7\nx=320\ny=200\nw=200\nh=40\n"
               "[LoginIngameBtnPos]\nNodeType=4\nValue=pic/title.png\nx=320\ny=80\nAnchorType=5\n";
    }
    std::string texts() const override {
        return "STR_ROLE_NAME_IS_SO_SHORT=Too short\nSTR_ROLE_NAME_IS_SO_LONG=Too long\n";
    }
    std::vector<Picture> pictures() const override {
        return {page("starBg.png", 0, 0, 0x50),
                {"pic/panel.png", 0x66, 0x44, 0xAA, 400, 120},
                {"pic/title.png", 0x22, 0x22, 0x88, 80, 40},
                {"pic/icon.png", 0x11, 0x11, 0x11, 32, 32},
                {"pic/boy.png", 0x22, 0x66, 0xCC, 160, 300},
                {"pic/girl.png", 0xCC, 0x66, 0x22, 160, 300},
                {"pic/word.png", 0xEE, 0xEE, 0xEE, 120, 40},
                {"pic/white.png", 0xFF, 0xFF, 0xFF, 160, 300}};
    }
    // Answers null when the scene or its layer is missing, so callers assert before use. Effects
    // of entering are read and dropped here, leaving later reads with the test's own actions.
    buildRoleLayer* openRole() {
        engine::Node* scene = enter(kelvo::buildRoleScene::kSceneId);
        (void)effects();
        return scene ? find<buildRoleLayer>(scene) : nullptr;
    }
    // Lets the animations run their 1.4 s and more.
    void settle() {
        // 40 steps of 0.05 s make 2 s, enough for the 1.4 s animations to end.
        for (int i = 0; i < 40; ++i) step(0.05f);
    }
    // -1 lies outside the 0 to 255 range and marks a node without opacity, or a null one.
    static int opacity(engine::Node* node) {
        auto* rgba = dynamic_cast<engine::RGBAProtocol*>(node);
        return rgba ? rgba->getOpacity() : -1;
    }
    // "sex 1 locked | boy 1.00 255 (190,570) word shown 1.00 | girl ..." and
    // the name panel's state.
    static std::string state(buildRoleLayer* layer) {
        char text[512];
        auto figure = [layer](int sex) {
            engine::Node* f = layer->GetFigure(sex);
            engine::Node* w = layer->GetWord(sex);
            // The figure's position is relative to its parent; converting it through the parent
            // gives the coordinates the taps use. The figure must therefore be attached to a node.
            const engine::Point at = f->getParent()->convertToWorldSpace(f->getPosition());
            char out[160];
            std::snprintf(out, sizeof out, "%.2f %d (%.0f,%.0f) word %s %.2f", f->getScale(), opacity(f), at.x, at.y,
                          w->isVisible() ? "shown" : "hidden", w->getScale());
            return std::string(out);
        };
        // The temporary strings behind c_str() live until this call ends. "panel shown" needs the
        // panel, name box and enter button all visible; one hidden part makes it "hidden".
        std::snprintf(text, sizeof text, "sex %d%s | boy %s | girl %s | panel %s", layer->GetSex(),
                      layer->IsLocked() ? " locked" : "", figure(buildRoleLayer::kBoy).c_str(),
                      figure(buildRoleLayer::kGirl).c_str(),
                      layer->GetNamePanel()->isVisible() && layer->GetNameBox()->isVisible() &&
                              layer->GetEnterButton()->isVisible()
                          ? "shown"
                          : "hidden");
        return text;
    }
};

TEST_F(RoleScreens, ChoosingAFigureOnTheSteppedClock) {
    // Without a GL context the test returns early and counts as passed.
    if (!m_context) return;
    buildRoleLayer* layer = openRole();
    // The pointers are asserted because state() uses them unchecked.
    ASSERT_NE(nullptr, layer);
    ASSERT_NE(nullptr, layer->GetFigure(buildRoleLayer::kBoy));
    ASSERT_NE(nullptr, layer->GetWord(buildRoleLayer::kGirl));
    ASSERT_NE(nullptr, layer->GetNamePanel());
    ASSERT_NE(nullptr, layer->GetNameBox());
    ASSERT_NE(nullptr, layer->GetEnterButton());
    settle();
    const std::string waiting =
        "sex 0 | boy 0.80 100 (190,600) word hidden 0.70 | girl 0.80 100 (470,600) word hidden 0.70 | panel hidden";
    EXPECT_EQ(waiting, state(layer));
    EXPECT_FALSE(gltest::near(kPanel, probe(layer, 500, 200))) << "no name panel before the first choice";

    // The rows are one continuous session, so their order matters: each starts from the state the
    // row before left. A tap sets the sex and the lock at once, while the figures change only as
    // the clock runs. That is why the girl tapped during the lock changes nothing, and tapping the
    // boy already chosen starts no animation. After a choice the chosen figure has gone from y 600
    // to 570 and the other to 628.
    struct Step {
        const char* what;
        float x, y;  // the touch; a negative x: none, the animations run out
        std::string after;
    } steps[] = {
        {"outside both areas", 320, 300, waiting},
        {"the boy, first choice", 190, 600,
         "sex 1 locked | boy 0.80 100 (190,600) word hidden 0.70 | girl 0.80 100 (470,600) word hidden 0.70 | panel "
         "hidden"},
        {"the girl while it runs", 470, 600,
         "sex 1 locked | boy 0.80 100 (190,600) word hidden 0.70 | girl 0.80 100 (470,600) word hidden 0.70 | panel "
         "hidden"},
        {"it runs out", -1, 0,
         "sex 1 | boy 1.00 255 (190,570) word shown 1.00 | girl 0.80 100 (470,628) word hidden 0.70 | panel shown"},
        {"the boy again", 190, 600,
         "sex 1 | boy 1.00 255 (190,570) word shown 1.00 | girl 0.80 100 (470,628) word hidden 0.70 | panel shown"},
        {"outside again", 320, 300,
         "sex 1 | boy 1.00 255 (190,570) word shown 1.00 | girl 0.80 100 (470,628) word hidden 0.70 | panel shown"},
        {"the girl", 470, 600,
         "sex 2 locked | boy 1.00 255 (190,570) word shown 1.00 | girl 0.80 100 (470,628) word hidden 0.70 | panel "
         "shown"},
        {"it runs out", -1, 0,
         "sex 2 | boy 0.80 100 (190,628) word hidden 0.70 | girl 1.00 255 (470,570) word shown 1.00 | panel shown"},
    };
    for (const Step& s : steps) {
        if (s.x < 0)
            settle();
        else
            tap(s.x, s.y);
        EXPECT_EQ(s.after, state(layer)) << s.what;
    }
    // The same pixel that lacked the panel's colour before the first choice.
    EXPECT_TRUE(gltest::near(kPanel, probe(layer, 500, 200))) << "the name panel once chosen";
}

TEST_F(RoleScreens, TheRoleRequestNeedsANameOfOneToTwelve) {
    if (!m_context) return;
    buildRoleLayer* layer = openRole();
    ASSERT_NE(nullptr, layer);
    // Choosing the girl first puts gender 2 in the request, and settling lets the choice finish
    // before a name is entered.
    tap(470, 600);
    settle();
    // With no stored user name the request carries the account "noUser".
    engine::UserDefault::shared().setStringForKey("userName", "");
    // Seven three-byte characters are 21 bytes and are refused although seven is under twelve, so
    // the limit is not a plain character count. The body's keys appear in alphabetical order
    // because the JSON library keeps object members sorted, and " flags 1" follows because the
    // journal omits only flags of 2.
    struct Row {
        std::string name;
        Lines effects;
    } rows[] = {
        {"", {"Tip Too short"}},
        {"\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD\xE5\xA5\xBD", {"Tip Too long"}},
        {"Ann",
         {"send connector.main.createPlayer {\"account\":\"noUser\",\"gender\":2,\"username\":\"Ann\"} flags 1"}},
    };
    for (const Row& row : rows) {
        layer->GetNameBox()->setText(row.name.c_str());
        // Called directly in place of a tap on the enter button; each row sets the name just
        // before.
        layer->EntryPlayMoive(nullptr);
        Lines got = effects();
        // A closing line that begins with "at " is dropped, so only tips and requests are
        // compared.
        if (!got.empty() && got.back().rfind("at ", 0) == 0) got.pop_back();
        EXPECT_EQ(row.effects, got) << row.name;
    }
}

// The player's start and finish notices are raised by hand, so no film has to run. The start
// pauses the music and the finish resumes it, both only when music is on. The finish also records
// the end event and sends the gate query that opens the login.
TEST_F(RoleScreens, TheMovieStopsTheMusicAndItsEndRunsTheAccountCheck) {
    if (!m_context) return;
    shelltest::putFile(m_folders.resources(), "ini/Ip.ini", "[IpInfo]\na1 = North:127.0.0.1:1\n");
    engine::UserDefault::shared().setStringForKey("serverKey", "a1");
    // The server entry and its key are in place before the configuration is loaded.
    kelvo::GameSingleton::shareGameSingleton()->loadIpConfig();
    engine::UserDefault::shared().setStringForKey("userName", "ann");
    ASSERT_TRUE(kelvo::CredentialStore::Shared().Put("userPwd", "sealed-pw"));
    for (int music : {1, 0}) {
        kelvo::CUserSetting::GetInstance()->SetInt(1, music);
        // The status, the analytics journal and the log are reset on each pass, so the music-off
        // run does not see what the music-on run left.
        kelvo::GameSingleton::shareGameSingleton()->SetConnectStatus(0);
        analytics::MobClickCpp::reset();
        m_log.clear();
        enter(kelvo::playStartMvScene::kSceneId);
        (void)effects();
        qk::qkMoviePlayer* player = qk::qkMoviePlayer::shareMoviePlayer();
        // The cast gives null for a missing delegate as well as for one of another type, so both
        // fail here.
        ASSERT_NE(nullptr, dynamic_cast<kelvo::playStartMvLayer*>(player->getDelegate())) << music;
        EXPECT_TRUE(m_log.contains("qkMoviePlayer::playMovie [")) << music;
        EXPECT_EQ(Lines{"event play_op_begin "}, analytics::MobClickCpp::journal()) << music;
        engine::AudioEngine& audio = engine::AudioEngine::shared();
        // Emptied before each notice, so the next check sees only the audio calls that notice
        // caused.
        audio.clearJournal();
        player->notifyStarts();
        EXPECT_EQ(music ? Lines{"pauseBackgroundMusic"} : Lines{}, audio.journal()) << music;
        audio.clearJournal();
        analytics::MobClickCpp::reset();
        player->notifyFinished();
        EXPECT_EQ(music ? Lines{"resumeBackgroundMusic"} : Lines{}, audio.journal()) << music;
        EXPECT_EQ(Lines{"event play_op_end "}, analytics::MobClickCpp::journal()) << music;
        Lines got = effects();
        if (!got.empty() && got.back().rfind("at ", 0) == 0) got.pop_back();
        // The query carries the user name and sealed password stored at the top of the test,
        // whether music is on or off.
        EXPECT_EQ(Lines{logintest::sentGateQuery("ann", "sealed-pw")}, got) << music;
    }
}

}  // namespace
