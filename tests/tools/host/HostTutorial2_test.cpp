// The frames of the host's second tutorial run, after the first fight, on the
// peer's "tutorial2-token" account (CTest runs kelvo_host first, into
// KELVO_HOST_TUTORIAL2_OUT): guide 10 resumed on the tutorial map with its
// hole over point 2, the highlight and the box; the box's OK; point 2 tapped
// through the hole; the gate dialog's new-guide marker; its card entering
// gate 10002 into the waiting scene; and what the peer received.
#include <gtest/gtest.h>

#include <string>

#include "HostShots.h"

namespace {

class HostTutorial2 : public hostshots::RunShots {
protected:
    HostTutorial2() : RunShots(KELVO_HOST_TUTORIAL2_OUT) {}
};

}  // namespace

TEST_F(HostTutorial2, GuideTenLeadsThroughPointTwoIntoTheNextGate) {
    expectShots({{"guide_mask", 17}, {"box_closed", 17}, {"gate_dialog", 17}, {"vacancy_box", 17}, {"waiting", 16}});
    // The hole over point 2 is (270, 450, 100, 60); the highlight's 60 x 60
    // sits at its centre moved a third of (100 - 60) to the right, leaving
    // the point's left edge in sight. The box (440 x 160 at (320, 160)) and
    // its OK (200 x 70 at (320, 130)) lie below the points; the mask itself
    // draws nothing. The gate dialog's card carries the new-guide marker.
    expectProbes({
        {"guide_mask", 350, 500, "guide_highlight", true},
        {"guide_mask", 300, 460, "wm_point_yellow", true},
        {"guide_mask", 140, 280, "wm_point_green", true},
        {"guide_mask", 440, 600, "wm_point_gray", true},
        {"guide_mask", 120, 220, "guide_box", true},
        {"guide_mask", 320, 110, "update_okbtn", true},
        {"guide_mask", 600, 400, "tut_map", true},
        {"box_closed", 120, 220, "guide_box", false},
        {"box_closed", 320, 110, "update_okbtn", false},
        {"box_closed", 350, 500, "guide_highlight", true},
        {"gate_dialog", 350, 500, "guide_highlight", false},
        {"gate_dialog", 316, 390, "guide_newgate", true},
        {"gate_dialog", 340, 300, "wm_gate_card", true},
        {"waiting", 320, 480, "login_stars", true},
    });
}

TEST_F(HostTutorial2, ThePeerHearsTheGatesAndGuideTenDoneInOrder) {
    const std::string log = peerLog();
    EXPECT_NE(std::string::npos, log.find(R"("pass_id":10001,"guide":"0:0:0:0:0:0:0:0:0:1:1:1")")) << "the account";
    const size_t passInfo = log.find(R"("route":"gamelogic.main.getPassInfo","body":{"pass_id":"10002"})");
    const size_t guide = log.find(R"("route":"gamelogic.main.guideHandle","body":{"guide_id":10})");
    const size_t enter = log.find(R"("route":"gamelogic.main.enterPass","body":{"pass_id":10002})");
    ASSERT_NE(std::string::npos, passInfo);
    ASSERT_NE(std::string::npos, guide);
    ASSERT_NE(std::string::npos, enter);
    EXPECT_LT(passInfo, guide);
    EXPECT_LT(guide, enter) << "the guide is done as its gate is entered";
}
