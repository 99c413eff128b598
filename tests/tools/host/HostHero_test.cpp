// The frames of the hero screens' host run (res/host/hero-a.txt, into
// KELVO_HOST_HERO_OUT): the sample bag, the sort dialog, the bag after the
// choice, a card's detail pop-up and its full card (the favourite, at its
// last level of rank 5), in the package's colours at their layout places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostShots.h"

namespace {

TEST(HostHero, TheBagItsSortTheDetailAndTheCard) {
    const std::string folder = KELVO_HOST_HERO_OUT;
    const std::vector<hostshots::Shot> shots = hostshots::readIndex(folder);
    ASSERT_EQ(5u, shots.size());
    const int scenes[] = {26, 26, 26, 26, 24};
    for (size_t i = 0; i < shots.size(); ++i) EXPECT_EQ(scenes[i], shots[i].scene) << shots[i].name;
    // Cell c of the grid's top row centres at (118 + 102 c, 741), a row
    // lower 108 down; ten places: eight cards, two empty, locked, buy.
    const std::vector<hostshots::Probe> probes = {
        {"bag", 600, 400, "hero_bagbg"},
        {"bag", 180, 820, "hero_tab_on"},
        {"bag", 260, 820, "hero_tab_off"},
        {"bag", 560, 124, "hero_sortbtn"},
        {"bag", 80, 124, "hero_backbtn"},
        {"bag", 250, 124, "hero_resolvebtn"},
        {"bag", 390, 124, "hero_sellbtn"},
        {"bag", 118, 741, "hero_face1"},  // by kind, the team's card first
        {"bag", 322, 741, "hero_face2"},
        {"bag", 424, 633, "cf_heroback"},
        {"bag", 118, 525, "hero_lock_cell"},
        {"bag", 526, 525, "hero_add_cell"},
        {"sort", 600, 400, "hero_sortmask"},
        {"sort", 430, 700, "hero_sortitem"},
        {"sort", 430, 340, "hero_sortitem"},  // the seventh entry
        {"sorted", 118, 741, "hero_face1"},   // the favourite first
        {"sorted", 322, 741, "hero_face3"},
        {"detail", 20, 300, "hero_mask"},
        {"detail", 560, 150, "hero_panel"},
        {"detail", 250, 589, "hero_detailbtn"},  // the column from the window's middle
        {"detail", 250, 409, "hero_detailbtn"},
        {"detail", 250, 319, "hero_panel"},  // three buttons: no level-up at the last level
        {"detail", 540, 800, "hero_lockbtn"},
        {"card", 100, 600, "hero_cardbgmax"},  // the JPEG of the last level at rank 5
        {"card", 320, 910, "hero_cardframe1"},
        {"card", 320, 640, "hero_big1"},
        {"card", 510, 770, "hero_area1"},
        {"card", 510, 675, "hero_actionbg"},
        {"card", 150, 149, "hero_cardline"},  // round the window's middle
    };
    hostshots::expectProbes(folder, shots, hostshots::colourTable(), probes);
}

}  // namespace
