// The frames of the main screens' host runs (res/host/screens/, each run into
// a folder of its own under KELVO_HOST_SCREENS_OUT): the player bar over the
// world map and the main toolbar under it, in the package's colours; the
// world road's map page before and after a swipe.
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

TEST(HostScreens, TheWorldMapShowsThePlayerBarAndTheToolbar) {
    const std::string folder = std::string(KELVO_HOST_SCREENS_OUT) + "/s17_bars";
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(folder);
    ASSERT_EQ(1u, shots.size());
    EXPECT_EQ(17, shots[0].scene);
    const std::map<std::string, kelvohost::Rgb> colours = hostshots::colourTable();
    const Probe probes[] = {
        {200, 905, "hud_back", true},      {40, 905, "hud_coin", true},     {260, 905, "hud_gem", true},
        {480, 905, "hud_soul", true},      {600, 830, "hud_setting", true}, {60, 810, "hud_icon", true},
        {112, 50, "tb_back", true},        {60, 50, "tb_item1", true},      {476, 50, "tb_item5", true},
        {580, 50, "tb_arena_cover", true}, {60, 50, "tb_cover", false},     {220, 830, "hud_gem", false},
    };
    for (const Probe& p : probes) {
        int x = 0, y = 0;
        hostshots::layoutToFrame(p.x, p.y, &x, &y);
        const uint32_t got = hostshots::pixel(folder, shots, "s17_bars", x, y);
        EXPECT_EQ(p.shown, gltest::near(kelvohost::ColourRgba(colours, p.colour), got))
            << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
}

// The world road: page 1 shows map_02 under the bars; a 400-point swipe
// with only page 1 open snaps back to it.
TEST(HostScreens, TheWorldMapShowsItsFirstPageAndSnapsBackFromASwipe) {
    const std::string folder = std::string(KELVO_HOST_SCREENS_OUT) + "/world-road";
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(folder);
    ASSERT_EQ(2u, shots.size());
    const std::map<std::string, kelvohost::Rgb> colours = hostshots::colourTable();
    for (const char* name : {"w1_page", "w2_swiped"}) {
        const Probe probes[] = {
            {320, 480, "wm_map2", true},  {100, 600, "wm_map2", true},  {320, 480, "wm_map3", false},
            {320, 480, "wm_map1", false}, {200, 905, "hud_back", true}, {112, 50, "tb_back", true},
        };
        for (const Probe& p : probes) {
            int x = 0, y = 0;
            hostshots::layoutToFrame(p.x, p.y, &x, &y);
            const uint32_t got = hostshots::pixel(folder, shots, name, x, y);
            EXPECT_EQ(p.shown, gltest::near(kelvohost::ColourRgba(colours, p.colour), got))
                << name << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
        }
    }
    for (const hostshots::Shot& shot : shots) EXPECT_EQ(17, shot.scene) << shot.name;
}

}  // namespace
