/*
 * Plays scripted drags on a 6 x 7 board without drawing it and writes each happening as one JSON
 * object per line, stamped with a running clock in milliseconds. Text is first parsed into drags;
 * a run then deals a board and, for each drag, swaps pieces along its path and settles the result.
 * Settling repeats search, vanish and fall, and refills once a search after a fall finds nothing.
 * Board, random source and clock are shared by all these steps, so the order of the draws decides
 * which cell gets which kind.
 */
#include "fight/ChessReplay.h"

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "fight/ChessRules.h"
#include "fight/FightRandom.h"
#include "fight/ZDNChess.h"

namespace kelvo {

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr double kTouchInterval = 0.1;  // between the touches of a drag
constexpr double kExchangeMove = 0.05;
constexpr double kSettleMargin = 0.1;

// The result is cut at 511 characters, so callers join cell lists and digit strings with + instead
// of passing them through here.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    return buffer;
}

// Kinds are shifted up by one so that a hole can print as 0: the kinds -1, 0, 4 give "015".
std::string digits(const std::vector<int>& kinds) {
    std::string text;
    for (int k : kinds) text += k < 0 ? '0' : static_cast<char>('1' + k);
    return text;
}

std::string intList(const std::vector<int>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

// The 48-bit generator state, read and put back unchanged.
uint64_t generatorState() {
    unsigned short probe[3] = {0, 0, 0};
    unsigned short* old = seed48(probe);
    // seed48 answers a pointer to its own static buffer, which the next call overwrites, so the
    // three words are copied before the state is put back.
    unsigned short state[3] = {old[0], old[1], old[2]};
    seed48(state);
    // The first word holds the lowest 16 bits: words 1, 2, 0 give 0x20001.
    return static_cast<uint64_t>(state[0]) | (static_cast<uint64_t>(state[1]) << 16) |
           (static_cast<uint64_t>(state[2]) << 32);
}

class Replay {
public:
    // Options and output are held by reference, so both must outlive the replay.
    Replay(const ChessReplayOptions& options, std::string& out) : m_options(options), m_out(out) {}

    // On failure error is set and false returned, but the lines already written stay in the
    // output; only a complete run ends with the final event.
    bool run(const std::vector<ChessReplayDrag>& drags, std::string& error) {
        ChangeInterval(m_options.pvp ? 3 : 1);
        m_random.AttachWithSeed(kRows, kColumns, m_options.seed);
        if (m_options.maxKind >= 0) m_random.SetHighestKind(m_options.maxKind);
        if (!m_options.kinds.empty()) {
            std::vector<int> forced;
            for (char ch : m_options.kinds) {
                if (ch < '1' || ch > '6') {
                    error = "forced kinds are digits 1 to 6";
                    return false;
                }
                forced.push_back(ch - '1');
            }
            // The deal takes one kind for each of the 42 cells. Further digits are allowed and
            // stay in the list for the refills.
            if (forced.size() < static_cast<size_t>(kRows * kColumns)) {
                error = "forced kinds need the whole board (42 digits)";
                return false;
            }
            m_random.SetRandomList(forced, 0);
        }
        emit(format("\"event\":\"seed\",\"seed\":%u", m_options.seed));
        std::vector<int> dealt;
        // The deal may change pieces to break up ready-made runs, so the board can differ from the
        // kinds drawn, even forced ones; the event shows both.
        m_kinds = DealChessKinds(m_random, kRows, kColumns, &dealt);
        emit("\"event\":\"deal\",\"dealt\":\"" + digits(dealt) + "\",\"board\":\"" + digits(m_kinds) + "\"");

        for (size_t round = 0; round < drags.size(); ++round) {
            if (!drag(static_cast<int>(round), drags[round], error)) return false;
            settle();
        }
        emit("\"event\":\"final\",\"board\":\"" + digits(m_kinds) +
             format("\",\"cursor\":%d,\"list\":%d,\"rand48\":\"%012llx\"", m_random.GetCursor(),
                    static_cast<int>(m_random.GetRandomList().size()),
                    static_cast<unsigned long long>(generatorState())));
        return true;
    }

private:
    void emit(const std::string& body) {
        // The clock counts in seconds and is rounded only here, so small floating-point errors
        // from repeated additions do not show: 0.30000000000000004 prints as 300.
        m_out += format("{\"t\":%lld,", static_cast<long long>(std::llround(m_time * 1000.0))) + body + "}\n";
    }

    bool drag(int round, const ChessReplayDrag& d, std::string& error) {
        int r = d.row;
        int c = d.column;
        if (r < 0 || r >= kRows || c < 0 || c >= kColumns) {
            error = format("round %d starts off the board", round + 1);
            return false;
        }
        int steps = static_cast<int>(d.moves.size());
        emit(format("\"event\":\"pick\",\"round\":%d,\"cell\":[%d,%d],\"steps\":%d", round + 1, r, c, steps));
        for (char move : d.moves) {
            if (m_options.betweenMoves) m_options.betweenMoves();
            int nr = r, nc = c;
            if (move == 'U')
                --nr;
            else if (move == 'D')
                ++nr;
            else if (move == 'L')
                --nc;
            else if (move == 'R')
                ++nc;
            // Checked before the clock and the board change, so a bad move leaves no trace of its
            // own, though the swaps before it remain.
            if (nr < 0 || nr >= kRows || nc < 0 || nc >= kColumns) {
                error = format("round %d moves off the board", round + 1);
                return false;
            }
            m_time += kTouchInterval;
            // The held piece travels by neighbour swaps, and each piece it passes steps back one
            // cell. From column 3, the moves RR carry it to column 5 and shift the pieces of
            // columns 4 and 5 one to the left.
            std::swap(m_kinds[r * kColumns + c], m_kinds[nr * kColumns + nc]);
            --steps;
            emit(format("\"event\":\"swap\",\"from\":[%d,%d],\"to\":[%d,%d],\"steps_left\":%d", r, c, nr, nc, steps));
            r = nr;
            c = nc;
        }
        // The last exchange movement ends; letting go with no step left.
        m_time += kExchangeMove;
        // Comes 0.05 s after the last swap: three moves begun at 0 swap at 100, 200 and 300 ms and
        // end here at 350.
        emit("\"event\":19");
        return true;
    }

    void forecast() {
        // Must run before the board is settled, since it works from the pieces as the drag left
        // them; the prediction and its draw count are read afterwards.
        m_random.Predict(m_kinds);
        const PREDICTION& p = m_random.GetPredictInfo();
        std::string groups = "[";
        for (size_t i = 0; i < p.steps.size(); ++i) {
            std::vector<int> cells;
            for (const CHESS_INFO& ci : p.steps[i].cells) cells.push_back(ci.row * kColumns + ci.column);
            groups += (i ? "," : "") + format("{\"kind\":%d,\"cells\":", p.steps[i].kind) + intList(cells) + "}";
        }
        groups += "]";
        const std::vector<int>& list = m_random.GetRandomList();
        // The draws are read from the cursor onward without moving it, so the list must already
        // hold that many entries past the cursor.
        const auto from = list.begin() + m_random.GetCursor();
        const std::vector<int> drawn(from, from + m_random.GetPredictDrawCount());
        emit("\"event\":\"forecast\",\"groups\":" + groups +
             format(",\"fg\":%d,\"share\":%.17g,\"drawn\":\"", p.firstScreenGroups, p.firstScreenShare) +
             digits(drawn) + "\"");
    }

    // Vanishes the groups found at the current time; answers the fall's time.
    void vanish(const ChessRunSearch& search, bool& firstScreen) {
        // Kept because the event times below are offsets from the start of the vanishing, not from
        // one another.
        const double start = m_time;
        std::vector<int> columnOrder;
        std::vector<bool> seen(kColumns, false);
        // Every group reaches the delegate during the search; they vanish one
        // after another, each with its event a little later.
        for (const ChessRunGroup& group : search.groups) {
            ++m_chain;
            // The cells of a group are distinct, so a piece where two runs cross counts once.
            if (firstScreen) m_firstScreenCount += static_cast<int>(group.cells.size());
            emit(format("\"event\":\"group\",\"chain\":%d,\"kind\":%d,\"cells\":", m_chain, group.kind) +
                 intList(group.cells) + format(",\"bonus\":0,\"first_screen\":%s", firstScreen ? "true" : "false"));
            for (int cell : group.cells) {
                m_kinds[cell] = -1;
                if (!seen[cell % kColumns]) {
                    // Columns are noted in the order in which the groups first touch them; the
                    // fall uses that order, and so does its list of moves.
                    seen[cell % kColumns] = true;
                    columnOrder.push_back(cell % kColumns);
                }
            }
        }
        double d = 0.0;
        for (size_t i = 0; i < search.groups.size(); ++i) {
            // Group i vanishes i durations after the start: for three groups the offsets are 0, 1
            // and 2 times disAppDuration, each plus the combo delay.
            m_time = start + d + comboAppDealy;
            emit("\"event\":18");
            d += disAppDuration;
        }
        // The loop has added one duration too many, so it is taken off again to count from the
        // last group's vanishing. This needs at least one group, which settle makes sure of.
        m_time = start + (d - disAppDuration) + dropDurationAfterDisapp;
        // The fall: a landing dip when the column's first moved piece lands on one.
        double wait = 0.0;
        // Has to look at the columns while the holes are still in place, before the fall below
        // closes them. A lowest hole in row 3 with a piece in row 2 lands on row 4 and adds the
        // swing; a lowest hole in row 5 lands on the floor and does not. Several such columns
        // still add only one swing.
        for (int c : columnOrder) {
            int firstHole = -1;
            for (int r = kRows - 1; r >= 0 && firstHole < 0; --r)
                if (m_kinds[r * kColumns + c] == -1) firstHole = r;
            bool moves = false;
            for (int r = firstHole - 1; r >= 0; --r) moves = moves || m_kinds[r * kColumns + c] != -1;
            if (moves && firstHole < kRows - 1) wait = ElasticDuration;
        }
        const std::vector<ChessFallMove> moves = FallChessKinds(m_kinds, kRows, kColumns, columnOrder);
        std::string list = "[";
        for (size_t i = 0; i < moves.size(); ++i)
            list += (i ? "," : "") + format("[%d,%d]", moves[i].from, moves[i].to);
        emit("\"event\":\"fall\",\"moves\":" + list + "]");
        m_time += wait + dropDuration + kSettleMargin;
    }

    // Answers the delay until the next search.
    double refill() {
        const std::vector<int> cells = ChessRefillCells(m_kinds, kRows, kColumns);
        double wait = 0.0;
        for (int c = 0; c < kColumns; ++c) {
            int n = 0;
            while (n < kRows && m_kinds[n * kColumns + c] == -1) ++n;
            // New pieces landing on old ones add one swing; a column that is empty from top to
            // bottom has nothing to land on.
            if (n > 0 && n < kRows) wait = ElasticDuration;
        }
        std::string recorded;
        for (size_t i = 0; i < cells.size(); ++i) {
            // Asked before the draw, because drawing can move the cursor and lengthen the list.
            const bool fromList = m_random.GetCursor() < static_cast<int>(m_random.GetRandomList().size());
            m_kinds[cells[i]] = m_random.ChessRandom(0, 4, 2);
            recorded += (i ? "," : "") + std::string(fromList ? "true" : "false");
        }
        std::vector<int> kinds;
        for (int cell : cells) kinds.push_back(m_kinds[cell]);
        emit("\"event\":\"refill\",\"cells\":" + intList(cells) + ",\"kinds\":\"" + digits(kinds) +
             "\",\"recorded\":[" + recorded + "]");
        return wait + dropDuration + kSettleMargin;
    }

    void settle() {
        m_chain = 0;
        m_firstScreenCount = 0;
        bool firstScreen = true;
        emit("\"event\":\"settle_begin\"");
        forecast();
        bool afterFall = false;
        // A pass is either a vanishing with its fall or a refill, and both count towards the
        // limit, which stops a cascade that keeps feeding itself.
        for (int guard = 0; guard < 1000; ++guard) {
            const ChessRunSearch search = FindChessRuns(m_kinds, kRows, kColumns);
            if (!search.groups.empty()) {
                vanish(search, firstScreen);
                afterFall = true;
                continue;
            }
            // Nothing found straight after the drag or a refill means the board is full and at
            // rest. Nothing found after a fall means there are holes at the top still to fill.
            if (!afterFall) break;
            const double delay = refill();
            // Sent before the refill's delay is added, so it carries the same time as the refill.
            // Matches made by falling pieces before this point still belong to the first screen.
            if (firstScreen) emit("\"event\":17");
            firstScreen = false;
            m_time += delay;
            afterFall = false;
        }
        emit(format("\"event\":\"settle_end\",\"chain\":%d,\"first_screen_count\":%d,\"bonus\":%.17g", m_chain,
                    m_firstScreenCount, GetFirstScrBonus(m_firstScreenCount, kRows * kColumns)));
    }

    const ChessReplayOptions& m_options;
    std::string& m_out;
    FightRandom m_random;
    std::vector<int> m_kinds;
    double m_time = 0.0;
    int m_chain = 0;
    int m_firstScreenCount = 0;
};

}  // namespace

// Reads drags such as "2 3 RRU; 0 0 D": zero-based row and column, then the moves, which may be
// split by blanks. Board limits are checked only when the drag is played. On failure the list
// keeps the drags read before the bad one.
bool ParseChessReplayDrags(const std::string& text, std::vector<ChessReplayDrag>& drags, std::string& error) {
    drags.clear();
    std::stringstream rounds(text);
    std::string part;
    while (std::getline(rounds, part, ';')) {
        std::stringstream words(part);
        ChessReplayDrag d;
        if (!(words >> d.row)) {
            // A blank part, as left by a closing semicolon, is skipped rather than refused.
            if (part.find_first_not_of(" \t") == std::string::npos) continue;
            error = "a drag starts with its row and column: \"" + part + "\"";
            return false;
        }
        if (!(words >> d.column)) {
            error = "a drag starts with its row and column: \"" + part + "\"";
            return false;
        }
        std::string move;
        while (words >> move)
            for (char ch : move) {
                if (ch != 'U' && ch != 'D' && ch != 'L' && ch != 'R') {
                    error = "moves are U, D, L and R: \"" + part + "\"";
                    return false;
                }
                d.moves += ch;
            }
        if (d.moves.empty()) {
            error = "a drag needs at least one move: \"" + part + "\"";
            return false;
        }
        drags.push_back(d);
    }
    return true;
}

// Earlier output is dropped first, so after a failure the text holds only this run's lines up to
// the error.
bool RunChessReplay(const ChessReplayOptions& options, const std::vector<ChessReplayDrag>& drags, std::string& out,
                    std::string& error) {
    out.clear();
    Replay replay(options, out);
    return replay.run(drags, error);
}

}  // namespace kelvo
