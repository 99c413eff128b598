/*
 * Plays a list of drags on a real chess board under a manual clock and writes what happens as JSON
 * lines. One object is the board's delegate, its watcher and the fight manager's observer, so its
 * callbacks fire while frames are stepped and append to the shared output. Each round waits for a
 * still board, drags, then steps frames until the settlement callback sets a flag. Setup is undone
 * in a fixed order at the end of the run, because the clock, the stage and the observer are all
 * locals.
 */
#include "fight/replay/ChessReplay.h"

#include <cstdarg>
#include <cstdio>
#include <sstream>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "fight/model/FightMgr.h"
#include "fight/replay/ReplayStage.h"
#include "fight/board/ZDNChess.h"
#include "draw/qkShaderSprite.h"
#include "shell/Subject.h"

namespace kelvo {

namespace {

// A cell is written as one number, row * 7 + column: row 2, column 3 is cell 17.
constexpr int kRows = 6;
constexpr int kColumns = 7;
// One frame is 1 ms of virtual time, which is why the two guards below can count frames as
// milliseconds.
constexpr int kFrameMicros = 1000;
constexpr int kStillGuardMs = 10 * 1000;    // a board that never comes to rest
constexpr int kSettleGuardMs = 600 * 1000;  // a settlement that never ends

// The attribute lets the compiler check arguments against the format. It stands on a separate
// declaration because GCC does not accept it in this place on a definition.
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    // Text beyond 511 bytes is cut, so lists of unknown length are joined as strings outside this
    // helper.
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    return buffer;
}

std::string digits(const std::vector<int>& kinds) {
    std::string text;
    // Kinds count from 0 and are printed from 1: kind 4 becomes '5', and a negative kind becomes
    // '0'.
    for (int k : kinds) text += k < 0 ? '0' : static_cast<char>('1' + k);
    return text;
}

std::string intList(const std::vector<int>& values) {
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i) text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

class Replay : public ChessDelegate, public ChessBoardWatcher, public Observer {
public:
    Replay(const ChessReplayOptions& options, std::string& out) : m_options(options), m_out(out) {}

    bool run(const std::vector<ChessReplayDrag>& drags, std::string& error) {
        std::vector<int> forced;
        // Checked before any global state is touched, so this early return has nothing to put
        // back.
        if (!readKinds(forced, error)) return false;
        const engine::Clock* previousClock = &engine::clock();
        engine::ManualClock clock;
        ReplayStage stage(clock, kFrameMicros);
        // Points to a local of this call; emit and the callbacks may use it only while run is
        // active.
        m_stage = &stage;
        // The manual clock is a local too, so the previous one must be back in place before this
        // function returns.
        engine::setClock(&clock);
        engine::Scene* scene = ReplayScene();
        CFightMgr* mgr = CFightMgr::GetInstance();
        mgr->GetFightRandom().Reset();
        mgr->SetHighestChessKind(m_options.maxKind >= 0 ? m_options.maxKind : 4);
        const int previousMode = mgr->GetFightMode();
        mgr->SetFightMode(m_options.pvp ? 3 : 1);
        mgr->AddObserver(this);

        m_board = new ChessBoard(kRows, kColumns, 90, 90);
        // Touch positions are worked out from the picture's position and its anchor in points, so
        // the picture needs a size even when nothing is drawn.
        m_board->getBoardPicture()->setContentSize(engine::Size(640, 545));  // no picture headless
        m_board->setChessDelegate(this);
        m_board->setWatcher(this);
        ReplayTouchLayer* layer = ReplayTouchLayer::create(m_board);
        layer->addChild(m_board->getBoardPicture());
        scene->addChild(layer);
        mgr->OnInitChessBoard(kRows, kColumns, m_board);
        // The seed has to be in place before initChessBoard deals, or the board would not depend
        // on it; the same holds for the forced kinds below.
        mgr->GetFightRandom().AttachWithSeed(kRows, kColumns, m_options.seed);
        emit(format("\"event\":\"seed\",\"seed\":%u", m_options.seed));
        if (!forced.empty()) mgr->SetRandomList(forced, 0);
        m_board->initChessBoard(false);
        emit("\"event\":\"deal\",\"board\":\"" + digits(m_board->GetBoardKinds()) + "\"");
        // Runs after the deal was written, so changes made here are not in the "deal" line.
        if (m_options.prepare) m_options.prepare(*m_board);

        bool ran = true;
        // Stops at the first round that fails. The lines written up to then stay in the output.
        for (size_t round = 0; ran && round < drags.size(); ++round)
            ran = playRound(static_cast<int>(round) + 1, drags[round], error);
        if (ran) {
            const FightRandom& random = mgr->GetFightRandom();
            // The generator state is printed as 12 hex digits, which is 48 bits. Two runs that end
            // with the same board but drew differently can be told apart by this line.
            emit("\"event\":\"final\",\"board\":\"" + digits(m_board->GetBoardKinds()) +
                 format("\",\"cursor\":%d,\"list\":%d,\"rand48\":\"%012llx\"", random.GetCursor(),
                        static_cast<int>(random.GetRandomList().size()),
                        static_cast<unsigned long long>(ReplayGeneratorState())));
        }

        // Reached after a failed round as well, so a new early return above would skip the whole
        // cleanup.
        mgr->DelObserver(this);
        mgr->DetachChessBoard(m_board);
        mgr->SetFightMode(previousMode);
        mgr->GetFightRandom().Reset();
        // The touch layer holds a plain pointer to the board and therefore goes before the board
        // is released.
        layer->removeFromParentAndCleanup(true);
        m_board->setChessDelegate(nullptr);
        m_board->setWatcher(nullptr);
        m_board->release();
        // Objects waiting in the pool are let go while this object, the stage and the manual clock
        // still exist.
        engine::AutoreleasePool::current().drain();
        engine::setClock(previousClock);
        return ran;
    }

    // ---- what the board tells ----

    void effectHandle(ELIMINATE_CHESS_INFO* info) override {
        // An empty group would make the front() below undefined.
        if (!info || !info->pieces || info->pieces->empty()) return;
        std::vector<int> cells;
        int bonus = 0;
        for (const Chess* piece : *info->pieces) {
            cells.push_back(piece->getRow() * kColumns + piece->getColumn());
            bonus += piece->TestStatus(kChessBonus) ? 1 : 0;
        }
        emit(format("\"event\":\"group\",\"type\":%u,\"chain\":%d,\"kind\":%d,\"cells\":", info->type,
                    m_board->getChain(), info->pieces->front()->getKind()) +
             intList(cells) +
             format(",\"bonus\":%d,\"first_screen\":%s", bonus, m_board->isFirstScreen() ? "true" : "false"));
    }

    void settlementHandle() override {
        // Calls that arrive outside a settlement are ignored, so they cannot end the waiting loop
        // of playRound early.
        if (!m_board->isSettling()) return;
        // 17 significant digits are enough to read a double back exactly.
        emit(format("\"event\":\"settle_end\",\"chain\":%d,\"first_screen_count\":%d,\"bonus\":%.17g",
                    m_board->getChain(), m_board->GetFirstScrEliminateCount(), m_board->getFirstScrBonus()));
        m_settled = true;
    }

    void OnExchangeChess() override {
        const Chess* held = m_board->getCursor()->getHeld();
        if (!held) return;
        // The held piece already stands in its new cell, so the old one has to come from the
        // remembered position. A first move up from row 3, column 3 writes from [3,3] to [2,3].
        emit(format("\"event\":\"swap\",\"from\":[%d,%d],\"to\":[%d,%d],\"steps_left\":%d", m_heldRow, m_heldColumn,
                    held->getRow(), held->getColumn(), static_cast<int>(m_board->getMovingSteps())));
        m_heldRow = held->getRow();
        m_heldColumn = held->getColumn();
    }

    // As the fight screen does: the forecast before the first search.
    void OnSettleBegin() override {
        emit("\"event\":\"settle_begin\"");
        CFightMgr* mgr = CFightMgr::GetInstance();
        // The forecast has to be made before its result, the cursor and the draw count are read
        // below.
        mgr->Predict();
        const PREDICTION& p = mgr->GetPredictInfo();
        std::string groups = "[";
        for (size_t i = 0; i < p.steps.size(); ++i) {
            std::vector<int> cells;
            for (const CHESS_INFO& ci : p.steps[i].cells) cells.push_back(ci.row * kColumns + ci.column);
            groups += (i ? "," : "") + format("{\"kind\":%d,\"cells\":", p.steps[i].kind) + intList(cells) + "}";
        }
        groups += "]";
        const FightRandom& random = mgr->GetFightRandom();
        const std::vector<int>& list = random.GetRandomList();
        const size_t from = static_cast<size_t>(random.GetCursor());
        const size_t count = static_cast<size_t>(random.GetPredictDrawCount());
        std::vector<int> drawn;
        // Takes the forecast's draws out of the list from the cursor on: with cursor 42 and count
        // 3, entries 42, 43 and 44. A list that ends sooner gives fewer.
        for (size_t i = from; i < from + count && i < list.size(); ++i) drawn.push_back(list[i]);
        emit("\"event\":\"forecast\",\"groups\":" + groups +
             format(",\"fg\":%d,\"share\":%.17g,\"drawn\":\"", p.firstScreenGroups, p.firstScreenShare) +
             digits(drawn) + "\"");
    }

    // The pieces have landed in the model: each move's kind is at its new cell.
    void OnChessFall(const std::vector<std::pair<int, int>>& moves) override {
        std::string list = "[";
        std::vector<int> kinds;
        for (size_t i = 0; i < moves.size(); ++i) {
            list += (i ? "," : "") + format("[%d,%d]", moves[i].first, moves[i].second);
            // getChess takes the column first: cell 17 is column 17 % 7 = 3 and row 17 / 7 = 2.
            kinds.push_back(m_board->getChess(moves[i].second % kColumns, moves[i].second / kColumns)->getKind());
        }
        emit("\"event\":\"fall\",\"moves\":" + list + "],\"kinds\":\"" + digits(kinds) + "\"");
    }

    void OnChessRefill(const std::vector<int>& cells, const std::vector<int>& kinds,
                       const std::vector<bool>& fromList) override {
        std::string recorded;
        for (size_t i = 0; i < fromList.size(); ++i)
            recorded += (i ? "," : "") + std::string(fromList[i] ? "true" : "false");
        emit("\"event\":\"refill\",\"cells\":" + intList(cells) + ",\"kinds\":\"" + digits(kinds) +
             "\",\"recorded\":[" + recorded + "]");
    }

    void OnNotify(int id, long arg) override {
        // Other notifications are dropped, and an argument of 0 is left out of the line.
        if (id == 17 || id == 18 || id == 19)
            emit(format("\"event\":%d", id) + (arg ? format(",\"arg\":%ld", arg) : ""));
    }

private:
    bool readKinds(std::vector<int>& forced, std::string& error) const {
        if (m_options.kinds.empty()) return true;
        for (char ch : m_options.kinds) {
            if (ch < '1' || ch > '6') {
                error = "forced kinds are digits 1 to 6";
                return false;
            }
            // The reverse of digits(): '1' is stored as kind 0.
            forced.push_back(ch - '1');
        }
        if (forced.size() < static_cast<size_t>(kRows * kColumns)) {
            error = "forced kinds need the whole board (42 digits)";
            return false;
        }
        return true;
    }

    void emit(const std::string& body) {
        // The stage counts from zero when it is made, so times are relative to the start of the
        // run.
        m_out += format("{\"t\":%d,", static_cast<int>(m_stage->micros() / 1000)) + body + "}\n";
    }

    bool playRound(int round, const ChessReplayDrag& d, std::string& error) {
        const int r = d.row;
        const int c = d.column;
        if (r < 0 || r >= kRows || c < 0 || c >= kColumns) {
            error = format("round %d starts off the board", round);
            return false;
        }
        // The player waits until nothing moves on the board.
        for (int waited = 0; !ReplayBoardStill(*m_board); ++waited) {
            // This is virtual time: 10000 frames without rest end the round, however long they
            // really take.
            if (waited >= kStillGuardMs) {
                error = format("round %d: the board never comes to rest", round);
                return false;
            }
            m_stage->frame();
        }
        // The step budget equals the number of moves, so a drag whose exchanges all succeed uses
        // it up.
        m_board->SetMovingSteps(static_cast<int>(d.moves.size()));
        emit(format("\"event\":\"pick\",\"round\":%d,\"cell\":[%d,%d],\"steps\":%d", round, r, c,
                    static_cast<int>(d.moves.size())));
        m_heldRow = r;
        m_heldColumn = c;
        // Cleared before the drag and not after it, because a settlement may already begin while
        // the drag steps frames.
        m_settled = false;
        const ReplayStage::Drag dragged = m_stage->drag(*m_board, r, c, d.moves, m_options.betweenMoves);
        if (dragged != ReplayStage::Drag::Done) {
            error = dragged == ReplayStage::Drag::Refused
                        ? format("round %d: the piece at %d %d cannot be picked up", round, r, c)
                        : format("round %d moves off the board", round);
            return false;
        }
        // Steps left (a refused exchange): the round-over button.
        if (m_board->isPlaying() && !m_board->isRunning()) {
            emit("\"event\":\"round_over\"");
            m_board->settlementStage();
        }
        // The flag is set by settlementHandle from inside frame().
        for (int waited = 0; !m_settled; ++waited) {
            if (waited >= kSettleGuardMs) {
                error = format("round %d: the settlement never ends", round);
                return false;
            }
            m_stage->frame();
        }
        // The fight screen starts the next round.
        m_board->setState(kGamePlaying);
        return true;
    }

    // Both references belong to the caller and have to outlive the object; RunChessReplay keeps it
    // within one call.
    const ChessReplayOptions& m_options;
    std::string& m_out;
    ReplayStage* m_stage = nullptr;
    ChessBoard* m_board = nullptr;
    int m_heldRow = 0;
    int m_heldColumn = 0;
    bool m_settled = false;
};

}  // namespace

// Splits the text at ';' into drags. Empty text succeeds with no drags, and after an error the
// list still holds the drags read before it.
bool ParseChessReplayDrags(const std::string& text, std::vector<ChessReplayDrag>& drags, std::string& error) {
    drags.clear();
    std::stringstream rounds(text);
    std::string part;
    while (std::getline(rounds, part, ';')) {
        std::stringstream words(part);
        ChessReplayDrag d;
        if (!(words >> d.row)) {
            // A blank part, as after a trailing "; ", is skipped and not reported.
            if (part.find_first_not_of(" \t") == std::string::npos) continue;
            error = "a drag starts with its row and column: \"" + part + "\"";
            return false;
        }
        if (!(words >> d.column)) {
            error = "a drag starts with its row and column: \"" + part + "\"";
            return false;
        }
        std::string move;
        // Words are joined, so "U R" and "UR" mean the same drag.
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

bool RunChessReplay(const ChessReplayOptions& options, const std::vector<ChessReplayDrag>& drags, std::string& out,
                    std::string& error) {
    out.clear();
    Replay replay(options, out);
    return replay.run(drags, error);
}

}  // namespace kelvo
