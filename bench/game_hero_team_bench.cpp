// The team screen (scene 27) on the headless GL context: built with four
// heroes in its slots and its first frame drawn, per iteration (each build
// reloads the line-up and sums it through the formula script).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "GLBench.h"
#include "base/qkAvlTree.h"
#include "QuietTraces.h"
#include "ScreenBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptHost.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 240;

void fillTeam() {
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->id = 101;
    row->element_type = 1;
    row->hp_formula_id = 10;
    row->cost = 8;
    row->pic_res = "pic/h.png";
    game->getHeroLib()->AddHeroInfo(101, row);
    std::string list = "[";
    for (int slot = 1; slot <= 4; ++slot)
        list += (slot > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(slot) +
                ",\"hero_id\":101,\"level\":10,\"slot_id\":" + std::to_string(slot) + "}";
    Json::Value cards;
    Json::Reader().parse(list + "]", cards);
    game->getHeroStorageLib()->heroTree->clear();
    game->getHeroStorageLib()->AddHeroes(cards);
    game->setUserLevel(11);
}

bool prepare() {
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage(
            "team-bench",
            "[TeamInfo_HeroIconLeaderFrame]\nNodeType=1\nValue=leader.png\nx=51\ny=51\nAnchorType=5\n"
            "[TeamInfo_HeroIconFrame]\nNodeType=1\nx=51\ny=51\nAnchorType=5\n"
            "[TeamInfo_HeroIcon]\nNodeType=1\nx=50\ny=50\nAnchorType=5\n"
            "[Team_str_Hp]\nNodeType=2\nx=40\ny=400\n[Team_str_Attack]\nNodeType=2\nx=40\ny=370\n",
            "texts\nSTR_HP=HP\nSTR_ATTACK=ATK\n");
        screenbench::writePicture(dir + "bagbg.png", 640, 960, 0, 0, 60);
        screenbench::writePicture(dir + "heroBack.png", 102, 102, 0x60, 0x60, 0x60);
        screenbench::writePicture(dir + "leader.png", 100, 100, 0xC0, 0xA0, 0x20);
        screenbench::writePicture(dir + "charabg_1.png", 100, 100, 0x20, 0x60, 0xE0);
        screenbench::writePicture(dir + "pic/h.png", 40, 40, 0xE0, 0xC0, 0x40);
        return screenbench::startHeroFormulas();
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    fillTeam();
    return true;
}

using screenbench::frame;

void BM_TeamSceneFirstFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    long long totalHp = 0;
    for (auto _ : state) {
        kelvo::UIMgr::GetInstance()->RunWithScene(27, 0);
        frame(director);
        std::vector<engine::Node*> all;
        GetNodeAllChild(director->getRunningScene(), all);
        for (engine::Node* node : all)
            if (auto* team = dynamic_cast<kelvo::UIHeroTeamInfoLayer*>(node))
                totalHp = static_cast<long long>(team->getTotals().hp);
        state.PauseTiming();
        glFinish();
        director->purge();
        engine::AutoreleasePool::current().drain();
        director->startAnimation();
        state.ResumeTiming();
    }
    kelvo::UIMgr::GetInstance()->RunWithScene(27, 0);
    frame(director);
    glbench::startClean();
    frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    // Four heroes at level 10 of formula 10: 4 x 20.
    if (totalHp != 80) state.SkipWithError("the team was not summed");
    state.counters["team_hp"] = static_cast<double>(totalHp);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_TeamSceneFirstFrame)->Unit(benchmark::kMillisecond);

}  // namespace
