// Formula evaluations through the script runtime against the native
// mirrors: one named formula, the hero formula, the skill formula, and a
// bag-sort-like loop (200 cards, two hero formula calls per comparison).
// Each script bench has a WholeText twin that evaluates the same call text
// compiled afresh on every call (evalString), so one run shows what the
// compiled call shapes save. Every bench checks its last value against the
// mirror.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "base/qkCString.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"

namespace {

// The bench's fight: every plain value 100, no bonuses. Set on first use:
// the manager and the maps it reaches belong to other files.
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

// ---- the same texts evaluated whole, as every call did before shapes ----

float wholeText(const char* text) {
    engine::ScriptValue value = engine::ScriptHost::shared().evalString(text);
    return value.ok() ? static_cast<float>(value.number) : 0.0f;
}

float baseValueWholeText(float rank, float level) {
    qk::qkCString text;
    text.format("formula.baseValue(%f,%f)", static_cast<double>(rank), static_cast<double>(level));
    return wholeText(text.c_str());
}

float heroWholeText(int formulaId, float level) {
    char text[1024];
    snprintf(text, sizeof text, "cal_hero_formula(%d,%f)", formulaId, static_cast<double>(level));
    return wholeText(text);
}

// The skill wrapper's text in the bench's fight, where all fourteen values
// are 100 (checked against the wrapper's own text before the loop).
qk::qkCString skillText(int formulaId, double base) {
    const double v = 100;
    qk::qkCString text;
    text.format("skill_formula.get_result(%d,%lf,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f,%f)", formulaId, base, v, v, v,
                v, v, v, v, v, v, v, v, v, v, v);
    return text;
}

float skillWholeText(int formulaId, double base) { return wholeText(skillText(formulaId, base).c_str()); }

// ---- named formula: rank 4, levels 1 to 120 ----

template <float (*Named)(float, float)>
void namedFormula(benchmark::State& state) {
    float level = 1;
    float last = 0;
    for (auto _ : state) {
        last = Named(4, level);
        benchmark::DoNotOptimize(last);
        level = level >= 120 ? 1 : level + 1;
    }
    state.SetItemsProcessed(state.iterations());
    const float lastLevel = level == 1 ? 120 : level - 1;
    if (last == 0 || last != formula_baseValue_C(4, lastLevel)) state.SkipWithError("the value is not the mirror's");
}

void BM_NamedScript(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    namedFormula<formula_baseValue_JS>(state);
}
BENCHMARK(BM_NamedScript);

void BM_NamedWholeText(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    namedFormula<baseValueWholeText>(state);
}
BENCHMARK(BM_NamedWholeText);

void BM_NamedMirror(benchmark::State& state) { namedFormula<formula_baseValue_C>(state); }
BENCHMARK(BM_NamedMirror);

// ---- hero formula: one card, levels 1 to 120 ----

template <float (*Hero)(int, float)>
void heroFormula(benchmark::State& state) {
    float level = 1;
    float last = 0;
    for (auto _ : state) {
        last = Hero(240123, level);
        benchmark::DoNotOptimize(last);
        level = level >= 120 ? 1 : level + 1;
    }
    state.SetItemsProcessed(state.iterations());
    const float lastLevel = level == 1 ? 120 : level - 1;
    if (last == 0 || last != kelvo::get_hero_formula_result_C(240123, lastLevel))
        state.SkipWithError("the value is not the mirror's");
}

void BM_HeroScript(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    heroFormula<kelvo::get_hero_formula_result_JS>(state);
}
BENCHMARK(BM_HeroScript);

void BM_HeroWholeText(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    heroFormula<heroWholeText>(state);
}
BENCHMARK(BM_HeroWholeText);

void BM_HeroMirror(benchmark::State& state) { heroFormula<kelvo::get_hero_formula_result_C>(state); }
BENCHMARK(BM_HeroMirror);

// ---- skill formula: own side, unit 2, one effect ----

float skillScript(int formulaId, double base) { return GetSkillFormulaResult_JS(0, 2, 0, formulaId, base); }
float skillMirror(int formulaId, double base) { return GetSkillFormulaResult_C(0, 2, 0, formulaId, base); }

template <float (*Skill)(int, double)>
void skillFormula(benchmark::State& state) {
    setFightValues();
    float last = 0;
    for (auto _ : state) {
        last = Skill(1100131, 5000);
        benchmark::DoNotOptimize(last);
    }
    state.SetItemsProcessed(state.iterations());
    if (last == 0 || last != skillMirror(1100131, 5000)) state.SkipWithError("the value is not the mirror's");
}

void BM_SkillScript(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    skillFormula<skillScript>(state);
}
BENCHMARK(BM_SkillScript);

void BM_SkillWholeText(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    setFightValues();
    std::string wrapperText;
    engine::ScriptHost::shared().setEvalHook([&](const std::string& text) { wrapperText = text; });
    skillScript(1100131, 5000);
    engine::ScriptHost::shared().setEvalHook(nullptr);
    if (wrapperText != skillText(1100131, 5000).c_str())
        return state.SkipWithError("the skill text is not the wrapper's");
    skillFormula<skillWholeText>(state);
}
BENCHMARK(BM_SkillWholeText);

void BM_SkillMirror(benchmark::State& state) { skillFormula<skillMirror>(state); }
BENCHMARK(BM_SkillMirror);

// ---- bag sort: 200 cards by hit points, highest first ----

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
    std::vector<Card> cards;
    int64_t calls = 0;
    for (auto _ : state) {
        cards = bag;
        std::sort(cards.begin(), cards.end(), [&](const Card& a, const Card& b) {
            calls += 2;
            return Hero(a.hpFormula, a.level) > Hero(b.hpFormula, b.level);
        });
        benchmark::DoNotOptimize(cards.data());
    }
    state.counters["calls_per_sort"] = double(calls) / double(state.iterations());
    auto hp = [](const Card& card) { return kelvo::get_hero_formula_result_C(card.hpFormula, card.level); };
    const bool sorted =
        std::is_sorted(cards.begin(), cards.end(), [&](const Card& a, const Card& b) { return hp(a) > hp(b); });
    if (cards.size() != bag.size() || !sorted || hp(cards.back()) == hp(cards.front()))
        state.SkipWithError("the bag is not in the mirror's order");
}

void BM_BagSortScript(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    sortBag<kelvo::get_hero_formula_result_JS>(state);
}
BENCHMARK(BM_BagSortScript)->Unit(benchmark::kMillisecond);

void BM_BagSortWholeText(benchmark::State& state) {
    if (!startScript()) return state.SkipWithError("game.js did not run");
    sortBag<heroWholeText>(state);
}
BENCHMARK(BM_BagSortWholeText)->Unit(benchmark::kMillisecond);

void BM_BagSortMirror(benchmark::State& state) { sortBag<kelvo::get_hero_formula_result_C>(state); }
BENCHMARK(BM_BagSortMirror)->Unit(benchmark::kMicrosecond);

}  // namespace
