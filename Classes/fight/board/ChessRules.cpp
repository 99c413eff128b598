/*
 * Works out matches, deals, falls and refills on a board held as one flat list of kinds, row by
 * row from the top, with -1 for a hole. The search collects runs of three or more and joins
 * crossing ones into groups. Settling empties the cells of those groups, lets the pieces above
 * drop and searches again, drawing new pieces only when a search after a fall finds nothing. Falls
 * must come before refills, because a refill looks only at the holes on top of each column.
 */
#include "fight/board/ChessRules.h"

#include "fight/board/FightRandom.h"

namespace kelvo {

namespace {

void findRuns(const std::vector<int>& kinds, int rows, int columns, bool alongRow, std::vector<ChessRun>& runs) {
    const int lines = alongRow ? rows : columns;
    const int length = alongRow ? columns : rows;
    auto at = [&](int line, int i) { return alongRow ? kinds[line * columns + i] : kinds[i * columns + line]; };
    for (int line = 0; line < lines; ++line) {
        int s = 0;
        while (s < length) {
            const int k = at(line, s);
            int e = s + 1;
            while (e < length && ChessKindsMatch(k, at(line, e))) ++e;
            // Runs are as long as possible and never overlap within a line, since the scan goes on
            // at the first piece that did not match: 0 0 0 0 1 1 1 gives 0 to 3 and 4 to 6.
            if (e - s >= 3) runs.push_back({alongRow, s, e - 1, line, k});
            s = e;
        }
    }
}

}  // namespace

ChessRunSearch FindChessRuns(const std::vector<int>& kinds, int rows, int columns) {
    ChessRunSearch result;
    findRuns(kinds, rows, columns, true, result.runs);
    // Row runs fill the list up to here and column runs follow, which lets the joining below pair
    // each row run with each column run by index alone.
    const size_t rowRuns = result.runs.size();
    findRuns(kinds, rows, columns, false, result.runs);

    // One set per run, in list order; a set taken over leaves the list.
    std::vector<std::vector<int>> sets;
    std::vector<int> setOf;
    std::vector<bool> alive;
    for (size_t i = 0; i < result.runs.size(); ++i) {
        sets.push_back({static_cast<int>(i)});
        setOf.push_back(static_cast<int>(i));
        alive.push_back(true);
    }
    for (size_t a = 0; a < rowRuns; ++a) {
        const ChessRun& row = result.runs[a];
        for (size_t b = rowRuns; b < result.runs.size(); ++b) {
            const ChessRun& column = result.runs[b];
            // The two runs share a cell only if each one's line lies within the other's span. Row
            // 5 over columns 0 to 2 and column 0 over rows 3 to 5 meet in cell 35.
            if (column.line < row.first || column.line > row.last) continue;
            if (row.line < column.first || row.line > column.last) continue;
            if (row.kind != column.kind) continue;
            const int into = setOf[a];
            const int from = setOf[b];
            // Two rows joined by two columns meet here: the second row takes the whole set through
            // the first column and finds itself already joined at the second. The check also keeps
            // the loop below from growing the list it is walking.
            if (into == from) continue;
            // The whole set moves, not just the column run, so a row run joined earlier comes
            // along. The group then stands at the later row's place in the order.
            for (int run : sets[from]) {
                sets[into].push_back(run);
                setOf[run] = into;
            }
            sets[from].clear();
            alive[from] = false;
        }
    }

    for (size_t s = 0; s < sets.size(); ++s) {
        if (!alive[s]) continue;
        ChessRunGroup group;
        group.runs = sets[s];
        group.kind = result.runs[sets[s].front()].kind;
        for (int index : sets[s]) {
            const ChessRun& run = result.runs[index];
            for (int i = run.first; i <= run.last; ++i) {
                const int cell = run.alongRow ? run.line * columns + i : i * columns + run.line;
                // The mask has one bit per cell, which limits the board to 64 cells. It keeps
                // cells free of repeats while runCells keeps them: an L of two runs of three has 5
                // cells and 6 run cells.
                if (!(group.mask & (1ULL << cell))) group.cells.push_back(cell);
                group.runCells.push_back(cell);
                result.runCells.push_back(cell);
                group.mask |= 1ULL << cell;
            }
        }
        result.masks.push_back(group.mask);
        result.groups.push_back(std::move(group));
    }
    return result;
}

void FilterCanEliminateKinds(std::vector<int>& kinds, int rows, int columns) {
    // Steps through the kinds 0 to 4 and wraps round, so 4 becomes 0.
    auto next = [](int k) { return (k + 1) % 5; };
    for (int r = 0; r < rows; ++r) {
        int s = 0;
        while (s + 2 < columns) {
            int* row = &kinds[r * columns];
            if (!ChessKindsMatch(row[s], row[s + 1])) {
                s += 1;
            } else if (!ChessKindsMatch(row[s], row[s + 2])) {
                s += 2;
            } else {
                // Changing the third piece breaks the run, and the scan goes on from that piece
                // because its new kind may match the ones after it: 0 0 0 0 0 becomes 0 0 1 0 0.
                row[s + 2] = next(row[s + 2]);
                s += 2;
            }
        }
    }
    for (int c = 0; c < columns; ++c) {
        auto at = [&](int r, int col) -> int& { return kinds[r * columns + col]; };
        int s = 0;
        while (s + 2 < rows) {
            if (!ChessKindsMatch(at(s, c), at(s + 1, c))) {
                s += 1;
            } else if (!ChessKindsMatch(at(s, c), at(s + 2, c))) {
                s += 2;
            } else {
                const int r = s + 2;
                // At the board's edge the missing neighbour is replaced by the cell itself, whose
                // old kind never equals the candidate, so that test has no effect.
                const int left = c > 0 ? c - 1 : c;
                const int right = c < columns - 1 ? c + 1 : c;
                int k = next(at(r, c));
                if (at(r, left) == k) k = next(k);
                if (at(r, right) == k) k = next(k);
                at(r, c) = k;
                s += 2;
            }
        }
    }
}

// Makes one draw per cell, row by row, and none while filtering. The optional dealt list receives
// the kinds as drawn, before any are changed.
std::vector<int> DealChessKinds(FightRandom& random, int rows, int columns, std::vector<int>* dealt) {
    std::vector<int> kinds;
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c) kinds.push_back(random.ChessRandom(0, 4, 0));
    if (dealt) *dealt = kinds;
    FilterCanEliminateKinds(kinds, rows, columns);
    return kinds;
}

// Closes the holes in the listed columns only, so each column with a hole under a piece has to be
// listed. Within a column the moves run from the bottom up.
std::vector<ChessFallMove> FallChessKinds(std::vector<int>& kinds, int rows, int columns,
                                          const std::vector<int>& columnOrder) {
    std::vector<ChessFallMove> moves;
    for (int c : columnOrder) {
        int dest = -1;
        for (int r = rows - 1; r >= 0; --r) {
            const int cell = r * columns + c;
            if (kinds[cell] == -1) {
                if (dest < 0) dest = r;
                continue;
            }
            if (dest < 0) continue;
            const int to = dest * columns + c;
            kinds[to] = kinds[cell];
            kinds[cell] = -1;
            moves.push_back({cell, to});
            // The cell above the one just filled is a hole by now, either passed earlier or just
            // vacated. From the top, 2 -1 3 -1 4 4 becomes -1 -1 2 3 4 4, moving row 2 to 3 and
            // then row 0 to 2.
            --dest;
        }
    }
    return moves;
}

// Lists cells column by column from the top and stops at the first piece, so a hole beneath a
// piece is not reported.
std::vector<int> ChessRefillCells(const std::vector<int>& kinds, int rows, int columns) {
    std::vector<int> cells;
    for (int c = 0; c < columns; ++c)
        for (int r = 0; r < rows && kinds[r * columns + c] == -1; ++r) cells.push_back(r * columns + c);
    return cells;
}

std::vector<int> RefillChessKinds(std::vector<int>& kinds, int rows, int columns, FightRandom& random, int record) {
    // Collected before any cell is filled, because filling changes what counts as a hole; the list
    // order also decides which draw goes where.
    const std::vector<int> cells = ChessRefillCells(kinds, rows, columns);
    for (int cell : cells) kinds[cell] = random.ChessRandom(0, 4, record);
    return cells;
}

// Changes the board in place. A wave is either a set of groups or a refill, and both count towards
// maxWaves, so stopping at the limit can leave holes or unplayed matches.
ChessSettlement SettleChessKinds(std::vector<int>& kinds, int rows, int columns, FightRandom& random, int maxWaves) {
    ChessSettlement settlement;
    bool firstScreen = true;
    bool afterFall = false;  // the second step: a search after a fall
    while (static_cast<int>(settlement.waves.size()) < maxWaves) {
        ChessWave wave;
        ChessRunSearch search = FindChessRuns(kinds, rows, columns);
        if (search.groups.empty()) {
            if (!afterFall) break;  // the first step found nothing: over
            wave.refillCells = RefillChessKinds(kinds, rows, columns, random, 2);
            for (int cell : wave.refillCells) wave.refillKinds.push_back(kinds[cell]);
            // The first screen ends with the first refill, so groups formed by falling pieces
            // before it are included.
            if (firstScreen) settlement.firstScreenGroups = settlement.chain;
            firstScreen = false;
            afterFall = false;
            settlement.waves.push_back(std::move(wave));
            continue;
        }
        std::vector<int> columnOrder;
        std::vector<bool> seen(static_cast<size_t>(columns), false);
        for (const ChessRunGroup& group : search.groups) {
            ++settlement.chain;
            if (firstScreen) settlement.firstScreenCount += static_cast<int>(group.cells.size());
            for (int cell : group.cells) {
                kinds[cell] = -1;
                const int c = cell % columns;
                if (!seen[c]) {
                    seen[c] = true;
                    columnOrder.push_back(c);
                }
            }
        }
        FallChessKinds(kinds, rows, columns, columnOrder);
        // The groups are moved out only after the loop above has finished reading them.
        wave.groups = std::move(search.groups);
        settlement.waves.push_back(std::move(wave));
        afterFall = true;
    }
    // Covers a settlement that ended without a refill, either with no match at all or at the wave
    // limit.
    if (firstScreen) settlement.firstScreenGroups = settlement.chain;
    return settlement;
}

}  // namespace kelvo
