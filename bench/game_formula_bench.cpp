// Formula evaluations per second through the script runtime against the
// native mirrors: one named formula, the hero formula, the skill formula,
// and a bag-sort-like loop (200 cards, two hero formula calls per
// comparison).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/script/ScriptHost.h"
#include "fight/FightMgr.h"
#include "formulas/Formula.h"

namespace {

// The bench's fight: every plain value 100, no bonuses. Set on first use:
// the manager and the maps it resets belong to other files, whose statics
// are not yet made while this file's are.
void setFightValues() {
    static const bool set = [] {
        for (int side = 0; side < kelvo::kFightSides; ++side)
            for (auto& unit : kelvo::CFightMgr::GetInstance()->GetFightInfo(side).units)
                for (auto& v : unit.value[1]) v = 100.0f;
        return true;
    }();
    (void)set;
}

bool startScript() {
    static bool started = [] {
        engine::ScriptHost& host = engine::ScriptHost::shared();
        // Run from the project root, or name the script in KELVO_GAME_JS.
        const char* path = std::getenv("KELVO_GAME_JS");
        std::ifstream file(path ? path : "res/script/game.js");
        std::stringstream text;
        text << file.rdbuf();
        if (!host.start()) return false;
        // Down in order before the runtime's own statics go.
        std::atexit([] { engine::ScriptHost::shared().shutdown(); });
        return host.runScriptText(text.str(), "game.js");
    }();
    return started;
}

void BM_NamedScript(benchmark::State& state) {
    if (!startScript()) state.SkipWithError("game.js did not run");
    float level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formula_baseValue_JS(4, level));
        level = level >= 120 ? 1 : level + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NamedScript);

void BM_NamedMirror(benchmark::State& state) {
    float level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(formula_baseValue_C(4, level));
        level = level >= 120 ? 1 : level + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_NamedMirror);

void BM_HeroScript(benchmark::State& state) {
    if (!startScript()) state.SkipWithError("game.js did not run");
    float level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvo::get_hero_formula_result_JS(240123, level));
        level = level >= 120 ? 1 : level + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeroScript);

void BM_HeroMirror(benchmark::State& state) {
    float level = 1;
    for (auto _ : state) {
        benchmark::DoNotOptimize(kelvo::get_hero_formula_result_C(240123, level));
        level = level >= 120 ? 1 : level + 1;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeroMirror);

void BM_SkillScript(benchmark::State& state) {
    setFightValues();
    if (!startScript()) state.SkipWithError("game.js did not run");
    for (auto _ : state) benchmark::DoNotOptimize(GetSkillFormulaResult_JS(0, 2, 0, 1100131, 5000));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkillScript);

void BM_SkillMirror(benchmark::State& state) {
    setFightValues();
    for (auto _ : state) benchmark::DoNotOptimize(GetSkillFormulaResult_C(0, 2, 0, 1100131, 5000));
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkillMirror);

struct Card {
    int hpFormula;
    float level;
};

std::vector<Card> bagOf200() {
    std::vector<Card> cards;
    for (int i = 0; i < 200; ++i) cards.push_back({140013 + 10 * (i % 24) + (i % 3), float(1 + (i * 37) % 99)});
    return cards;
}

template <float (*Hero)(int, float)>
void sortBag(benchmark::State& state) {
    const std::vector<Card> bag = bagOf200();
    int64_t calls = 0;
    for (auto _ : state) {
        std::vector<Card> cards = bag;
        std::sort(cards.begin(), cards.end(), [&](const Card& a, const Card& b) {
            calls += 2;
            return Hero(a.hpFormula, a.level) > Hero(b.hpFormula, b.level);
        });
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["calls_per_sort"] = double(calls) / double(state.iterations());
}

void BM_BagSortScript(benchmark::State& state) {
    if (!startScript()) state.SkipWithError("game.js did not run");
    sortBag<kelvo::get_hero_formula_result_JS>(state);
}
BENCHMARK(BM_BagSortScript)->Unit(benchmark::kMillisecond);

void BM_BagSortMirror(benchmark::State& state) { sortBag<kelvo::get_hero_formula_result_C>(state); }
BENCHMARK(BM_BagSortMirror)->Unit(benchmark::kMicrosecond);

}  // namespace
