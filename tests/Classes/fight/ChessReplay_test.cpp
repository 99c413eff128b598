/*
 * Runs the board replay on written drags and compares the event text it returns. The tests go from
 * options and drag text through the parser to the run, and check that equal seeds repeat, that
 * outside randomness stays out, that events fall on exact milliseconds and that bad input is
 * refused with a message. Expected pieces are matched literally, so a change of field order,
 * number format or timing shows up here.
 */
#include "fight/ChessReplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/base/VisualRandom.h"
#include "math/qkEncryptType.h"
#include "math/qkMath.h"

namespace {

// Uses EXPECT because ASSERT cannot be used in a function that returns a value. After a failure it
// goes on and returns whatever text there is, so the caller's comparison may fail as well.
std::string replay(kelvo::ChessReplayOptions options, const std::string& dragText) {
    std::vector<kelvo::ChessReplayDrag> drags;
    std::string error;
    EXPECT_TRUE(kelvo::ParseChessReplayDrags(dragText, drags, error)) << error;
    std::string out;
    EXPECT_TRUE(kelvo::RunChessReplay(options, drags, out, error)) << error;
    return out;
}

// Each drag is a start row, a start column and then single steps, with semicolons between drags.
// "5 5 U R" starts at row 5, column 5, and goes up and then right.
const char* const kDrags = "3 3 U; 5 5 U R; 0 0 D D R; 2 4 L L L U; 1 1 R R D D L";

TEST(ChessReplay, TheSameSeedAndDragsGiveTheSameBytes) {
    for (uint32_t seed : {1u, 7u, 20261226u}) {
        kelvo::ChessReplayOptions options;
        options.seed = seed;
        const std::string first = replay(options, kDrags);
        EXPECT_EQ(first, replay(options, kDrags)) << seed;
    }
}

TEST(ChessReplay, VisualRandomnessAndMaskedValuesLeaveTheBoardAlone) {
    kelvo::ChessReplayOptions options;
    options.seed = 4711;
    const std::string plain = replay(options, kDrags);
    std::vector<qk::TEncryptType<int>> masked;
    // Captures masked by reference, so the callback may run only while that vector lives; it is
    // replaced further down before the last replay.
    options.betweenMoves = [&masked]() {
        for (int i = 0; i < 100; ++i) {
            qk::qk_visualRandomf();
            engine::visualRandom()();
        }
        for (int i = 0; i < 10000; ++i) masked.emplace_back(i);
    };
    EXPECT_EQ(plain, replay(options, kDrags));
    // Proves that the callback really ran; without this, the equality above could pass for the
    // wrong reason.
    EXPECT_GE(masked.size(), 10000u);

    // One draw of the fight's sequence between moves must show.
    options.betweenMoves = []() { lrand48(); };
    // lrand48 has one state for the whole process, so a single extra draw shifts the values that
    // the fight draws afterwards.
    EXPECT_NE(plain, replay(options, kDrags));
}

TEST(ChessReplay, ForcedKindsAndTheHighestKind) {
    // A quiet board whose top-left run of three clears; "123" falls in.
    std::string board;
    // Neighbours in a row differ by 1 and in a column by 2, both modulo 5, so no two touching
    // pieces match and nothing clears before the drag.
    for (int r = 0; r < 6; ++r)
        for (int c = 0; c < 7; ++c) board += static_cast<char>('1' + (2 * r + c) % 5);
    board[0] = board[2] = '6';
    board[8] = '6';  // dragging (1, 1) up puts 6 6 6 in row 0
    kelvo::ChessReplayOptions options;
    // 42 digits fill the board and the 3 after them feed the refill, one for each cleared cell.
    options.kinds = board + "123";
    const std::string out = replay(options, "1 1 U");
    EXPECT_NE(std::string::npos, out.find("\"board\":\"" + board + "\"")) << out;
    EXPECT_NE(std::string::npos, out.find("\"rand48\":\"")) << out;
    // Digit '6' is kind 5, as kinds count from 0. The share is the 3 cleared cells of 42, or
    // 0.0714.
    EXPECT_NE(std::string::npos,
              out.find("{\"t\":150,\"event\":\"forecast\",\"groups\":[{\"kind\":5,\"cells\":[0,1,2]}],"
                       "\"fg\":1,\"share\":0.071428571428571425,\"drawn\":\"123\"}"))
        << out;
    EXPECT_NE(std::string::npos, out.find("{\"t\":150,\"event\":\"group\",\"chain\":1,\"kind\":5,\"cells\":[0,1,2],"
                                          "\"bonus\":0,\"first_screen\":true}\n{\"t\":230,\"event\":18}"))
        << out;
    // Factor 0.8: the fall at 0.16 s, the refill after 0.12 + 0.1 s (no piece below row 0 moved).
    EXPECT_NE(std::string::npos, out.find("{\"t\":310,\"event\":\"fall\",\"moves\":[]}")) << out;
    // The group vanishes at 150 ms, the fall comes at 150 + 160 = 310 and the refill at 310 + 220
    // = 530.
    EXPECT_NE(
        std::string::npos,
        out.find("{\"t\":530,\"event\":\"refill\",\"cells\":[0,1,2],\"kinds\":\"123\",\"recorded\":[true,true,true]}\n"
                 "{\"t\":530,\"event\":17}"))
        << out;
    EXPECT_NE(
        std::string::npos,
        out.find(
            "{\"t\":910,\"event\":\"settle_end\",\"chain\":1,\"first_screen_count\":3,\"bonus\":0.071428571428571425}"))
        << out;

    // Factor 0.6: the event after 0.06 s, the fall after 0.12 s.
    options.pvp = true;
    const std::string pvp = replay(options, "1 1 U");
    EXPECT_NE(std::string::npos, pvp.find("{\"t\":210,\"event\":18}\n{\"t\":270,\"event\":\"fall\"")) << pvp;
    // The options are used again below, so the shorter timing must not carry over.
    options.pvp = false;

    // Without fixed kinds the board is dealt from the seed.
    options.kinds.clear();
    options.maxKind = 1;  // treated as 2
    options.seed = 3;
    const std::string low = replay(options, kDrags);
    const size_t at = low.find("\"dealt\":\"");
    // Stops here when the key is missing, since the loop would otherwise index from npos.
    ASSERT_NE(std::string::npos, at);
    // The key with its quotes and colon is 9 characters long, and 42 digits follow, one for each
    // cell.
    for (size_t i = at + 9; i < at + 9 + 42; ++i) EXPECT_LE(low[i], '3') << low;  // the filter may add kind 3
}

TEST(ChessReplay, LoopTimingsAtFactorPointEight) {
    // Seed 3 with three kinds: its first settlement vanishes three groups at
    // once (1.23 s): events 0.08, 0.40 and 0.72 s later, the fall after 0.80 s.
    kelvo::ChessReplayOptions options;
    options.seed = 3;
    options.maxKind = 2;
    const std::string out = replay(options, "3 3 U");
    // Events of neighbouring groups lie 320 ms apart: 1310, 1630 and 1950. The fall follows 80 ms
    // after the last, at 2030.
    EXPECT_NE(std::string::npos,
              out.find("{\"t\":1230,\"event\":\"group\",\"chain\":5,\"kind\":2,\"cells\":[24,25,26],"
                       "\"bonus\":0,\"first_screen\":true}\n{\"t\":1310,\"event\":18}\n"
                       "{\"t\":1630,\"event\":18}\n{\"t\":1950,\"event\":18}\n{\"t\":2030,\"event\":\"fall\""))
        << out;
    // A single group at 0.15 s: its event at 0.23 s, the fall at 0.31 s; the
    // pieces land with a dip (0.16 s) after 0.12 s, the next search 0.1 s later.
    EXPECT_NE(std::string::npos, out.find("{\"t\":150,\"event\":\"group\",\"chain\":1,\"kind\":2,\"cells\":[22,23,24],"
                                          "\"bonus\":0,\"first_screen\":true}\n{\"t\":230,\"event\":18}\n{\"t\":310,"
                                          "\"event\":\"fall\""))
        << out;
    // 310 + 120 + 160 + 100 = 690 ms.
    EXPECT_NE(std::string::npos, out.find("{\"t\":690,\"event\":\"group\",\"chain\":2,")) << out;
}

TEST(ChessReplay, RefusedInput) {
    // The first five cases have bad drags: a step off the board, a row past 5, an unknown
    // direction, a missing column and a missing path. The last two pair a good drag with bad
    // kinds.
    const struct {
        const char* drags;
        const char* kinds;
    } cases[] = {{"0 0 U", ""}, {"6 0 D", ""}, {"1 1 X", ""}, {"1", ""}, {"1 1", ""}, {"1 1 D", "12"}, {"1 1 D", "7"}};
    for (const auto& c : cases) {
        std::vector<kelvo::ChessReplayDrag> drags;
        std::string error;
        std::string out;
        kelvo::ChessReplayOptions options;
        options.kinds = c.kinds;
        const bool parsed = kelvo::ParseChessReplayDrags(c.drags, drags, error);
        // The run happens only if the parse succeeds, so a refusal at either stage passes. The
        // message may likewise come from either one.
        EXPECT_FALSE(parsed && kelvo::RunChessReplay(options, drags, out, error)) << c.drags << " " << c.kinds;
        EXPECT_FALSE(error.empty()) << c.drags;
    }
}

}  // namespace
