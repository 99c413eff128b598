// The frames of the hero screens (c) run against the pomelo peer (CTest runs
// kelvo_host first, into KELVO_HOST_HERO_C_OUT): the team screen, the bag
// picking a card for slot 2, the replacement card, the team screen again
// after the peer took the card, the resolve screen with two cards picked,
// the result list from the peer's reply and the material tab; probes of the
// package's own solid colours at their layout places.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "engine/sprites/Image.h"
#include "support/GLTestSupport.h"

namespace {

class HostHeroC : public hostshots::RunShots {
protected:
    HostHeroC() : RunShots(KELVO_HOST_HERO_C_OUT) {}
};

TEST_F(HostHeroC, TheShotsFollowTheScreens) {
    // The replacement card opens over the bag; the team screen comes back
    // only on the peer's success.
    expectShots({
        {"c0_map", 17},
        {"c1_team", 27},
        {"c2_bag", 26},
        {"c3_card", 26},
        {"c4_team", 27},
        {"c5_resolve", 28},
        {"c6_picked", 28},
        {"c7_result", 29},
        {"c8_materials", 49},
    });
}

TEST_F(HostHeroC, EachStepShowsItsNodes) {
    expectProbes({
        // The team: the leader's frame and face (card 3, element 3), slot 2's
        // face (element 1), the totals' panel and reset.
        {"c1_team", 124, 543, "hc_team_leader", true},
        {"c1_team", 130, 532, "hero_face3", true},
        {"c1_team", 282, 532, "hero_face1", true},
        {"c1_team", 320, 250, "hc_team_bg", true},
        {"c1_team", 560, 125, "hc_team_reset", true},
        // The bag in the select-team state: no resolve button there.
        {"c2_bag", 250, 124, "hero_resolvebtn", false},
        // The replacement card's confirm and return.
        {"c3_card", 439, 331, "hc_replace_ok", true},
        {"c3_card", 199, 331, "hc_replace_back", true},
        // Back on the team after the peer's reply: the card in slot 2.
        {"c4_team", 282, 532, "hero_face1", true},
        {"c4_team", 439, 331, "hc_replace_ok", false},
        // Resolve: the confirm, a card's level badge; the first two cards
        // marked after the taps, the third not.
        {"c5_resolve", 320, 124, "resolve_ok", true},
        {"c5_resolve", 53, 721, "hero_lvbg", true},
        {"c5_resolve", 27, 721, "resolve_mark", false},
        {"c6_picked", 27, 721, "resolve_mark", true},
        {"c6_picked", 127, 721, "resolve_mark", true},
        {"c6_picked", 228, 721, "resolve_mark", false},
        // The result list: its words, the soul icon and the OK.
        {"c7_result", 320, 783, "hc_list_done", true},
        {"c7_result", 338, 641, "hc_list_soul", true},
        {"c7_result", 320, 90, "hc_list_ok", true},
        // The peer's three materials, 104 apart in the first row, each in
        // its picture; no fourth.
        {"c7_result", 80, 472, "hc_list_cell", true},
        {"c7_result", 184, 472, "hc_list_cell", true},
        {"c7_result", 288, 472, "hc_list_cell", true},
        {"c7_result", 392, 472, "hc_list_cell", false},
        {"c7_result", 36, 417, "hc_mat_1", true},
        {"c7_result", 140, 417, "hc_mat_2", true},
        {"c7_result", 244, 417, "hc_mat_3", true},
        // The materials of the peer's four types, each in its own picture.
        {"c8_materials", 29, 694, "hc_mat_1", true},
        {"c8_materials", 124, 694, "hc_mat_2", true},
        {"c8_materials", 226, 694, "hc_mat_3", true},
        {"c8_materials", 326, 694, "hc_mat_4", true},
    });
}

// The differences after the change: card 4 (hero 4, level 4) left slot 2
// for card 37 (hero 1, star 1, level 37), which the peer's formulas sum
// lower, so each total shows its "(-n)" in red, fading; before the change
// none shows. Counted as reddish pixels right of the totals (the fade
// blends the red over the panel).
TEST_F(HostHeroC, TheTeamShowsItsDifferencesInRed) {
    const auto reddish = [&](const char* name) {
        for (const hostshots::Shot& shot : m_shots) {
            if (shot.name != name) continue;
            engine::Image* image = new engine::Image();
            int count = 0;
            if (image->initWithImageFile(m_folder + "/" + shot.file, false)) {
                int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
                hostshots::layoutToFrame(440, 420, &x0, &y0);
                hostshots::layoutToFrame(560, 270, &x1, &y1);
                for (int y = y0; y < y1 && y < image->getHeight(); ++y)
                    for (int x = x0; x < x1 && x < image->getWidth(); ++x) {
                        const uint8_t* p = image->getData() + (static_cast<size_t>(y) * image->getWidth() + x) * 4;
                        if (p[0] > 220 && p[1] < 60 && p[2] < 100) ++count;
                    }
            }
            image->release();
            return count;
        }
        ADD_FAILURE() << "no shot " << name;
        return 0;
    };
    EXPECT_EQ(0, reddish("c1_team"));
    EXPECT_GT(reddish("c4_team"), 50);
}

}  // namespace
