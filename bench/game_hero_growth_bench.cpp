// The fragment bag's order: 300 fragment counts looked up in the hero table
// and sorted for synthesis (complete first). The result is checked after
// the loop: the first entry is complete, the last has no hero row.
#include <benchmark/benchmark.h>

#include <vector>

#include "QuietTraces.h"
#include "hero/FragmentSort.h"
#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"

namespace {

constexpr int kEntries = 300;

void BM_FragmentListSortedForSynthesis(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    kelvo::HeroLib* heroes = kelvo::GameSingleton::shareGameSingleton()->getHeroLib();
    std::vector<kelvo::FRAGMENT_INFO> list;
    for (int id = 1; id <= kEntries; ++id) {
        // Every tenth hero has no row.
        if (id % 10) {
            kelvo::HeroDB* row = kelvo::HeroDB::create();
            row->id = id;
            row->debris_need = 5 + id % 17;
            row->element_type = 1 + id % 3;
            heroes->AddHeroInfo(id, row);
        }
        list.push_back({id, 1 + (id * 7) % 23});
    }
    std::vector<kelvo::FragmentEntry> sorted;
    for (auto _ : state) {
        sorted = kelvo::SortFragments(list, 19);
        benchmark::DoNotOptimize(sorted.data());
    }
    const bool done = sorted.size() == kEntries && sorted.front().hero &&
                      sorted.front().info.count >= sorted.front().hero->debris_need && !sorted.back().hero;
    if (!done) state.SkipWithError("the list was not sorted");
    state.counters["entries"] = static_cast<double>(sorted.size());
    kelvo::GameSingleton::purgeGameSingleton();
}
BENCHMARK(BM_FragmentListSortedForSynthesis)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
