// The fight save: SaveData of a full document (it runs after every swap) and
// its three readers. SaveData measures what a swap waits for on the frame
// thread (the save writer puts the file on disk); SaveDataToDisk adds the
// flush, the whole way to a synced file. The document is written to and read
// from a temporary writable folder; each loop checks that the work was done.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <mutex>
#include <string>
#include <vector>

#include "QuietTraces.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "fight/model/FightMgr.h"
#include "fight/board/ZDNChess.h"
#include "engine/services/SaveWriter.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

namespace {

using kelvo::CFightMgr;

// A fight with every part of the save filled: a board with statuses, five
// buffs a side and all 68 values of every unit.
class SavedFight {
public:
    SavedFight() {
        char folder[] = "/tmp/kelvo_fight_save_bench_XXXXXX";
        if (!mkdtemp(folder)) std::abort();
        m_folder = std::string(folder) + "/";
        engine::FileUtils::shared().setWritablePath(m_folder);
        kelvo::GameSingleton::shareGameSingleton()->SetUserId(77);
        kelvo::GameSingleton::shareGameSingleton()->SetServerTimeMsSync(1.77e12);
        mgr()->LoadKeyValue();
        m_board = newBoard();
        for (int n = 0; n < 42; ++n) {
            kelvo::Chess* piece = m_board->addChess(n % 7, n / 7, (2 * (n / 7) + n % 7) % 5);
            if (n % 5 == 0) piece->AddStatus(kelvo::kChessFreeze, 1);
            if (n % 7 == 0) piece->AddStatus(kelvo::kChessBonus, 1);
        }
        m_board->SetMovingSteps(9);
        for (int s = 0; s < kelvo::kFightSides; ++s) {
            kelvo::FIGHT_INFO& info = mgr()->GetFightInfo(s);
            info.round = 4 + s;
            info.passiveSkillId = 3101;
            for (int b = 0; b < 5; ++b) {
                kelvo::FIGHT_BUFF buff;
                buff.effect.skillId = 3000 + b;
                buff.effect.buffKind = 1 + b % 2;
                buff.expiry = 1770000000000LL + b;
                buff.saved[1] = 1.5f;
                info.buffs.push_back(buff);
            }
            for (auto& unit : info.units)
                for (int t = 0; t < kelvo::kFightValueTypes; ++t)
                    for (int a = 0; a < kelvo::kFightAttributes; ++a) unit.value[t][a] = static_cast<float>(t * 17 + a);
        }
        mgr()->SetGateFootPrint(204);
        mgr()->OnInitChessBoard(6, 7, m_board);
        mgr()->SaveData();
    }
    ~SavedFight() {
        tools::QuietStdout quiet;  // at exit, after the report: the detach traces the seed
        mgr()->OnInitChessBoard(6, 7, nullptr);
        m_board->release();
        std::remove(path().c_str());
        rmdir(m_folder.c_str());
    }
    static CFightMgr* mgr() { return CFightMgr::GetInstance(); }
    static kelvo::ChessBoard* newBoard() { return new kelvo::ChessBoard(6, 7, 90, 90); }
    kelvo::ChessBoard* board() const { return m_board; }
    std::string path() const { return m_folder + "Fight_77.data"; }
    long fileSize() const {
        FILE* file = std::fopen(path().c_str(), "rb");
        if (!file) return 0;
        std::fseek(file, 0, SEEK_END);
        const long size = std::ftell(file);
        std::fclose(file);
        return size;
    }

private:
    std::string m_folder;
    kelvo::ChessBoard* m_board = nullptr;
};

SavedFight& fight() {
    static SavedFight s_fight;
    return s_fight;
}

void saveData(benchmark::State& state, bool toDisk) {
    benchsupport::QuietTraces quiet;
    SavedFight& f = fight();
    CFightMgr::GetInstance()->OnInitChessBoard(6, 7, f.board());
    engine::SaveWriter& writer = engine::SaveWriter::shared();
    writer.flush();
    std::remove(f.path().c_str());
    const uint64_t writtenBefore = writer.writtenCount();
    for (auto _ : state) {
        CFightMgr::GetInstance()->SaveData();
        if (toDisk) writer.flush();
    }
    writer.flush();
    const long size = f.fileSize();
    if (size <= 0 || writer.writtenCount() == writtenBefore) state.SkipWithError("nothing written");
    state.counters["bytes"] = static_cast<double>(size);
    state.counters["disk_writes"] = static_cast<double>(writer.writtenCount() - writtenBefore);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * size);
}

// Real time: the wait on the disk is no CPU time of the frame thread.
void BM_SaveData(benchmark::State& state) { saveData(state, false); }
BENCHMARK(BM_SaveData)->UseRealTime();
void BM_SaveDataToDisk(benchmark::State& state) { saveData(state, true); }
BENCHMARK(BM_SaveDataToDisk)->UseRealTime();

// The disk stalls for the whole loop (the writer holds in its first write):
// a swap still only hands its bytes over, and of all the saves only the
// first and the newest reach the disk.
void BM_SaveDataDiskStalled(benchmark::State& state) {
    SavedFight& f = fight();
    CFightMgr::GetInstance()->OnInitChessBoard(6, 7, f.board());
    std::mutex mutex;
    std::condition_variable resumed;
    bool stalled = true;
    int writes = 0;
    engine::SaveWriter stalledDisk([&](const std::string&, const std::vector<unsigned char>&) {
        std::unique_lock<std::mutex> lock(mutex);
        resumed.wait(lock, [&] { return !stalled; });
        ++writes;
        return true;
    });
    engine::SaveWriter* before = engine::SaveWriter::install(&stalledDisk);
    for (auto _ : state) CFightMgr::GetInstance()->SaveData();
    {
        std::lock_guard<std::mutex> lock(mutex);
        stalled = false;
    }
    resumed.notify_all();
    stalledDisk.flush();
    engine::SaveWriter::install(before);
    if (writes < 1 || writes > 2) state.SkipWithError("the saves were not folded into the newest");
    state.counters["disk_writes"] = writes;
}
BENCHMARK(BM_SaveDataDiskStalled)->UseRealTime();

void BM_LoadKeyValue(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    fight();
    CFightMgr* mgr = CFightMgr::GetInstance();
    for (auto _ : state) {
        mgr->SetGateFootPrint(-1);
        mgr->LoadKeyValue();
    }
    if (mgr->GetGateFootPrint() != 204) state.SkipWithError("footprint not read");
}
BENCHMARK(BM_LoadKeyValue);

void BM_LoadChessBoard(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    SavedFight& f = fight();
    CFightMgr* mgr = CFightMgr::GetInstance();
    bool dealt = true;
    for (auto _ : state) {
        state.PauseTiming();
        kelvo::ChessBoard* board = SavedFight::newBoard();
        mgr->OnInitChessBoard(6, 7, board);
        state.ResumeTiming();
        mgr->LoadChessBoard();
        state.PauseTiming();
        dealt = dealt && board->getChess(6, 5) && board->getChess(0, 0)->TestStatus(kelvo::kChessFreeze);
        mgr->OnInitChessBoard(6, 7, f.board());
        board->release();
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    if (!dealt) state.SkipWithError("board not dealt");
}
BENCHMARK(BM_LoadChessBoard);

void BM_LoadFightValue(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    fight();
    CFightMgr* mgr = CFightMgr::GetInstance();
    for (auto _ : state) mgr->LoadFightValue();
    if (mgr->GetFightInfo(1).buffs.size() != 5 || mgr->StatisticsGet(4) != 0)
        state.SkipWithError("values not restored");
}
BENCHMARK(BM_LoadFightValue);

}  // namespace
