// The fight drawn: the replay of three groups (settlements and enemy turns)
// on an offscreen GL context in 1/60 s frames, with the fight screen's
// presenter and with none. CPU per frame (the step's update and draw, GL
// finished inside the clock), median and worst, against 1/60 s. A second
// fight has four heroes, a first group of three monsters and four buff icons
// (bench/fight_four_heroes.json). The densest settlement (three groups,
// four heroes, the tier 2 blades on every monster) is fired on the four-hero
// fight every two seconds; its 90 frames after each firing are timed, with
// the screen's presenter and with none.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "FightReplay.h"
#include "QuietTraces.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLTypes.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "fight/controller/FightPresenter.h"
#include "fight/controller/HeroFrame.h"
#include "fight/model/FightInfo.h"
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

namespace {

constexpr int kFrameMicros = 16667;

// The screen's presenter factory, set with the context.
kelvo::FightReplayOptions& screenOptions() {
    static kelvo::FightReplayOptions options;
    return options;
}

engine::GLContext* prepared() {
    static engine::GLContext* context = []() -> engine::GLContext* {
        std::ifstream in(KELVO_SOURCE_DIR "/res/script/game.js", std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        engine::ScriptHost& host = engine::ScriptHost::shared();
        if (!host.start()) return nullptr;
        std::atexit([] { engine::ScriptHost::shared().shutdown(); });
        if (!host.resetGlobal() || !host.runScriptText(text.str(), "game.js")) return nullptr;
        static char folder[] = "/tmp/fight_screen_bench.XXXXXX";
        if (!mkdtemp(folder)) return nullptr;
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setWritablePath(std::string(folder) + "/");
        // The sample package's sections and generated pictures.
        files.setResourceRoot(KELVO_SOURCE_DIR "/res/");
        files.setSearchPaths({"", std::string(KELVO_HOST_PICTURES) + "/"});
        kelvo::SetFightTraceSink([](const char*, void*) {}, nullptr);
        static std::unique_ptr<engine::GLContext> made = kelvo::OpenFightScreen(screenOptions());
        if (!made) return nullptr;
        return made.get();
    }();
    return context;
}

// Whether the frame GL drew last lit any pixel.
bool anyLit(engine::GLContext* context) {
    for (uint8_t byte : context->readPixels())
        if (byte != 0) return true;
    return false;
}

// The timed frames' median and worst, the median also as a part of a frame.
void reportFrames(benchmark::State& state, std::vector<double>& frames) {
    std::sort(frames.begin(), frames.end());
    const double median = frames[frames.size() / 2];
    state.counters["median_ms"] = benchmark::Counter(median * 1000);
    state.counters["worst_ms"] = benchmark::Counter(frames.back() * 1000);
    state.counters["of_frame"] = benchmark::Counter(median / (kFrameMicros / 1e6));
}

void BM_FightFrames(benchmark::State& state) {
    engine::GLContext* context = prepared();
    if (!context) {
        state.SkipWithError("no GL context or game script");
        return;
    }
    const bool fourHeroes = state.range(1) != 0;
    kelvo::FightFixture fixture;
    std::string error;
    if (!kelvo::ReadFightFixtureFile(fourHeroes ? KELVO_SOURCE_DIR "/bench/fight_four_heroes.json"
                                                : KELVO_SOURCE_DIR "/tests/fixtures/fight/three_groups.json",
                                     fixture, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool screen = state.range(0) != 0;
    kelvo::FightReplayOptions options;
    options.frameMicros = kFrameMicros;
    options.quiet = true;
    if (screen) options.screen = screenOptions().screen;
    // The four icons: two on each side, of four skills of the fixture, given
    // to the screen once its first frame stands.
    kelvo::FightPresenter* made = nullptr;
    if (screen && fourHeroes) {
        const auto base = options.screen;
        options.screen = [base, &made](kelvo::HeroFrame* frame) {
            std::unique_ptr<kelvo::FightPresenter> presenter = base(frame);
            made = presenter.get();
            return presenter;
        };
    }
    int icons = 0;
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    Clock::time_point last;
    bool lit = false;
    options.afterFrame = [&] {
        if (made && icons == 0) {
            const int skills[] = {5101, 5102, 5103, 7001};
            for (int i = 0; i < 4; ++i) {
                kelvo::FIGHT_BUFF buff;
                buff.effect.skillId = skills[i];
                buff.effect.targetSide = i % 2;
                made->AddBuff(buff);
                ++icons;
            }
        }
        glFinish();
        const Clock::time_point now = Clock::now();
        frames.push_back(std::chrono::duration<double>(now - last).count());
        // Now and then (outside the clock): is anything of the frame drawn?
        if (!lit && frames.size() % 120 == 0) lit = anyLit(context);
        last = Clock::now();
    };
    std::string out;
    kelvo::FightReplayCounts counts;
    benchsupport::QuietTraces quiet;
    for (auto _ : state) {
        stubs::resetJournal();
        made = nullptr;
        icons = 0;
        last = Clock::now();
        if (!kelvo::RunFightReplay(fixture, options, out, error, &counts)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    if (frames.empty() || counts.settlements == 0) {
        state.SkipWithError("no frame or no settlement");
        return;
    }
    if (screen && fourHeroes && icons != 4) {
        state.SkipWithError("the icons were not given");
        return;
    }
    if (screen && !lit) {
        state.SkipWithError("nothing lit");
        return;
    }
    // The first frame of each run also times the fight's start.
    reportFrames(state, frames);
    state.counters["frames"] = benchmark::Counter(static_cast<double>(frames.size()));
}
BENCHMARK(BM_FightFrames)
    ->ArgNames({"screen", "four_heroes"})
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// Three groups of pieces vanish (combo, flights, kept numbers over four
// heroes), the first-screen labels and tier 2 rating, then four strikes.
void denseSettlement(kelvo::FightPresenter& presenter) {
    for (int group = 1; group <= 3; ++group) {
        presenter.AddComboEffect(group);
        for (int kind : {3, 4}) {
            kelvo::ELIMINATE_INFO info;
            info.kind = kind;
            info.count = 4;
            info.position = engine::Point(45.0f * group, 90);
            presenter.DisplayEliminateFly(info);
        }
        for (int slot = 1; slot <= 4; ++slot)
            presenter.DisplayEliminateValue("Fight_HeroDamageValue", slot, 120.0 * group, true, true);
    }
    presenter.AddFirstScrEffect(60);
    std::vector<kelvo::BLADE_STRIKE> strikes;
    for (int slot = 1; slot <= 4; ++slot) {
        kelvo::BLADE_STRIKE strike;
        strike.slot = slot;
        strike.strike = slot % 3 + 1;
        strike.delay = 0.5f * static_cast<float>(slot - 1);
        strike.offsetX = 10 * slot - 25;
        strike.shakeHpBg = true;
        strikes.push_back(strike);
    }
    presenter.AddBladeEffect(2, true, strikes);
}

void BM_DenseSettlement(benchmark::State& state) {
    engine::GLContext* context = prepared();
    if (!context) {
        state.SkipWithError("no GL context or game script");
        return;
    }
    kelvo::FightFixture fixture;
    std::string error;
    if (!kelvo::ReadFightFixtureFile(KELVO_SOURCE_DIR "/bench/fight_four_heroes.json", fixture, error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    const bool screen = state.range(0) != 0;
    kelvo::FightReplayOptions options;
    options.frameMicros = kFrameMicros;
    options.quiet = true;
    kelvo::FightPresenter* made = nullptr;
    kelvo::NullFightPresenter none;
    if (screen) {
        const auto base = screenOptions().screen;
        options.screen = [base, &made](kelvo::HeroFrame* frame) {
            std::unique_ptr<kelvo::FightPresenter> presenter = base(frame);
            made = presenter.get();
            return presenter;
        };
    }
    using Clock = std::chrono::steady_clock;
    std::vector<double> frames;
    Clock::time_point last;
    int frame = 0, fired = 0;
    bool lit = false;
    options.afterFrame = [&] {
        glFinish();
        const Clock::time_point now = Clock::now();
        const int since = frame % 120;
        if (frame > 0 && since <= 90) frames.push_back(std::chrono::duration<double>(now - last).count());
        if (since == 45 && !lit && screen) lit = anyLit(context);
        ++frame;
        last = Clock::now();
        if (frame % 120 == 0) {
            denseSettlement(made ? *made : none);
            ++fired;
        }
    };
    std::string out;
    kelvo::FightReplayCounts counts;
    benchsupport::QuietTraces quiet;
    for (auto _ : state) {
        stubs::resetJournal();
        made = nullptr;
        frame = 0;
        last = Clock::now();
        if (!kelvo::RunFightReplay(fixture, options, out, error, &counts)) {
            state.SkipWithError(error.c_str());
            return;
        }
    }
    if (frames.empty() || fired == 0) {
        state.SkipWithError("no settlement fired");
        return;
    }
    if (screen && !lit) {
        state.SkipWithError("nothing lit");
        return;
    }
    reportFrames(state, frames);
    state.counters["fired"] = benchmark::Counter(static_cast<double>(fired));
}
BENCHMARK(BM_DenseSettlement)->ArgName("screen")->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace
