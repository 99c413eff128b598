// The board's rules: a whole settlement on kinds, the forecast alone, a deal;
// then the real board: a whole settlement from settlementStage to
// settlementHandle on the manual clock (1 ms frames, each a director step),
// and a real deal. The fight traces of the forecast are part of its cost:
// made and written as in the game, into /dev/null and a log that drops them.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "QuietTraces.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "fight/board/ChessRules.h"
#include "fight/model/FightMgr.h"
#include "fight/board/FightRandom.h"
#include "fight/replay/ReplayStage.h"
#include "fight/board/ZDNChess.h"
#include "draw/qkShaderSprite.h"

namespace {

struct Chain {
    uint32_t seed = 0;
    std::vector<int> board;
    std::vector<int> list;  // the forecast's kinds
};

// A dealt board, one swap, whose settlement has three waves of groups and two refills.
Chain findChain() {
    for (uint32_t seed = 1; seed < 100000; ++seed) {
        kelvo::FightRandom random;
        random.AttachWithSeed(6, 7, seed);
        std::vector<int> kinds = kelvo::DealChessKinds(random, 6, 7);
        std::swap(kinds[3 * 7 + 3], kinds[2 * 7 + 3]);
        const std::vector<int> start = kinds;
        const kelvo::ChessSettlement s = kelvo::SettleChessKinds(kinds, 6, 7, random);
        int groupWaves = 0, refills = 0;
        for (const auto& w : s.waves) (w.groups.empty() ? refills : groupWaves) += 1;
        if (groupWaves == 3 && refills == 2) return {seed, start, random.GetRandomList()};
    }
    return {};
}

void BM_Settlement(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    static const Chain chain = findChain();
    kelvo::FightRandom random;
    random.AttachWithSeed(6, 7, chain.seed);
    for (auto _ : state) {
        std::vector<int> kinds = chain.board;
        random.SetRandomList(chain.list, 0);
        benchmark::DoNotOptimize(kelvo::SettleChessKinds(kinds, 6, 7, random));
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["seed"] = chain.seed;
}
BENCHMARK(BM_Settlement);

void BM_Predict(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    static const Chain chain = findChain();
    kelvo::FightRandom random;
    random.AttachWithSeed(6, 7, chain.seed);
    random.SetRandomList(chain.list, 0);
    for (auto _ : state) benchmark::DoNotOptimize(random.Predict(chain.board));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Predict);

void BM_Deal(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    kelvo::FightRandom random;
    random.AttachWithSeed(6, 7, 1);
    for (auto _ : state) benchmark::DoNotOptimize(kelvo::DealChessKinds(random, 6, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Deal);

}  // namespace

// ---- the real board on the manual clock ----------------------------------

namespace {

class SettleWatch : public kelvo::ChessDelegate {
public:
    void settlementHandle() override { done = m_chessBoard && m_chessBoard->isSettling(); }
    bool done = false;
};

// The manual clock installed, and a running scene.
engine::Scene* stage(engine::ManualClock& clock) {
    engine::setClock(&clock);
    return kelvo::ReplayScene();
}

// The chain's board from settlementStage to settlementHandle in 1 ms frames.
void BM_BoardSettlement(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    static const Chain chain = findChain();
    engine::ManualClock clock;
    engine::Scene* scene = stage(clock);
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    kelvo::ChessBoard* board = new kelvo::ChessBoard(6, 7, 90, 90);
    scene->addChild(board->getBoardPicture());
    mgr->OnInitChessBoard(6, 7, board);
    mgr->GetFightRandom().AttachWithSeed(6, 7, chain.seed);
    board->initChessBoard(false);
    SettleWatch watch;
    board->setChessDelegate(&watch);
    int frames = 0;
    for (auto _ : state) {
        for (int cell = 0; cell < 42; ++cell) {
            kelvo::Chess* piece = board->getChess(cell % 7, cell / 7);
            kelvo::ChessConfigInfo* info = board->getChessConfigInfo(chain.board[static_cast<size_t>(cell)]);
            piece->changeKindOf(info->picture.c_str(), info->kind);
        }
        mgr->SetRandomList(chain.list, 0);
        board->setState(kelvo::kGamePlaying);
        board->SetMovingSteps(0);
        watch.done = false;
        board->settlementStage();
        for (frames = 0; !watch.done && frames < 60000; ++frames) {
            clock.advanceMicros(1000);
            engine::Director::getInstance()->step(0.001f);
        }
        if (!watch.done) {
            state.SkipWithError("the settlement did not end");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["frames"] = frames;
    board->setChessDelegate(nullptr);
    mgr->DetachChessBoard(board);
    board->release();
    engine::setClock(nullptr);
}
BENCHMARK(BM_BoardSettlement)->Unit(benchmark::kMillisecond);

// A real board dealt: 42 pieces drawn, added and filtered.
void BM_BoardDeal(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    engine::ManualClock clock;
    engine::Scene* scene = stage(clock);
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    mgr->GetFightRandom().AttachWithSeed(6, 7, 1);
    for (auto _ : state) {
        kelvo::ChessBoard* board = new kelvo::ChessBoard(6, 7, 90, 90);
        scene->addChild(board->getBoardPicture());
        board->initChessBoard(false);
        const kelvo::Chess* last = board->getChess(6, 5);
        const bool dealt = last && last->getKind() >= 0;
        board->release();
        if (!dealt) {
            state.SkipWithError("the board was not dealt");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations());
    engine::setClock(nullptr);
}
BENCHMARK(BM_BoardDeal);

}  // namespace
