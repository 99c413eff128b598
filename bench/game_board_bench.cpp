// The board's rules: a whole settlement on kinds, the forecast alone, a deal.
// The fight traces of the forecast are part of its cost (they go to standard
// output and the engine log as in the game).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "fight/ChessRules.h"
#include "fight/FightRandom.h"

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
    static const Chain chain = findChain();
    kelvo::FightRandom random;
    random.AttachWithSeed(6, 7, chain.seed);
    random.SetRandomList(chain.list, 0);
    for (auto _ : state) benchmark::DoNotOptimize(random.Predict(chain.board));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Predict);

void BM_Deal(benchmark::State& state) {
    kelvo::FightRandom random;
    random.AttachWithSeed(6, 7, 1);
    for (auto _ : state) benchmark::DoNotOptimize(kelvo::DealChessKinds(random, 6, 7));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_Deal);

}  // namespace
