// A whole fight without screens on the manual clock in 1/60 s frames: a
// settlement chain of three waves with three heroes, and a fight of 20
// turns; settlements and turns per second of wall time.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "QuietTraces.h"
#include "FightReplay.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "fight/board/FightRandom.h"
#include "stubs/StubJournal.h"

namespace {

constexpr int kFrameMicros = 16667;

bool prepared() {
    static const bool ready = []() {
        std::ifstream in(KELVO_SOURCE_DIR "/res/script/game.js", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        engine::ScriptHost& host = engine::ScriptHost::shared();
        if (!host.start()) return false;
        // The runtime goes before the libraries' own clean-up at exit.
        std::atexit([] { engine::ScriptHost::shared().shutdown(); });
        if (!host.resetGlobal() || !host.runScriptText(text.str(), "game.js")) return false;
        static char folder[] = "/tmp/fight_bench.XXXXXX";
        if (!mkdtemp(folder)) return false;
        engine::FileUtils::shared().setWritablePath(std::string(folder) + "/");
        // The fight's step trace is not part of the measure.
        kelvo::SetFightTraceSink([](const char*, void*) {}, nullptr);
        return true;
    }();
    return ready;
}

kelvo::FightFixture fixture(const char* name) {
    kelvo::FightFixture f;
    std::string error;
    if (!kelvo::ReadFightFixtureFile(std::string(KELVO_SOURCE_DIR "/tests/fixtures/fight/") + name, f, error))
        fprintf(stderr, "fight bench: %s\n", error.c_str());
    return f;
}

void run(benchmark::State& state, const kelvo::FightFixture& f, const char* perSecond) {
    if (!prepared()) {
        state.SkipWithError("the game script does not run");
        return;
    }
    kelvo::FightReplayOptions options;
    options.frameMicros = kFrameMicros;
    options.quiet = true;
    std::string out, error;
    kelvo::FightReplayCounts counts;
    long long settlements = 0, rounds = 0, frames = 0, groups = 0;
    for (auto _ : state) {
        // The stubs' journal would grow over the runs; each fight starts
        // with it empty, as a fresh process would.
        stubs::resetJournal();
        if (!kelvo::RunFightReplay(f, options, out, error, &counts)) {
            state.SkipWithError(error.c_str());
            return;
        }
        settlements += counts.settlements;
        rounds += counts.rounds;
        frames += counts.frames;
        groups = counts.groups;
    }
    if (settlements == 0) {
        state.SkipWithError("no settlement happened");
        return;
    }
    state.counters["turns"] = benchmark::Counter(static_cast<double>(counts.rounds));
    state.counters["groups"] = benchmark::Counter(static_cast<double>(groups));
    state.counters["settlements/s"] = benchmark::Counter(static_cast<double>(settlements), benchmark::Counter::kIsRate);
    state.counters["turns/s"] = benchmark::Counter(static_cast<double>(rounds), benchmark::Counter::kIsRate);
    state.counters["frames/s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    state.SetLabel(perSecond);
}

// Seed 64: the drag clears three groups in three waves, all three heroes
// strike; the group has hp enough to stay.
void BM_SettlementChainThreeWaves(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    kelvo::FightFixture f = fixture("three_groups.json");
    f.seed = 64;
    f.gate["monster_list"][0]["monster_hp"] = 100000;
    f.inputs.clear();
    kelvo::FightInput drag;
    drag.row = 2;
    drag.column = 3;
    drag.moves = "DDLU";
    kelvo::FightInput over;
    over.kind = kelvo::FightInput::RoundOver;
    f.inputs = {drag, over};
    run(state, f, "one settlement of three waves");
}
BENCHMARK(BM_SettlementChainThreeWaves)->Unit(benchmark::kMillisecond)->UseRealTime();

// Twenty turns over the three groups (of more hp than the won fight's).
void BM_FightOfTwentyTurns(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    run(state, fixture("twenty_turns.json"), "twenty turns");
}
BENCHMARK(BM_FightOfTwentyTurns)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
