// The frames of one host run of the default script (CTest runs kelvo_host
// first, into KELVO_HOST_RUN_OUT): probes of the package's own solid colours.
#include <gtest/gtest.h>

#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace {

using hostshots::kHeight;
using hostshots::kWidth;

class HostRun : public ::testing::Test {
protected:
    void SetUp() override {
        m_shots = hostshots::readIndex(KELVO_HOST_RUN_OUT);
        m_colours = hostshots::colourTable();
    }
    uint32_t pixel(const std::string& name, int x, int y) {
        return hostshots::pixel(KELVO_HOST_RUN_OUT, m_shots, name, x, y);
    }
    uint32_t colour(const char* name) { return kelvohost::ColourRgba(m_colours, name); }
    static void layoutToFrame(float x, float y, int* fx, int* fy) { hostshots::layoutToFrame(x, y, fx, fy); }

    std::vector<hostshots::Shot> m_shots;
    std::map<std::string, kelvohost::Rgb> m_colours;
};

}  // namespace

TEST_F(HostRun, TheIndexListsTheShotsInOrderWithTheirScenes) {
    // (name, scene): nothing recorded before the launch scene's hand-over,
    // scene 37 from the start of the fade to the login screen's entry.
    const std::pair<const char*, int> expected[] = {
        {"launch", 0},        {"fade", 37},  {"update_box", 37}, {"download", 37},
        {"login_select", 37}, {"login", 31}, {"loading", 25},    {"world_map", 17},
    };
    ASSERT_EQ(std::size(expected), m_shots.size());
    for (size_t i = 0; i < m_shots.size(); ++i) {
        EXPECT_EQ(expected[i].first, m_shots[i].name);
        EXPECT_EQ(expected[i].second, m_shots[i].scene) << expected[i].first;
        char file[64];
        std::snprintf(file, sizeof file, "%03zu_%s.png", i + 1, expected[i].first);
        EXPECT_EQ(file, m_shots[i].file);
        if (i > 0) {
            EXPECT_LT(m_shots[i - 1].frame, m_shots[i].frame);
        }
        EXPECT_NEAR(m_shots[i].frame / 60.0, m_shots[i].seconds, 0.001);
    }
}

// The road after scene 37: each step's own colours, and one it must not show.
TEST_F(HostRun, TheUpdateAndTheRoadIntoTheGameShowTheirNodes) {
    const struct {
        const char* shot;
        float x, y;
        const char* colour;
        bool shown;
    } probes[] = {
        {"update_box", 120, 600, "update_box", true},   {"update_box", 220, 380, "update_okbtn", true},
        {"download", 120, 600, "notice_bg", true},      {"download", 120, 360, "update_box", false},
        {"login_select", 120, 600, "notice_bg", false}, {"login", 80, 300, "login_regpanel", true},
        {"login", 240, 200, "login_okbtn", true},       {"login", 320, 60, "login_strnull", false},
        {"world_map", 200, 905, "hud_back", true},      {"world_map", 112, 50, "tb_back", true},
        {"world_map", 40, 480, "login_bg", false},
    };
    for (const auto& p : probes) {
        int x = 0, y = 0;
        layoutToFrame(p.x, p.y, &x, &y);
        const uint32_t got = pixel(p.shot, x, y);
        EXPECT_EQ(p.shown, gltest::near(colour(p.colour), got))
            << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
}

// The writable folder holds our pack and the run's server list; the peer
// heard the login with the kit's token.
TEST_F(HostRun, ThePackWentInAndThePeerHeardTheLogin) {
    const std::string out = std::string(KELVO_HOST_RUN_OUT) + "/";
    EXPECT_EQ("1", testsupport::readFile(out + "writable/patch.ver"));
    const std::string list = testsupport::readFile(out + "writable/ini/Ip.ini");
    EXPECT_EQ(0u, list.find("; The server list of this run: the peer's gate.\n[IpInfo]\n1=Local:127.0.0.1:")) << list;
    const std::string peer = testsupport::readFile(out + "peer/peer.log");
    EXPECT_NE(std::string::npos, peer.find("gate.gateWay.queryEntry"));
    EXPECT_NE(std::string::npos, peer.find("connector.main.accountCheck"));
    EXPECT_EQ(std::string::npos, peer.find("bad token"));
}

TEST_F(HostRun, TheSplashFillsTheSurface) {
    for (const auto& corner : {std::pair<int, int>{2, 2}, {kWidth - 3, 2}, {2, kHeight - 3}, {kWidth - 3, kHeight - 3}})
        EXPECT_TRUE(gltest::near(colour("splash_back"), pixel("launch", corner.first, corner.second)))
            << corner.first << "," << corner.second;
    // The mark sits in the middle third of the 64 x 96 picture, stretched with it.
    EXPECT_TRUE(gltest::near(colour("splash_mark"), pixel("launch", kWidth / 2, kHeight / 2)));
    EXPECT_TRUE(gltest::near(colour("splash_back"), pixel("launch", kWidth / 2, kHeight / 8)));
}

TEST_F(HostRun, TheFadesMiddleFrameLiesBetweenSplashAndSceneThirtySeven) {
    const uint32_t middle = pixel("fade", kWidth / 2, kHeight / 8);
    const uint32_t splash = colour("splash_back");
    EXPECT_FALSE(gltest::near(splash, middle));
    EXPECT_FALSE(gltest::near(colour("login_bg"), middle));
    // Towards the fade's black and back: every channel at most the splash's.
    for (int c = 0; c < 3; ++c) EXPECT_LE(gltest::channel(middle, c), gltest::channel(splash, c)) << c;
    EXPECT_GT(gltest::channel(middle, 2), 0) << "not yet all black";
}

TEST_F(HostRun, SceneThirtySevensColoursAtTheirLayoutPositionsAfterTheCheck) {
    struct Probe {
        float x, y;
        const char* colour;
    };
    // No account is stored: the start button shows its "Null" face; no
    // channel user is logged in: the change-account button stays hidden.
    const Probe probes[] = {
        {40, 480, "login_bg"},         // background over the whole layout
        {320, 760, "login_logo"},      // the logo
        {40, 10, "login_form"},        // the form strip
        {320, 200, "login_btnframe"},  // the start button's frame
        {220, 150, "login_btn"},       // the start button beside its face
        {320, 60, "login_strnull"},    // its face without an account
        {560, 900, "login_bg"},        // no change-account button
        {320, 1000, "lace"},           // the bar above the layout on a tall screen
        {320, -40, "lace"},            // and below it
    };
    for (const Probe& probe : probes) {
        int x = 0, y = 0;
        layoutToFrame(probe.x, probe.y, &x, &y);
        EXPECT_TRUE(gltest::near(colour(probe.colour), pixel("login_select", x, y)))
            << probe.colour << " at " << probe.x << "," << probe.y;
    }
}
