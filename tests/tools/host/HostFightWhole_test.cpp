// The frames of the whole guided fight's host run (CTest runs kelvo_host
// against the pomelo peer first, into KELVO_HOST_FIGHT_WHOLE_OUT): probes of
// the package's own solid colours at frame pixels of the 720 x 1280 frame,
// and what the peer heard.
#include <gtest/gtest.h>

#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace {

class HostFightWhole : public hostshots::RunShots {
protected:
    HostFightWhole() : RunShots(KELVO_HOST_FIGHT_WHOLE_OUT) {}
};

// A board cell's centre in frame pixels (row 0 on top).
int cellX(int column) { return 56 + 101 * column; }
int cellY(int row) { return 620 + 101 * row; }

}  // namespace

TEST_F(HostFightWhole, TheFightRunsFromTheGateToTheWorldMap) {
    expectShots({{"stage", 38},      {"start_tip", 38},      {"join", 38},         {"arrow_mask", 38},
                 {"forced_one", 38}, {"forced_one_tip", 38}, {"forced_two", 38},   {"settlement", 38},
                 {"blades", 38},     {"group_gone", 38},     {"boss_warning", 38}, {"menu", 38},
                 {"spoils", 38},     {"menu_closed", 38},    {"cut_in", 38},       {"rating", 38},
                 {"blade_all", 38},  {"result", 38},         {"level_up", 38},     {"result_after", 38},
                 {"world", 17}});
    // The gate asked for, then the won fight saved with its gate.
    const std::string peer = peerLog();
    const size_t entry = peer.find("\"route\":\"gamelogic.main.enterPass\",\"body\":{\"pass_id\":10001}");
    EXPECT_NE(std::string::npos, entry) << "no entry of gate 10001";
    const size_t saved = peer.find("\"route\":\"gamelogic.fight.pve_result_save\",\"body\":{");
    ASSERT_NE(std::string::npos, saved) << "no result saved";
    EXPECT_LT(entry, saved);
    const std::string body = peer.substr(saved, peer.find('\n', saved) - saved);
    for (const char* part : {"\"pass_id\":10001", "\"result\":0", "\"progress\":2"})
        EXPECT_NE(std::string::npos, body.find(part)) << part << " in " << body;
}

// The guide's frames: the stage counter, the start tip, the join slot's
// hero rising, the mask with its hole and the arrow after a move off the
// guide, each forced move's run of three reds (the deal and refills are the
// guide file's), the first-screen tip after the first move's, the
// settlement's combo and labels, the blades, the first group gone, the boss
// warning and the settings button, the settings menu and its spoils view,
// the boss's cut-in, the third round's rating and its whole-screen blade,
// the result screen, the level-up pop-up over it and gone again.
TEST_F(HostFightWhole, TheGuideTheGroupsAndTheResult) {
    expectFrameProbes({
        // The counter's plate, its digits at the plate's centre.
        {"stage", 220, 325, "fg_stage_bg", true},
        {"stage", 360, 325, "fight_stage_num", true},
        {"start_tip", 220, 325, "fg_stage_bg", false},
        {"start_tip", 360, 260, "fg_guide_tip", true},
        {"arrow_mask", 360, 260, "fg_guide_tip", false},
        {"arrow_mask", 369, 696, "fg_guide_arrow", true},
        // Row 1 of the deal: green blue red yellow red red blue.
        {"start_tip", cellX(2), cellY(1), "f_chess_red", true},
        {"start_tip", cellX(3), cellY(1), "f_chess_yellow", true},
        {"forced_one", cellX(2), cellY(1), "f_chess_yellow", true},
        {"forced_one", cellX(3), cellY(1), "f_chess_red", true},
        {"forced_one", cellX(4), cellY(1), "f_chess_red", true},
        {"forced_one", cellX(5), cellY(1), "f_chess_red", true},
        {"forced_one", 360, 260, "fg_guide_tip", true},
        // The first move's rating opens the first-screen tip behind the
        // move's tip: still up once that one is closed.
        {"forced_one_tip", 360, 260, "fg_guide_tip", true},
        // Column 0: red green red red, then green red red red.
        {"forced_one", cellX(0), cellY(0), "f_chess_red", true},
        {"forced_two", cellX(0), cellY(0), "f_chess_green", true},
        {"forced_two", cellX(0), cellY(1), "f_chess_red", true},
        {"forced_two", cellX(0), cellY(2), "f_chess_red", true},
        {"forced_two", cellX(0), cellY(3), "f_chess_red", true},
        // Slot 4 joins: hidden at the start, rising from below its place,
        // then in it.
        {"start_tip", 367, 510, "f_hero_plat", true},
        {"join", 367, 560, "f_hero_img", true},
        {"join", 367, 475, "f_hero_plat", true},
        {"forced_one", 367, 510, "f_hero_img", true},
        // The settlement: the combo counter (its mark, digits and text) and
        // the heroes' first-screen labels; then a blade on each monster.
        {"settlement", 360, 505, "fight_combo", true},
        {"settlement", 411, 450, "fight_combo_num", true},
        {"settlement", 535, 468, "fight_combo_text", true},
        {"settlement", 270, 510, "fight_first_num", true},
        {"settlement", 650, 300, "f_monster3", true},
        {"blades", 131, 365, "fight_blade", true},
        {"blades", 355, 365, "fight_blade", true},
        {"blades", 580, 365, "fight_blade", true},
        {"group_gone", 355, 365, "fight_blade", false},
        {"group_gone", 650, 300, "f_monster3", false},
        {"group_gone", 200, 360, "f_monster1", false},
        {"boss_warning", 360, 325, "fg_boss_warn", true},
        {"boss_warning", 45, 230, "fg_setting", true},
        {"menu", 360, 616, "fight_menu_spoil", true},
        {"menu", 360, 954, "fight_menu_back", true},
        {"spoils", 360, 475, "fight_spoil_common", true},
        {"spoils", 360, 616, "fight_menu_spoil", false},
        {"menu_closed", 360, 954, "fight_menu_back", false},
        {"menu_closed", 360, 475, "fight_spoil_common", false},
        // The boss's skill opens its turn full screen: its band and the
        // boss's picture over the board.
        {"cut_in", 60, 640, "fight_cutin_bg1", true},
        {"cut_in", 494, 640, "f_monster3", true},
        {"menu_closed", 60, 640, "fight_cutin_bg1", false},
        // Round three's first screen (38 %) is rated in the lowest tier: its
        // background, digits and text; then its blade crosses the screen
        // (tier 1 has no blade on the monsters).
        {"rating", 260, 400, "fight_tier1_bg", true},
        {"rating", 321, 357, "fight_tier1_num", true},
        {"rating", 580, 374, "fight_tier1_text", true},
        {"cut_in", 260, 400, "fight_tier1_bg", false},
        {"blade_all", 360, 550, "fight_blade_all", true},
        {"blades", 360, 550, "fight_blade_all", false},
        {"result", 600, 700, "fight_frame", true},
        {"result", 300, 760, "fight_lev_bg", false},
        {"level_up", 300, 760, "fight_lev_bg", true},
        {"result_after", 300, 760, "fight_lev_bg", false},
        {"result_after", 600, 700, "fight_frame", true},
    });
    // The mask darkens the board outside its hole (red channel).
    for (const auto& at : {std::pair<int, int>{700, 1170}, {360, 1120}, {660, 620}}) {
        const uint32_t got = pixel("arrow_mask", at.first, at.second);
        EXPECT_LT(got >> 24, 0x60u) << "not darkened at " << at.first << "," << at.second << ": " << std::hex << got;
        EXPECT_GT(pixel("forced_one", at.first, at.second) >> 24, 0xC0u);
    }
}

// The spoils tables' rows, one 100-point cell each from the table's left:
// on the result screen (before and after the level-up pop-up) the new hero
// card 9 (its frame's inside, the new mark at its corner), then material 12
// three times (the ore on its cell), nothing after; in the spoils view mid-
// fight only the card of the first group (the gate's materials come with
// the win).
TEST_F(HostFightWhole, TheSpoilsRowsShow) {
    constexpr int kRowX[] = {146, 259, 371, 484, 596};
    const struct {
        const char* shot;
        // The row's centre: the result screen's slide ends 10 points (11
        // pixels) above its place (down 300, up 15, down 5).
        int y;
    } tables[] = {{"result", 493}, {"result_after", 493}, {"spoils", 504}};
    for (const auto& table : tables) {
        const bool result = table.shot != std::string("spoils");
        expectFrameProbes({
            {table.shot, kRowX[0], table.y, "cf_charabg_icon3_in", true},
            {table.shot, kRowX[0] + 8, table.y - 7, "cf_new_mark", true},
            {table.shot, kRowX[1], table.y, "fight_spoil_ore", result},
            {table.shot, kRowX[1] - 10, table.y, "cf_resource_cell", result},
            {table.shot, kRowX[2], table.y, "fight_spoil_ore", result},
            {table.shot, kRowX[2] - 10, table.y, "cf_resource_cell", result},
            {table.shot, kRowX[3], table.y, "fight_spoil_ore", result},
            {table.shot, kRowX[3] - 10, table.y, "cf_resource_cell", result},
            {table.shot, kRowX[1], table.y, "fight_spoil_common", !result},
            {table.shot, kRowX[4], table.y, "fight_spoil_common", true},
        });
    }
}
