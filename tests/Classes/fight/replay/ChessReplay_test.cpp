#include "fight/replay/ChessReplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "Classes/fight/ConfiguredNodes.h"
#include "Classes/fight/FightBoardOracle.h"
#include "Classes/fight/ReplayVisualNoise.h"
#include "fight/board/ZDNChess.h"
#include "math/qkEncryptType.h"
#include "qkCore/draw/DrawTestSupport.h"

namespace {

std::string replay(const kelvo::ChessReplayOptions& options, const std::string& dragText) {
    std::vector<kelvo::ChessReplayDrag> drags;
    std::string error;
    EXPECT_TRUE(kelvo::ParseChessReplayDrags(dragText, drags, error)) << error;
    std::string out;
    EXPECT_TRUE(kelvo::RunChessReplay(options, drags, out, error)) << error;
    return out;
}

std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::stringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The text of a field: a number, true/false, "text" or [list] (no nesting
// beyond lists of lists).
std::string field(const std::string& line, const std::string& name) {
    const size_t at = line.find("\"" + name + "\":");
    if (at == std::string::npos) return "";
    size_t from = at + name.size() + 3, end = from;
    if (line[from] == '"') {
        end = line.find('"', from + 1) + 1;
    } else if (line[from] == '[') {
        int depth = 0;
        for (end = from; end < line.size(); ++end) {
            depth += line[end] == '[' ? 1 : (line[end] == ']' ? -1 : 0);
            if (depth == 0) break;
        }
        ++end;
    } else {
        end = line.find_first_of(",}", from);
    }
    return line.substr(from, end - from);
}

const char* const kDrags = "3 3 U; 5 5 U R; 0 0 D D R; 2 4 L L L U; 1 1 R R D D L";

// A quiet board whose dragging (1, 1) up makes 6 6 6 in row 0; "123" falls in.
std::string runBoard() { return fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 2}, {1, 1}}, '6'); }

TEST(ChessReplay, TheSameSeedAndDragsGiveTheSameBytes) {
    for (uint32_t seed : {1u, 7u, 20261226u}) {
        kelvo::ChessReplayOptions options;
        options.seed = seed;
        const std::string first = replay(options, kDrags);
        EXPECT_EQ(first, replay(options, kDrags)) << seed;
        EXPECT_EQ(std::string::npos, first.find("0x")) << "no pointers";
    }
}

// The whole replay of one forced run at factor 0.8, byte for byte: the touch
// at 0, the move 100 ms later, its 0.05 s exchange ends the round. The first
// search runs a frame after the settlement begins (at 152); every later step
// keeps its time from 152 to the frame: 18 at + 0.08 s, the fall at + 0.16 s,
// the refill after the fall's 0.12 + 0.1 s (nothing fell), the last search
// after 0.16 + 0.12 + 0.1 s (the piece below dips).
TEST(ChessReplay, AForcedRunWholeAndAtFactorPointSix) {
    kelvo::ChessReplayOptions options;
    options.kinds = runBoard() + "123";
    const std::string out = replay(options, "1 1 U");
    EXPECT_EQ(
        "{\"t\":0,\"event\":\"seed\",\"seed\":0}\n"
        "{\"t\":0,\"event\":\"deal\",\"board\":\"" +
            runBoard() +
            "\"}\n"
            "{\"t\":0,\"event\":\"pick\",\"round\":1,\"cell\":[1,1],\"steps\":1}\n"
            "{\"t\":100,\"event\":\"swap\",\"from\":[1,1],\"to\":[0,1],\"steps_left\":0}\n"
            "{\"t\":152,\"event\":19}\n"
            "{\"t\":152,\"event\":\"settle_begin\"}\n"
            "{\"t\":152,\"event\":\"forecast\",\"groups\":[{\"kind\":5,\"cells\":[0,1,2]}],\"fg\":1,"
            "\"share\":0.071428571428571425,\"drawn\":\"123\"}\n"
            "{\"t\":153,\"event\":\"group\",\"type\":1,\"chain\":1,\"kind\":5,\"cells\":[0,1,2],\"bonus\":0,"
            "\"first_screen\":true}\n"
            "{\"t\":232,\"event\":18}\n"
            "{\"t\":312,\"event\":\"fall\",\"moves\":[],\"kinds\":\"\"}\n"
            "{\"t\":532,\"event\":\"refill\",\"cells\":[0,1,2],\"kinds\":\"123\",\"recorded\":[true,true,true]}\n"
            "{\"t\":532,\"event\":17}\n"
            "{\"t\":912,\"event\":\"settle_end\",\"chain\":1,\"first_screen_count\":3,"
            "\"bonus\":0.071428571428571425}\n"
            "{\"t\":912,\"event\":\"final\",\"board\":\"123451232512345123451234512345123451234512\","
            "\"cursor\":45,\"list\":45,\"rand48\":\"878265177e09\"}\n",
        out);

    // Factor 0.6: 18 at + 0.06 s, the fall at + 0.12 s, 0.09 + 0.1 s to the
    // refill, 0.12 + 0.09 + 0.1 s to the last search.
    options.pvp = true;
    const std::string pvp = replay(options, "1 1 U");
    EXPECT_NE(std::string::npos, pvp.find("{\"t\":212,\"event\":18}\n{\"t\":272,\"event\":\"fall\"")) << pvp;
    EXPECT_NE(std::string::npos, pvp.find("{\"t\":462,\"event\":\"refill\"")) << pvp;
    EXPECT_NE(std::string::npos, pvp.find("{\"t\":772,\"event\":\"settle_end\"")) << pvp;
}

TEST(ChessReplay, GroupsCountTheirBonusPieces) {
    fighttest::ConfiguredNodes nodes(fighttest::boardNodeNames());
    kelvo::ChessReplayOptions options;
    options.kinds = runBoard() + "123";
    options.prepare = [](kelvo::ChessBoard& board) {
        board.getChess(0, 0)->AddStatus(kelvo::kChessBonus, 1);
        board.getChess(2, 0)->AddStatus(kelvo::kChessBonus, 1);
        board.getChess(3, 3)->AddStatus(kelvo::kChessBonus, 1);  // not in the run
    };
    const std::string out = replay(options, "1 1 U");
    EXPECT_NE(std::string::npos, out.find("\"cells\":[0,1,2],\"bonus\":2,")) << out;
}

TEST(ChessReplay, TheForecastRecordsWhatFallsInAndALowHighestKind) {
    // Forced kinds end with the board: the forecast draws the kinds that fall
    // in fresh and records them, so the refill takes them from the list.
    kelvo::ChessReplayOptions options;
    options.kinds = runBoard();
    std::string drawn, refilled;
    for (const std::string& line : linesOf(replay(options, "1 1 U"))) {
        if (field(line, "event") == "\"forecast\"") drawn = field(line, "drawn");
        if (field(line, "event") != "\"refill\"") continue;
        EXPECT_EQ("[true,true,true]", field(line, "recorded")) << line;
        refilled = field(line, "kinds");
    }
    EXPECT_EQ(5u, refilled.size());
    EXPECT_EQ(drawn, refilled);

    options.kinds.clear();
    options.maxKind = 1;  // treated as 2
    options.seed = 3;
    const std::string low = replay(options, kDrags);
    for (const std::string& line : linesOf(low)) {
        if (field(line, "event") != "\"refill\"") continue;
        for (char k : field(line, "kinds")) EXPECT_TRUE(k == '"' || (k >= '1' && k <= '3')) << line;
    }
}

// Over many seeds and random drags the real cascade is the forecast: the
// groups (kind and cells, in order), the first-screen groups and the kinds
// that fall in.
TEST(ChessReplay, TheCascadeIsTheForecast) {
    std::mt19937 pick(20261227);  // the drags only; never the fight's sequence
    int settlements = 0, groups = 0;
    for (uint32_t seed = 1; seed <= 60; ++seed) {
        std::string drags;
        for (int round = 0; round < 3; ++round) {
            int r = static_cast<int>(pick() % 6), c = static_cast<int>(pick() % 7);
            drags += (round ? "; " : "") + std::to_string(r) + " " + std::to_string(c);
            for (int m = 0, n = 1 + static_cast<int>(pick() % 4); m < n; ++m) {
                const char move = "UDLR"[pick() % 4];
                const int nr = r + (move == 'D') - (move == 'U'), nc = c + (move == 'R') - (move == 'L');
                if (nr < 0 || nr > 5 || nc < 0 || nc > 6) continue;
                r = nr;
                c = nc;
                drags += std::string(" ") + move;
            }
            if (drags.back() >= '0' && drags.back() <= '9') drags += r > 0 ? " U" : " D";
        }
        kelvo::ChessReplayOptions options;
        options.seed = seed;
        std::string forecast, drawn, real, fallen;
        int fg = 0, firstScreen = 0;
        for (const std::string& line : linesOf(replay(options, drags))) {
            const std::string event = field(line, "event");
            if (event == "\"forecast\"") {
                forecast = field(line, "groups");
                drawn = field(line, "drawn");
                fg = std::atoi(field(line, "fg").c_str());
                real = "[";
                fallen = "\"";
                firstScreen = 0;
            } else if (event == "\"group\"") {
                real += std::string(real.size() > 1 ? "," : "") + "{\"kind\":" + field(line, "kind") +
                        ",\"cells\":" + field(line, "cells") + "}";
                firstScreen += field(line, "first_screen") == "true";
                ++groups;
            } else if (event == "\"refill\"") {
                const std::string kinds = field(line, "kinds");
                fallen += kinds.substr(1, kinds.size() - 2);
            } else if (event == "\"settle_end\"") {
                EXPECT_EQ(forecast, real + "]") << seed << " " << drags;
                EXPECT_EQ(drawn, fallen + "\"") << seed << " " << drags;
                EXPECT_EQ(fg, firstScreen) << seed << " " << drags;
                ++settlements;
            }
        }
    }
    EXPECT_EQ(180, settlements);
    EXPECT_GT(groups, 60);
}

TEST(ChessReplay, RefusedInput) {
    fighttest::ConfiguredNodes nodes(fighttest::boardNodeNames());
    const struct {
        const char* drags;
        const char* kinds;
        bool frozen;
    } cases[] = {{"0 0 U", "", false}, {"6 0 D", "", false},   {"1 1 X", "", false},  {"1", "", false},
                 {"1 1", "", false},   {"1 1 D", "12", false}, {"1 1 D", "7", false}, {"1 1 D", "", true}};
    for (const auto& c : cases) {
        std::vector<kelvo::ChessReplayDrag> drags;
        std::string error;
        std::string out;
        kelvo::ChessReplayOptions options;
        options.kinds = c.kinds;
        if (c.frozen)
            options.prepare = [](kelvo::ChessBoard& board) { board.getChess(1, 1)->AddStatus(kelvo::kChessFreeze, 1); };
        const bool parsed = kelvo::ParseChessReplayDrags(c.drags, drags, error);
        EXPECT_FALSE(parsed && kelvo::RunChessReplay(options, drags, out, error)) << c.drags << " " << c.kinds;
        EXPECT_FALSE(error.empty()) << c.drags;
    }
}

// Visual randomness runs beside the board: particles, a shattering and a
// lightning bolt stepped by the replay's frames between the touches, and
// masked values made there, leave the trace alone; one draw of the fight's
// sequence shows.
class ReplayWithVisualsTest : public drawtest::DrawTest {};

TEST_F(ReplayWithVisualsTest, VisualNodesAndMaskedValuesLeaveTheTraceAlone) {
    if (!m_context) return;
    kelvo::ChessReplayOptions options;
    options.seed = 4711;
    const std::string plain = replay(options, kDrags);

    std::vector<qk::TEncryptType<int>> masked;
    fighttest::ReplayVisualNoise visuals;
    options.betweenMoves = [&]() {
        visuals.step();
        for (int i = 0; i < 10000; ++i) masked.emplace_back(i);
    };
    EXPECT_EQ(plain, replay(options, kDrags));
    visuals.clear();
    EXPECT_GT(visuals.particles, 0u);
    EXPECT_GT(visuals.segments, 0);
    EXPECT_GT(visuals.shatters, 0);
    EXPECT_GE(masked.size(), 10000u);

    options.betweenMoves = []() { lrand48(); };
    EXPECT_NE(plain, replay(options, kDrags));
}

}  // namespace
