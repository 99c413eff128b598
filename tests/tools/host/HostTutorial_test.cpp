// The frames of the host's tutorial run on the peer's tutorial account
// (CTest runs kelvo_host first, into KELVO_HOST_TUTORIAL_OUT): the tutorial
// map after the first tutorial gate in the package's colours, the gate
// dialog its current point opens, and the gate request the peer received.
#include <gtest/gtest.h>

#include <string>

#include "HostShots.h"
#include "support/TestSupport.h"

TEST(HostTutorial, TheMapShowsItsPointsAndTheCurrentOneOpensItsGates) {
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(KELVO_HOST_TUTORIAL_OUT);
    ASSERT_EQ(2u, shots.size());
    EXPECT_EQ("tutorial_map", shots[0].name);
    EXPECT_EQ("gate_dialog", shots[1].name);
    EXPECT_EQ(17, shots[0].scene);
    EXPECT_EQ(17, shots[1].scene);
    // Points of ini/guideMapInfo.ini, probed 20 points below and left of
    // their centres (clear of the unlock actor on the current one). A fresh
    // device has saved no guide: the map shows none (the second tutorial run
    // shows guide 10 after the first fight).
    hostshots::expectProbes(KELVO_HOST_TUTORIAL_OUT, shots, hostshots::colourTable(),
                            {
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
    const std::string log = testsupport::readFile(std::string(KELVO_HOST_TUTORIAL_OUT) + "/peer/peer.log");
    EXPECT_NE(std::string::npos, log.find(R"("route":"gamelogic.main.getPassInfo","body":{"pass_id":"10002"})"));
    EXPECT_NE(std::string::npos, log.find(R"("pass_id":10001,"guide":"0:0:0:0:0:0:0:0:0:1")"))
        << "the tutorial account";
}
