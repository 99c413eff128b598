// The player bar's rebuild on the headless GL context: CPU per UpdateNum,
// and a frame (the bar drawn) with and without a rebuild before it, against
// the 1/60 s of a frame.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GLBench.h"
#include "QuietTraces.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/PlayerInfo.h"

namespace {

// Digit strips, unit pictures and the number sections in a folder of the run.
class BarFiles {
public:
    // The layout and pictures are written before the search path is switched and the tables are
    // reloaded, so the reload finds the finished files. The process id in the folder name keeps
    // two runs at the same time apart.
    BarFiles()
        : m_dir(std::filesystem::temp_directory_path() / ("game_player_bar_bench_" + std::to_string(::getpid()))) {
        std::filesystem::create_directories(m_dir / "ini");
        std::ofstream(m_dir / "ini/ui_element.ini")
            << "[InPlayerInfo_coinNum]\nNodeType=1\nx=20\ny=200\n[InPlayerInfo_cuteSoleNum]\nNodeType=1\nx=20\ny=170\n"
               "[InPlayerInfo_RMBNum]\nNodeType=1\nx=20\ny=140\n[InPlayerInfo_UserLevelNum]\nNodeType=1\nx=20\ny=110\n";
        // The buffer has to match the size given to writePNG: 154 x 20 pixels of 4 bytes are
        // 12,320 bytes.
        std::vector<unsigned char> strip(154 * 20 * 4, 200);
        for (const char* name : {"topNum1.png", "topNum2.png"})
            engine::Image::writePNG((m_dir / name).string(), strip.data(), 154, 20, true);
        std::vector<unsigned char> unit(20 * 20 * 4, 120);
        for (const char* name : {"wan.png", "bluewan.png", "exp.png", "marking.png"})
            engine::Image::writePNG((m_dir / name).string(), unit.data(), 20, 20, true);
        engine::FileUtils::shared().setSearchPaths({m_dir.string() + "/"});
        reload();
    }
    // The search path is reset and the caches reloaded before the folder goes, so that later
    // lookups do not lead into it.
    ~BarFiles() {
        engine::FileUtils::shared().setSearchPaths({});
        reload();
        std::error_code ignored;
        std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy would remove the folder in its destructor while the other object still needs it.
    BarFiles(const BarFiles&) = delete;
    BarFiles& operator=(const BarFiles&) = delete;

private:
    // Cached file entries go first, so that the ini reload looks its file up through the search
    // paths just set.
    static void reload() {
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
    }
    std::filesystem::path m_dir;
};

void BM_PlayerBar(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!glbench::context()) {
        state.SkipWithError("no GL context");
        return;
    }
    const int mode = static_cast<int>(state.range(0));  // 0 rebuild only, 1 frame, 2 frame with a rebuild
    // Made before the bar, which reads its sections and pictures, and destroyed at the function's
    // end, after the purge.
    BarFiles files;
    engine::Director* director = engine::Director::getInstance();
    director->purge();
    director->startAnimation();
    engine::Scene* scene = engine::Scene::create();
    director->runWithScene(scene);
    director->step(0);
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    game->setCoin(12345678);
    game->setCuteSoleNum(999999);
    game->setGems(250);
    game->setUserLevel(42);
    kelvo::PlayerInfo* bar = kelvo::PlayerInfo::create();
    scene->addChild(bar);
    double coins = 12345678;
    for (auto _ : state) {
        if (mode != 1) {
            // The coins grow by 10,000 on each pass, from 12345678 to 12355678 and on, so
            // UpdateNum gets a new number to build.
            game->setCoin(coins += 10000);
            bar->UpdateNum();
        }
        if (mode != 0) {
            // glFinish is inside the timed part, so a frame is counted until its drawing is done
            // and not just until it is queued.
            glbench::startClean();
            scene->visit();
            glFinish();
        }
    }
    // Read before removeFromParent, which may drop the last reference to the bar.
    const unsigned int built = bar->getChildrenCount();
    bar->removeFromParent();
    director->purge();
    if (built == 0) state.SkipWithError("the bar built nothing");
}
BENCHMARK(BM_PlayerBar)->Arg(0)->Arg(1)->Arg(2)->Repetitions(5)->ReportAggregatesOnly(true);

}  // namespace
