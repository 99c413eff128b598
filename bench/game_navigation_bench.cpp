// Scene switching by number: one ReplaceScene with a push and its PopScene,
// each followed by the frame that hands the engine the new scene (no
// transition, no layout file: every lace bar is a plain node). Two plain
// scenes, so that the figure is the switching, not a screen's building.
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "shell/screens/SceneFactory.h"
#include "shell/ui/UIMgr.h"

namespace {

// Scenes still without a screen of their own: plain placeholders.
constexpr int kHome = 58;
constexpr int kAway = 60;

void BM_ReplaceAndPopRoundTrip(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    director->purge();
    director->startAnimation();
    ui->RunWithScene(kHome, 0);
    director->step(0);
    long long trips = 0;
    for (auto _ : state) {
        ui->ReplaceScene(kAway, 0, 0, true);
        director->step(1.0f / 60);
        ui->PopScene();
        director->step(1.0f / 60);
        ++trips;
    }
    // Back where it started, nothing left on the stack.
    auto* shown = dynamic_cast<kelvo::PlaceholderScene*>(director->getRunningScene());
    if (!shown || shown->GetSceneId() != kHome || !ui->GetSceneStack().empty())
        state.SkipWithError("the round trips did not come back to the first scene");
    state.counters["trips"] = static_cast<double>(trips);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_ReplaceAndPopRoundTrip);

}  // namespace
