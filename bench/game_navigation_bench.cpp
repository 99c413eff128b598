// Scene switching by number: one ReplaceScene with a push and its PopScene,
// each followed by the frame that hands the engine the new scene (no
// transition, no layout file: every lace bar is a plain node).
#include <benchmark/benchmark.h>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "shell/screens/SceneFactory.h"
#include "shell/ui/UIMgr.h"

namespace {

void BM_ReplaceAndPopRoundTrip(benchmark::State& state) {
    engine::Director* director = engine::Director::getInstance();
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    director->purge();
    director->startAnimation();
    ui->RunWithScene(17, 0);
    director->step(0);
    long long trips = 0;
    for (auto _ : state) {
        ui->ReplaceScene(24, 0, 0, true);
        director->step(1.0f / 60);
        ui->PopScene();
        director->step(1.0f / 60);
        ++trips;
    }
    // Back where it started: the world map shown, nothing left on the stack.
    auto* shown = dynamic_cast<kelvo::PlaceholderScene*>(director->getRunningScene());
    if (!shown || shown->GetSceneId() != 17 || !ui->GetSceneStack().empty())
        state.SkipWithError("the round trips did not come back to the world map");
    state.counters["trips"] = static_cast<double>(trips);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_ReplaceAndPopRoundTrip);

}  // namespace
