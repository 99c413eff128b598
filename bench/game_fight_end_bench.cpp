// The end-of-fight screens on the headless GL context: the PvE result's
// experience count-up through two levels, frame by frame, and the spoils
// view of a 100-row drop table scrolled through, drawn each frame.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

#include "GLBench.h"
#include "QuietTraces.h"
#include "ScreenBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/input/ScrollView.h"
#include "engine/scene/Director.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "fight/screen/FightPVEResult.h"
#include "fight/screen/FightSpoilBase.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/UIMgr.h"
#include "ui/qkTableView.h"

namespace {

// Times two end-of-fight views by running the director in fixed 1/60 s steps and checking
// afterwards that the expected work took place. Both benchmarks go through the same stages:
// one-time setup of script, layout and pictures, a fresh running scene, the timed loop, then
// teardown. Their input goes through the shared fight manager's result record, which has to be
// filled before a view is created and is cleared after the loop. A failed setup or check marks the
// benchmark as skipped with an error.
const char* const kFormulas = R"(var formula = {
  playerUpgradeWholeExp: function (l) { return 100 * (l - 1); },
  playerUpgradeRequireExp: function (l) { return 100; },
  battleReward: function () { return 10; }
};)";

bool prepare() {
    // The static runs this block on the first call only and keeps its outcome, so a failed setup
    // is not retried and the second benchmark is skipped as well.
    static bool ready = [] {
        if (!glbench::context()) return false;
        engine::ScriptHost& host = engine::ScriptHost::shared();
        if (!host.start()) return false;
        // Exit handlers run in reverse order of registration, so statics completed before this
        // line still exist when the script host shuts down.
        std::atexit([] { engine::ScriptHost::shared().shutdown(); });
        if (!host.resetGlobal() || !host.runScriptText(kFormulas, "formulas.js")) return false;
        std::string layout;
        for (const char* sprite : {"FightResult_Common", "FightSpoil_Common", "FightResult_Frame", "FightResult_ExpBg",
                                   "FightResult_Title", "FightSpoil_Frame", "FightSpoil_LevelUpEffect"})
            layout += "[" + std::string(sprite) + "]\nNodeType=1\nValue=cell.png\nx=320\ny=480\nAnchorType=5\n";
        for (const char* table : {"FightResult_TableView", "FightSpoil_TableView"})
            layout +=
                "[" + std::string(table) + "]\nNodeType=0\nx=80\ny=550\nw=480\nh=100\ndir=0\nCellW=100\nCellH=100\n";
        layout += "[FightSpoil_ExpProgress]\nNodeType=10\nImage=bar.png\nx=240\ny=20\n";
        layout +=
            "[ResourceNode_FightResult]\nNodeType=1\nValue=cell.png\n[ResourceImg]\nNodeType=1\n[ResourceNum]"
            "\nNodeType=2\n";
        for (const char* text : {"FightSpoilCommon_Soul", "FightSpoilCommon_Gold", "FightSpoilCommon_Star",
                                 "FightSpoil_Lev", "FightSpoil_Exp", "FightSpoil_ExpInc", "FightSpoil_StageName"})
            layout += "[" + std::string(text) + "]\nNodeType=2\nx=20\ny=20\n";
        // The returned folder prefixes both picture paths, so the package is made first. The file
        // names must match the layout's Value and Image entries.
        const std::string dir = screenbench::makePackage("fight-end-bench", layout, "texts\n");
        screenbench::writePicture(dir + "cell.png", 32, 32, 120, 60, 200);
        screenbench::writePicture(dir + "bar.png", 400, 20, 200, 200, 60);
        return true;
    }();
    if (!ready) return false;
    // Outside the static block, so the window size is set again for each benchmark.
    screenbench::designWindow(160, 240);
    return true;
}

class BenchScene : public kelvo::QMyScene {};

kelvo::QMyScene* runScene() {
    auto* scene = new BenchScene();
    scene->init();
    // The pool takes over the reference from new, so callers get a pointer they must not release.
    scene->autorelease();
    scene->OnInit();
    engine::Director::getInstance()->runWithScene(scene);
    // A step of zero runs the director once without moving time on.
    engine::Director::getInstance()->step(0);
    kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(scene);
    return scene;
}

void endScene() {
    // The manager lets go of the scene before the purge, so it is not left pointing at a scene
    // that is gone.
    kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(nullptr);
    engine::Director::getInstance()->purge();
    engine::AutoreleasePool::current().drain();
}

void step(engine::Director* director) {
    // The manual clock and the director advance by the same amount, clock first, so code that
    // reads the clock during the step sees the new time.
    screenbench::clock().advanceSeconds(1.0 / 60);
    director->step(1.0f / 60);
}

// Level 5 at half its bar gains 220: two levels and 70 % of the third.
void BM_ResultCountUp(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    kelvo::QMyScene* scene = runScene();
    long long done = 0, frames = 0;
    glbench::startClean();
    for (auto _ : state) {
        // Set again for each pass. By the formulas level 5 starts at 400, so 450 is half its bar;
        // 450 + 220 = 670 is 70 into level 7, which starts at 600.
        fight->SetOrgUserRecord(5, 450, 0);
        fight->GetFightResult().exp = 220;
        kelvo::CFightPVEResult* result = kelvo::CFightPVEResult::create();
        if (!result) break;
        scene->addChild(result);
        // Called by hand before the first step. The wait and count-up take 1.7 s, or 102 frames,
        // so 114 leaves 12 spare.
        result->OnMoveEnded();
        // The 0.7 s wait, the 1 s count-up and a few late frames.
        for (int i = 0; i < 114; ++i, ++frames) step(director);
        done += result->GetShownLevel() == 7;
        result->removeFromParent();
        // Draining in each pass keeps autoreleased objects from piling up over the iterations; its
        // cost is part of the measured time.
        engine::AutoreleasePool::current().drain();
    }
    // Waits for outstanding GL work after the timed loop, so this wait is not measured.
    glFinish();
    if (done != state.iterations()) state.SkipWithError("the count-up did not reach level 7");
    glbench::checkDrawn(state);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    // The manager is shared, so the 220 experience must not carry over into a later benchmark.
    fight->GetFightResult() = kelvo::FIGHT_RESULT();
    endScene();
}
BENCHMARK(BM_ResultCountUp)->Unit(benchmark::kMillisecond);

// 100 rows (one material entry at the cap) scrolled from end to end, one
// cell width a frame.
void BM_SpoilsTableScrolled(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context or script");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    fight->GetFightResult() = kelvo::FIGHT_RESULT();
    // Must precede create(), since the item count is checked right after it: this single entry has
    // to give 100 items.
    fight->GetFightResult().materials = {{7, 100}};
    kelvo::QMyScene* scene = runScene();
    kelvo::CFightSpoilLayer* spoils = kelvo::CFightSpoilLayer::create();
    qk::qkTableView* table = spoils ? spoils->GetTableView() : nullptr;
    if (!table || spoils->GetItems().size() != 100) {
        state.SkipWithError("the spoils table was not built");
        endScene();
        return;
    }
    scene->addChild(spoils);
    long long frames = 0, cells = 0;
    glbench::startClean();
    for (auto _ : state) {
        for (int i = 0; i < 100; ++i, ++frames) {
            // Cells are 100 wide, so frame i asks for cell i at the left edge, from 0 down to
            // -9900.
            table->setContentOffset(engine::Point(-100.0f * static_cast<float>(i), 0));
            step(director);
        }
        // Sampled once per pass, after the last scroll position; it only proves that the table
        // still holds cells.
        cells += table->getContainer()->getChildrenCount();
    }
    glFinish();
    if (cells == 0) state.SkipWithError("no cell was shown");
    glbench::checkDrawn(state);
    state.counters["frames"] = static_cast<double>(frames);
    state.counters["frames_per_s"] = benchmark::Counter(static_cast<double>(frames), benchmark::Counter::kIsRate);
    fight->GetFightResult() = kelvo::FIGHT_RESULT();
    endScene();
}
BENCHMARK(BM_SpoilsTableScrolled)->Unit(benchmark::kMillisecond);

}  // namespace
