// The tutorial map built with its first frame (ms per build): the page, the
// three points of the second tutorial gate (passed, unlocking, locked) with
// their actors and timers, the toolbar; the frame's lit pixels and the
// unlocking point's state are checked after the loop.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>
#include <vector>

#include "GLBench.h"
#include "QuietTraces.h"
#include "ScreenBench.h"
#include "engine/base/AutoreleasePool.h"
#include "qkCore/actor/ActorTestSupport.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "world/GatePointConfig.h"
#include "world/NewGuideWorldLayer.h"

namespace {

// Builds and draws the tutorial map over and over, calling visit() directly without stepping the
// director. prepare() must succeed first, since it supplies the pictures, actors and point list,
// and the pass values in the game singleton are set before the first create(). Every pass ends by
// draining the pool, so maps do not accumulate, and the results are judged once after the loop.
constexpr int kWidth = 160;
constexpr int kHeight = 240;

bool prepare() {
    // The outcome of the first attempt is kept, failure included, so a missing context or an
    // unsaved actor file is not retried. The design window is set again on every successful call.
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage("tutorial-map-bench", "", "texts\n", false);
        screenbench::writePicture(dir + "novic.png", 640, 960, 0x33, 0x77, 0xCC);
        screenbench::writePicture(dir + "point_gray.png", 60, 60, 0x80, 0x80, 0x80);
        screenbench::writePicture(dir + "point_yerrow.png", 60, 60, 0xE0, 0xD0, 0x20);
        screenbench::writePicture(dir + "point_green.png", 60, 60, 0x20, 0xC0, 0x40);
        for (const char* actor : {"greyToYellow", "yellowToGreen", "areaCircle"}) {
            if (!actortest::twoPictures().save(dir + "effect/" + actor + ".actor")) return false;
            for (const char* picture : {"_1.png", "_2.png"})
                screenbench::writePicture(dir + "effect/" + actor + picture, 40, 40, 0xFF, 0x77, 0x33);
        }
        // The stream is a temporary, closed at the end of this statement. The text is therefore on
        // disk before Reload reads it.
        std::ofstream(dir + "ini/guideMapInfo.ini", std::ios::binary)
            << "[GuideMapId_1]\nscene_pos=160:300\nscene_id=1\n"
               "[GuideMapId_2]\nscene_pos=460:500\nscene_id=2\n"
               "[GuideMapId_3]\nscene_pos=220:720\nscene_id=3\n";
        CIniMgr::GetInstance()->Reload("ini/guideMapInfo.ini");
        return true;
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    return true;
}

void BM_TutorialMapFirstFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or package");
        return;
    }
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    // Both values are shared singleton state and must be in place before the maps are built. With
    // them the check expects the second point in state 2.
    game->setCurPassId(10001);
    game->setPassMax(200);
    glbench::startClean();
    long long nodes = 0;
    int unlocking = 0;
    for (auto _ : state) {
        kelvo::NewGuideWorldLayer* map = kelvo::NewGuideWorldLayer::create();
        map->visit();
        std::vector<engine::Node*> all;
        GetNodeAllChild(map, all);
        nodes += static_cast<long long>(all.size());
        // The size test guards the index, and a failed cast adds nothing. A pass adds at most 1,
        // so equality with the iteration count means the second point was in state 2 every time.
        if (map->getItems().size() == 3)
            if (auto* point = dynamic_cast<kelvo::CommonSceneConfig*>(map->getItems()[1]->getUserObject()))
                unlocking += point->state == 2;
        engine::AutoreleasePool::current().drain();
    }
    // Waits for the queued GL work to complete before the drawn frame is checked, outside the
    // timed loop.
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (unlocking != static_cast<int>(state.iterations())) state.SkipWithError("the second point did not unlock");
    state.counters["nodes_per_build"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TutorialMapFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
