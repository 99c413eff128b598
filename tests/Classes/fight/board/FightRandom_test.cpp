/*
 * Checks a random source that shuffles cells, draws piece kinds and forecasts how a 6 by 7 board
 * will play out. Attaching seeds the lrand48 stream and shuffles the 42 cells with 41 draws; an
 * oracle with the same seed is stepped alongside, and comparing the next number of both shows that
 * nothing else was drawn. Kinds come from a recorded list while the cursor is inside it and from
 * fresh draws after that. Predict plays a board through on that list and rewinds the cursor, so
 * that the real refill meets the same kinds.
 */
#include "fight/board/FightRandom.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "support/TestSupport.h"

namespace {

using fighttest::Lrand48;
using kelvo::FightRandom;
using kelvo::PREDICTION;

// Collects the fight traces while it lives.
class TraceCapture {
public:
    // The sink is given this object's address, so a capture must stay where it was built. The
    // destructor sets nulls instead of an earlier sink, so keep only one capture alive at a time.
    TraceCapture() { kelvo::SetFightTraceSink(&TraceCapture::take, this); }
    ~TraceCapture() { kelvo::SetFightTraceSink(nullptr, nullptr); }
    const std::string& text() const { return m_text; }
    bool has(const std::string& part) const { return m_text.find(part) != std::string::npos; }
    size_t count(const std::string& part) const {
        size_t n = 0;
        // The search resumes one byte after the last hit, so overlapping matches count separately:
        // "aa" is found twice in "aaa".
        for (size_t at = m_text.find(part); at != std::string::npos; at = m_text.find(part, at + 1)) ++n;
        return n;
    }

private:
    static void take(const char* text, void* self) { static_cast<TraceCapture*>(self)->m_text += text; }
    std::string m_text;
};

// Leaves the global lrand48 stream 41 draws past the seed, so an oracle must shuffle 42 cells once
// before its numbers line up. Attaching a second object would restart that stream for the first
// one too.
FightRandom attached(uint32_t seed) {
    FightRandom random;
    random.AttachWithSeed(6, 7, seed);
    return random;
}

TEST(FightRandom, AttachSeedsFromTheClockAndShufflesWithFisherYates) {
    testsupport::ScopedManualClock clock(1700000000);
    clock->advanceMillis(1234);
    FightRandom random;
    TraceCapture trace;
    const uint32_t seed = random.Attach(6, 7);
    // This is 1700000001234 milliseconds, too large for 32 bits; the cast below leaves 3487919314
    // as the seed.
    const uint64_t ticks = 1700000000ULL * 1000 + 1234;
    EXPECT_EQ(static_cast<uint32_t>(ticks), seed);  // the low 32 bits
    EXPECT_TRUE(trace.has("棋盘随机种子 " + std::to_string(seed) + "\n"));

    Lrand48 oracle(seed);
    EXPECT_EQ(fighttest::shuffledCells(oracle, 42), random.GetShuffledCells());  // 41 draws
    EXPECT_EQ(oracle.next(), lrand48());
}

TEST(FightRandom, RandomPointIndexsReshufflesAndClamps) {
    FightRandom random = attached(77);
    Lrand48 oracle(77);
    // Carried from case to case, since the object also keeps its order between calls. Even the
    // requests for 0 and -2 cells cost a full shuffle.
    std::vector<int> cells = fighttest::shuffledCells(oracle, 42);
    const struct {
        int n;
        size_t size;
    } cases[] = {{3, 3}, {0, 0}, {42, 42}, {50, 42}, {-2, 0}};
    for (const auto& c : cases) {
        // Each call reshuffles the previous order again: 41 draws.
        for (int i = 41; i >= 1; --i) std::swap(cells[i], cells[static_cast<int>(oracle.next() % (i + 1))]);
        const std::vector<int> picked = random.RandomPointIndexs(c.n);
        ASSERT_EQ(c.size, picked.size()) << c.n;
        EXPECT_EQ(std::vector<int>(cells.begin(), cells.begin() + c.size), picked) << c.n;
    }
}

TEST(FightRandom, ChessRandomListFirstThenFresh) {
    struct Draw {
        // With record 0 a fresh draw stays out of the list; with 1 or 2 it is appended and the
        // cursor moves past it. A kind taken from the list moves the cursor whatever record is,
        // and ignores low and high: in the guide list case the draw from 4 to 4 gives the stored
        // 2.
        int low, high, record;
    };
    const struct {
        const char* name;
        std::vector<int> list;
        int cursor;
        int highest;
        std::vector<Draw> draws;
        std::vector<int> fromList;  // -1: a fresh draw
        size_t listAfter;
        int cursorAfter;
    } cases[] = {
        {"empty list, record 0", {}, 0, 4, {{0, 4, 0}, {0, 4, 0}}, {-1, -1}, 0, 0},
        {"empty list, record 1", {}, 0, 4, {{0, 4, 1}, {0, 4, 1}}, {-1, -1}, 2, 2},
        {"guide list", {2, 2, 3}, 0, 4, {{0, 0, 0}, {4, 4, 2}, {0, 1, 1}, {0, 4, 0}}, {2, 2, 3, -1}, 3, 3},
        {"cursor inside a longer list", {5, 1, 0}, 1, 4, {{0, 4, 2}, {0, 4, 2}, {0, 4, 2}}, {1, 0, -1}, 4, 4},
        {"highest kind 2", {}, 0, 2, {{0, 4, 0}, {0, 4, 0}, {0, 4, 0}, {0, 4, 0}}, {-1, -1, -1, -1}, 0, 0},
        {"high below the highest kind", {}, 0, 4, {{1, 2, 1}}, {-1}, 1, 1},
    };
    for (const auto& c : cases) {
        FightRandom random = attached(4242);
        Lrand48 oracle(4242);
        fighttest::shuffledCells(oracle, 42);
        random.SetRandomList(c.list, c.cursor);
        random.SetHighestKind(c.highest);
        for (size_t i = 0; i < c.draws.size(); ++i) {
            const Draw& d = c.draws[i];
            const int got = random.ChessRandom(d.low, d.high, d.record);
            if (c.fromList[i] >= 0) {
                EXPECT_EQ(c.fromList[i], got) << c.name << " draw " << i;
            } else {
                // The highest kind caps high but counts as at least 2. For low 1, high 2 and
                // highest 4, top is 2 and the draw is 1 + next % 2; with highest 2, a draw from 0
                // to 4 becomes next % 3.
                const int top = std::min(d.high, std::max(2, c.highest));
                EXPECT_EQ(d.low + oracle.next() % (top - d.low + 1), got) << c.name << " draw " << i;
            }
        }
        EXPECT_EQ(c.listAfter, random.GetRandomList().size()) << c.name;
        EXPECT_EQ(c.cursorAfter, random.GetCursor()) << c.name;
        EXPECT_EQ(oracle.next(), lrand48()) << c.name << ": no other draw";
    }
}

TEST(FightRandom, HighestKindBelowTwoUsesTwoWithOneErrorTrace) {
    FightRandom random = attached(9);
    random.SetHighestKind(0);
    // The capture starts after SetHighestKind, so the single error trace has to come from the 200
    // draws, which report the low value once and not each time.
    TraceCapture trace;
    bool sawTwo = false;
    for (int i = 0; i < 200; ++i) {
        const int k = random.ChessRandom(0, 4, 0);
        ASSERT_GE(k, 0);
        ASSERT_LE(k, 2);
        sawTwo = sawTwo || k == 2;
    }
    EXPECT_TRUE(sawTwo);
    EXPECT_EQ(1u, trace.count("错误"));
}

struct PredictCase {
    const char* name;
    std::string board;
    std::string fallIn;  // preloaded at the cursor
    size_t steps;
    // Expected number of groups made from the pieces that were on the board at the start, at once
    // or after a fall; a run that needs refilled pieces does not count. A value of -2 ends the
    // case after the check of step 0.
    int fg;
    int firstCells;
    int drawn;
    std::vector<std::pair<int, int>> firstStep;  // cells of step 0 in order (empty: not checked)
};

std::vector<PredictCase> predictCases() {
    using fighttest::quietBoard;
    using fighttest::withCells;
    const std::string q = quietBoard();
    // A run of three that needs a fall: row 5 clears, row 4's 3 4 4 falls
    // beside the 4 of column 3.
    std::string fallRun = withCells(q, {{5, 0}, {5, 1}, {5, 2}}, '6');
    fallRun = withCells(fallRun, {{4, 0}}, '3');
    // Once the three 6s are gone, columns 0 to 2 drop by one and row 5 reads 3 4 4 4. Both groups
    // consist of starting pieces, hence two first screen groups with 6 cells, and six kinds to
    // fall in.
    fallRun = withCells(fallRun, {{4, 1}, {4, 2}}, '4');
    return {
        {"no run", q, "", 0, 0, 0, 0, {}},
        {"one run of three", withCells(q, {{0, 0}, {0, 1}, {0, 2}}, '6'), "123", 1, 1, 3, 3, {{0, 0}, {0, 1}, {0, 2}}},
        {"the refill makes a run", withCells(q, {{0, 0}, {0, 1}, {0, 2}}, '6'), "111123", 2, 1, 3, 6, {}},
        {"L of five",
         withCells(q, {{5, 0}, {5, 1}, {5, 2}, {3, 0}, {4, 0}}, '6'),
         "45231",
         1,
         1,
         5,
         5,
         {{5, 0}, {5, 1}, {5, 2}, {3, 0}, {4, 0}}},
        {"cross of five",
         withCells(q, {{2, 2}, {2, 3}, {2, 4}, {1, 3}, {3, 3}}, '6'),
         "",
         0,
         -2,
         5,
         -1,
         {{2, 2}, {2, 3}, {2, 4}, {1, 3}, {3, 3}}},
        {"a run made by the fall counts", fallRun, "235413", 2, 2, 6, 6, {{5, 0}, {5, 1}, {5, 2}}},
    };
}

TEST(FightRandom, PredictCases) {
    for (const PredictCase& c : predictCases()) {
        FightRandom random = attached(5);
        std::vector<int> fallIn = fighttest::kindsOf(c.fallIn);
        // Cases without a fixed fall-in draw fresh kinds; then only step 0 is pinned.
        random.SetRandomList(fallIn, 0);
        ASSERT_TRUE(random.Predict(fighttest::kindsOf(c.board))) << c.name;
        const PREDICTION& p = random.GetPredictInfo();
        EXPECT_EQ(0, random.GetCursor()) << c.name << ": the cursor is rewound";
        if (!c.firstStep.empty()) {
            ASSERT_FALSE(p.steps.empty()) << c.name;
            EXPECT_EQ(5, p.steps[0].kind) << c.name;
            ASSERT_EQ(c.firstStep.size(), p.steps[0].cells.size()) << c.name;
            for (size_t i = 0; i < c.firstStep.size(); ++i) {
                EXPECT_EQ(c.firstStep[i].first, p.steps[0].cells[i].row) << c.name << " cell " << i;
                EXPECT_EQ(c.firstStep[i].second, p.steps[0].cells[i].column) << c.name << " cell " << i;
            }
        }
        if (c.fg == -2) continue;
        EXPECT_EQ(c.steps, p.steps.size()) << c.name;
        EXPECT_EQ(c.fg, p.firstScreenGroups) << c.name;
        EXPECT_DOUBLE_EQ(static_cast<double>(c.firstCells) / 7 / 6, p.firstScreenShare) << c.name;
        // In the cases that get here, the fall-in string is exactly as long as the number of cells
        // refilled, so recording anything more would lengthen the list.
        EXPECT_EQ(fallIn.size(), random.GetRandomList().size()) << c.name << ": list entries are not re-recorded";
    }
}

TEST(FightRandom, PredictTracesAndTheRealRefillReplaysTheDraws) {
    FightRandom random = attached(31);
    TraceCapture trace;
    random.SetRandomList({}, 0);
    ASSERT_TRUE(random.Predict(
        fighttest::kindsOf(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}}, '6'))));
    const std::vector<int> drawn = random.GetRandomList();
    ASSERT_GE(drawn.size(), 3u);
    std::string kinds;
    for (int k : drawn) kinds += std::to_string(k + 1) + " ";
    const PREDICTION& p = random.GetPredictInfo();
    char head[256];
    snprintf(head, sizeof(head), "预言：本次将消除 %d 组，首屏消除 1 组，棋子预随机 %d 个: [0,%d):\n   ",
             static_cast<int>(p.steps.size()), static_cast<int>(drawn.size()), static_cast<int>(drawn.size()));
    // Matched as one string, which fixes the order of the trace lines as well as their text. The
    // kinds in it are printed one above their stored values.
    EXPECT_TRUE(trace.has(std::string("释放大预言术\n") + head + kinds + "\n预言：首屏消除 3/42 = 0.07\n"))
        << trace.text();
    EXPECT_EQ(1, p.firstScreenGroups);
    EXPECT_DOUBLE_EQ(3.0 / 7 / 6, p.firstScreenShare);

    // The real refill (record 2) takes the recorded kinds without drawing.
    Lrand48 oracle(31);
    fighttest::shuffledCells(oracle, 42);
    // Steps the oracle over the fresh draws Predict made, so that the last comparison fails to
    // line up if the replay draws anything itself.
    for (size_t i = 0; i < drawn.size(); ++i) oracle.next();
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(drawn[i], random.ChessRandom(0, 4, 2));
    EXPECT_EQ(oracle.next(), lrand48());
}

TEST(FightRandom, PredictFailures) {
    FightRandom random = attached(1);
    random.SetRandomList({1, 2, 3}, 0);
    ASSERT_TRUE(random.Predict(
        fighttest::kindsOf(fighttest::withCells(fighttest::quietBoard(), {{0, 0}, {0, 1}, {0, 2}}, '6'))));
    const PREDICTION before = random.GetPredictInfo();

    // A cell without a piece keeps the previous forecast.
    std::vector<int> holed = fighttest::kindsOf(fighttest::quietBoard());
    holed[17] = kelvo::kNoPieceKind;
    EXPECT_FALSE(random.Predict(holed));
    EXPECT_EQ(before.steps.size(), random.GetPredictInfo().steps.size());
    EXPECT_EQ(1, random.GetPredictInfo().firstScreenGroups);

    // A board that never settles stops after the pass limit with an error trace.
    random.SetRandomList(std::vector<int>(42 * 210, 0), 0);
    TraceCapture trace;
    EXPECT_TRUE(random.Predict(std::vector<int>(42, 0)));
    EXPECT_EQ(1u, trace.count("错误"));
    EXPECT_EQ(0, random.GetCursor());
}

// The text is the kind plus one, so -1 gives 0 and 5 gives 6. The values just outside that range,
// -2 and 6, give a question mark.
TEST(FightRandom, ColorDescriptions) {
    const struct {
        int kind;
        const char* text;
    } cases[] = {{-2, "?"}, {-1, "0"}, {0, "1"}, {4, "5"}, {5, "6"}, {6, "?"}};
    for (const auto& c : cases) EXPECT_STREQ(c.text, kelvo::GetChessColorDesc(c.kind)) << c.kind;
}

}  // namespace
