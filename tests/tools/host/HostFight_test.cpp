// The frames of the fight screens' host run (CTest runs kelvo_host against
// the pomelo peer first, into KELVO_HOST_FIGHT_OUT): probes of the package's
// own solid colours at frame pixels of the 720 x 1280 frame.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "HostShots.h"
#include "support/GLTestSupport.h"
#include "support/TestSupport.h"

namespace {

class HostFight : public hostshots::RunShots {
protected:
    HostFight() : RunShots(KELVO_HOST_FIGHT_OUT) {}
};

// The half-second shots after the round-over button.
constexpr int kTurnShots = 16;
std::string turnShot(int i) {
    char name[16];
    std::snprintf(name, sizeof name, "turn_%02d", i);
    return name;
}

}  // namespace

TEST_F(HostFight, TheNewRoleGoesFromTheLoadingScreenIntoTheFight) {
    std::vector<std::pair<std::string, int>> shots = {
        {"loading", 25}, {"group", 38}, {"monster_tip", 38}, {"tip_gone", 38}, {"dragged", 38}};
    for (int i = 1; i <= kTurnShots; ++i) shots.emplace_back(turnShot(i), 38);
    shots.insert(shots.end(), {{"hero_tip", 38}, {"hero_tip_gone", 38}});
    expectShots(shots);
    // The peer heard the newcomer's gate asked for.
    const std::string peer = peerLog();
    EXPECT_NE(std::string::npos, peer.find("\"route\":\"gamelogic.main.enterPass\",\"body\":{\"pass_id\":10001}"))
        << "no entry of gate 10001";
}

// The first group: three figures 200 apart (225 frame pixels) in their own
// colours above the board, the group's bar over them, three heroes on their
// platform between the player's hp bar and the board; the tip shows under a
// held finger only.
TEST_F(HostFight, TheGroupAndTheMonsterTip) {
    expectFrameProbes({
        {"group", 200, 240, "f_monster1", true},
        {"group", 427, 240, "f_monster2", true},
        {"group", 640, 240, "f_monster3", true},
        {"group", 360, 193, "f_bosshp1", true},
        {"group", 180, 500, "f_hero_img", true},
        {"group", 365, 500, "f_hero_img", true},
        {"group", 600, 440, "f_hero_plat", true},
        {"group", 360, 406, "f_player_hp", true},
        {"group", 690, 406, "f_player_hp", true},
        {"group", 360, 300, "f_tip_down", false},
        {"monster_tip", 360, 300, "f_tip_down", true},
        {"monster_tip", 427, 240, "f_monster2", true},
        {"tip_gone", 360, 300, "f_tip_down", false},
    });
}

namespace {

// Board points to frame pixels: 1.125 per point, the band's foot at 1180.
int frameX(float x) { return static_cast<int>(x * 1.125f); }
int frameY(float y) { return static_cast<int>(1180 - y * 1.125f); }

}  // namespace

// The board fills the layout's foot (545 of its 960 points): its picture
// shows between the pieces, every one of the 6 x 7 cells holds a piece of
// kinds 0 to 4 at its centre, the deal leaves no run of three, and the drag
// over two pieces changed the board.
TEST_F(HostFight, TheBoardShowsItsPiecesBeforeAndAfterADrag) {
    const char* kinds[] = {"f_chess_red", "f_chess_green", "f_chess_blue", "f_chess_yellow", "f_chess_pink"};
    std::map<std::string, std::vector<int>> boards;
    for (const char* shot : {"group", "dragged"}) {
        SCOPED_TRACE(shot);
        EXPECT_TRUE(gltest::near(colour("f_board"), pixel(shot, frameX(185), frameY(275))));
        std::vector<int>& grid = boards[shot];
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column) {
                // A cell's centre: 90-point cells, the 5-point border, row 0 on top.
                const uint32_t got = pixel(shot, frameX(50 + 90 * column), frameY(500 - 90 * row));
                int found = -1;
                for (int kind = 0; kind < 5; ++kind)
                    if (gltest::near(colour(kinds[kind]), got)) found = kind;
                EXPECT_NE(-1, found) << "no piece at row " << row << " column " << column << ": " << std::hex << got;
                grid.push_back(found);
            }
        // The deal has no run of three; refills after a settlement may bring
        // one, which the next move's settlement takes.
        if (std::string(shot) != "group") continue;
        const auto at = [&grid](int row, int column) { return grid[row * 7 + column]; };
        for (int row = 0; row < 6; ++row)
            for (int column = 0; column < 7; ++column) {
                if (column + 2 < 7) {
                    EXPECT_FALSE(at(row, column) == at(row, column + 1) && at(row, column) == at(row, column + 2))
                        << "run in row " << row << " from column " << column;
                }
                if (row + 2 < 6) {
                    EXPECT_FALSE(at(row, column) == at(row + 1, column) && at(row, column) == at(row + 2, column))
                        << "run in column " << column << " from row " << row;
                }
            }
    }
    EXPECT_NE(boards["group"], boards["dragged"]) << "the drag left the board as dealt";
}

// The round-over button ends the round: the enemy's turn under the board's
// mask. A cool-down draws its digit in the strip's cell colour (hud_n2_N); a
// cool-down of 0 flashes, its cell tinted red to yellow (blue 0, green at
// most the cell's), so the slime flashes from the start and the bat once its
// cool-down goes from 2 to 0; the golem's (3 -> 2) stays plain. The slime's
// hit leaves the player's bar shorter at its end, the lost part on the
// bruise panel. A finger on a hero shows its skill tip above the board, gone
// with the finger.
TEST_F(HostFight, TheEnemysTurnAndTheHeroTip) {
    // The enemy's turn: the first shot under the mask; its hit half a second
    // after the mask went, the digits' tint settled.
    const uint32_t mask = colour("f_chess_mask");
    int turn = 1;
    while (turn <= kTurnShots && !gltest::near(mask, pixel(turnShot(turn), 360, 900))) ++turn;
    ASSERT_LE(turn, kTurnShots) << "no shot under the board's mask";
    int over = turn + 1;
    while (over <= kTurnShots && gltest::near(mask, pixel(turnShot(over), 360, 900))) ++over;
    ASSERT_LE(over, kTurnShots) << "the mask stayed to the last shot";
    const std::string enemyTurn = turnShot(turn), enemyHit = turnShot(std::min(over + 1, kTurnShots));
    const struct {
        std::string shot;
        int x, y;
        int digit;
        bool flashing;
    } digits[] = {
        {"group", 164, 392, 0, true},  {"group", 389, 392, 2, false},  {"group", 614, 392, 3, false},
        {enemyHit, 389, 392, 0, true}, {enemyHit, 614, 392, 2, false},
    };
    for (const auto& d : digits) {
        const uint32_t cell = colour(("hud_n2_" + std::to_string(d.digit)).c_str());
        const uint32_t got = pixel(d.shot, d.x, d.y);
        const uint32_t green = (got >> 16) & 0xFF, blue = (got >> 8) & 0xFF;
        const bool tinted =
            gltest::near(cell & 0xFF0000FFu, got & 0xFF0000FFu) && blue <= 2 && green <= ((cell >> 16) & 0xFF) + 2;
        EXPECT_EQ(!d.flashing, gltest::near(cell, got))
            << d.shot << ": plain hud_n2_" << d.digit << " at " << d.x << "," << d.y << " read " << std::hex << got;
        EXPECT_EQ(d.flashing, tinted) << d.shot << ": flashing hud_n2_" << d.digit << " at " << d.x << "," << d.y
                                      << " read " << std::hex << got;
    }
    const struct {
        std::string shot;
        int x, y;
        uint32_t want;
        bool shown;
    } probes[] = {
        {"dragged", 360, 900, colour("f_chess_mask"), false},   {enemyTurn, 360, 900, colour("f_chess_mask"), true},
        {enemyTurn, 690, 406, colour("f_player_hp"), true},     {enemyHit, 360, 900, colour("f_chess_mask"), false},
        {enemyHit, 690, 406, colour("f_player_hp"), false},     {enemyHit, 600, 406, colour("f_player_hp"), true},
        {enemyHit, 40, 406, colour("f_bruise"), true},          {enemyHit, 360, 720, colour("f_tip_up"), false},
        {"hero_tip", 360, 720, colour("f_tip_up"), true},       {"hero_tip", 300, 760, colour("f_tip_up"), true},
        {"hero_tip_gone", 360, 720, colour("f_tip_up"), false},
    };
    for (const auto& p : probes) {
        const uint32_t got = pixel(p.shot, p.x, p.y);
        EXPECT_EQ(p.shown, gltest::near(p.want, got)) << p.shot << ": " << std::hex << p.want << " at " << std::dec
                                                      << p.x << "," << p.y << " read " << std::hex << got;
    }
    // The peer sent the heroes' skills the tip names.
    const std::string peer = peerLog();
    EXPECT_NE(std::string::npos, peer.find("\"skill_id\":703,\"skill_name\":\"Skill 3\""));
}
