// Frames of two screens on the headless GL context, drawing and stepping:
// the loading screen waiting for the server's data (its number redrawn every
// step, the tip label, the spinning picture) and the settings page (title,
// scrolling body with two sliders and three toggles). The clock is stepped
// 1/60 s a frame, so the loading screen takes a progress step every other
// frame as on a phone.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "GLBench.h"
#include "ScreenBench.h"
#include "QuietTraces.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/input/Control.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/text/FontRenderer.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/UIMgr.h"
#include "shell/screens/MainMenuScene.h"
#include "shell/screens/SettingScene.h"

namespace {

// The design window drawn at a quarter.
constexpr int kWidth = 160;
constexpr int kHeight = 240;

std::string layoutText() {
    std::string text =
        "[MainMenuLayer_LoadingBg]\nNodeType=1\nValue=pic/spin.png\nx=320\ny=480\n"
        "[MainMenuLayer_loadingNum]\nNodeType=14\nDictImage=pic/num.png\nDict=0123456789/\nx=320\ny=400\n"
        "[LoadingWiseCrack]\nNodeType=2\nValue=Loading the tables\nx=320\ny=200\n"
        "[RatingSystemFlag]\nNodeType=1\nValue=pic/flag.png\nx=60\ny=900\n"
        "[NoOperTitleBar]\nNodeType=1\nValue=pic/bar.png\nx=320\ny=900\n"
        "[SettingTitleText]\nNodeType=2\nValue=Settings\nx=320\ny=900\n"
        "[BackBtn]\nNodeType=4\nValue=pic/flag.png\nx=40\ny=900\n"
        "[Setting_ScrollView]\nNodeType=9\nviewW=640\nviewH=600\n";
    for (const char* slider : {"SettingMusicSlider", "SettingSoundSlider"})
        text += "[" + std::string(slider) +
                "]\nNodeType=17\nbg=pic/bar.png\nthumb=pic/flag.png\nprogress=pic/bar.png\nmax=100\nx=320\ny=" +
                (slider[7] == 'M' ? "700\n" : "600\n");
    int y = 500;
    for (const char* base : {"SettingSkillConfirm", "SettingSkillEffect", "SettingSceneEffect"}) {
        for (const char* state : {"Open", "Close"})
            text += "[" + std::string(base) + state +
                    "]\nNodeType=4\nValue=pic/flag.png\nx=320\ny=" + std::to_string(y) + "\n";
        y -= 100;
    }
    return text;
}

// The package in a temporary folder, the box font, the stepped clock and the
// design window on the shared context; false without a context.
bool prepare() {
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage("screens-bench", layoutText(), "texts\n");
        screenbench::writePicture(dir + "pic/spin.png", 64, 64, 200, 200, 200);
        screenbench::writePicture(dir + "pic/num.png", 110, 20, 255, 255, 255);
        screenbench::writePicture(dir + "pic/flag.png", 40, 40, 0x20, 0xC0, 0x40);
        screenbench::writePicture(dir + "pic/bar.png", 400, 40, 0, 0, 200);
        screenbench::writePicture(dir + "starBg.png", 640, 960, 0, 0, 80);
        screenbench::writePicture(dir + "bagbg.png", 640, 960, 0, 0, 60);
        return true;
    }();
    if (!ready) return false;
    screenbench::designWindow(kWidth, kHeight);
    return true;
}

void frame(engine::Director* director) {
    screenbench::clock().advanceSeconds(1.0 / 60);
    director->step(1.0f / 60);
}

// Runs the scene, lets it settle, then times frames; the work check is the
// caller's, on the scene still running after the loop.
template <class Check>
void runFrames(benchmark::State& state, int sceneType, Check check) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    director->purge();
    director->startAnimation();
    ui->RunWithScene(sceneType, 0);
    for (int i = 0; i < 3; ++i) frame(director);
    glbench::startClean();
    long long frames = 0;
    for (auto _ : state) {
        frame(director);
        ++frames;
    }
    glFinish();
    glbench::checkDrawn(state, kWidth, kHeight);
    check(state, director->getRunningScene());
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    director->purge();
    engine::AutoreleasePool::current().drain();
}

using screenbench::findIn;

void BM_LoadingScreenFrame(benchmark::State& state) {
    runFrames(state, 25, [](benchmark::State& s, engine::Node* scene) {
        // Still waiting for the data, its number shown.
        kelvo::MainMenuLayer* layer = findIn<kelvo::MainMenuLayer>(scene);
        if (!layer || layer->GetShownNumber().empty() || layer->IsReady())
            s.SkipWithError("the loading screen did not step");
        else
            s.counters["percent"] = layer->GetPercent();
    });
}
BENCHMARK(BM_LoadingScreenFrame)->Unit(benchmark::kMicrosecond);

void BM_SettingsScreenFrame(benchmark::State& state) {
    runFrames(state, 2, [](benchmark::State& s, engine::Node* scene) {
        if (!findIn<kelvo::SettingLayer>(scene) || !findIn<engine::ControlSlider>(scene))
            s.SkipWithError("the settings page was not built");
    });
}
BENCHMARK(BM_SettingsScreenFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
