// The frames of the host's tutorial run on the peer's tutorial account
// (CTest runs kelvo_host first, into KELVO_HOST_TUTORIAL_OUT): the tutorial
// map after the first tutorial gate in the package's colours, the gate
// dialog its current point opens, and the gate request the peer received.
#include <gtest/gtest.h>

#include <string>

#include "HostShots.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace {

class HostTutorial : public ::testing::Test {
protected:
    void SetUp() override {
        m_shots = hostshots::readIndex(KELVO_HOST_TUTORIAL_OUT);
        m_colours = hostshots::colourTable();
    }
    bool shows(const char* shot, float x, float y, const char* colour, uint32_t* got) {
        int fx = 0, fy = 0;
        hostshots::layoutToFrame(x, y, &fx, &fy);
        *got = hostshots::pixel(KELVO_HOST_TUTORIAL_OUT, m_shots, shot, fx, fy);
        return gltest::near(kelvohost::ColourRgba(m_colours, colour), *got);
    }

    std::vector<hostshots::Shot> m_shots;
    std::map<std::string, kelvohost::Rgb> m_colours;
};

}  // namespace

TEST_F(HostTutorial, TheMapShowsItsPointsAndTheCurrentOneOpensItsGates) {
    ASSERT_EQ(2u, m_shots.size());
    EXPECT_EQ("tutorial_map", m_shots[0].name);
    EXPECT_EQ("gate_dialog", m_shots[1].name);
    EXPECT_EQ(17, m_shots[0].scene);
    EXPECT_EQ(17, m_shots[1].scene);
    // Points of ini/guideMapInfo.ini, probed 20 points below and left of
    // their centres (clear of the unlock actor on the current one).
    const struct {
        const char* shot;
        float x, y;
        const char* colour;
        bool shown;
    } probes[] = {
        {"tutorial_map", 600, 400, "tut_map", true},         {"tutorial_map", 140, 280, "wm_point_green", true},
        {"tutorial_map", 300, 460, "wm_point_yellow", true}, {"tutorial_map", 440, 600, "wm_point_gray", true},
        {"tutorial_map", 112, 50, "tb_back", true},          {"gate_dialog", 600, 400, "tut_map", false},
        {"gate_dialog", 300, 460, "wm_point_yellow", false},
    };
    for (const auto& p : probes) {
        uint32_t got = 0;
        EXPECT_EQ(p.shown, shows(p.shot, p.x, p.y, p.colour, &got))
            << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
    // The tap on point 2 asked for its one gate.
    const std::string log = testsupport::readFile(std::string(KELVO_HOST_TUTORIAL_OUT) + "/peer/peer.log");
    EXPECT_NE(std::string::npos, log.find(R"("route":"gamelogic.main.getPassInfo","body":{"pass_id":"10002"})"));
    EXPECT_NE(std::string::npos, log.find(R"("pass_id":10001,"guide":"0:0:0:0:0:0:0:0:0:1")"))
        << "the tutorial account";
}
