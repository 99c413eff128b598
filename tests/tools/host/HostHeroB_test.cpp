// The frames of the hero screens' (b) host run against the pomelo peer
// (res/host/hero-b.txt, into KELVO_HOST_HERO_B_OUT): card 13's skill-up
// screen before and after a level bought through the peer; its level-up
// screen as it opens, with the picker dragged to 20 and once rebuilt from
// the peer's reply at its maximum; its advancement screen once the entry is
// over and at the end of the success animation on the new form's card; the
// bag's fragment tab with the role's fragments, the synthesis box of hero
// 10004 and the synthesis screen opened by the peer's reply, on that hero's
// card view. Each in the package's colours at their layout places.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "HostShots.h"

namespace {

class HostHeroB : public hostshots::RunShots {
protected:
    HostHeroB() : RunShots(KELVO_HOST_HERO_B_OUT) {}
};

TEST_F(HostHeroB, TheLevelUpTheAdvancementTheFragmentTabAndTheSynthesis) {
    expectShots({{"bag", 26},
                 {"sk_start", 33},
                 {"sk_done", 33},
                 {"lv_start", 23},
                 {"lv_moved", 23},
                 {"lv_rebuilt", 23},
                 {"adv_start", 19},
                 {"adv_end", 19},
                 {"fragments", 8},
                 {"synthesis_box", 8},
                 {"synthesis", 20}});
    expectProbes({
        // The skill-up screen at skill level 1 of 5: backdrop, panel with the
        // hero's picture and both arrows, title, confirm; the cost's material
        // 301 in the first of five slots (111 apart), the others empty.
        {"sk_start", 600, 60, "hb_lv_bg"},
        {"sk_start", 100, 500, "hb_sk_panel"},
        {"sk_start", 320, 690, "hero_big1"},
        {"sk_start", 560, 520, "hb_sk_arrow"},
        {"sk_start", 560, 460, "hb_sk_arrow"},
        {"sk_start", 320, 920, "hb_sk_title"},
        {"sk_start", 320, 150, "hb_sk_confirm"},
        {"sk_start", 98, 280, "hc_mat_1"},
        {"sk_start", 98, 280, "hb_sk_none", false},
        {"sk_start", 98 + 111, 280, "hb_sk_none"},
        {"sk_start", 98 + 111, 240, "hb_sk_slot"},
        {"sk_start", 98 + 4 * 111, 280, "hb_sk_none"},
        // Rebuilt at level 2 from the peer's reply: no cost row, so the first
        // slot is empty too.
        {"sk_done", 98, 280, "hb_sk_none"},
        {"sk_done", 98, 280, "hc_mat_1", false},
        {"sk_done", 320, 150, "hb_sk_confirm"},
        {"sk_done", 100, 500, "hb_sk_panel"},
        // The level-up screen at level 13 of 20: backdrop, card panel with the
        // hero's picture, title, back and confirm buttons; the picker's thumb
        // at 13 of 1 to 20 (layout x 120 to 520), its frame unfilled to the
        // right; the attribute arrows hidden.
        {"lv_start", 600, 60, "hb_lv_bg"},
        {"lv_start", 100, 500, "hb_lv_card"},
        {"lv_start", 320, 690, "hero_big1"},
        {"lv_start", 320, 920, "hb_lv_title"},
        {"lv_start", 60, 920, "hb_lv_back"},
        {"lv_start", 320, 150, "hb_lv_confirm"},
        {"lv_start", 160, 288, "hb_lv_exp"},
        {"lv_start", 372, 288, "hb_lv_thumb"},
        {"lv_start", 480, 288, "hb_lv_frame"},
        {"lv_start", 560, 550, "hb_lv_card"},
        {"lv_start", 560, 460, "hb_lv_card"},
        // Dragged to 20: the fill to the end, the thumb at the right, the
        // arrows shown by the preview.
        {"lv_moved", 480, 288, "hb_lv_exp"},
        {"lv_moved", 520, 290, "hb_lv_thumb"},
        {"lv_moved", 372, 288, "hb_lv_thumb", false},
        {"lv_moved", 560, 550, "hb_lv_arrow"},
        {"lv_moved", 560, 460, "hb_lv_arrow"},
        {"lv_moved", 320, 150, "hb_lv_confirm"},
        // Rebuilt at 20 from the reply: the picker starts at the new level,
        // no arrows, and the maximum's button to the advancement in the
        // confirm's place.
        {"lv_rebuilt", 520, 290, "hb_lv_thumb"},
        {"lv_rebuilt", 480, 288, "hb_lv_exp"},
        {"lv_rebuilt", 560, 550, "hb_lv_card"},
        {"lv_rebuilt", 320, 150, "hb_lv_goto"},
        {"lv_rebuilt", 320, 150, "hb_lv_confirm", false},
        // The advancement after its entry.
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
        // The fragment tab: the role's two fragment kinds, element 2 first.
        {"fragments", 560, 124, "hero_sortbtn"},
        {"fragments", 80, 124, "hero_backbtn"},
        {"fragments", 126, 703, "cf_piece2_in"},  // a fragment wears its element's piece
        {"fragments", 228, 703, "cf_piece3_in"},
        // Hero 10004's ten of ten: the synthesis box with OK and cancel.
        {"synthesis_box", 320, 560, "notice_bg"},
        {"synthesis_box", 220, 380, "hb_box_ok"},
        {"synthesis_box", 460, 380, "hb_box_cancel"},
        // The peer's reply opened scene 20 on hero 10004 (element 2).
        {"synthesis", 320, 880, "hb_syn_star"},
        {"synthesis", 320, 609, "hero_big2"},
        {"synthesis", 140, 300, "hero_cardbg1"},
        {"synthesis", 320, 560, "notice_bg", false},
    });
}

}  // namespace
