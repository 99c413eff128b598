// The tutorial guide's pointing: TouchArrow over every row of its table
// (holes read from GuidePos.ini, masks, highlights, arrows, the girl with
// her particles, the boxes on the masks), calls per second, with the layer
// drawn once a pass so the masks and highlights are real nodes on the
// headless GL context.
#include <benchmark/benchmark.h>

#include <fstream>
#include <string>

#include "GLBench.h"
#include "QuietTraces.h"
#include "ScreenBench.h"
#include "engine/base/AutoreleasePool.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameSingleton.h"
#include "shell/ui/MaskLayer.h"
#include "shell/ui/UIMgr.h"
#include "world/GuideStepLayer.h"
#include "world/GuideSteps.h"

namespace {

// The pictures named here, light.png and step.png, are written by prepare() into the same package.
// Each clone entry names a section that stands before it in the text, so keep that order when
// adding one.
const char* const kLayout =
    "[Guide_Highlight]\nNodeType=1\nValue=light.png\nx=0\ny=0\nAnchorType=5\n"
    "[arrow2Left]\nNodeType=11\nValue=arrow\n[heroUpdateAct_Drag]\nclone=arrow2Left\n"
    "[ShowGirl_Resolve]\nNodeType=1\nAnchorType=5\n"
    "[ShowGirl_ResolveWord]\nNodeType=2\nValue=Resolve\n[ShowGirl_confirmResolveWord]\nNodeType=2\nValue=Confirm\n"
    "[Guide_TeamFirstStepActor]\nNodeType=1\nValue=step.png\n"
    "[Guide_TeamFirstStepActor2]\nclone=Guide_TeamFirstStepActor\n"
    "[Guide_TeamFirstStepActor3]\nclone=Guide_TeamFirstStepActor\n"
    "[Guide_TeamSecondStepActor]\nclone=Guide_TeamFirstStepActor\n";

// Every hole and point the rows name, each somewhere of its own.
std::string guidePos() {
    std::string text;
    int i = 0;
    // A null name is skipped before the counter moves, so it takes up no position. The steps 53
    // and 97 share no factor with 560 and 840, which spreads the places out: the first gets x=93
    // and y=157, and if it is a hole, w=50 and h=40. A name used by several rows is written again
    // for each of them, with new coordinates.
    auto place = [&](const char* name, bool hole) {
        if (!name) return;
        ++i;
        text += "[" + std::string(name) + "]\nx=" + std::to_string(40 + (i * 53) % 560) +
                "\ny=" + std::to_string(60 + (i * 97) % 840) + "\n";
        if (hole) text += "w=" + std::to_string(40 + i % 5 * 10) + "\nh=" + std::to_string(30 + i % 3 * 10) + "\n";
    };
    for (const kelvo::GuideStepRow& row : kelvo::GuideStepRows()) {
        place(row.mask, true);
        place(row.arrowAt, false);
        place(row.particlesAt, false);
    }
    // The girl's place is a constant of the layer and not a column of the table, so the loop above
    // does not cover it.
    place(kelvo::GuideStepLayer::kGirlPlace, false);
    return text;
}

bool prepare() {
    // The package and the cards are made on the first call only, and a failure is kept too. The
    // benchmark library may call the function several times while it settles the iteration count.
    // The window is set on each call instead, since other benchmarks design theirs at another
    // size.
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage("guide-bench", kLayout, "texts\n");
        std::ofstream(dir + kelvo::GuideStepLayer::kGuidePosIni, std::ios::binary) << guidePos();
        screenbench::writePicture(dir + "light.png", 40, 40, 221, 119, 187);
        screenbench::writePicture(dir + "usher.png", 60, 80, 119, 221, 187);
        screenbench::writePicture(dir + "step.png", 20, 20, 187, 119, 221);
        kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
        game->setGuideStep("0:0:0:0:0:0:0:1");
        game->setInMainMap(true);
        for (int id = 1; id <= 5; ++id) {
            kelvo::BagDB* card = kelvo::BagDB::create();
            card->id = id;
            game->getHeroStorageLib()->setHeroInStorage(std::to_string(id).c_str(), card);
        }
        return true;
    }();
    if (!ready) return false;
    screenbench::designWindow(glbench::kFrame, glbench::kFrame);
    return true;
}

void BM_TouchArrowRows(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    kelvo::GuideStepLayer* guide = game->getGuideStepContent();
    const std::vector<kelvo::GuideStepRow>& rows = kelvo::GuideStepRows();
    long long calls = 0, masks = 0, lit = 0;
    for (auto _ : state) {
        for (const kelvo::GuideStepRow& row : rows) {
            // TouchArrow takes no argument, so the row's state, pass and guide area have to be in
            // place before the call.
            game->setStorageState(row.state);
            game->setCurPassId(row.passId);
            guide->setGuideArea(row.guide);
            guide->TouchArrow();
            ++calls;
            masks += guide->getMask() != nullptr;
            lit += guide->getHighlight() != nullptr;
        }
        // The drawing, the reset and the draining below are inside the timing, so calls_per_s
        // carries a share of their cost.
        guide->visit();
        guide->resetGuide();
        kelvo::UIMgr::GetInstance()->CloseMsgBox(nullptr, -1);
        // Objects autoreleased during the pass are let go here; otherwise they would pile up over
        // the iterations.
        engine::AutoreleasePool::current().drain();
    }
    // Every row with a hole showed its mask, most with their highlight.
    if (masks == 0 || lit == 0 || masks < lit) state.SkipWithError("no masks were shown");
    // The library divides a kIsRate counter by the elapsed time, so the plain total is passed in.
    state.counters["calls_per_s"] = benchmark::Counter(static_cast<double>(calls), benchmark::Counter::kIsRate);
    state.counters["masks_per_pass"] = static_cast<double>(masks) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TouchArrowRows)->Unit(benchmark::kMicrosecond);

}  // namespace
