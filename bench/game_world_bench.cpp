// The world road: scene 17's world layer built with its first frame (ms per
// build), the map's frames while a finger pages it (CPU ms per frame), both
// checking the frame's lit pixels; the gate dialog of 10 gates and 20
// friends built and drawn (ms per build, lit pixels checked), and a friend's
// score push over 200 friends and 100 gates (the lists stay sorted: checked
// after the loop).
#include <benchmark/benchmark.h>

#include <json/value.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <stdlib.h>

#include "GLBench.h"
#include "ScreenBench.h"
#include "QuietTraces.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/text/FontRenderer.h"
#include "net/data/SceneData.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"
#include "world/DungeonInfoMgr.h"
#include "world/SelectGateLayer.h"
#include "world/WorldScene.h"
#include "world/WorldScrollLayer.h"

namespace {

// Drives the world map, its paging, the gate dialog and the friend ranking from generated JSON in
// place of server answers. The drawing cases call prepare() for pictures and window, load their
// state into the shared GameSingleton or DungeonInfoMgr, and only then create layers. Two of them
// build and visit a layer per pass without the director, while paging keeps one scene running and
// steps it. The score push needs no GL context. Because the managers are singletons, state
// outlives a benchmark unless it is reset.
constexpr int kWidth = 160;
constexpr int kHeight = 240;

// Ten gates of point 101 (the first five passed, the sixth playable), and
// twenty friends on each.
Json::Value sceneTree() {
    // The ids 1001 to 1010 serve both as keys and as pass_id. friendPass() numbers its gates the
    // same way, which is how friends and gates match up.
    Json::Value gates(Json::objectValue);
    for (int i = 1; i <= 10; ++i) {
        Json::Value gate;
        gate["pass_id"] = 1000 + i;
        gate["energy_cost"] = 5;
        gate["pass_name"] = "gate " + std::to_string(i);
        gate["background_pic"] = "gate_bg.png";
        gates[std::to_string(1000 + i)] = gate;
    }
    Json::Value scene;
    // The path 1, 1, 101 has to agree with the dialog benchmark, which selects world scene 1 and
    // area scene 101.
    scene["1"]["sub_scene"]["1"]["sub_scene"]["101"]["sub_scene"] = gates;
    return scene;
}

// Scores fall by 10 per friend, from 9990 for friend 1 to 9800 for friend 20, so the lists arrive
// already in descending order. The same role ids appear under every gate.
Json::Value friendPass(int gates, int friends) {
    Json::Value pass(Json::objectValue);
    for (int g = 1; g <= gates; ++g) {
        Json::Value list(Json::arrayValue);
        for (int f = 1; f <= friends; ++f) {
            Json::Value entry;
            entry["role_id"] = f;
            entry["score"] = 10000 - f * 10;
            entry["name"] = "friend " + std::to_string(f);
            list.append(entry);
        }
        pass[std::to_string(1000 + g)] = list;
    }
    return pass;
}

// Three areas of the world map (passed, current, locked with a cloud) with
// one point and gate each.
Json::Value worldTree() {
    Json::Value scene;
    const char* coordinates[] = {"700:300", "900:400", "1100:600"};
    // Numbers follow from the area: area 2 gets point 21 and gate 1002. Its coordinates come from
    // entry a - 1, so the array needs as many entries as the loop has areas.
    for (int a = 1; a <= 3; ++a) {
        Json::Value area;
        area["scene_id"] = a;
        area["pre_scene_id"] = 1;
        area["scene_coordinate"] = coordinates[a - 1];
        area["icon_coordinate"] = coordinates[a - 1];
        area["scene_range"] = "100:100:0.5:0.5";
        area["scale"] = 2;
        area["clouds"] = "cloud.png";
        area["clouds_coordinate"] = coordinates[a - 1];
        const std::string point = std::to_string(a * 10 + 1), gate = std::to_string(1000 + a);
        area["sub_scene"][point]["scene_id"] = a * 10 + 1;
        area["sub_scene"][point]["sub_scene"][gate]["pass_id"] = 1000 + a;
        area["sub_scene"][point]["sub_scene"][gate]["pass_condition"] = "2|0";
        scene["1"]["sub_scene"][std::to_string(a)] = area;
    }
    return scene;
}

bool prepare() {
    // Files are written on the first call only, and a missing context is remembered as a failure.
    // The window below is set on every successful call, so a benchmark does not depend on the size
    // left by another.
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage(
            "world-bench",
            "[SelectGate_SelectBg]\nNodeType=1\nValue=pic/holder.png\nx=0\ny=250\nAnchorType=1\n"
            "[SelectGate_SelectBg1]\nNodeType=1\nValue=pic/card.png\nx=135\ny=90\nAnchorType=5\n"
            "[SelectGate_SelectBg2]\nNodeType=1\nValue=pic/card.png\nx=135\ny=90\nAnchorType=5\n"
            "[SelectGate_RankIconBg]\nNodeType=1\nValue=pic/row.png\nx=80\ny=80\n"
            "[SelectGate_RoleName]\nNodeType=2\nx=60\ny=20\n"
            "[SelectGate_PointsTxt]\nNodeType=2\nx=60\ny=5\n"
            "[SelectGate_title]\nNodeType=1\nValue=pic/row.png\nx=320\ny=560\n"
            "[SelectGate_PassName]\nNodeType=2\nx=100\ny=20\n",
            "texts\nSTR_FRIEND_PASS_ASSESS=%d pts\n", false);
        screenbench::writePicture(dir + "bagbg.png", 640, 960, 0x20, 0x30, 0x90);
        screenbench::writePicture(dir + "gate_bg.png", 640, 300, 0x10, 0x80, 0x10);
        screenbench::writePicture(dir + "pic/holder.png", 4, 4, 0x20, 0x30, 0x90);
        screenbench::writePicture(dir + "pic/card.png", 100, 140, 0xE0, 0xC0, 0x20);
        screenbench::writePicture(dir + "pic/row.png", 140, 150, 0x60, 0x20, 0x20);
        // Writes map_01.png to map_06.png with red values 34 to 204, so the pages differ in shade
        // and the product stays within a byte.
        for (int i = 1; i <= 6; ++i)
            screenbench::writePicture(dir + "map_0" + std::to_string(i) + ".png", 640, 960,
                                      static_cast<uint8_t>(i * 34), 0x40, 0x60);
        for (const char* marker : {"MnameBGL1.png", "MnameBGL2.png", "MnameBG2.png", "MnameBG1.png"})
            screenbench::writePicture(dir + marker, 60, 60, 0xC0, 0xB0, 0x20);
        screenbench::writePicture(dir + "cloud.png", 80, 80, 0xE0, 0xE0, 0xF0);
        return true;
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    return true;
}

// The world map's game state: the tree above, the next gate in area 2.
void worldState() {
    // Gate 1001 belongs to area 1, so making it the current pass puts the next gate, 1002, in area
    // 2. The maximum of 2000 lies above all three gate ids. The page set here is the one the
    // paging benchmark expects to find at the end.
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    game->getSceneData()->readMapJson(worldTree());
    game->setCurPassId(1001);
    game->setPassMax(2000);
    game->SetWorldPage(1);
}

void BM_WorldSceneFirstFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    worldState();
    glbench::startClean();
    long long nodes = 0;
    for (auto _ : state) {
        // Creation, the visit, the node count and the release by the drain all fall inside the
        // timed loop, so the time per build covers the layer's whole life.
        kelvo::WorldLayer* layer = kelvo::WorldLayer::create();
        layer->visit();
        std::vector<engine::Node*> all;
        GetNodeAllChild(layer, all);
        nodes += static_cast<long long>(all.size());
        engine::AutoreleasePool::current().drain();
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    // Averages over the passes, so the figure does not grow with the iteration count the library
    // chooses.
    state.counters["nodes_per_build"] = static_cast<double>(nodes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_WorldSceneFirstFrame)->Unit(benchmark::kMillisecond);

void BM_WorldPagingFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    worldState();
    engine::Director* director = engine::Director::getInstance();
    // Clears whatever an earlier benchmark left in the shared director before this scene is run.
    director->purge();
    director->startAnimation();
    engine::Scene* scene = engine::Scene::create();
    kelvo::WorldScrollLayer* map = kelvo::WorldScrollLayer::create();
    scene->addChild(map);
    director->runWithScene(scene);
    // A step of zero seconds runs the director once with the new scene before the finger goes
    // down, without advancing time.
    director->step(0);
    engine::GLView* view = director->getOpenGLView();
    // A finger down in the middle, then back and forth over 300 points.
    const float scale = static_cast<float>(kWidth) / 640;
    // Touches are given in window pixels. The scale is 160 / 640 = 0.25, so the design point 320,
    // 480 becomes 80, 120.
    view->injectTouch(1, 320 * scale, 480 * scale, engine::TouchPhase::Began);
    glbench::startClean();
    long long frames = 0;
    for (auto _ : state) {
        // A triangle wave with a period of 60 frames, moving 10 points a frame: frame 0 gives 320,
        // frame 15 gives 470, frame 30 gives 620, frame 45 gives 470 again and frame 60 is back at
        // 320. The finger never jumps, wherever the loop stops.
        const float x = 320 + static_cast<float>(frames % 60 < 30 ? frames % 30 : 30 - frames % 30) * 10;
        // The move is injected before the step so that the frame being timed is the one that
        // handles it.
        view->injectTouch(1, x * scale, 480 * scale, engine::TouchPhase::Moved);
        director->step(1.0f / 60);
        ++frames;
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    // The loop may stop with the finger anywhere up to 620, so it is lifted at the starting point
    // to make the net drag zero. The page is read before the purge below, because the map belongs
    // to the scene the purge lets go.
    view->injectTouch(1, 320 * scale, 480 * scale, engine::TouchPhase::Ended);
    if (map->getPage() != 1) state.SkipWithError("a drag back to its start turned the page");
    state.counters["frames"] = static_cast<double>(frames);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_WorldPagingFrame)->Unit(benchmark::kMillisecond);

void BM_GateDialogBuild(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    // The tree is read first, then the selection that points into it. A current pass of 1005
    // leaves 1006 as the next gate, giving the dialog both passed and locked ones.
    game->getSceneData()->readMapJson(sceneTree());
    game->setWorldSceneId(1);
    game->setAreaSceneId(101);
    game->setDifferentGate(2);
    game->setCurPassId(1005);
    kelvo::DungeonInfoMgr* mgr = kelvo::DungeonInfoMgr::GetInstance();
    mgr->c2s_boss();
    // The ranking is handed over as if the server had answered, before any layer exists, so the
    // first build already finds 20 friends on all ten gates.
    mgr->s2c_rank(friendPass(10, 20));
    glbench::startClean();
    long long rows = 0;
    for (auto _ : state) {
        kelvo::SelectGateLayer* layer = kelvo::SelectGateLayer::create();
        layer->visit();
        std::vector<engine::Node*> all;
        GetNodeAllChild(layer, all);
        // Counts all nodes under the layer and not just friend rows, which is why it is reported
        // as nodes_per_build.
        rows += static_cast<long long>(all.size());
        engine::AutoreleasePool::current().drain();
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    state.counters["nodes_per_build"] = static_cast<double>(rows) / static_cast<double>(state.iterations());
    // The manager outlives the benchmark, so its gate and friend data are cleared for whatever
    // runs next.
    mgr->clearGateInfo();
    mgr->reset();
}
BENCHMARK(BM_GateDialogBuild)->Unit(benchmark::kMillisecond);

void BM_FriendScorePush(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    kelvo::DungeonInfoMgr* mgr = kelvo::DungeonInfoMgr::GetInstance();
    // Starts from an empty manager, since the dialog benchmark fills the same singleton.
    mgr->reset();
    Json::Value totals(Json::arrayValue);
    for (int f = 1; f <= 200; ++f) {
        Json::Value entry;
        entry["role_id"] = f;
        // Totals rise from 100 to 20000 in arrival order, the reverse of the descending order
        // checked at the end, so an unsorted list would fail.
        entry["score"] = f * 100;
        totals.append(entry);
    }
    mgr->s2c_total(totals);
    mgr->s2c_rank(friendPass(100, 200));
    Json::Value push;
    push["role_id"] = 7;
    push["level"] = 3;
    push["total_add"] = 1;
    push["role_name"] = "seven";
    long long n = 0;
    for (auto _ : state) {
        // Cycles through gates 1001 to 1100, the same hundred that friendPass(100, 200) created,
        // so a push always names a known gate.
        push["pass_id"] = 1001 + static_cast<int>(n % 100);
        // Gate 1001 receives 0, 100, 200 and so on up to 19900, then 0 again. Friend 7 starts
        // there with 9930, so the pushed scores fall on both sides of the stored one if the run is
        // long enough.
        push["new_score"] = static_cast<int>(n % 20000);
        mgr->s2c_update(push);
        ++n;
    }
    const std::vector<kelvo::DUNGEONINFO>& ranked = mgr->getFriendRank();
    // A wrong size makes the flag false and skips the loop. Otherwise the walk stops at the first
    // rising pair, and equal scores count as sorted. Starting at 1 keeps i - 1 in range.
    bool sorted = ranked.size() == 200;
    for (size_t i = 1; sorted && i < ranked.size(); ++i) sorted = ranked[i - 1].score >= ranked[i].score;
    if (!sorted) state.SkipWithError("the totals are not 200 sorted entries");
    state.counters["updates"] = static_cast<double>(n);
    // Must follow the check, because ranked is a reference into the manager's own list.
    mgr->reset();
}
BENCHMARK(BM_FriendScorePush)->Unit(benchmark::kMicrosecond);

}  // namespace
