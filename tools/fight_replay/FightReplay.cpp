#include "FightReplay.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/gl/GLView.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "fight/ChessReplay.h"
#include "fight/FightMgr.h"
#include "fight/ZDNChess.h"
#include "draw/qkShaderSprite.h"
#include "net/IntegerObject.h"
#include "net/MonsterLib.h"
#include "shell/Subject.h"
#include "stubs/StubJournal.h"

namespace kelvo {

namespace {

constexpr int kRows = 6;
constexpr int kColumns = 7;
constexpr float kWindowHeight = 960.0f;
constexpr int kTouchIntervalMs = 100;       // between the touches of a drag
constexpr int kStillGuardMs = 10 * 1000;    // a board that never comes to rest
constexpr int kSettleGuardMs = 600 * 1000;  // a settlement that never ends
constexpr int kTouchId = 1;
constexpr int kStatistics = 20;  // statistic ids 1 to 20 in the final line

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string format(const char* fmt, ...) {
    char buffer[512];
    va_list args;
    va_start(args, fmt);
    vsnprintf(buffer, sizeof(buffer), fmt, args);
    va_end(args);
    return buffer;
}

std::string number(double value) { return format("%.9g", value); }

std::string quoted(const std::string& text) {
    std::string out = "\"";
    for (char ch : text) {
        if (ch == '"' || ch == '\\') {
            out += '\\';
            out += ch;
        } else if (static_cast<unsigned char>(ch) < 0x20) {
            out += format("\\u%04x", static_cast<unsigned char>(ch));
        } else {
            out += ch;
        }
    }
    return out + "\"";
}

std::string digits(const std::vector<int>& kinds) {
    std::string text;
    for (int k : kinds) text += k < 0 ? '0' : static_cast<char>('1' + k);
    return text;
}

uint64_t generatorState() {
    unsigned short probe[3] = {0, 0, 0};
    unsigned short* old = seed48(probe);
    unsigned short state[3] = {old[0], old[1], old[2]};
    seed48(state);
    return static_cast<uint64_t>(state[0]) | (static_cast<uint64_t>(state[1]) << 16) |
           (static_cast<uint64_t>(state[2]) << 32);
}

// Every value of both sides, unmasked, in index order.
using ValueTable = std::vector<float>;

ValueTable readValues(CFightMgr* mgr) {
    ValueTable values;
    values.reserve(kFightSides * kFightUnits * kFightValueTypes * kFightAttributes);
    for (int side = 0; side < kFightSides; ++side)
        for (int unit = 0; unit < kFightUnits; ++unit)
            for (int type = 0; type < kFightValueTypes; ++type)
                for (int attribute = 0; attribute < kFightAttributes; ++attribute)
                    values.push_back(mgr->GetValue(side, attribute, type, unit));
    return values;
}

class TouchLayer : public engine::Layer {
public:
    static TouchLayer* create(ChessBoard* board) {
        TouchLayer* layer = new TouchLayer();
        layer->init();
        layer->m_board = board;
        layer->setTouchMode(engine::TouchMode::OneByOne);
        layer->setTouchEnabled(true);
        layer->autorelease();
        return layer;
    }
    bool ccTouchBegan(engine::Touch* touch, engine::Event*) override { return m_board->pickUpChess(touch); }
    void ccTouchMoved(engine::Touch* touch, engine::Event*) override { m_board->moveChess(touch); }
    void ccTouchEnded(engine::Touch*, engine::Event*) override { m_board->throwChess(); }
    void ccTouchCancelled(engine::Touch*, engine::Event*) override { m_board->throwChess(); }

private:
    ChessBoard* m_board = nullptr;
};

class FightReplay : public ChessDelegate, public Observer {
public:
    FightReplay(const FightFixture& fixture, const FightReplayOptions& options, std::string& out)
        : m_fixture(fixture), m_options(options), m_out(out) {}

    bool run(std::string& error) {
        const engine::Clock* previousClock = &engine::clock();
        engine::ManualClock clock;
        m_clock = &clock;
        engine::setClock(&clock);
        engine::Scene* scene = ChessReplayStage();
        FightFixtureWorld world(m_fixture);
        m_world = &world;
        m_mgr = CFightMgr::GetInstance();
        clearManager();
        m_mgr->GetFightRandom().Reset();
        m_mgr->SetHighestChessKind(m_fixture.maxKind >= 0 ? m_fixture.maxKind : 4);
        m_mgr->SetFightMode(1);
        m_mgr->AddObserver(this);
        // The save of this fight, named after the user.
        if (!m_options.resume) std::remove(savePath().c_str());
        m_mgr->LoadKeyValue();
        m_journalSeen = stubs::journal().size();
        m_values = readValues(m_mgr);

        m_board = new ChessBoard(kRows, kColumns, 90, 90);
        m_board->getBoardPicture()->setContentSize(engine::Size(640, 545));
        m_board->setChessDelegate(this);
        TouchLayer* layer = TouchLayer::create(m_board);
        layer->addChild(m_board->getBoardPicture());
        scene->addChild(layer);
        emit(format("\"event\":\"fixture\",\"seed\":%u,\"pass\":%d,\"groups\":%d,\"act_mode\":%d", m_fixture.seed,
                    m_fixture.passId, m_mgr->GetMonsterGroupSize(), m_fixture.actMode));
        // The start in the fight screen's order: board, attach, deal, enemy,
        // heroes, then the fight.
        m_mgr->OnInitChessBoard(kRows, kColumns, m_board);
        m_mgr->GetFightRandom().AttachWithSeed(kRows, kColumns, m_fixture.seed);
        if (!m_fixture.kinds.empty()) {
            std::vector<int> forced;
            for (char ch : m_fixture.kinds) forced.push_back(ch - '1');
            m_mgr->SetRandomList(forced, 0);
        }
        bool ran = true;
        if (m_options.resume) {
            // As the fight screen resumes: the board from the save, then the
            // values; the state is what the first process had.
            m_board->initChessBoard(true);
            m_mgr->LoadFightValue();
            emit("\"event\":\"resumed\"," + stateLine());
            if (m_options.state) *m_options.state = stateLine();
            m_over = true;
        } else {
            m_board->initChessBoard(false);
            emit("\"event\":\"deal\",\"board\":\"" + digits(m_board->GetBoardKinds()) + "\"");
            m_mgr->FightStart();
            flush();
        }

        for (size_t i = 0; ran && i < m_fixture.inputs.size() && !m_over; ++i) {
            if (m_options.betweenInputs) m_options.betweenInputs();
            ran = play(static_cast<int>(i) + 1, m_fixture.inputs[i], error);
            flush();
        }
        if (ran) finish();

        m_mgr->DelObserver(this);
        m_mgr->DetachChessBoard(m_board);
        clearManager();
        m_mgr->GetFightRandom().Reset();
        layer->removeFromParentAndCleanup(true);
        m_board->setChessDelegate(nullptr);
        m_board->release();
        engine::AutoreleasePool::current().drain();
        engine::setClock(previousClock);
        m_world = nullptr;
        return ran;
    }

    FightReplayCounts counts;

    // ---- what the board tells ----

    void effectHandle(ELIMINATE_CHESS_INFO* info) override {
        if (!info || !info->pieces || info->pieces->empty()) return;
        std::string cells;
        for (const Chess* piece : *info->pieces)
            cells += (cells.empty() ? "" : ",") + std::to_string(piece->getRow() * kColumns + piece->getColumn());
        emit(format("\"event\":\"group\",\"type\":%u,\"chain\":%d,\"kind\":%d,\"cells\":[", info->type,
                    m_board->getChain(), info->pieces->front()->getKind()) +
             cells + "]");
    }

    void OnSettleBegin() override {
        emit("\"event\":\"settle_begin\"");
        m_mgr->OnSettleBegin();
        flush();
    }

    void settlementHandle() override {
        if (!m_board->isSettling()) return;
        ++counts.settlements;
        emit(format("\"event\":\"settle_end\",\"chain\":%d,\"first_screen_count\":%d,\"bonus\":", m_board->getChain(),
                    m_board->GetFirstScrEliminateCount()) +
             number(m_board->getFirstScrBonus()));
        m_settled = true;
        flush();
    }

    void OnExchangeChess() override {
        const Chess* held = m_board->getCursor()->getHeld();
        if (!held) return;
        ++counts.swaps;
        emit(format("\"event\":\"swap\",\"n\":%d,\"to\":[%d,%d],\"steps_left\":%d", counts.swaps, held->getRow(),
                    held->getColumn(), static_cast<int>(m_board->getMovingSteps())));
        // The fight is saved after every exchange.
        m_mgr->SaveData();
        if (counts.swaps == m_options.stateAtSwap) {
            if (m_options.state) *m_options.state = stateLine();
            if (!m_options.saveCopyPath.empty()) copySave(m_options.saveCopyPath);
        }
        if (m_options.afterSwap) m_options.afterSwap(counts.swaps);
    }

    // ---- what the manager tells ----

    void OnNotify(int id, long arg) override {
        if (m_inNotify) {
            m_pending.emplace_back(id, arg);
            return;
        }
        m_inNotify = true;
        handle(id, arg);
        while (!m_pending.empty()) {
            const std::pair<int, long> next = m_pending.front();
            m_pending.erase(m_pending.begin());
            handle(next.first, next.second);
        }
        m_inNotify = false;
    }

private:
    // A fight starts from nothing a fight before it left behind (the values,
    // the statistics, the result) and leaves nothing behind.
    void clearManager() {
        for (int side = 0; side < kFightSides; ++side) m_mgr->GetFightInfo(side) = FIGHT_INFO();
        m_mgr->StatisticsClear();
        m_mgr->SetFightResultType(0);
    }

    void handle(int id, long arg) {
        if (id == 0) {
            flush();
            return;
        }
        emit(format("\"event\":\"notify\",\"id\":%d,\"arg\":%ld", id, arg));
        // The controller's part of the group start until it runs here: the
        // group's monsters into the enemy side, its scene rule, then the round.
        if (id == 3) startGroup();
        flush();
    }

    void startGroup() {
        MonsterLib& lib = m_world->monsters();
        const int index = m_mgr->GetMonsterGroupIndex();
        const MonsterGroupDB* group = lib.getMonsterGroup(index);
        std::vector<const MonsterDB*> monsters;
        if (group)
            for (unsigned i = 0; i < group->monster_ids->count(); ++i) {
                const IntegerObject* id = static_cast<const IntegerObject*>(group->monster_ids->objectAtIndex(i));
                monsters.push_back(id ? lib.getMonster(id->getValue()) : nullptr);
            }
        m_mgr->LoadFightInfoWithMonsterGroup(1, group, monsters);
        m_mgr->OnUpdateMonsterGroup(group);
        std::string slots;
        for (int unit = 0; unit < kFightUnits; ++unit) {
            slots += unit ? "," : "";
            slots += "{\"unit\":" + std::to_string(unit);
            for (int attribute : {1, 3, 6, 7, 13, 14})
                slots += ",\"" + std::to_string(attribute) + "\":" + number(m_mgr->GetValue(1, attribute, 1, unit));
            slots += "}";
        }
        emit(format("\"event\":\"group_start\",\"index\":%d,\"scene\":%d,\"slots\":[", index,
                    m_mgr->GetSceneInfo().type) +
             slots + "]");
        m_mgr->OnRoundBegin();
        beginRound();
    }

    void beginRound() {
        ++counts.rounds;
        m_mgr->SaveData();
        if (m_mgr->IsRecoverActMode() || counts.rounds == 1)
            m_board->SetMovingSteps(static_cast<int>(m_mgr->GetStatusValue(0, 12, 0)));
        emit(format("\"event\":\"round\",\"n\":%d,\"own\":%d,\"enemy\":%d,\"steps\":%d", counts.rounds,
                    m_mgr->GetFightRound(0), m_mgr->GetFightRound(1), static_cast<int>(m_board->getMovingSteps())));
    }

    // Value changes since the last look, and the requests sent meanwhile.
    void flush() {
        const ValueTable now = readValues(m_mgr);
        std::string changes;
        for (size_t i = 0; i < now.size(); ++i) {
            if (now[i] == m_values[i]) continue;
            const int attribute = static_cast<int>(i % kFightAttributes);
            const int type = static_cast<int>(i / kFightAttributes % kFightValueTypes);
            const int unit = static_cast<int>(i / (kFightAttributes * kFightValueTypes) % kFightUnits);
            const int side = static_cast<int>(i / (kFightAttributes * kFightValueTypes * kFightUnits));
            changes += (changes.empty() ? "" : ",") + format("[%d,%d,%d,%d,", side, unit, type, attribute) +
                       number(now[i]) + "]";
        }
        m_values = now;
        if (!changes.empty()) emit("\"event\":\"values\",\"changes\":[" + changes + "]");
        const std::vector<std::string> lines = stubs::journal();
        for (size_t i = m_journalSeen; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line.rfind("Net", 0) == 0 && line.find("::request") != std::string::npos)
                emit("\"event\":\"request\",\"line\":" + quoted(line));
        }
        m_journalSeen = lines.size();
    }

    void finish() {
        const FightRandom& random = m_mgr->GetFightRandom();
        std::string statistics;
        for (int id = 1; id <= kStatistics; ++id)
            statistics += (id > 1 ? "," : "") + std::to_string(m_mgr->StatisticsGet(id));
        emit("\"event\":\"final\",\"board\":\"" + digits(m_board->GetBoardKinds()) +
             format("\",\"steps\":%d,\"own_round\":%d,\"enemy_round\":%d,\"group\":%d,\"result\":%d,"
                    "\"own_hp\":",
                    static_cast<int>(m_board->getMovingSteps()), m_mgr->GetFightRound(0), m_mgr->GetFightRound(1),
                    m_mgr->GetMonsterGroupIndex(), m_mgr->GetFightResultType()) +
             number(m_mgr->GetValue(0, 1, 1, 0)) + ",\"enemy_hp\":" + number(m_mgr->GetValue(1, 1, 1, 0)) +
             format(",\"buffs\":[%d,%d],\"statistics\":[", static_cast<int>(m_mgr->GetFightInfo(0).buffs.size()),
                    static_cast<int>(m_mgr->GetFightInfo(1).buffs.size())) +
             statistics + "]");
        const std::string save = readFile(savePath());
        std::string hex;
        for (unsigned char ch : save) hex += format("%02x", ch);
        emit(format("\"event\":\"save\",\"footprint\":%d,\"size\":%d,\"bytes\":\"", m_mgr->GetGateFootPrint(),
                    static_cast<int>(save.size())) +
             hex + "\"");
        emit(format("\"event\":\"random\",\"cursor\":%d,\"list\":%d,\"rand48\":\"%012llx\"", random.GetCursor(),
                    static_cast<int>(random.GetRandomList().size()),
                    static_cast<unsigned long long>(generatorState())));
    }

    static std::string savePath() {
        return engine::FileUtils::shared().getWritablePath() +
               format("Fight_%d.data", static_cast<int>(stubs::intAnswer("GameSingleton::GetUserId")));
    }

    static void copySave(const std::string& path) {
        const std::string bytes = readFile(savePath());
        if (FILE* file = std::fopen(path.c_str(), "wb")) {
            std::fwrite(bytes.data(), 1, bytes.size(), file);
            std::fclose(file);
        }
    }

    static std::string readFile(const std::string& path) {
        std::string bytes;
        if (FILE* file = std::fopen(path.c_str(), "rb")) {
            char buffer[4096];
            for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, file)) > 0;) bytes.append(buffer, n);
            std::fclose(file);
        }
        return bytes;
    }

    // What a resume must bring back: the board with its statuses, the steps,
    // the saved statistics, both sides' rounds, passive skills, buffs and
    // every value.
    std::string stateLine() const {
        std::string board;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column) {
                const Chess* piece = m_board->getChess(column, row);
                board += board.empty() ? "" : ",";
                if (!piece) {
                    board += "null";
                    continue;
                }
                board += format("[%d", piece->getKind());
                for (int slot = 0; slot < 6; ++slot)
                    board += piece->TestStatus(slot) ? format(",%d", piece->GetStatusValue(slot) ? piece->GetStatusValue(slot) : 1)
                                                     : std::string(",0");
                board += "]";
            }
        std::string statistics;
        for (int id = 4; id <= 12; ++id) statistics += (id > 4 ? "," : "") + std::to_string(m_mgr->StatisticsGet(id));
        std::string sides;
        for (int side = 0; side < kFightSides; ++side) {
            const FIGHT_INFO& info = m_mgr->GetFightInfo(side);
            std::string buffs;
            for (const FIGHT_BUFF& buff : info.buffs) {
                buffs += (buffs.empty() ? "" : ",") +
                         format("{\"key\":%d,\"expiry\":%d,\"applied\":%d,\"saved\":[", buff.GetKey(), buff.expiry,
                                buff.applied);
                for (int u = 0; u < kFightUnits; ++u) buffs += (u ? "," : "") + number(buff.saved[u]);
                buffs += "]}";
            }
            std::string values;
            for (int unit = 0; unit < kFightUnits; ++unit)
                for (int type = 0; type < kFightValueTypes; ++type)
                    for (int attribute = 0; attribute < kFightAttributes; ++attribute)
                        values += (values.empty() ? "" : ",") + number(m_mgr->GetValue(side, attribute, type, unit));
            sides += (side ? "," : "") +
                     format("{\"round\":%d,\"passive\":[%d,%d],\"buffs\":[", info.round, info.passiveSkillId,
                            info.passiveSkillLevel) +
                     buffs + "],\"values\":[" + values + "]}";
        }
        return format("\"steps\":%d,\"group\":%d,\"board\":[", static_cast<int>(m_board->getMovingSteps()),
                      m_mgr->GetMonsterGroupIndex()) +
               board + "],\"statistics\":[" + statistics + "],\"sides\":[" + sides + "]";
    }

    void emit(const std::string& body) {
        if (m_options.quiet) return;
        m_out += format("{\"t\":%lld,", static_cast<long long>(m_micros / 1000)) + body + "}\n";
    }

    void frame() {
        m_clock->advanceMicros(m_options.frameMicros);
        m_micros += m_options.frameMicros;
        ++counts.frames;
        engine::Director::getInstance()->step(static_cast<float>(m_options.frameMicros) / 1e6f);
    }

    void waitMs(int ms) {
        const long long until = m_micros + static_cast<long long>(ms) * 1000;
        while (m_micros < until) frame();
    }

    bool still() const {
        if (!m_board->isPlaying() || m_board->isRunning()) return false;
        for (int row = 0; row < kRows; ++row)
            for (int column = 0; column < kColumns; ++column)
                if (m_board->getChess(column, row)->getPicture()->numberOfRunningActions() > 0) return false;
        return true;
    }

    bool waitStill(int input, std::string& error) {
        const long long until = m_micros + static_cast<long long>(kStillGuardMs) * 1000;
        while (!still()) {
            if (m_micros >= until) {
                error = format("input %d: the board never comes to rest", input);
                return false;
            }
            frame();
        }
        return true;
    }

    void touch(const engine::Point& at, engine::TouchPhase phase) {
        engine::Director::getInstance()->getOpenGLView()->injectTouch(kTouchId, at.x, kWindowHeight - at.y, phase);
    }

    engine::Point centre(int row, int column) const {
        const engine::Point offset =
            m_board->getBoardPicture()->getPosition() - m_board->getBoardPicture()->getAnchorPointInPoints();
        return m_board->GetChessStdPos(row, column) + offset;
    }

    bool play(int n, const FightInput& input, std::string& error) {
        switch (input.kind) {
        case FightInput::Wait:
            emit(format("\"event\":\"wait\",\"ms\":%d", input.ms));
            waitMs(input.ms);
            return true;
        case FightInput::Tap:
            if (!waitStill(n, error)) return false;
            emit(format("\"event\":\"tap\",\"slot\":%d", input.slot));
            return true;
        case FightInput::RoundOver:
            if (!waitStill(n, error)) return false;
            emit("\"event\":\"round_over\"");
            m_board->settlementStage();
            return settle(n, error);
        case FightInput::Drag:
            return drag(n, input, error);
        }
        return true;
    }

    bool drag(int n, const FightInput& d, std::string& error) {
        int r = d.row;
        int c = d.column;
        if (r < 0 || r >= kRows || c < 0 || c >= kColumns) {
            error = format("input %d starts off the board", n);
            return false;
        }
        if (!waitStill(n, error)) return false;
        emit(format("\"event\":\"pick\",\"cell\":[%d,%d],\"moves\":\"%s\"", r, c, d.moves.c_str()));
        touch(centre(r, c), engine::TouchPhase::Began);
        if (!m_board->getCursor()->isActive()) {
            touch(centre(r, c), engine::TouchPhase::Ended);
            error = format("input %d: the piece at %d %d cannot be picked up", n, r, c);
            return false;
        }
        m_settled = false;
        for (char move : d.moves) {
            waitMs(kTouchIntervalMs);
            if (m_options.betweenInputs) m_options.betweenInputs();
            const int nr = r + (move == 'D') - (move == 'U');
            const int nc = c + (move == 'R') - (move == 'L');
            if (nr < 0 || nr >= kRows || nc < 0 || nc >= kColumns) {
                touch(centre(r, c), engine::TouchPhase::Ended);
                error = format("input %d moves off the board", n);
                return false;
            }
            touch(centre(nr, nc), engine::TouchPhase::Moved);
            r = nr;
            c = nc;
        }
        waitMs(kTouchIntervalMs);
        touch(centre(r, c), engine::TouchPhase::Ended);
        // Steps left: the round goes on until the player presses round over.
        if (m_board->isPlaying() && !m_board->isRunning()) return true;
        return settle(n, error);
    }

    bool settle(int n, std::string& error) {
        const long long until = m_micros + static_cast<long long>(kSettleGuardMs) * 1000;
        while (!m_settled) {
            if (m_micros >= until) {
                error = format("input %d: the settlement never ends", n);
                return false;
            }
            frame();
        }
        m_settled = false;
        flush();
        m_mgr->OnMyRoundEnd();
        // The next round of the same group.
        m_board->setState(kGamePlaying);
        m_mgr->OnRoundBegin();
        beginRound();
        flush();
        return true;
    }

    const FightFixture& m_fixture;
    const FightReplayOptions& m_options;
    std::string& m_out;
    engine::ManualClock* m_clock = nullptr;
    FightFixtureWorld* m_world = nullptr;
    CFightMgr* m_mgr = nullptr;
    ChessBoard* m_board = nullptr;
    long long m_micros = 0;
    size_t m_journalSeen = 0;
    ValueTable m_values;
    bool m_settled = false;
    bool m_over = false;
    bool m_inNotify = false;
    std::vector<std::pair<int, long>> m_pending;
};

}  // namespace

bool RunFightReplay(const FightFixture& fixture, const FightReplayOptions& options, std::string& out,
                    std::string& error, FightReplayCounts* counts) {
    out.clear();
    if (options.frameMicros <= 0) {
        error = "a frame lasts at least one microsecond";
        return false;
    }
    FightReplay replay(fixture, options, out);
    const bool ran = replay.run(error);
    if (counts) *counts = replay.counts;
    return ran;
}

}  // namespace kelvo
