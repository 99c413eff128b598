/*
 * Checks the chess board's free helper functions and shared timing values against tables of
 * expected results, without building a board. It covers lookups by kind and status, conversion
 * between points and cells, animation durations and the first screen bonus.
 */
#include "fight/board/ZDNChess.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Kinds outside the table give null names, but clamping still yields a usable kind: -3 becomes 0
// and 7 becomes 5.
TEST(ZDNChess, KindTables) {
    const struct {
        int kind;
        const char* picture;
        const char* colour;
        const char* disapp;
        int clamped;
    } cases[] = {
        {0, "red.png", "Red", "Fight_RedDisapp", 0},
        {1, "green.png", "Green", "Fight_GreenDisapp", 1},
        {2, "blue.png", "Blue", "Fight_BlueDisapp", 2},
        {3, "yellow.png", "Cp", "Fight_YellowDisapp", 3},
        {4, "pink.png", "Life", "Fight_PinkDisapp", 4},
        {5, "empty.png", "NoEffect", "Fight_BlackDisapp", 5},
        {-1, nullptr, nullptr, nullptr, 0},
        {-3, nullptr, nullptr, nullptr, 0},
        {7, nullptr, nullptr, nullptr, 5},
    };
    for (const auto& c : cases) {
        // Two nulls count as equal and one null as different; the checks also keep std::string
        // from being built from null.
        auto same = [](const char* a, const char* b) { return (!a && !b) || (a && b && std::string(a) == b); };
        EXPECT_TRUE(same(c.picture, kelvo::GetChessPicture(c.kind))) << c.kind;
        EXPECT_TRUE(same(c.colour, kelvo::GetChessColorName(c.kind))) << c.kind;
        EXPECT_TRUE(same(c.disapp, kelvo::GetChessDisappKey(c.kind))) << c.kind;
        EXPECT_EQ(c.clamped, kelvo::ClampChessKind(c.kind)) << c.kind;
    }
    // The last two kinds are swapped in this order, so an index is not the same as a kind.
    const int order[6] = {0, 1, 2, 3, 5, 4};
    for (int i = 0; i < 6; ++i) EXPECT_EQ(order[i], kelvo::kChessFactoryOrder[i]);
}

// Slots 0, 2 and 3 add the colour name, slot 4 adds the value, and 1 and 5 add nothing. An unknown
// slot or a missing colour name gives an empty key.
TEST(ZDNChess, StatusKeys) {
    const struct {
        int slot, kind, value;
        const char* key;
    } cases[] = {
        {0, 0, 1, "Fight_ChessShine_Red"},
        {1, 3, 1, "Fight_ChessFreeze"},
        {2, 4, 1, "Fight_ChessBonus_Life"},
        {3, 5, 1, "Fight_ChessShine_NoEffect"},
        {4, 1, 12, "Fight_ChessActReward_12"},
        {5, 2, 5001, "Fight_ChessBomb"},
        {2, -1, 1, ""},  // a vanished piece has no colour name
        {6, 0, 1, ""},
    };
    for (const auto& c : cases) EXPECT_EQ(c.key, kelvo::GetChessStatusKey(c.slot, c.kind, c.value)) << c.slot;
}

TEST(ZDNChess, Geometry) {
    const struct {
        float x, y;
        bool inBoard;
        float fx, fy;
    } points[] = {
        {0, 0, true, 45, 45},       {640, 540, true, 595, 495}, {640.5f, 10, false, 595, 45},
        {10, -0.5f, false, 45, 45}, {300, 200, true, 300, 200}, {-1, 541, false, 45, 495},
    };
    for (const auto& p : points) {
        EXPECT_EQ(p.inBoard, kelvo::IsPointInBoard(engine::Point(p.x, p.y))) << p.x << "," << p.y;
        // FormatBoardPos changes the point in place, keeping it half a cell of 45 from the edges:
        // x 640 becomes 595.
        engine::Point f(p.x, p.y);
        kelvo::FormatBoardPos(f);
        EXPECT_FLOAT_EQ(p.fx, f.x);
        EXPECT_FLOAT_EQ(p.fy, f.y);
    }
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) {
            // Row 0 has the largest y: its first centre is (50, 500), while row 5 starts at (50,
            // 50).
            const engine::Point centre = kelvo::GetChessStdPos(r, c);
            EXPECT_FLOAT_EQ((c + 0.5f) * 90 + 5, centre.x);
            EXPECT_FLOAT_EQ((5 - r + 0.5f) * 90 + 5, centre.y);
        }
    const struct {
        float x, y;
        int column, row;
    } cells[] = {{600, 10, 6, 5}, {0, 539, 0, 0}, {89.9f, 90, 0, 4}, {630, 450, 7, 0}};
    // Columns are not limited to the board: x 630 divided by 90 gives 7, one past the last column.
    // Rows count down from 5, so y 90 gives row 4.
    for (const auto& c : cells) {
        int column = -9, row = -9;
        kelvo::GetChessCellOfPoint(engine::Point(c.x, c.y), column, row);
        EXPECT_EQ(c.column, column) << c.x << "," << c.y;
        EXPECT_EQ(c.row, row) << c.x << "," << c.y;
    }
}

// Mode 3 takes three quarters of the normal times, so a drop of 0.12 becomes 0.09. Repeating it
// must give 0.09 again, not 0.0675. The last row leaves the shared values at normal speed.
TEST(ZDNChess, TimingsNeverCompound) {
    const struct {
        int mode;
        float drop, elastic, disapp, combo, afterDisapp;
    } cases[] = {
        {1, 0.12f, 0.16f, 0.32f, 0.08f, 0.16f}, {3, 0.09f, 0.12f, 0.24f, 0.06f, 0.12f},
        {3, 0.09f, 0.12f, 0.24f, 0.06f, 0.12f}, {0, 0.12f, 0.16f, 0.32f, 0.08f, 0.16f},
        {1, 0.12f, 0.16f, 0.32f, 0.08f, 0.16f},
    };
    for (const auto& c : cases) {
        kelvo::ChangeInterval(c.mode);
        EXPECT_FLOAT_EQ(c.drop, kelvo::dropDuration) << c.mode;
        EXPECT_FLOAT_EQ(c.elastic, kelvo::ElasticDuration) << c.mode;
        EXPECT_FLOAT_EQ(c.disapp, kelvo::disAppDuration) << c.mode;
        EXPECT_FLOAT_EQ(c.combo, kelvo::comboAppDealy) << c.mode;
        EXPECT_FLOAT_EQ(c.afterDisapp, kelvo::dropDurationAfterDisapp) << c.mode;
    }
}

TEST(ZDNChess, FirstScreenBonus) {
    // The bonus is the count divided by 42, the number of cells, plus 0.5 for a full board, so 41
    // still falls short of 1.
    EXPECT_DOUBLE_EQ(1.5, kelvo::GetFirstScrBonus(42));
    EXPECT_DOUBLE_EQ(0.5, kelvo::GetFirstScrBonus(21));
    EXPECT_DOUBLE_EQ(41.0 / 42, kelvo::GetFirstScrBonus(41));
    EXPECT_DOUBLE_EQ(0.0, kelvo::GetFirstScrBonus(0));
}

}  // namespace
