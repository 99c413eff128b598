// The hero screens (c) on the headless GL context: the team screen (scene
// 27) built with four heroes in its slots and its first frame drawn, per
// iteration (each build reloads the line-up and sums it through the formula
// script); a toggle on the resolve screen (28) of 300 candidates with 100
// picked, with the reload on the next frame; the material bag (49) of 200
// materials built, and one frame of it while scrolling.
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
#include "hero/MaterialBagLayer.h"
#include "hero/ResolveScrollLayer.h"
#include "hero/UIHeroTeamInfoLayer.h"
#include "hero/UIResolveLayer.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"

namespace {

// The design window and the pixel check at the end of the benchmarks both take this size, so the
// two must stay the same.
constexpr int kWidth = 160;
constexpr int kHeight = 240;

// Puts the four team cards, all of hero 101, into the shared singleton. prepare() calls it on each
// run, because the candidate fill of the resolve benchmark replaces these cards in the same
// storage.
void fillTeam() {
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->id = 101;
    row->element_type = 1;
    row->hp_formula_id = 10;
    row->cost = 8;
    row->pic_res = "pic/h.png";
    game->getHeroLib()->AddHeroInfo(101, row);
    // The array is built as text, with a comma before each card but the first, and closed only at
    // the parse. Slot 1 gives {"id":1,"hero_id":101,"level":10,"slot_id":1}, so card id and slot
    // number agree.
    std::string list = "[";
    for (int slot = 1; slot <= 4; ++slot)
        list += (slot > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(slot) +
                ",\"hero_id\":101,\"level\":10,\"slot_id\":" + std::to_string(slot) + "}";
    Json::Value cards;
    Json::Reader().parse(list + "]", cards);
    // Cleared before the add, so that cards left by an earlier benchmark do not mix with the four
    // whose sum is checked.
    game->getHeroStorageLib()->heroTree->clear();
    game->getHeroStorageLib()->AddHeroes(cards);
    game->setUserLevel(11);
}

// The package and the script are set up once and the outcome is kept: after a failure later calls
// return false without a new try. The window and the team are set again on each successful call,
// since the benchmarks share them.
bool prepare() {
    static bool ready = [] {
        if (!glbench::context()) return false;
        // One package serves the three screens: the team sections and the grids of the resolve
        // list and the material bag stand in the same layout.
        const std::string dir = screenbench::makePackage(
            "team-bench",
            "[TeamInfo_HeroIconLeaderFrame]\nNodeType=1\nValue=leader.png\nx=51\ny=51\nAnchorType=5\n"
            "[TeamInfo_HeroIconFrame]\nNodeType=1\nx=51\ny=51\nAnchorType=5\n"
            "[TeamInfo_HeroIcon]\nNodeType=1\nx=50\ny=50\nAnchorType=5\n"
            "[Team_str_Hp]\nNodeType=2\nx=40\ny=400\n[Team_str_Attack]\nNodeType=2\nx=40\ny=370\n"
            "[ResolveTableView]\nNodeType=0\nx=20\ny=300\nw=600\nh=520\nsub=6\ndir=1\norder=0\n"
            "[ZDNMaterialBagTableView]\nNodeType=0\nx=17\ny=150\nw=606\nh=640\nsub=6\ndir=1\norder=0\n",
            "texts\nSTR_HP=HP\nSTR_ATTACK=ATK\n");
        screenbench::writePicture(dir + "bagbg.png", 640, 960, 0, 0, 60);
        screenbench::writePicture(dir + "heroBack.png", 102, 102, 0x60, 0x60, 0x60);
        screenbench::writePicture(dir + "leader.png", 100, 100, 0xC0, 0xA0, 0x20);
        screenbench::writePicture(dir + "charabg_1.png", 100, 100, 0x20, 0x60, 0xE0);
        // This path has to match pic_res of the hero rows in fillTeam and fillCandidates, as
        // mat.png below has to match material_pic in fillMaterials.
        screenbench::writePicture(dir + "pic/h.png", 40, 40, 0xE0, 0xC0, 0x40);
        screenbench::writePicture(dir + "selected_icon.png", 24, 24, 0x10, 0xF0, 0x10);
        screenbench::writePicture(dir + "hero_Lv_Bg.png", 60, 16, 0x90, 0x40, 0x70);
        screenbench::writePicture(dir + "heroBack_2.png", 101, 18, 0x40, 0x90, 0x70);
        screenbench::writePicture(dir + "mat.png", 40, 40, 0xA0, 0x20, 0x90);
        // The script start decides the result, because the team's totals come from a formula and
        // the sum check would fail without it.
        return screenbench::startHeroFormulas();
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    fillTeam();
    return true;
}

using screenbench::frame;

// Timed are the scene's build, its first frame and the short walk that reads the totals. Teardown
// and the wait for GL are kept out of the figure.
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
        // The totals are read from the layer that this pass built, before the purge below takes it
        // away. totalHp starts at 0, so a run in which no team layer turns up fails the check for
        // 80.
        std::vector<engine::Node*> all;
        GetNodeAllChild(director->getRunningScene(), all);
        for (engine::Node* node : all)
            if (auto* team = dynamic_cast<kelvo::UIHeroTeamInfoLayer*>(node))
                totalHp = static_cast<long long>(team->getTotals().hp);
        // glFinish runs with the timer stopped, so that GL work still queued from this frame does
        // not slow the next pass. The purge, the drain and the new startAnimation then give the
        // next RunWithScene the same starting point as the first.
        state.PauseTiming();
        glFinish();
        director->purge();
        engine::AutoreleasePool::current().drain();
        director->startAnimation();
        state.ResumeTiming();
    }
    // The last pass purged its scene, so one more is built for the pixel check. Its first frame is
    // drawn before startClean, and the frame after that is the one checked.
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

// The running scene's first layer of the class.
template <class Wanted>
Wanted* running() {
    // Callers test the result for null before they use it, since the running scene may hold no
    // layer of the wanted class.
    return screenbench::findIn<Wanted>(engine::Director::getInstance()->getRunningScene());
}

// The purge comes first, so that the scene is let go before the drain frees autoreleased objects
// that nothing else holds.
void endScene(engine::Director* director) {
    director->purge();
    engine::AutoreleasePool::current().drain();
}

// 300 free cards of one hero (ids 1001 on), none in a slot.
void fillCandidates() {
    // Has to run after prepare(), which fills the same storage with the team. openScene keeps that
    // order, and the clear below drops the four team cards.
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->id = 102;
    row->element_type = 1;
    row->hero_price = 10;
    row->pic_res = "pic/h.png";
    game->getHeroLib()->AddHeroInfo(102, row);
    std::string list = "[";
    // i = 0 gives id 1001 and i = 299 gives id 1300. No slot_id is written, which leaves the cards
    // out of the team.
    for (int i = 0; i < 300; ++i)
        list += (i ? "," : "") + std::string("{\"id\":") + std::to_string(1001 + i) +
                ",\"hero_id\":102,\"level\":5,\"rank\":1}";
    Json::Value cards;
    Json::Reader().parse(list + "]", cards);
    game->getHeroStorageLib()->heroTree->clear();
    game->getHeroStorageLib()->AddHeroes(cards);
    // Set in the fill step, so the storage state is in place before openScene runs the scene.
    game->setStorageState(kelvo::ResolveButtonLayer::kResolveState);
}

// The fixture, the holders filled and the scene run with its first frame;
// null (the run marked) without a GL context or script.
engine::Director* openScene(benchmark::State& state, void (*fill)(), int scene) {
    // prepare() goes before fill() because it puts the team back into the hero storage; the other
    // way round it would wipe the 300 candidates.
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return nullptr;
    }
    fill();
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    kelvo::UIMgr::GetInstance()->RunWithScene(scene, 0);
    frame(director);
    return director;
}

void BM_ResolveToggleWithReload(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    engine::Director* director = openScene(state, fillCandidates, 28);
    if (!director) return;
    auto* list = running<kelvo::ResolveScrollLayer>();
    // The picks below go up to index 198 and the figure is meant for a list of 300, so another
    // size ends the run here.
    if (!list || list->candidates().size() != 300) {
        state.SkipWithError("no resolve list of 300 candidates");
        endScene(director);
        return;
    }
    // Picks the even cells 0, 2 and so on up to 198, which makes 100. Cell 1 stays free for the
    // timed toggle.
    for (int i = 0; i < 100; ++i) list->selectOneCell(2 * i);
    // The picks ask for a reload on the next frame. Drawing that frame before the count is read
    // keeps this reload out of the timed total.
    frame(director);
    const int before = list->getReloadCount();
    for (auto _ : state) {
        // The same cell is picked on odd passes and dropped on even ones, so the number picked
        // moves between 101 and 100 and the list stays the same size however long the run is.
        list->selectOneCell(1);
        frame(director);
    }
    // One reload is expected for each pass: 50 passes must add 50. A toggle without a reload, or
    // with two, makes the numbers differ.
    const long long reloads = list->getReloadCount() - before;
    glbench::startClean();
    frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (reloads != static_cast<long long>(state.iterations())) state.SkipWithError("a toggle was not reloaded");
    state.counters["picked"] = list->getResolveCardNum();
    endScene(director);
}
BENCHMARK(BM_ResolveToggleWithReload)->Unit(benchmark::kMillisecond);

// 200 owned materials with table rows, types 1 to 4.
void fillMaterials() {
    kelvo::CardMaterial* materials = kelvo::GameSingleton::shareGameSingleton()->getCardMaterial();
    // Table and counts are both emptied first, because the fill runs again whenever a benchmark
    // function is entered and the bag is checked for exactly 200 materials.
    materials->getMaterialInTable()->clear();
    materials->clearCounts();
    for (int id = 1; id <= 200; ++id) {
        kelvo::MaterialConfig row;
        row.id = id;
        // The types go round as 2, 3, 4, 1 from id 1 on, which gives 50 materials of each.
        row.type = id % 4 + 1;
        row.attr_type = id % 3;
        row.material_pic = "mat.png";
        materials->addMaterialTable(std::to_string(id).c_str(), &row);
        // The table row holds type and picture, the owned row only id and number. With the number
        // equal to the id, the amounts run from 1 to 200 and none is zero.
        kelvo::MaterialConfig owned;
        owned.id = id;
        owned.num = id;
        materials->addMaterial(id, &owned);
    }
}

void BM_MaterialBagBuilt(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    fillMaterials();
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    size_t shown = 0;
    for (auto _ : state) {
        kelvo::UIMgr::GetInstance()->RunWithScene(49, 0);
        frame(director);
        // The size is read before endScene takes the bag away. A bag without a table layer sets 0,
        // which fails the check for 200.
        if (auto* bag = running<kelvo::MaterialBagUILayer>())
            shown = bag->getTableLayer() ? bag->getTableLayer()->shown().size() : 0;
        state.PauseTiming();
        glFinish();
        endScene(director);
        director->startAnimation();
        state.ResumeTiming();
    }
    // The loop leaves no scene behind, so the bag is built again. Here startClean stands before
    // the first frame, and it is this first frame that is checked.
    kelvo::UIMgr::GetInstance()->RunWithScene(49, 0);
    glbench::startClean();
    frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (shown != 200) state.SkipWithError("the bag did not list its 200 materials");
    state.counters["materials"] = static_cast<double>(shown);
    endScene(director);
}
BENCHMARK(BM_MaterialBagBuilt)->Unit(benchmark::kMillisecond);

// A frame of the bag while its grid scrolls a row's height each frame, down
// its whole length and back.
void BM_MaterialBagScrollFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    engine::Director* director = openScene(state, fillMaterials, 49);
    if (!director) return;
    auto* bag = running<kelvo::MaterialBagUILayer>();
    // A missing bag and a missing table layer both end as a null table, so the one test below
    // covers them.
    qk::qkTableView* table = bag && bag->getTableLayer() ? bag->getTableLayer()->getResolveScrollView() : nullptr;
    if (!table) {
        state.SkipWithError("no material grid");
        endScene(director);
        return;
    }
    const float low = table->minContainerOffset().y, high = table->maxContainerOffset().y;
    float y = low, step = kelvo::MaterialBagTableView::kCellHeight;
    long long moved = 0;
    for (auto _ : state) {
        y += step;
        // Past either end the step turns round and y goes back two steps, one row inside the last
        // position. With low -900, high 0 and a row of 100, 0 moves to 100 and is set to -100. The
        // offset stays in range as long as the range is at least one row, which is checked after
        // the loop.
        if (y > high || y < low) {
            step = -step;
            y += 2 * step;
        }
        table->setContentOffset(engine::Point(0, y), false);
        frame(director);
        ++moved;
    }
    glbench::startClean();
    frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (high - low < kelvo::MaterialBagTableView::kCellHeight) state.SkipWithError("the grid does not scroll");
    state.counters["frames"] = static_cast<double>(moved);
    endScene(director);
}
BENCHMARK(BM_MaterialBagScrollFrame)->Unit(benchmark::kMillisecond);

}  // namespace
