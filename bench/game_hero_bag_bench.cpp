// The hero bag with 300 cards on the headless GL context: scene 26 built
// and drawn once, a frame while the grid is dragged (its offset moved every
// frame, cells recycled), the hero card (scene 24) of one of them built and
// drawn once, and the hp sort of the 300 cards (one formula script call per
// card).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "GLBench.h"
#include "ScreenBench.h"
#include "base/qkAvlTree.h"
#include "QuietTraces.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptHost.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/text/FontRenderer.h"
#include "hero/HeroStorageFrame.h"
#include "hero/StorageScene.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"

namespace {

constexpr int kWidth = 160;
constexpr int kHeight = 240;
// Serves as the number of cards, as the bag's capacity and as the size the sort is checked
// against, so the bag is exactly full.
constexpr int kCards = 300;

// 300 cards of three elements, capacity 300.
void fillBag() {
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::HeroLib* heroes = game->getHeroLib();
    kelvo::HeroStorageLib* storage = game->getHeroStorageLib();
    // Both trees are emptied first because prepare() calls this each time, and the library may
    // enter a benchmark more than once. The hero rows then go in before the cards, which refer to
    // them by hero_id.
    heroes->getTree()->clear();
    storage->heroTree->clear();
    for (int element = 1; element <= 3; ++element) {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 100 + element;
        row->element_type = element;
        // Gives 10, 20 and 30 for the three elements. The sort benchmark's final check relies on
        // element 3 having the largest.
        row->hp_formula_id = 10 * element;
        row->pic_res = "pic/h.png";
        row->pic_hero = "pic/h.png";
        row->name = "Hero";
        row->max_rank = 5;
        row->rank = 3;
        heroes->AddHeroInfo(row->id, row);
    }
    std::string list = "[";
    // Card 1 becomes hero 102 at level 2, and card 50 becomes hero 103 at level 1. The remainders
    // by 3 and by 50 share no factor, so each hero gets 100 cards and meets all levels from 1 to
    // 50. The comma goes before each entry but the first, and the closing bracket is added at the
    // parse.
    for (int i = 1; i <= kCards; ++i)
        list += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
                ",\"hero_id\":" + std::to_string(101 + i % 3) + ",\"level\":" + std::to_string(1 + i % 50) + "}";
    Json::Value cards;
    Json::Reader().parse(list + "]", cards);
    storage->AddHeroes(cards);
    game->setMaxBagNum(kCards);
}

bool prepare() {
    // The package and the script are set up once, but the window and the bag are set on each call.
    // Other benchmarks change the window's size and purge the game singleton, which would leave a
    // bag filled only once empty.
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir =
            screenbench::makePackage("bag-bench",
                                     "[BagTableView]\nNodeType=0\nx=65\ny=50\nw=510\nh=864\nsub=5\ndir=1\norder=0\n"
                                     "[HeroInfo_Img_Hero]\nNodeType=1\nx=320\ny=560\nAnchorType=5\n"
                                     "[HeroInfo_str_HeroNameDown]\nNodeType=2\nx=60\ny=850\nWidth=200\n"
                                     "[HeroInfo_RankNode]\nNodeType=1\nValue=star_1.png\nx=380\ny=520\n",
                                     "texts\n");
        // The file names match those in the layout above and the pic/h.png that fillBag() gives
        // its hero rows.
        screenbench::writePicture(dir + "star_1.png", 8, 8, 0xE0, 0xE0, 0x00);
        screenbench::writePicture(dir + "bagbg.png", 640, 960, 0, 0, 60);
        screenbench::writePicture(dir + "heroBack.png", 100, 100, 0x60, 0x60, 0x60);
        screenbench::writePicture(dir + "charabg_1.png", 100, 100, 0x20, 0x60, 0xE0);
        screenbench::writePicture(dir + "charabg_2.png", 100, 100, 0xE0, 0x60, 0x20);
        screenbench::writePicture(dir + "charabg_3.png", 100, 100, 0x20, 0xE0, 0x60);
        screenbench::writePicture(dir + "pic/h.png", 40, 40, 0xE0, 0xC0, 0x40);
        screenbench::writePicture(dir + "hero_Lv_Bg.png", 60, 20, 0x10, 0x10, 0x60);
        return screenbench::startHeroFormulas();
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    fillBag();
    return true;
}

using screenbench::frame;

kelvo::BagScrollViewLayer* gridOf(engine::Node* root) { return screenbench::findIn<kelvo::BagScrollViewLayer>(root); }

// The scene entered and its first frame drawn, once per iteration; look sees
// the running scene in the time, the teardown is left out.
template <class Look>
void timeFirstFrames(benchmark::State& state, engine::Director* director, int scene, Look look) {
    for (auto _ : state) {
        kelvo::UIMgr::GetInstance()->RunWithScene(scene, 0);
        frame(director);
        // Called before the purge, while the scene still exists. What it does counts towards the
        // measured time, so it should stay short, and it must not keep the node.
        look(director->getRunningScene());
        // The clock stops before glFinish, so the time covers building the scene and issuing its
        // drawing, not the wait for GL to complete it.
        state.PauseTiming();
        glFinish();
        // The scene is dropped before the pool is drained, so that what it releases into the pool
        // goes as well. The animation is started again for the next iteration. After the last one
        // no scene is left, and the callers run theirs once more before checking pixels.
        director->purge();
        engine::AutoreleasePool::current().drain();
        director->startAnimation();
        state.ResumeTiming();
    }
}

void BM_BagSceneFirstFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    int cells = 0;
    // The count is captured by reference and overwritten per iteration, so the last scene's number
    // is the one reported. A scene without a grid gives 0, which fails the check below.
    timeFirstFrames(state, director, 26, [&cells](engine::Node* scene) {
        kelvo::BagScrollViewLayer* grid = gridOf(scene);
        cells = grid ? static_cast<int>(grid->getScrollBag()->shownCount()) : 0;
    });
    kelvo::UIMgr::GetInstance()->RunWithScene(26, 0);
    frame(director);
    // The first frame of this new scene is drawn before the cleaning, so only the second one is
    // checked for lit pixels.
    glbench::startClean();
    frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    if (cells == 0) state.SkipWithError("no cell shown");
    state.counters["cells_shown"] = cells;
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_BagSceneFirstFrame)->Unit(benchmark::kMillisecond);

void BM_BagDragFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->startAnimation();
    kelvo::UIMgr::GetInstance()->RunWithScene(26, 0);
    // The scene's first frames, in which it is built up, stay out of the measured drag.
    for (int i = 0; i < 3; ++i) frame(director);
    kelvo::BagScrollViewLayer* grid = gridOf(director->getRunningScene());
    if (!grid) {
        state.SkipWithError("no grid");
        return;
    }
    qk::qkTableView* table = grid->getScrollBag();
    // The lowest offset the table allows, used as the start of the drag; 0 is the other end.
    const float low = table->minContainerOffset().y;
    float y = low;
    glbench::startClean();
    long long frames = 0;
    for (auto _ : state) {
        // 40 points a frame through the whole content and back.
        y += 40;
        // Passing 0 jumps straight back to the start instead of turning round. With a lowest
        // offset of -100, y would go -60, -20, then 20, which is replaced by -100. That one frame
        // moves the content by its whole length, so it may have to replace all the shown cells.
        if (y > 0) y = low;
        table->setContentOffset(engine::Point(0, y), false);
        frame(director);
        ++frames;
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    state.counters["frames"] = static_cast<double>(frames);
    // Read while the scene is alive, since the purge below takes the table with it.
    state.counters["recycled"] = table->recycledCount();
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_BagDragFrame)->Unit(benchmark::kMillisecond);

// Scene 24 with one of the 300 cards: built and drawn once (its pop-in's
// first frame).
void BM_HeroCardFirstFrame(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    kelvo::GameSingleton::shareGameSingleton()->setHeroInfoState(1);
    // Card 7 is hero 102 at level 8 by the rule in fillBag(). The choice is kept in the game
    // singleton, which the loop does not purge, so setting it once serves all the iterations and
    // the extra run afterwards.
    kelvo::GameSingleton::shareGameSingleton()->SetDetailId(7, 0);
    engine::Director* director = engine::Director::getInstance();
    director->startAnimation();
    // Nothing is looked up in this scene, so the callback is empty and adds no work to the time.
    timeFirstFrames(state, director, 24, [](engine::Node*) {});
    kelvo::UIMgr::GetInstance()->RunWithScene(24, 0);
    for (int i = 0; i < 60; ++i) frame(director);  // popped in
    // Cleaned only after the pop-in, so the check sees a single frame of the settled card.
    glbench::startClean();
    frame(director);
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_HeroCardFirstFrame)->Unit(benchmark::kMillisecond);

void BM_SortHp300(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    // Fetched after prepare(), which has just emptied and refilled this tree.
    qk::qkAVLTree* tree = kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib()->heroTree;
    // Kept outside the loop so that the last result can be checked. It holds pointers to cards and
    // not copies, so the check has to come before the bag is filled again.
    std::vector<kelvo::BagDB*> sorted;
    for (auto _ : state) {
        // Each iteration sorts from the tree and not from the previous result, so it does not
        // start on cards already in order. The expected leaders are cards 149 and 299, both
        // element 3 at level 50, with 30 + 50 = 80. The best of element 2 reaches 70, which still
        // beats the low levels of element 3, so the elements mix in the order. The check tests
        // only the front card, and either of the two leaders passes.
        sorted = kelvo::HeroStorageFrame::SortHeroBag(tree, kelvo::kSortHP);
        benchmark::DoNotOptimize(sorted.data());
    }
    // Element 3's formula (30 + level) leads, highest level first.
    if (sorted.size() != static_cast<size_t>(kCards) || sorted.front()->heroDB.element_type != 3 ||
        sorted.front()->level != 50)
        state.SkipWithError("the sort did not order the cards");
    state.counters["cards"] = static_cast<double>(sorted.size());
}
BENCHMARK(BM_SortHp300)->Unit(benchmark::kMillisecond);

}  // namespace
