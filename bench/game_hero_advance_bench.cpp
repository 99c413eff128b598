// The growth screens on the headless GL context: the level-up picker moved
// across 100 levels (one change event per iteration), a frame of the
// advancement's seven-step success animation (the chain restarted whenever
// it ends on the new form's card), and the fragment tab built from 300
// fragment counts, sorted and drawn once. Each checks its lit pixels after
// the loop.
#include <benchmark/benchmark.h>

#include <string>

#include <json/reader.h>
#include <json/value.h>

#include "GLBench.h"
#include "QuietTraces.h"
#include "ScreenBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/Control.h"
#include "engine/scene/Director.h"
#include "hero/FragmentBagLayer.h"
#include "hero/UIHeroAdvancedLayer.h"
#include "hero/UIHeroUpdateLayer.h"
#include "net/data/CardMaterial.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"

namespace {

// A quarter of the 640 by 960 background pictures in each direction, so the shape stays 2:3.
constexpr int kWidth = 160;
constexpr int kHeight = 240;
constexpr int kFragments = 300;

bool prepare() {
    // The package is written and the script started once per process, and the outcome is
    // remembered, failure included. Only these lasting things belong here: the benchmarks below
    // purge the game singleton when they end, so each has to put in its own heroes, cards and
    // materials after calling prepare().
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage(
            "advance-bench",
            "[Advanced_UpgradeBtn]\nNodeType=4\nValue=button.png\nx=500\ny=100\n"
            "[AdvancedBackBtn]\nNodeType=4\nValue=button.png\nx=660\ny=900\n"
            "[Advanced_DownBg]\nNodeType=1\nValue=panel.png\nx=320\ny=400\n"
            "[Advanced_OldBodyImg]\nNodeType=1\nValue=button.png\nx=320\ny=600\n"
            "[Advanced_MaterialBgPos]\nNodeType=1\nValue=button.png\nx=60\ny=200\n"
            "[Advanced_MaterialBg]\nNodeType=1\nValue=slot.png\nx=0\ny=0\n"
            "[Advanced_Info_BG]\nNodeType=1\nValue=panel.png\nx=150\ny=300\n"
            "[Advanced_Info_BG_Right]\nNodeType=1\nValue=panel.png\nx=150\ny=300\n"
            "[Advanced_whiteStarFullBg]\nNodeType=1\nValue=slot.png\nx=320\ny=480\n"
            "[Advanced_YellowStar]\nNodeType=1\nValue=slot.png\nx=320\ny=480\n"
            "[FragmentBag_TableView]\nNodeType=0\nx=20\ny=100\nw=600\nh=624\nsub=5\ndir=1\norder=0\n"
            "[FragmentBag_TableCell]\nNodeType=1\nValue=heroBack.png\nx=50\ny=50\n",
            "texts\n");
        // The pictures have to carry the names used by the layout above and by the rows made
        // further down, such as mat.png and hero/big.png in fillAdvance() and face/f.png in the
        // fragment benchmark. Renaming one means changing both places.
        screenbench::writePicture(dir + "starBg.png", 640, 960, 0, 0, 60);
        screenbench::writePicture(dir + "panel.png", 280, 200, 0x11, 0x88, 0x44);
        screenbench::writePicture(dir + "button.png", 60, 40, 0xAA, 0xBB, 0xCC);
        screenbench::writePicture(dir + "slot.png", 100, 100, 0x22, 0x44, 0x88);
        screenbench::writePicture(dir + "mat.png", 80, 80, 0xCC, 0x33, 0x11);
        screenbench::writePicture(dir + "heroBack.png", 96, 96, 0x22, 0x55, 0x88);
        screenbench::writePicture(dir + "hero/big.png", 120, 160, 0x55, 0x22, 0x77);
        screenbench::writePicture(dir + "face/f.png", 60, 60, 0x99, 0x33, 0x66);
        screenbench::writePicture(dir + "herocard_BG.png", 640, 960, 0x30, 0x10, 0x10);
        screenbench::writePicture(dir + "lvup_frame.png", 400, 30, 0x40, 0x40, 0x40);
        screenbench::writePicture(dir + "lvup_exp2.png", 400, 30, 0x20, 0xA0, 0x20);
        screenbench::writePicture(dir + "buttonBg_1.png", 40, 40, 0xE0, 0xE0, 0xE0);
        // The script's result becomes the result of the whole setup, which is why the callers'
        // error text names both the GL context and the script.
        return screenbench::startHeroFormulas();
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    return true;
}

// Hero 101 advancing to 201 with three materials; card 1 on the detail.
void fillAdvance() {
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    for (int id : {101, 201}) {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = id;
        row->name = "Hero";
        row->max_level = 30;
        // Hero 101 points to 201 as its next form, while 201 has 0 and so ends the line.
        row->after_id = id == 101 ? 201 : 0;
        // The ids 3001 to 3003 in this text are the ones that get a material row in the loop
        // below; the two have to change together.
        row->cost_of_upgrade = "3001>2;3002>1;3003>4";
        row->pic_hero = "hero/big.png";
        game->getHeroLib()->AddHeroInfo(id, row);
    }
    Json::Value cards;
    // The card's level 30 equals the max_level of its hero row, so it stands at its top level
    // before advancing. The hero rows are added first because the card refers to one by hero_id.
    Json::Reader().parse(R"([{"id":1,"hero_id":101,"level":30}])", cards);
    game->getHeroStorageLib()->AddHeroes(cards);
    for (int id = 3001; id <= 3003; ++id) {
        kelvo::MaterialConfig* row = kelvo::MaterialConfig::create();
        row->id = id;
        row->material_pic = "mat.png";
        game->getCardMaterial()->addMaterialTable(std::to_string(id).c_str(), row);
    }
    game->SetDetailId(1, 0);
}

using screenbench::findIn;

void BM_LevelPickerChange(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->id = 301;
    row->name = "Hero";
    // Equal to the highest level the timed loop asks for. The check after the loop compares the
    // picker's value with the requested level, so a lower maximum here calls for a smaller cycle
    // there.
    row->max_level = 101;
    row->max_rank = 5;
    row->hp_formula_id = 100;
    game->getHeroLib()->AddHeroInfo(301, row);
    Json::Value cards;
    Json::Reader().parse(R"([{"id":2,"hero_id":301,"rank":2,"level":1}])", cards);
    game->getHeroStorageLib()->AddHeroes(cards);
    game->SetDetailId(2, 0);
    game->setCuteSoleNum(1e9);
    game->setCoin(1e9);
    engine::Director* director = engine::Director::getInstance();
    // Whatever scene an earlier benchmark left is dropped first, then the animation is started
    // again, and only then is the new scene run. The other benchmarks of this file keep the same
    // order.
    director->purge();
    director->startAnimation();
    kelvo::UIMgr::GetInstance()->RunWithScene(23, 0);
    screenbench::frame(director);
    // The screen is searched for by type in the running scene, so a frame is run before it to have
    // the scene in place. A missing screen and a missing picker both end up as a null picker.
    auto* screen = findIn<kelvo::UIHeroUpdateLayer>(director->getRunningScene());
    engine::ControlSlider* picker = screen ? screen->getPicker() : nullptr;
    if (!picker) {
        state.SkipWithError("no level-up screen");
        return;
    }
    int level = 1;
    long long events = 0;
    for (auto _ : state) {
        // Levels 2 to 101 and back to 1.
        level = level % 101 + 1;
        // The requested level differs from the one before on each iteration: from 1 it goes to 2,
        // and from 101 it goes to 101 % 101 + 1 = 1. A repeated value might bring no change event,
        // and the loop would then time nothing.
        picker->setValue(static_cast<float>(level));
        ++events;
    }
    // The timed loop draws no frame, so one is drawn here on a cleaned target, and glFinish waits
    // for it before the pixels are checked.
    glbench::startClean();
    screenbench::frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (static_cast<int>(picker->getValue()) != level) state.SkipWithError("the picker did not follow");
    state.counters["events"] = static_cast<double>(events);
    // The scene goes first, then the objects waiting in the pool, and the game's data last, so
    // that nodes do not outlive the data they were built from. The pointer in game must not be
    // used after the purge.
    director->purge();
    engine::AutoreleasePool::current().drain();
    kelvo::GameSingleton::purgeGameSingleton();
}
BENCHMARK(BM_LevelPickerChange)->Unit(benchmark::kMillisecond);

void BM_AdvancementChainFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    fillAdvance();
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->startAnimation();
    kelvo::UIMgr::GetInstance()->RunWithScene(19, 0);
    // The entry is played out before the timing starts, so the measured frames belong to the
    // success animation.
    for (int i = 0; i < 120; ++i) screenbench::frame(director);  // the entry
    kelvo::UIHeroAdvancedLayer* screen = findIn<kelvo::UIHeroAdvancedLayer>(director->getRunningScene());
    if (!screen) {
        state.SkipWithError("no advancement screen");
        return;
    }
    // The target is cleaned once before the loop and not per frame, so the check afterwards looks
    // at what the timed frames drew.
    glbench::startClean();
    long long frames = 0, chains = 0;
    for (auto _ : state) {
        // The success as the reply gives it; a new chain once one has ended.
        if (!screen->getLockBtn()) {
            // The lock shows whether a chain is under way. With it open on the first iteration a
            // chain starts at once, and later iterations only draw frames until it opens again.
            // The counter therefore holds chains begun, and the last of them may still be
            // unfinished when the loop ends.
            screen->evolutionOk();
            screen->hideBtn();
            ++chains;
        }
        screenbench::frame(director);
        ++frames;
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    // The iteration count decides where the run stops, so a chain still holding the lock is
    // accepted at whatever step it has reached. Once the lock is open, the step must be the hero
    // card, the end of the chain.
    if (chains == 0 || (!screen->getLockBtn() && screen->getChainStep() != kelvo::UIHeroAdvancedLayer::kHeroCardView))
        state.SkipWithError("the chain never ran");
    // Depends on how many frames the library chose to run, so it can differ between runs without
    // anything having changed.
    state.counters["last_step"] = screen->getChainStep();
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["chains"] = static_cast<double>(chains);
    director->purge();
    engine::AutoreleasePool::current().drain();
    kelvo::GameSingleton::purgeGameSingleton();
}
BENCHMARK(BM_AdvancementChainFrame)->Unit(benchmark::kMillisecond);

void BM_FragmentTabBuiltAndSorted(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::CFragmentMgr* fragments = kelvo::CFragmentMgr::GetInstance();
    // The fragments are reached through a manager of their own, so they are emptied here and again
    // at the end, besides the purge of the game singleton. Leftovers could upset the entry count
    // checked below.
    fragments->Reset();
    for (int i = 1; i <= kFragments; ++i) {
        // The hero and its fragment row share one id, from 10001 to 10300.
        const int id = 10000 + i;
        kelvo::HeroDB* hero = kelvo::HeroDB::create();
        hero->id = id;
        // Needs run from 5 to 21 and the counts below from 1 to 23, on different cycles, so the
        // list mixes complete and incomplete sets. Fragment 1 needs 6 and has 8, while fragment 10
        // needs 15 and has 2.
        hero->debris_need = 5 + i % 17;
        hero->element_type = 1 + i % 3;
        hero->pic_res = "face/f.png";
        game->getHeroLib()->AddHeroInfo(id, hero);
        kelvo::MaterialConfig* row = kelvo::MaterialConfig::create();
        row->id = id;
        row->num = 1 + (i * 7) % 23;
        row->type = 5;
        // One and the same row object is handed to the fragment manager and to the material table,
        // so a change made through one is seen by the other.
        fragments->ProcessAddMaterial(row);
        game->getCardMaterial()->addMaterialTable(std::to_string(id).c_str(), row);
    }
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->startAnimation();
    kelvo::UIMgr::GetInstance()->RunWithScene(16, 0);
    screenbench::frame(director);
    engine::Node* scene = director->getRunningScene();
    size_t listed = 0;
    glbench::startClean();
    for (auto _ : state) {
        // A new list is built per iteration and hung under the scene that was run before the loop,
        // so the time covers building, sorting and one frame, but not the making of the scene.
        kelvo::FragmentBagLayer* list = kelvo::FragmentBagLayer::create();
        list->SortWithType(19);
        scene->addChild(list);
        screenbench::frame(director);
        // Copied out now because the list is taken off the scene before the iteration ends.
        listed = list->getList().size();
        // The wait for GL and the teardown are left out of the time. Removing the list also keeps
        // the scene from growing, as each later frame would otherwise draw all the earlier lists
        // too.
        state.PauseTiming();
        glFinish();
        list->removeFromParentAndCleanup(true);
        engine::AutoreleasePool::current().drain();
        state.ResumeTiming();
    }
    // The timed lists are gone by now, so one more is added to have pixels to check. It is not
    // sorted, since the check only looks for something drawn.
    kelvo::FragmentBagLayer* shown = kelvo::FragmentBagLayer::create();
    scene->addChild(shown);
    screenbench::frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (listed != kFragments) state.SkipWithError("the list lost entries");
    state.counters["entries"] = static_cast<double>(listed);
    director->purge();
    engine::AutoreleasePool::current().drain();
    fragments->Reset();
    kelvo::GameSingleton::purgeGameSingleton();
}
BENCHMARK(BM_FragmentTabBuiltAndSorted)->Unit(benchmark::kMillisecond);

}  // namespace

// This main also runs the benchmarks that other files linked with this one register; a second main
// among them would clash with it.
BENCHMARK_MAIN();
