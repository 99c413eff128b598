// The board's rules on plain kinds (row-major, row 0 at the top, -1 for a
// vanished piece): run search with the joining of crossing runs, breaking the
// runs of a new board, the fall and the refill. The board applies them to its
// pieces and pictures; the replay tool and the tests run them alone.
#pragma once

#include <cstdint>
#include <vector>

namespace kelvo {

class FightRandom;

// One run of three or more: along a row (first and last are columns, line is
// the row) or down a column (first and last are rows, line is the column).
struct ChessRun {
    bool alongRow;
    int first;
    int last;
    int line;
    int kind;
};

// Runs that share cells, joined.
struct ChessRunGroup {
    int kind = 0;
    std::vector<int> runs;      // indexes into ChessRunSearch::runs, in set order
    std::vector<int> cells;     // distinct cells in the order first met
    std::vector<int> runCells;  // every run's cells (a crossing once per run)
    uint64_t mask = 0;          // bit i = cell i
};

struct ChessRunSearch {
    std::vector<ChessRun> runs;  // row runs in the order found, then column runs
    std::vector<ChessRunGroup> groups;
    std::vector<int> runCells;
    std::vector<uint64_t> masks;
};

// Kinds match when equal and pieces' kinds: neither vanished (-1) nor a cell
// without a piece (kNoPieceKind).
inline bool ChessKindsMatch(int a, int b) { return a >= 0 && a == b; }

ChessRunSearch FindChessRuns(const std::vector<int>& kinds, int rows, int columns);

// Breaks the runs of a new board in place, k' = (k + 1) mod 5.
void FilterCanEliminateKinds(std::vector<int>& kinds, int rows, int columns);

// A new board: rows x columns draws ChessRandom(0, 4, 0), row-major, then
// the runs broken. The kinds as dealt before the filter go to dealt.
std::vector<int> DealChessKinds(FightRandom& random, int rows, int columns, std::vector<int>* dealt = nullptr);

// One piece moved down by the fall.
struct ChessFallMove {
    int from;
    int to;
};

// The fall of the listed columns (in that order), from the bottom up:
// surviving pieces keep their order at the bottom, vanished ones go above.
// Answers the moves in the order made.
std::vector<ChessFallMove> FallChessKinds(std::vector<int>& kinds, int rows, int columns,
                                          const std::vector<int>& columnOrder);

// The vanished cells at the top of each column, column by column from 0, top
// row first: the order in which the refill draws.
std::vector<int> ChessRefillCells(const std::vector<int>& kinds, int rows, int columns);

// Refills every hole with ChessRandom(0, 4, record) in ChessRefillCells
// order; answers the cells refilled.
std::vector<int> RefillChessKinds(std::vector<int>& kinds, int rows, int columns, FightRandom& random, int record);

// One wave of a settlement: the groups found by one search (cells in group
// order), and after it the refill, when the search found nothing and the
// first screen had groups.
struct ChessWave {
    std::vector<ChessRunGroup> groups;
    std::vector<int> refillCells;
    std::vector<int> refillKinds;
};

// The whole settlement loop on kinds, as the board drives it: search, vanish,
// fall, search again, ..., refill (record 2), search ... until a search after
// a refill (or the first) finds nothing. Stops after maxWaves waves.
struct ChessSettlement {
    std::vector<ChessWave> waves;
    int chain = 0;
    int firstScreenGroups = 0;
    int firstScreenCount = 0;
};
ChessSettlement SettleChessKinds(std::vector<int>& kinds, int rows, int columns, FightRandom& random,
                                 int maxWaves = 1000);

}  // namespace kelvo
