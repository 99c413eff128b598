// The frames of the login screens' host runs (res/host/login/, each run into
// a folder of its own under KELVO_HOST_LOGIN_OUT): the colours of the nodes a
// screen must show at their layout positions, and of one it must not.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"

namespace {

struct Probe {
    float x, y;
    const char* colour;
    bool shown;  // false: this colour must not be there
};

struct ShotCase {
    const char* script;
    const char* shot;
    int scene;
    std::vector<Probe> probes;
};

// Every node at its layout position: on this tall frame the base layer's
// sprites (hung from its page picture) and its buttons share one layout.
const ShotCase kCases[] = {
    {"s31",
     "s31",
     31,
     {{40, 450, "login_stars", true},
      {80, 300, "login_regpanel", true},
      {240, 200, "login_okbtn", true},
      {60, 900, "login_backbtn", true},
      {180, 760, "login_serverbtn", true},
      {100, 200, "login_checkbox", false}}},
    {"s32",
     "s32",
     32,
     {{40, 450, "login_stars", true},
      {80, 300, "login_regpanel", true},
      {100, 200, "login_checkbox", true},
      {560, 200, "login_agreebtn", true},
      {600, 460, "login_edit", true},
      {240, 200, "login_okbtn", false}}},
    {"s30",
     "s30",
     30,
     {{20, 300, "login_stars", true},
      {60, 300, "login_regbg", true},
      {600, 660, "login_edit", true},
      {240, 160, "login_okbtn", true},
      {60, 900, "login_backbtn", true},
      {80, 300, "login_regpanel", false}}},
    {"s53",
     "s53",
     53,
     {{60, 300, "login_regbg", true},
      {600, 620, "login_edit", true},
      {240, 160, "login_okbtn", true},
      {60, 900, "login_backbtn", true},
      {110, 640, "login_item", false}}},
    {"s51",
     "s51_waiting",
     51,
     {{40, 450, "login_stars", true},
      {320, 880 - 10, "role_sex", true},
      {120, 200, "role_namebg", false},
      {400, 150, "fx_light", false}}},
    {"s51",
     "s51_chosen",
     51,
     {{130, 610, "role_boy", true},
      {120, 200, "role_namebg", true},
      // The light actor under the name box (its picture from the left at 4.5 times).
      {400, 150, "fx_light", true},
      {190, 380, "role_word", true},
      {470, 380, "role_word", false}}},
    {"s50",
     "s50",
     50,
     {{40, 700, "id_tab", true},
      {110, 260, "login_okbtn", true},
      {440, 275, "login_backbtn", true},
      {320, 100, "login_stars", false}}},
    {"s37_account",
     "s37_account",
     37,
     {{320, 60, "login_strstart", true}, {320, 60, "login_strnull", false}, {220, 150, "login_btn", true}}},
    {"notice",
     "notice",
     37,
     {{120, 600, "notice_bg", true},
      {180, 380, "login_okbtn", true},
      {460, 380, "login_backbtn", true},
      {40, 700, "id_tab", false}}},
    {"agreement",
     "agreement",
     37,
     {{120, 120, "login_okbtn", true}, {460, 120, "login_backbtn", true}, {120, 600, "notice_bg", false}}},
    // Text only: the page below still shows, with no notice over it.
    {"playtime", "playtime", 37, {{40, 480, "login_bg", true}, {120, 600, "notice_bg", false}}},
    // Our patch announced: the box, the dialog its OK opens, then scene 37
    // alone again once the pack is in.
    {"update_box",
     "update_box",
     37,
     {{120, 600, "update_box", true},
      {220, 380, "update_okbtn", true},
      {460, 380, "update_cancel", true},
      {120, 600, "notice_bg", false}}},
    {"update_box",
     "update_dialog",
     37,
     {{120, 600, "notice_bg", true}, {500, 580, "update_cancel", true}, {120, 360, "update_box", false}}},
    {"update_box",
     "update_done",
     37,
     {{40, 480, "login_bg", true}, {120, 600, "notice_bg", false}, {120, 600, "update_box", false}}},
    {"s52", "s52", 52, {{320, 480, "login_bg", false}, {320, 480, "login_stars", false}, {320, 1000, "lace", false}}},
};

TEST(HostLogin, EachScreensColoursAtTheirLayoutPositions) {
    const std::map<std::string, kelvohost::Rgb> colours = hostshots::colourTable();
    for (const ShotCase& c : kCases) {
        const std::string folder = std::string(KELVO_HOST_LOGIN_OUT) + "/" + c.script;
        const std::vector<hostshots::Shot> shots = hostshots::readIndex(folder);
        bool found = false;
        for (const hostshots::Shot& shot : shots)
            if (shot.name == c.shot) {
                found = true;
                EXPECT_EQ(c.scene, shot.scene) << c.shot;
            }
        ASSERT_TRUE(found) << c.shot;
        for (const Probe& p : c.probes) {
            int x = 0, y = 0;
            hostshots::layoutToFrame(p.x, p.y, &x, &y);
            const uint32_t got = hostshots::pixel(folder, shots, c.shot, x, y);
            EXPECT_EQ(p.shown, gltest::near(kelvohost::ColourRgba(colours, p.colour), got))
                << c.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
        }
    }
}

TEST(HostLogin, TheMovieRunEndsInTheAccountCheck) {
    const std::string log = testsupport::readFile(std::string(KELVO_HOST_LOGIN_OUT) + "/s52/engine.log");
    EXPECT_NE(std::string::npos, log.find("mv/open.mp4] [true]")) << "the package's movie was asked for";
    EXPECT_NE(std::string::npos, log.find("play_op_end")) << "the desktop player's end was heard";
}

// The pack went in whole: its version and its text in the writable folder,
// the version text before and after, and the patched agreement on show.
TEST(HostLogin, TheUpdateRunInstallsOurPatch) {
    const std::string run = std::string(KELVO_HOST_LOGIN_OUT) + "/update_box/";
    const std::string pack = std::string(KELVO_SOURCE_DIR) + "/res/content/patch/pack/";
    EXPECT_EQ("1", testsupport::readFile(run + "writable/patch.ver"));
    const std::string agreement = testsupport::readFile(run + "writable/ini/UserAgreement.ini");
    EXPECT_EQ(testsupport::readFile(pack + "ini/UserAgreement.ini"), agreement);
    EXPECT_NE(testsupport::readFile(std::string(KELVO_SOURCE_DIR) + "/res/ini/UserAgreement.ini"), agreement);
    const std::string log = testsupport::readFile(run + "engine.log");
    const size_t before = log.find("VersionInfo: [1.0][");
    const size_t after = log.find("VersionInfo: [1.1][");
    ASSERT_NE(std::string::npos, before);
    ASSERT_NE(std::string::npos, after);
    EXPECT_LT(before, after);
    EXPECT_EQ(std::string::npos, log.find("and_patch.zip", after)) << "no second download after the install";
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(run);
    ASSERT_EQ(4u, shots.size());
    EXPECT_EQ("agreement_patched", shots[3].name);
}

}  // namespace
