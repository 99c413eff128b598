/*
 * Checks the rules of a board of 6 rows and 7 columns: breaking up runs in a new deal, finding
 * runs and joining them into groups, and letting pieces fall. Boards are strings whose digits are
 * one above the kind, so '6' is kind 5, and '.' is a vanished piece; a cell's index is row * 7 +
 * column. Expected draws come from an oracle stepped beside the lrand48 stream. The last test
 * joins the parts: a forecast records its draws, and the settlement after it has to replay them
 * into the same groups.
 */
#include "fight/board/ChessRules.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "Classes/fight/FightBoardOracle.h"
#include "fight/board/FightRandom.h"

namespace {

using fighttest::digitsOf;
using fighttest::kindsOf;
using fighttest::Lrand48;
using fighttest::quietBoard;
using fighttest::withCells;
using Cells = std::vector<std::pair<int, int>>;

// The filter works in place and, in these cases, steps an offending cell to (kind + 1) % 5. In the
// first case (0, 2) goes from digit 1 to 2, which also cuts (0, 3) off from the run, so that cell
// keeps its 1. Kind 5 takes the same step: (5 + 1) % 5 is kind 1, digit 2.
TEST(ChessRules, FilterBreaksTheRunsOfANewBoard) {
    const std::string q = quietBoard();
    std::string leftRight = withCells(q, {{0, 3}, {2, 3}}, '1');  // column 3 rows 0..2 are 1
    // With 3 on the left and 2 on the right, the cell at (2, 3) moves twice: 1 steps to 2, which
    // equals the right neighbour, and then to 3. It may end equal to the left one because the left
    // is not looked at again.
    leftRight = withCells(leftRight, {{2, 2}}, '3');
    leftRight = withCells(leftRight, {{2, 4}}, '2');
    const struct {
        const char* name;
        std::string board;
        std::string expected;
    } cases[] = {
        {"red red red red in a row", withCells(q, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}, '1'),
         withCells(withCells(q, {{0, 0}, {0, 1}, {0, 3}}, '1'), {{0, 2}}, '2')},
        {"kind 5 cycles to 1", withCells(q, {{0, 0}, {0, 1}, {0, 2}}, '6'),
         withCells(withCells(q, {{0, 0}, {0, 1}}, '6'), {{0, 2}}, '2')},
        {"column 0 compares left with itself", withCells(q, {{0, 0}, {1, 0}, {2, 0}}, '2'),
         withCells(withCells(q, {{0, 0}, {1, 0}}, '2'), {{2, 0}}, '3')},
        {"last column", withCells(q, {{3, 6}, {4, 6}, {5, 6}}, '1'),
         withCells(withCells(q, {{3, 6}, {5, 6}}, '1'), {{4, 6}}, '2')},
        {"left then right: ends equal to the left", leftRight, withCells(leftRight, {{2, 3}}, '3')},
        {"a quiet board stays", q, q},
    };
    for (const auto& c : cases) {
        std::vector<int> kinds = kindsOf(c.board);
        kelvo::FilterCanEliminateKinds(kinds, 6, 7);
        EXPECT_EQ(c.expected, digitsOf(kinds)) << c.name;
    }
}

TEST(ChessRules, SeededDealMatchesTheOracle) {
    for (uint32_t seed : {1u, 424242u, 0xFFFFFFFFu}) {
        kelvo::FightRandom random;
        random.AttachWithSeed(6, 7, seed);
        std::vector<int> dealt;
        const std::vector<int> kinds = kelvo::DealChessKinds(random, 6, 7, &dealt);
        Lrand48 oracle(seed);
        // The shuffled cells are thrown away: the call only moves the oracle past the draws
        // AttachWithSeed made, so that its next number belongs to the first dealt kind.
        fighttest::shuffledCells(oracle, 42);  // 41 draws
        std::vector<int> expected;
        for (int i = 0; i < 42; ++i) expected.push_back(static_cast<int>(oracle.next() % 5));
        EXPECT_EQ(expected, dealt) << seed;
        kelvo::FilterCanEliminateKinds(expected, 6, 7);
        EXPECT_EQ(expected, kinds) << seed;
        // Both sides take their next number here, so one draw too many or too few in the deal
        // would leave the two streams out of step.
        EXPECT_EQ(oracle.next(), lrand48()) << seed << ": the deal draws 42 times";
    }
}

TEST(ChessRules, RunSearchShapes) {
    const std::string q = quietBoard();
    // cells holds a cell once, runCells repeats it where runs cross. In the T, the row run 1 2 3
    // and the column run 2 9 16 share cell 2, so cells is 1 2 3 9 16 while runCells is 1 2 3 2 9
    // 16.
    struct Group {
        std::vector<int> cells;
        std::vector<int> runCells;
    };
    const struct {
        const char* name;
        std::string board;
        // Counted before joining: a T has two runs but one group. The two parallel runs stay two
        // groups although they touch, since their shared columns are only two cells high and form
        // no run.
        size_t runs;
        std::vector<Group> groups;
    } cases[] = {
        {"five in a row",
         withCells(q, {{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}, '6'),
         1,
         {{{15, 16, 17, 18, 19}, {15, 16, 17, 18, 19}}}},
        {"T",
         withCells(q, {{0, 1}, {0, 2}, {0, 3}, {1, 2}, {2, 2}}, '6'),
         2,
         {{{1, 2, 3, 9, 16}, {1, 2, 3, 2, 9, 16}}}},
        {"plus",
         withCells(q, {{2, 1}, {2, 2}, {2, 3}, {1, 2}, {3, 2}}, '6'),
         2,
         {{{15, 16, 17, 9, 23}, {15, 16, 17, 9, 16, 23}}}},
        {"L",
         withCells(q, {{5, 0}, {5, 1}, {5, 2}, {3, 0}, {4, 0}}, '6'),
         2,
         {{{35, 36, 37, 21, 28}, {35, 36, 37, 21, 28, 35}}}},
        {"two parallel runs",
         withCells(q, {{2, 1}, {2, 2}, {2, 3}, {3, 1}, {3, 2}, {3, 3}}, '6'),
         2,
         {{{15, 16, 17}, {15, 16, 17}}, {{22, 23, 24}, {22, 23, 24}}}},
        {"a column through two row runs",
         withCells(q, {{1, 1}, {1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}, {2, 2}}, '6'),
         3,
         {{{22, 23, 24, 8, 9, 10, 16}, {22, 23, 24, 8, 9, 10, 9, 16, 23}}}},
        {"a vanished piece breaks a run",
         withCells(withCells(q, {{0, 0}, {0, 1}, {0, 3}, {0, 4}, {0, 5}}, '6'), {{0, 2}}, '.'),
         1,
         {{{3, 4, 5}, {3, 4, 5}}}},
        {"vanished pieces never match", withCells(q, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {2, 0}}, '.'), 0, {}},
        {"a quiet board", q, 0, {}},
    };
    for (const auto& c : cases) {
        const kelvo::ChessRunSearch search = kelvo::FindChessRuns(kindsOf(c.board), 6, 7);
        EXPECT_EQ(c.runs, search.runs.size()) << c.name;
        ASSERT_EQ(c.groups.size(), search.groups.size()) << c.name;
        std::vector<int> allRunCells;
        for (size_t g = 0; g < c.groups.size(); ++g) {
            EXPECT_EQ(c.groups[g].cells, search.groups[g].cells) << c.name << " group " << g;
            EXPECT_EQ(c.groups[g].runCells, search.groups[g].runCells) << c.name << " group " << g;
            // One bit per cell index; the 42 cells fit in 64 bits, and 1ULL is needed because the
            // shift goes up to 41.
            uint64_t mask = 0;
            for (int cell : c.groups[g].cells) mask |= 1ULL << cell;
            EXPECT_EQ(mask, search.masks[g]) << c.name << " group " << g;
            allRunCells.insert(allRunCells.end(), c.groups[g].runCells.begin(), c.groups[g].runCells.end());
        }
        // The flat list is the groups' runCells one after another in group order, repeats
        // included.
        EXPECT_EQ(allRunCells, search.runCells) << c.name;
    }
}

// A board whose deal found no save has no pieces: nothing to match there.
TEST(ChessRules, CellsWithoutAPieceNeverMatch) {
    std::vector<int> kinds(42, kelvo::kNoPieceKind);
    EXPECT_TRUE(kelvo::FindChessRuns(kinds, 6, 7).runs.empty());
    for (int c = 0; c < 7; ++c) kinds[c] = 2;
    EXPECT_EQ(1u, kelvo::FindChessRuns(kinds, 6, 7).groups.size());
}

TEST(ChessRules, RunSearchGroupOrder) {
    // A joined group stands where the row run that took it over last stood:
    // the row run of row 2 (another kind) comes first.
    std::string board = withCells(quietBoard(), {{1, 1}, {1, 2}, {1, 3}, {3, 1}, {3, 2}, {3, 3}, {2, 2}}, '6');
    board = withCells(board, {{2, 4}, {2, 5}, {2, 6}}, '6');  // joins nothing: (2, 3) is not 6
    // This is cell 17, between the 6 at (2, 2) and those from (2, 4) on. With a 6 here, row 2
    // would hold one run from 16 to 20, and the column through 16 would join everything into one
    // group.
    board[2 * 7 + 3] = '2';
    const kelvo::ChessRunSearch search = kelvo::FindChessRuns(kindsOf(board), 6, 7);
    ASSERT_EQ(2u, search.groups.size());
    EXPECT_EQ((std::vector<int>{18, 19, 20}), search.groups[0].cells);
    EXPECT_EQ((std::vector<int>{22, 23, 24, 8, 9, 10, 16}), search.groups[1].cells);
}

// Columns are packed from the bottom up, and a piece that stays put gives no move. With cells 8
// and 22 vanished, 15 drops to 22 and then 1 to 15, which leaves 1 and 8 to refill.
TEST(ChessRules, FallAndRefillCells) {
    const std::string q = quietBoard();
    const struct {
        const char* name;
        Cells vanished;
        // Moves follow the order of this list, but refill cells come in index order: columns 5 and
        // 3 still refill cell 3 before cell 5.
        std::vector<int> columns;
        std::vector<std::pair<int, int>> moves;  // from, to
        std::vector<int> refill;
    } cases[] = {
        {"bottom two of column 0", {{4, 0}, {5, 0}}, {0}, {{21, 35}, {14, 28}, {7, 21}, {0, 14}}, {0, 7}},
        {"survivor between two holes", {{1, 1}, {3, 1}}, {1}, {{15, 22}, {1, 15}}, {1, 8}},
        {"a whole column", {{0, 2}, {1, 2}, {2, 2}, {3, 2}, {4, 2}, {5, 2}}, {2}, {}, {2, 9, 16, 23, 30, 37}},
        {"two columns in the order met",
         {{0, 5}, {5, 3}},
         {5, 3},
         {{31, 38}, {24, 31}, {17, 24}, {10, 17}, {3, 10}},
         {3, 5}},
    };
    for (const auto& c : cases) {
        std::vector<int> kinds = kindsOf(withCells(q, c.vanished, '.'));
        const std::vector<int> before = kinds;
        const auto moves = kelvo::FallChessKinds(kinds, 6, 7, c.columns);
        ASSERT_EQ(c.moves.size(), moves.size()) << c.name;
        for (size_t i = 0; i < moves.size(); ++i) {
            EXPECT_EQ(c.moves[i].first, moves[i].from) << c.name << " move " << i;
            EXPECT_EQ(c.moves[i].second, moves[i].to) << c.name << " move " << i;
            // The source is read from the board before the fall, because that cell may since have
            // received a piece from above.
            EXPECT_EQ(before[c.moves[i].first], kinds[c.moves[i].second]) << c.name;
        }
        EXPECT_EQ(c.refill, kelvo::ChessRefillCells(kinds, 6, 7)) << c.name;
    }
}

// Swaps along a random drag path, as the player's exchanges do.
void randomDrag(std::vector<int>& kinds, std::mt19937& drag) {
    int r = static_cast<int>(drag() % 6);
    int c = static_cast<int>(drag() % 7);
    const int steps = 1 + static_cast<int>(drag() % 8);
    // A step off the board is skipped but still counted, so a drag can make fewer swaps than
    // steps. After a swap r and c follow the moved piece, which is thus carried along the whole
    // path.
    for (int i = 0; i < steps; ++i) {
        static const int dr[] = {-1, 1, 0, 0};
        static const int dc[] = {0, 0, -1, 1};
        const int d = static_cast<int>(drag() % 4);
        const int nr = r + dr[d];
        const int nc = c + dc[d];
        if (nr < 0 || nr >= 6 || nc < 0 || nc >= 7) continue;
        std::swap(kinds[r * 7 + c], kinds[nr * 7 + nc]);
        r = nr;
        c = nc;
    }
}

// Brings cells and groups into one fixed order, so that two waves compare equal even if they list
// the same groups differently.
std::vector<std::pair<int, std::vector<int>>> sortedSteps(std::vector<std::pair<int, std::vector<int>>> steps) {
    for (auto& s : steps) std::sort(s.second.begin(), s.second.end());
    std::sort(steps.begin(), steps.end());
    return steps;
}

TEST(ChessRules, TheRealCascadeEqualsTheForecastOverAThousandSeeds) {
    int settled = 0;
    for (uint32_t seed = 1; seed <= 1000; ++seed) {
        kelvo::FightRandom random;
        random.AttachWithSeed(6, 7, seed);
        std::vector<int> kinds = kelvo::DealChessKinds(random, 6, 7);
        std::mt19937 drag(seed);
        for (int round = 0; round < 3; ++round) {
            randomDrag(kinds, drag);
            const int c0 = random.GetCursor();
            ASSERT_TRUE(random.Predict(kinds));
            const kelvo::PREDICTION forecast = random.GetPredictInfo();
            // Predict adds its draws to the list and puts the cursor back, so the entries from c0
            // onward are the ones this forecast used.
            const size_t drawn = random.GetRandomList().size() - static_cast<size_t>(c0);
            ASSERT_EQ(c0, random.GetCursor());
            srand48(static_cast<long>(seed) + round);  // a fresh draw now would differ from the forecast's
            const kelvo::ChessSettlement real = kelvo::SettleChessKinds(kinds, 6, 7, random);
            ASSERT_LT(real.waves.size(), 1000u) << seed;

            // The forecast is one flat list of steps over all waves, so this index runs on from
            // wave to wave, and a wave takes as many steps as it has groups.
            size_t at = 0;
            for (size_t w = 0; w < real.waves.size(); ++w) {
                const kelvo::ChessWave& wave = real.waves[w];
                std::vector<std::pair<int, std::vector<int>>> mine, theirs;
                for (const auto& g : wave.groups) mine.push_back({g.kind, g.cells});
                for (size_t i = 0; i < wave.groups.size(); ++i, ++at) {
                    ASSERT_LT(at, forecast.steps.size()) << seed;
                    std::vector<int> cells;
                    for (const auto& ci : forecast.steps[at].cells) cells.push_back(ci.row * 7 + ci.column);
                    theirs.push_back({forecast.steps[at].kind, cells});
                }
                ASSERT_EQ(sortedSteps(mine), sortedSteps(theirs))
                    << "seed " << seed << " round " << round << " wave " << w;
            }
            EXPECT_EQ(forecast.steps.size(), at) << seed;
            EXPECT_EQ(forecast.firstScreenGroups, real.firstScreenGroups) << seed;
            EXPECT_EQ(static_cast<size_t>(c0) + drawn, static_cast<size_t>(random.GetCursor())) << seed;
            EXPECT_EQ(random.GetRandomList().size(), static_cast<size_t>(random.GetCursor()))
                << seed << ": nothing fresh";
            if (!forecast.steps.empty()) ++settled;
        }
    }
    // If the drags made no runs, the comparisons above would pass on empty lists; this floor shows
    // that they had work to do.
    EXPECT_GT(settled, 600);  // most rounds really settle something
}

}  // namespace
