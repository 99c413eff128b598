// The frames of the host's tutorial run on the peer's tutorial account
// (CTest runs kelvo_host first, into KELVO_HOST_TUTORIAL_OUT): the tutorial
// map after the first tutorial gate in the package's colours, the gate
// dialog its current point opens, and the gate request the peer received.
#include <gtest/gtest.h>

#include <string>

#include "HostShots.h"

namespace {

class HostTutorial : public hostshots::RunShots {
protected:
    HostTutorial() : RunShots(KELVO_HOST_TUTORIAL_OUT) {}
};

}  // namespace

TEST_F(HostTutorial, TheMapShowsItsPointsAndTheCurrentOneOpensItsGates) {
    expectShots({{"tutorial_map", 17}, {"gate_dialog", 17}});
    // Points of ini/guideMapInfo.ini, probed 20 points below and left of
    // their centres (clear of the unlock actor on the current one). A fresh
    // device has saved no guide: the map shows none (the second tutorial run
    // shows guide 10 after the first fight).
    expectProbes({
        {"tutorial_map", 600, 400, "tut_map", true},
        {"tutorial_map", 140, 280, "wm_point_green", true},
        {"tutorial_map", 300, 460, "wm_point_yellow", true},
        {"tutorial_map", 440, 600, "wm_point_gray", true},
        {"tutorial_map", 112, 50, "tb_back", true},
        {"tutorial_map", 350, 500, "guide_highlight", false},
        {"gate_dialog", 600, 400, "tut_map", false},
        {"gate_dialog", 300, 460, "wm_point_yellow", false},
    });
    // The tap on point 2 asked for its one gate.
    const std::string log = peerLog();
    EXPECT_NE(std::string::npos, log.find(R"("route":"gamelogic.main.getPassInfo","body":{"pass_id":"10002"})"));
    EXPECT_NE(std::string::npos, log.find(R"("pass_id":10001,"guide":"0:0:0:0:0:0:0:0:0:1")"))
        << "the tutorial account";
}
