/*
 * Keeps the fight's sequence of piece kinds, a list with a cursor backed by the process-wide
 * generator, and uses it to play a settlement out in advance. ChessRandom serves listed kinds
 * until the cursor reaches the end, then draws fresh ones and records them if asked. Predict runs
 * search, fall and refill on a copy of the board with recording on, then sets the cursor back so
 * that later draws return the same kinds. One of the Attach methods must come first, as Predict
 * and Restore check their input against the rows and columns it stores.
 */
#include "fight/board/FightRandom.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "base/qkDateTime.h"
#include "math/qkMath.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {

FightTraceSink g_traceSink = nullptr;
void* g_traceContext = nullptr;

}  // namespace

void FightTrace(const char* format, ...) {
    char buffer[1024];
    va_list args;
    va_start(args, format);
    vsnprintf(buffer, sizeof(buffer), format, args);
    va_end(args);
    // The text is already formatted, so fputs keeps a percent sign in it from being read as a
    // conversion. vsnprintf has cut longer texts to 1023 bytes, and the sink gets the same cut
    // text.
    fputs(buffer, stdout);
    if (g_traceSink) g_traceSink(buffer, g_traceContext);
}

void SetFightTraceSink(FightTraceSink sink, void* context) {
    g_traceSink = sink;
    g_traceContext = context;
}

const char* GetChessColorDesc(int kind) {
    static const char* const kTexts[] = {"0", "1", "2", "3", "4", "5", "6"};
    if (kind < -1 || kind > 5) return "?";
    // The shift by one puts -1 at index 0; a cell without a piece (-2) has already been answered
    // with a question mark.
    return kTexts[kind + 1];
}

void LogChessBoard(const std::vector<int>& kinds, int columns, const char* title) {
    ConTrace("------------- %s: --------------\n", title ? title : "");
    if (columns <= 0) return;
    std::string line;
    for (size_t i = 0; i < kinds.size(); ++i) {
        char entry[16];
        snprintf(entry, sizeof(entry), "%2s ", GetChessColorDesc(kinds[i]));
        line += entry;
        if ((i + 1) % static_cast<size_t>(columns) == 0) {
            ConTrace("%s\n", line.c_str());
            line.clear();
        }
    }
    // Prints a last row left short when the number of kinds is no multiple of columns.
    if (!line.empty()) ConTrace("%s\n", line.c_str());
}

void FightShuffle(std::vector<int>& values) {
    for (size_t i = values.size(); i > 1; --i) {
        const size_t j = static_cast<size_t>(lrand48() % static_cast<long>(i));
        std::swap(values[i - 1], values[j]);
    }
}

uint32_t FightRandom::Attach(int rows, int columns) {
    const uint32_t seed = static_cast<uint32_t>(qk::qkDateTime::getTickCount());
    AttachWithSeed(rows, columns, seed);
    return seed;
}

void FightRandom::AttachWithSeed(int rows, int columns, uint32_t seed) {
    m_rows = rows;
    m_columns = columns;
    srand48(static_cast<long>(seed));
    FightTrace("棋盘随机种子 %u\n", seed);
    // The cells start again in plain order, so the same seed and size give the same shuffle. The
    // shuffle uses up draws itself: 41 for a board of 42 cells, before the first kind is drawn.
    m_shuffledCells.clear();
    for (int i = 0; i < rows * columns; ++i) m_shuffledCells.push_back(i);
    shuffleCells();
}

void FightRandom::shuffleCells() { FightShuffle(m_shuffledCells); }

int FightRandom::ChessRandom(int low, int high, int record) {
    // A listed kind is returned as it stands: low, high, record and the highest kind have no
    // effect on it. A cursor outside the list falls through to a fresh draw.
    if (m_cursor >= 0 && m_cursor < static_cast<int>(m_randomList.size())) return m_randomList[m_cursor++];
    int highest = m_highestKind;
    if (highest < 2) {
        // Fewer than three kinds make every refill a run: the loop would never end.
        if (!m_lowKindReported) {
            FightTrace("错误：最高棋子种类 %d 小于 2，按 2 处理\n", highest);
            m_lowKindReported = true;
        }
        highest = 2;
    }
    const int k = qk::qk_randomRangei(low, std::min(high, highest));
    if (record != 0) {
        m_randomList.push_back(k);
        // The new entry counts as handed out, so the cursor moves past it; otherwise the next call
        // would return the same kind again.
        m_cursor = static_cast<int>(m_randomList.size());
    }
    return k;
}

std::vector<int> FightRandom::RandomPointIndexs(int n) {
    // This shuffles the order left by the last call, not the plain order, so a saved position
    // needs the cells as well as the generator state.
    shuffleCells();
    const int count = std::max(0, std::min(n, static_cast<int>(m_shuffledCells.size())));
    return std::vector<int>(m_shuffledCells.begin(), m_shuffledCells.begin() + count);
}

void FightRandom::SetRandomList(const std::vector<int>& kinds, int cursor) {
    m_randomList = kinds;
    m_cursor = cursor;
}

uint64_t FightRandom::GeneratorState() {
    unsigned short probe[3] = {0, 0, 0};
    const unsigned short* old = seed48(probe);
    // seed48 returns a pointer to its own static buffer, so the old state is copied before the
    // next call overwrites it. That call then puts the state back in place of the probe.
    unsigned short state[3] = {old[0], old[1], old[2]};
    seed48(state);
    return static_cast<uint64_t>(state[0]) | (static_cast<uint64_t>(state[1]) << 16) |
           (static_cast<uint64_t>(state[2]) << 32);
}

void FightRandom::SetGeneratorState(uint64_t state) {
    unsigned short words[3] = {static_cast<unsigned short>(state & 0xFFFFu),
                               static_cast<unsigned short>((state >> 16) & 0xFFFFu),
                               static_cast<unsigned short>((state >> 32) & 0xFFFFu)};
    seed48(words);
}

bool FightRandom::Restore(const std::vector<int>& list, int cursor, const std::vector<int>& cells, uint64_t state) {
    const int count = m_rows * m_columns;
    // A cursor equal to the list's size is valid: the next draw is then a fresh one.
    if (cursor < 0 || cursor > static_cast<int>(list.size()) || static_cast<int>(cells.size()) != count) return false;
    std::vector<bool> seen(cells.size(), false);
    for (int cell : cells) {
        // With the count right, no cell out of range and none seen twice, the cells are a full
        // permutation. The members are assigned after this loop, so a refusal changes nothing.
        if (cell < 0 || cell >= count || seen[static_cast<size_t>(cell)]) return false;
        seen[static_cast<size_t>(cell)] = true;
    }
    m_randomList = list;
    m_cursor = cursor;
    m_shuffledCells = cells;
    SetGeneratorState(state);
    return true;
}

void FightRandom::SetHighestKind(int kind) {
    m_highestKind = kind;
    // Lets ChessRandom report a limit that is too low once more after each setting.
    m_lowKindReported = false;
}

// Leaves the generator, the shuffled cells and the highest kind as they are.
void FightRandom::Reset() {
    m_randomList.clear();
    m_cursor = 0;
    m_prediction = PREDICTION();
}

namespace {

// The forecast's grid and its pass marks.
class PredictGrid {
public:
    PredictGrid(int rows, int columns, std::vector<int> kinds)
        : m_rows(rows), m_columns(columns), m_g(std::move(kinds)) {}

    int rows() const { return m_rows; }
    int columns() const { return m_columns; }
    int& g(int r, int c) { return m_g[r * m_columns + c]; }
    int s(int r, int c) const { return m_s[r * m_columns + c]; }
    const std::vector<int>& cells() const { return m_g; }

    void beginPass() {
        // The snapshot keeps the kinds as they stood before this pass, so that runs can still be
        // followed through cells already emptied in the live grid.
        m_s = m_g;
        m_h.assign(m_g.size(), 0);
        m_v.assign(m_g.size(), 0);
    }

    // Row scan, then column scan; answers the number of steps added.
    int scan(std::vector<PREDICTION_STEP>& steps) {
        const size_t before = steps.size();
        for (int r = 0; r < m_rows; ++r) {
            int c = 0;
            // Stops at the last start with room for three cells, column 4 on a board of 7.
            while (c < m_columns - 2) {
                // The start comes from the live grid, so a cell already in a group begins no
                // second one; the end is sought in the snapshot.
                const int k = g(r, c);
                if (k < 0) {
                    ++c;
                    continue;
                }
                int e = c + 1;
                while (e < m_columns && s(r, e) == k) ++e;
                if (e - c < 3) {
                    c = e;
                    continue;
                }
                PREDICTION_STEP step;
                step.kind = k;
                for (int col = c; col < e; ++col) take(step, r, col, m_h);
                grow(step);
                steps.push_back(std::move(step));
                c = e;
            }
        }
        for (int c = 0; c < m_columns; ++c) {
            int r = 0;
            while (r < m_rows - 2) {
                const int k = g(r, c);
                if (k < 0) {
                    ++r;
                    continue;
                }
                int e = r + 1;
                while (e < m_rows && s(e, c) == k) ++e;
                if (e - r < 3) {
                    r = e;
                    continue;
                }
                // Column runs that cross a row group were emptied by grow during the row scan, so
                // they do not become a second step here.
                PREDICTION_STEP step;
                step.kind = k;
                for (int row = r; row < e; ++row) {
                    step.cells.emplace_back(row, c);
                    g(row, c) = -1;
                }
                grow(step);
                steps.push_back(std::move(step));
                r = e;
            }
        }
        return static_cast<int>(steps.size() - before);
    }

    void fall() {
        for (int c = 0; c < m_columns; ++c) {
            // dest is the lowest row still to be filled and never lies above r, so no piece is
            // overwritten before it is read. From the top, 3, -1, 2, -1 becomes -1, -1, 3, 2.
            int dest = m_rows - 1;
            for (int r = m_rows - 1; r >= 0; --r) {
                const int k = g(r, c);
                if (k == -1) continue;
                g(dest--, c) = k;
            }
            for (; dest >= 0; --dest) g(dest, c) = -1;
        }
    }

private:
    void take(PREDICTION_STEP& step, int r, int c, std::vector<char>& mark) {
        step.cells.emplace_back(r, c);
        g(r, c) = -1;
        mark[r * m_columns + c] = 1;
    }

    // Joins crossing runs into one step. For a row run at row 2, columns 0 to 2, with the same
    // kind at rows 3 and 4 of column 1, the cell (2, 1) stretches down to row 4, and the step ends
    // with five cells.
    void grow(PREDICTION_STEP& step) {
        const int k = step.kind;
        // The list grows while it is walked, so added cells are searched for crossings too. Row
        // and column are copied because take may reallocate the list.
        for (size_t i = 0; i < step.cells.size(); ++i) {
            const int r1 = step.cells[i].row;
            const int c1 = step.cells[i].column;
            int lo = c1;
            int hi = c1;
            while (lo - 1 >= 0 && !m_h[r1 * m_columns + lo - 1] && s(r1, lo - 1) == k) --lo;
            while (hi + 1 < m_columns && !m_h[r1 * m_columns + hi + 1] && s(r1, hi + 1) == k) ++hi;
            if (hi - lo + 1 >= 3)
                for (int c = lo; c <= hi; ++c)
                    if (g(r1, c) != -1) take(step, r1, c, m_h);
            lo = r1;
            hi = r1;
            while (lo - 1 >= 0 && !m_v[(lo - 1) * m_columns + c1] && s(lo - 1, c1) == k) --lo;
            while (hi + 1 < m_rows && !m_v[(hi + 1) * m_columns + c1] && s(hi + 1, c1) == k) ++hi;
            if (hi - lo + 1 >= 3)
                for (int r = lo; r <= hi; ++r)
                    if (g(r, c1) != -1) take(step, r, c1, m_v);
        }
    }

    int m_rows;
    int m_columns;
    std::vector<int> m_g;
    std::vector<int> m_s;
    // Cells taken along a row (m_h) and down a column (m_v) in this pass; grow stops its stretch
    // at them, so it does not follow the same run again.
    std::vector<char> m_h;
    std::vector<char> m_v;
};

}  // namespace

bool FightRandom::Predict(const std::vector<int>& kinds) {
    const size_t cellCount = static_cast<size_t>(m_rows) * static_cast<size_t>(m_columns);
    const bool complete = m_rows > 0 && m_columns > 0 && kinds.size() == cellCount &&
                          std::find(kinds.begin(), kinds.end(), kNoPieceKind) == kinds.end();
    if (complete) LogChessBoard(kinds, m_columns, "预言：当前盘面");
    FightTrace("释放大预言术\n");
    ConTimeTraceLn("----CFightMgr::Predict BEGIN-----");
    if (!complete) return false;

    PredictGrid grid(m_rows, m_columns, kinds);
    std::vector<PREDICTION_STEP> steps;
    const int c0 = m_cursor;
    int fg = -1;
    int passes = 0;
    for (;;) {
        if (++passes > kMaxPredictPasses) {
            FightTrace("错误：预言 %d 轮后仍未稳定，停止\n", kMaxPredictPasses);
            break;
        }
        grid.beginPass();
        if (grid.scan(steps) > 0) {
            grid.fall();
            continue;
        }
        // The first pass without a group ends the first screen: every step so far came before any
        // refill. If there are none, the loop ends without a draw.
        if (fg == -1) fg = static_cast<int>(steps.size());
        if (fg < 1) break;
        bool refilled = false;
        // After the falls the holes lie at the top of each column, so the inner loop ends at the
        // first piece. The order must stay that of ChessRefillCells, or the recorded kinds would
        // land in other cells.
        for (int c = 0; c < m_columns; ++c)
            for (int r = 0; r < m_rows && grid.g(r, c) == -1; ++r) {
                grid.g(r, c) = ChessRandom(0, 4, 1);
                refilled = true;
            }
        if (!refilled) break;
    }
    // Still -1 if the pass limit came before any quiet pass; all steps then count as first screen.
    if (fg < 0) fg = static_cast<int>(steps.size());

    const int drawn = m_cursor - c0;
    FightTrace("预言：本次将消除 %d 组，首屏消除 %d 组，棋子预随机 %d 个: [%d,%d):\n   ",
               static_cast<int>(steps.size()), fg, drawn, c0, m_cursor);
    for (int i = c0; i < m_cursor; ++i) FightTrace("%d ", m_randomList[i] + 1);
    // The rewind makes the real refill read the kinds recorded above instead of drawing new ones.
    m_cursor = c0;
    m_predictDrawn = drawn;

    int firstCells = 0;
    for (int i = 0; i < fg && i < static_cast<int>(steps.size()); ++i)
        firstCells += static_cast<int>(steps[i].cells.size());
    m_prediction.firstScreenGroups = fg;
    // The cast keeps the fraction: 6 cells of 42 give about 0.14.
    m_prediction.firstScreenShare = static_cast<double>(firstCells) / m_columns / m_rows;
    m_prediction.steps = std::move(steps);
    FightTrace("\n预言：首屏消除 %d/%d = %.2lf\n", firstCells, m_rows * m_columns, m_prediction.firstScreenShare);
    // The local steps have been moved from by now, so the count is read from the stored forecast.
    ConTimeTraceLn("----CFightMgr::Predict END----- g:%d/fg:%d/c:%d", static_cast<int>(m_prediction.steps.size()), fg,
                   drawn);
    LogChessBoard(grid.cells(), m_columns, "预言：结束盘面");
    return true;
}

}  // namespace kelvo
