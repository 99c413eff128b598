// The frames of the hero screens' (b) host run against the pomelo peer
// (res/host/hero-b.txt, into KELVO_HOST_HERO_B_OUT): card 13's advancement
// screen once its entry is over (title, back and advance buttons in, both
// frames side by side, five empty material slots, the card's picture on the
// lower panel), the end of the success animation on the new form's card,
// the bag's fragment tab and the synthesis screen's end on the hero's card
// view, in the package's colours at their layout places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"

namespace {

struct Probe {
    const char* shot;
    float x, y;
    const char* colour;
};

TEST(HostHeroB, TheAdvancementAtBothEndsTheFragmentTabAndTheSynthesis) {
    const std::string folder = KELVO_HOST_HERO_B_OUT;
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(folder);
    ASSERT_EQ(5u, shots.size());
    const int scenes[] = {26, 19, 19, 8, 20};
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(scenes[i], shots[i].scene) << shots[i].name;
    const std::map<std::string, kelvohost::Rgb> colours = hostshots::colourTable();
    const Probe probes[] = {
        {"adv_start", 600, 40, "hb_adv_bg"},
        {"adv_start", 420, 900, "hb_adv_title"},          // slid 640 in
        {"adv_start", 60, 910, "hb_adv_back"},            // the same
        {"adv_start", 320, 100, "hb_adv_upgrade"},        // jumped 130 up
        {"adv_start", 280, 330, "hb_adv_left"},           // the left frame moved 300 right
        {"adv_start", 600, 330, "hb_adv_right"},          // the right one 300 left
        {"adv_start", 60, 180, "hb_adv_slot"},            // the panel raised 120
        {"adv_start", 98 + 4 * 111, 220, "hb_adv_none"},  // the fifth slot, empty
        {"adv_start", 560, 720, "hb_adv_down"},
        {"adv_start", 320, 700, "hero_big1"},  // the card's own picture
        // The backdrop gone, hero 2's card view at 0.8 round the middle.
        {"adv_end", 320, 620, "hero_big2"},
        {"adv_end", 140, 300, "hero_cardbg1"},
        {"fragments", 560, 124, "hero_sortbtn"},
        {"fragments", 80, 124, "hero_backbtn"},
        {"synthesis", 320, 880, "hb_syn_star"},
        {"synthesis", 320, 609, "hero_big2"},
        {"synthesis", 140, 300, "hero_cardbg1"},
    };
    for (const Probe& p : probes) {
        int x = 0, y = 0;
        hostshots::layoutToFrame(p.x, p.y, &x, &y);
        const uint32_t got = hostshots::pixel(folder, shots, p.shot, x, y);
        EXPECT_TRUE(gltest::near(kelvohost::ColourRgba(colours, p.colour), got))
            << p.shot << ": " << p.colour << " at " << p.x << "," << p.y << " read " << std::hex << got;
    }
}

}  // namespace
