// The waiting indicator and the preloader: listener calls (an answer and a
// new request, each restarting the layer's count) with 1,000 ids pending;
// and one preload batch of 100 small pictures, from Preload to the finish
// (decoded on the texture cache's worker, uploaded and answered on the main
// thread, the batch ended by the last answer).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "QuietTraces.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/gl/GLContext.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/TextureCache.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/PreloadMgr.h"
#include "shell/ui/WaitingLayer.h"
#include "shell/ui/WaitingMgr.h"

namespace {

constexpr int kPending = 1000;
constexpr int kPictures = 100;

void BM_ListenerCallsWithPendingIds(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->startAnimation();
    kelvo::CWaitingMgr::Release();
    kelvo::CWaitingMgr* waiting = kelvo::CWaitingMgr::GetInstance();
    for (int id = 1; id <= kPending; ++id) waiting->onRequestedMsg(id);
    int id = 0;
    long long calls = 0;
    for (auto _ : state) {
        id = id % kPending + 1;
        waiting->onResponsedMsg(id);
        waiting->onRequestedMsg(id);
        calls += 2;
    }
    // Every id answered was asked again: all pending, the count running.
    if (static_cast<int>(waiting->GetPendingRequests().size()) != kPending ||
        waiting->GetWaitingLayer()->GetStatus() != kelvo::WaitingLayer::kWaitTimeout)
        state.SkipWithError("the pending ids or the layer's status changed");
    state.SetItemsProcessed(calls);
    state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    kelvo::CWaitingMgr::Release();
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_ListenerCallsWithPendingIds);

// 100 pictures of 8 x 8 under a fresh folder and the group "Bench" naming them.
std::string writePictures() {
    const std::string root = (std::filesystem::temp_directory_path() / "kelvo_waiting_bench/").string();
    std::filesystem::create_directories(root + "pic");
    std::filesystem::create_directories(root + "ini");
    std::vector<uint8_t> rgba(8 * 8 * 4, 200);
    std::ofstream ini(root + kelvo::kPreloadIni);
    ini << "[Bench]\nAmount=" << kPictures << "\n";
    for (int i = 1; i <= kPictures; ++i) {
        const std::string name = "pic/p" + std::to_string(i) + ".png";
        engine::Image::writePNG(root + name, rgba.data(), 8, 8, true);
        ini << "Res" << i << "=" << name << "\n";
    }
    return root;
}

void BM_PreloadHundredPictures(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    engine::GLContextConfig config;
    config.width = config.height = 16;
    std::unique_ptr<engine::GLContext> context = engine::GLContext::create(config);
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::string root = writePictures();
    engine::FileUtils& files = engine::FileUtils::shared();
    const std::string savedRoot = files.getResourceRoot();
    const std::vector<std::string> savedSearch = files.getSearchPaths();
    files.setResourceRoot(root);
    files.setSearchPaths({""});
    CIniMgr::GetInstance()->Reload(kelvo::kPreloadIni);
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->startAnimation();
    kelvo::CWaitingMgr::Release();
    kelvo::CPreloadMgr::Release();
    kelvo::CWaitingMgr* waiting = kelvo::CWaitingMgr::GetInstance();
    kelvo::CPreloadMgr* preloader = kelvo::CPreloadMgr::GetInstance();
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    auto preloading = [&] { return waiting->GetWaitingEvents().count(kelvo::CWaitingMgr::kEventPreload) > 0; };
    long long batches = 0;
    for (auto _ : state) {
        state.PauseTiming();
        textures->removeAllTextures();
        state.ResumeTiming();
        preloader->Preload("Bench", 0);
        for (int frames = 0; preloading() && frames < 1000; ++frames) {
            textures->waitForAsyncLoads();
            director->step(1.0f / 60);
        }
        if (preloading()) break;
        ++batches;
    }
    // Every batch ended, and the last one's pictures are all in the cache.
    if (batches != static_cast<long long>(state.iterations()) || textures->count() != kPictures)
        state.SkipWithError("a batch did not end with its pictures in");
    state.counters["pictures"] = kPictures;
    kelvo::CPreloadMgr::Release();
    kelvo::CWaitingMgr::Release();
    director->purge();
    engine::TextureCache::purge();
    engine::AutoreleasePool::current().drain();
    files.setResourceRoot(savedRoot);
    files.setSearchPaths(savedSearch);
    std::filesystem::remove_all(root);
}
BENCHMARK(BM_PreloadHundredPictures)->Unit(benchmark::kMillisecond);

}  // namespace
