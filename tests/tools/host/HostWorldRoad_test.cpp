// The frames of one host run of the world road against the pomelo peer
// (CTest runs kelvo_host first, into KELVO_HOST_WORLD_ROAD_OUT): probes of
// the package's own solid colours at their layout places.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"

namespace {

class HostWorldRoad : public ::testing::Test {
protected:
    void SetUp() override {
        m_shots = hostshots::readIndex(KELVO_HOST_WORLD_ROAD_OUT);
        m_colours = hostshots::colourTable();
    }
    std::vector<hostshots::Shot> m_shots;
    std::map<std::string, kelvohost::Rgb> m_colours;
};

TEST_F(HostWorldRoad, TheShotsFollowTheRoadToTheWaitingScene) {
    // The area map and the gate dialog open over the world map.
    const std::pair<const char*, int> expected[] = {
        {"w1_page", 17}, {"w2_page", 17}, {"w3_area", 17}, {"w4_gate", 17}, {"w5_waiting", 16},
    };
    ASSERT_EQ(std::size(expected), m_shots.size());
    for (size_t i = 0; i < m_shots.size(); ++i) {
        EXPECT_EQ(expected[i].first, m_shots[i].name);
        EXPECT_EQ(expected[i].second, m_shots[i].scene) << expected[i].first;
    }
}

// Each step's own colours at their layout places, and one it must not show.
TEST_F(HostWorldRoad, EachStepShowsItsNodes) {
    const struct {
        const char* shot;
        float x, y;
        const char* colour;
        bool shown;
    } probes[] = {
        // Page 1: map_02, area 2 locked under its cloud at (260, 600), no marker.
        {"w1_page", 100, 300, "wm_map2", true},
        {"w1_page", 260, 600, "wm_cloud", true},
        {"w1_page", 200, 905, "hud_back", true},
        // Page 2 (the peer's tree opens three): map_03, area 1's current marker.
        {"w2_page", 100, 300, "wm_map3", true},
        {"w2_page", 100, 300, "wm_map2", false},
        {"w2_page", 320, 500, "wm_current", true},
        // The area map: the bar hidden, point 101 current (yellow), 102 locked.
        {"w3_area", 200, 400, "wm_point_yellow", true},
        {"w3_area", 440, 640, "wm_point_gray", true},
        {"w3_area", 200, 905, "hud_back", false},
        // The gate dialog: the centre card at full colour.
        {"w4_gate", 320, 340, "wm_gate_card", true},
    };
    for (const auto& p : probes) {
        int x = 0, y = 0;
        hostshots::layoutToFrame(p.x, p.y, &x, &y);
        const uint32_t got = hostshots::pixel(KELVO_HOST_WORLD_ROAD_OUT, m_shots, p.shot, x, y);
        EXPECT_EQ(p.shown, gltest::near(kelvohost::ColourRgba(m_colours, p.colour), got))
            << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
}

}  // namespace
