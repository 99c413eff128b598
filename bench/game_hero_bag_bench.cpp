// The hero bag with 300 cards on the headless GL context: scene 26 built
// and drawn once, a frame while the grid is dragged (its offset moved every
// frame, cells recycled), and the hp sort of the 300 cards (one formula
// script call per card).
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
constexpr int kCards = 300;

void writePicture(const std::string& path, int width, int height, uint8_t r, uint8_t g, uint8_t b) {
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::vector<uint8_t> rgba;
    for (int i = 0; i < width * height; ++i) rgba.insert(rgba.end(), {r, g, b, 255});
    engine::Image::writePNG(path, rgba.data(), width, height, true);
}

engine::ManualClock& benchClock() {
    static engine::ManualClock* clock = new engine::ManualClock();
    return *clock;
}

// 300 cards of three elements, capacity 300.
void fillBag() {
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::HeroLib* heroes = game->getHeroLib();
    kelvo::HeroStorageLib* storage = game->getHeroStorageLib();
    heroes->getTree()->clear();
    storage->heroTree->clear();
    for (int element = 1; element <= 3; ++element) {
        kelvo::HeroDB* row = kelvo::HeroDB::create();
        row->id = 100 + element;
        row->element_type = element;
        row->hp_formula_id = 10 * element;
        row->pic_res = "pic/h.png";
        heroes->AddHeroInfo(row->id, row);
    }
    std::string list = "[";
    for (int i = 1; i <= kCards; ++i)
        list += (i > 1 ? "," : "") + std::string("{\"id\":") + std::to_string(i) +
                ",\"hero_id\":" + std::to_string(101 + i % 3) + ",\"level\":" + std::to_string(1 + i % 50) + "}";
    Json::Value cards;
    Json::Reader().parse(list + "]", cards);
    storage->AddHeroes(cards);
    game->setMaxBagNum(kCards);
}

bool prepare() {
    static bool ready = [] {
        if (!glbench::context()) return false;
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-bag-bench-XXXXXX").string();
        char* made = mkdtemp(templ.data());
        const std::string dir = std::string(made ? made : templ.c_str()) + "/";
        std::filesystem::create_directories(dir + "writable");
        std::filesystem::create_directories(dir + "ini");
        std::ofstream(dir + "ini/ui_element.ini", std::ios::binary)
            << "[BagTableView]\nNodeType=0\nx=65\ny=50\nw=510\nh=864\nsub=5\ndir=1\norder=0\n";
        std::ofstream(dir + "ini/strRes.ini", std::ios::binary) << "texts\n";
        writePicture(dir + "bagbg.png", 640, 960, 0, 0, 60);
        writePicture(dir + "heroBack.png", 100, 100, 0x60, 0x60, 0x60);
        writePicture(dir + "charabg_1.png", 100, 100, 0x20, 0x60, 0xE0);
        writePicture(dir + "charabg_2.png", 100, 100, 0xE0, 0x60, 0x20);
        writePicture(dir + "charabg_3.png", 100, 100, 0x20, 0xE0, 0x60);
        writePicture(dir + "pic/h.png", 40, 40, 0xE0, 0xC0, 0x40);
        writePicture(dir + "hero_Lv_Bg.png", 60, 20, 0x10, 0x10, 0x60);
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(dir);
        files.setWritablePath(dir + "writable/");
        files.setSearchPaths({dir + "writable/", ""});
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        engine::FontRenderer::setGlyphSource(&engine::FontRenderer::renderBoxFont);
        engine::setClock(&benchClock());
        engine::ScriptHost& host = engine::ScriptHost::shared();
        if (!host.start() || !host.resetGlobal() ||
            !host.runScriptText("function cal_hero_formula(id, l) { return id + l; }\n"
                                "var formula = { maxCost: function(x) { return x + 29; } };\n",
                                "formulas.js"))
            return false;
        std::atexit([] { engine::ScriptHost::shared().shutdown(); });
        static const std::string* s_made = new std::string(dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*s_made, ignored);
        });
        return true;
    }();
    if (!ready) return false;
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(kWidth, kHeight);
    director->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    director->setProjection(engine::Projection::TwoD);
    fillBag();
    return true;
}

void frame(engine::Director* director) {
    benchClock().advanceSeconds(1.0 / 60);
    director->step(1.0f / 60);
}

kelvo::BagScrollViewLayer* gridOf(engine::Node* root) {
    std::vector<engine::Node*> all;
    GetNodeAllChild(root, all);
    for (engine::Node* node : all)
        if (auto* hit = dynamic_cast<kelvo::BagScrollViewLayer*>(node)) return hit;
    return nullptr;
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
    for (auto _ : state) {
        kelvo::UIMgr::GetInstance()->RunWithScene(26, 0);
        frame(director);
        kelvo::BagScrollViewLayer* grid = gridOf(director->getRunningScene());
        cells = grid ? static_cast<int>(grid->getScrollBag()->shownCount()) : 0;
        state.PauseTiming();
        glFinish();
        director->purge();
        engine::AutoreleasePool::current().drain();
        director->startAnimation();
        state.ResumeTiming();
    }
    kelvo::UIMgr::GetInstance()->RunWithScene(26, 0);
    frame(director);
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
    for (int i = 0; i < 3; ++i) frame(director);
    kelvo::BagScrollViewLayer* grid = gridOf(director->getRunningScene());
    if (!grid) {
        state.SkipWithError("no grid");
        return;
    }
    qk::qkTableView* table = grid->getScrollBag();
    const float low = table->minContainerOffset().y;
    float y = low;
    glbench::startClean();
    long long frames = 0;
    for (auto _ : state) {
        // 40 points a frame through the whole content and back.
        y += 40;
        if (y > 0) y = low;
        table->setContentOffset(engine::Point(0, y), false);
        frame(director);
        ++frames;
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["recycled"] = table->recycledCount();
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_BagDragFrame)->Unit(benchmark::kMillisecond);

void BM_SortHp300(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    qk::qkAVLTree* tree = kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib()->heroTree;
    std::vector<kelvo::BagDB*> sorted;
    for (auto _ : state) {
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
