// The frames of one host run of the world road against the pomelo peer
// (CTest runs kelvo_host first, into KELVO_HOST_WORLD_ROAD_OUT): probes of
// the package's own solid colours at their layout places.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"

namespace {

class HostWorldRoad : public hostshots::RunShots {
protected:
    HostWorldRoad() : RunShots(KELVO_HOST_WORLD_ROAD_OUT) {}
};

TEST_F(HostWorldRoad, TheShotsFollowTheRoadToTheWaitingScene) {
    // The area map and the gate dialog open over the world map.
    expectShots({
        {"w1_page", 17},
        {"w2_page", 17},
        {"w3_area", 17},
        {"w4_gate", 17},
        {"w5_vacancy", 17},
        {"w6_waiting", 16},
    });
}

// Each step's own colours at their layout places, and ones it must not show.
TEST_F(HostWorldRoad, EachStepShowsItsNodes) {
    expectProbes({
        // Page 1: map_02; area 2 locked, only its cloud at (260, 600).
        {"w1_page", 100, 300, "wm_map2", true},
        {"w1_page", 260, 600, "wm_cloud", true},
        {"w1_page", 260, 600, "wm_locked", false},
        {"w1_page", 200, 905, "hud_back", true},
        // Page 2 (the peer's tree opens three pages): map_03, area 1 current.
        {"w2_page", 100, 300, "wm_map3", true},
        {"w2_page", 100, 300, "wm_map2", false},
        {"w2_page", 320, 500, "wm_current", true},
        {"w2_page", 200, 905, "hud_back", true},
        // The area map: point 101 of the next gate current, 102 locked; the
        // head-up display hidden and the area marker with the information.
        {"w3_area", 200, 400, "wm_point_yellow", true},
        {"w3_area", 440, 640, "wm_point_gray", true},
        {"w3_area", 200, 905, "hud_back", false},
        {"w3_area", 320, 500, "wm_current", false},
        // The gate dialog from the peer's bosses: gate 1012's card selected.
        {"w4_gate", 320, 340, "wm_gate_card", true},
        {"w4_gate", 320, 500, "wm_gate_bg", true},
        // The team's free place: the box and its two buttons.
        {"w5_vacancy", 320, 480, "login_panel", true},
        {"w5_vacancy", 220, 380, "update_okbtn", true},
        {"w5_vacancy", 460, 380, "update_cancel", true},
        // The waiting scene of the entered gate.
        {"w6_waiting", 320, 480, "login_stars", true},
        {"w6_waiting", 320, 340, "wm_gate_card", false},
    });
}

// The neighbours of the selected card at half opacity (128) over the strip's
// background, blended by hand: gate 1011 passed (an open card), 1013 locked.
TEST_F(HostWorldRoad, TheSelectedCardsNeighboursShowAtHalfOpacity) {
    const auto blend = [&](const char* card) {
        const uint32_t c = colour(card), b = colour("wm_gate_bg");
        uint32_t out = 0xFF;
        for (int shift : {24, 16, 8}) {
            const double a = 128.0 / 255.0;
            const double v = ((c >> shift) & 0xFF) * a + ((b >> shift) & 0xFF) * (1 - a);
            out |= static_cast<uint32_t>(v + 0.5) << shift;
        }
        return out;
    };
    // Card width 100 less 9 apart, at 0.9 scale: x 229 and 411.
    EXPECT_TRUE(gltest::near(blend("wm_gate_card"), at("w4_gate", 229, 340))) << std::hex << at("w4_gate", 229, 340);
    EXPECT_TRUE(gltest::near(blend("wm_gate_locked"), at("w4_gate", 411, 340))) << std::hex << at("w4_gate", 411, 340);
}

}  // namespace
