// Reward icons on the headless GL context: the icons of a 100-item mixed
// reward list (gold, soul, plain materials, hero cards, fragments) built per
// second, and a three-reward animated box shown and stepped through its
// pop-in frames.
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
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/Image.h"
#include "engine/text/FontRenderer.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "shell/ResourceInfo.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/QMyScene.h"
#include "shell/GameSingleton.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

namespace {

// The singleton's hero and material tables, filled once: hero cards and
// fragments get their faces.
void fillTables() {
    // The element types come out as 1, 2, 3, 1, 2 for ids 201 to 205, inside the range 1 to 3 for
    // which prepare() writes background pictures.
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    for (int id = 201; id <= 205; ++id) {
        auto* hero = kelvo::HeroDB::create();
        hero->id = id;
        hero->element_type = 1 + id % 3;
        hero->pic_res = "face.png";
        hero->debris_need = 10;
        game->getHeroLib()->AddHeroInfo(id, hero);
    }
    // Ids 201 to 203 stand in both tables, so a material reward such as 4:203 finds a material row
    // of type 5 and a hero under the same number, while 101 to 103 are materials alone.
    for (int id : {101, 102, 103, 201, 202, 203}) {
        kelvo::MaterialConfig row;
        row.id = id;
        row.type = id > 200 ? 5 : 1;
        row.material_pic = "mat.png";
        game->getCardMaterial()->addMaterialTable(std::to_string(id).c_str(), &row);
    }
}

// The package, tables and design window; false without a context.
bool prepare() {
    // The package and tables are made once and the result is kept, a failure included; the design
    // window is set on each call that succeeds.
    static bool ready = [] {
        if (!glbench::context()) return false;
        const std::string dir = screenbench::makePackage(
            "rewards-bench",
            "[Reward_Resource]\nNodeType=1\nValue=cell.png\nx=320\ny=480\nAnchorType=5\n"
            "[ResourceImg]\nNodeType=1\n[ResourceNum]\nNodeType=2\n[FragmentNum_Enough]\nNodeType=2\n"
            "[HeroFace_Bottom]\nNodeType=1\n[MailItemEnergy]\nNodeType=1\n"
            "[ConfirmBg]\nNodeType=1\nValue=cell.png\nx=320\ny=480\nAnchorType=5\n",
            "texts\nSTR_RES_COUNT_FORMAT_GOLD=%d\nSTR_RES_COUNT_FORMAT_GOLD_EX=%dw\n"
            "STR_RES_COUNT_FORMAT_MATERIAL=x%d\nSTR_RES_COUNT_FORMAT_MATERIAL_EX=x%dw\n"
            "STR_RES_COUNT_FORMAT_CARD=x%d\n");
        const char* pictures[] = {"cell.png",     "gold.png",       "lumosoul.png", "mat.png",    "face.png",
                                  "heroBack.png", "heroBack_2.png", "piece1.png",   "piece2.png", "piece3.png"};
        int shade = 40;
        // The shade is raised before it is used, so the ten pictures get 60, 80 and so on up to
        // 240. An eleventh would reach 260 and wrap in the cast to a byte.
        for (const char* picture : pictures)
            screenbench::writePicture(dir + picture, 32, 32, static_cast<uint8_t>(shade += 20), 80, 160);
        // Three formats for each of three elements make nine pictures; the longest name has 17
        // characters and fits the buffer with its end mark.
        for (int element = 1; element <= 3; ++element)
            for (const char* format : {"charabg_%d.png", "charabg_icon%d.png", "charabgadd_%d.png"}) {
                char name[32];
                std::snprintf(name, sizeof name, format, element);
                screenbench::writePicture(dir + name, 32, 32, 200, static_cast<uint8_t>(element * 60), 40);
            }
        fillTables();
        return true;
    }();
    if (!ready) return false;
    screenbench::designWindow(160, 240);
    return true;
}

// Gold, soul, plain materials, hero cards and fragments with and without
// enough pieces, large amounts among them.
std::vector<std::string> mixedRewards() {
    // Each entry is a reward text whose last field is the amount. i = 1 gives 2:0:7919, and i = 4
    // gives 4:203:1676, since 31676 is taken modulo 30000. The list has no random part, so runs
    // can be compared.
    const char* kinds[] = {"1:0:%d", "2:0:%d", "4:101:%d", "5:202:%d", "4:203:%d", "4:102:%d", "8:0:%d"};
    std::vector<std::string> out;
    for (int i = 0; i < 100; ++i) {
        char text[32];
        std::snprintf(text, sizeof text, kinds[i % 7], (i * 7919) % 30000);
        out.push_back(text);
    }
    return out;
}

void BM_MixedRewardIcons(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    const std::vector<std::string> rewards = mixedRewards();
    long long icons = 0, children = 0;
    for (auto _ : state) {
        for (const std::string& reward : rewards) {
            engine::Node* icon = kelvo::CreateResourceNode(reward.c_str(), "Reward_Resource");
            // A reward that makes no icon is passed over here, but the total then falls short of
            // 100 for each pass and the check after the loop fails.
            if (!icon) continue;
            ++icons;
            children += icon->getChildrenCount();
        }
        // The icons are not attached to anything, so they are freed here once the whole list is
        // built. The children are counted before this point, and freeing the icons belongs to the
        // measured time.
        engine::AutoreleasePool::current().drain();
    }
    // Every reward made an icon with a picture or a face in it.
    if (icons != static_cast<long long>(rewards.size()) * state.iterations() || children < icons)
        state.SkipWithError("icons were not built");
    state.counters["icons_per_s"] = benchmark::Counter(static_cast<double>(icons), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_MixedRewardIcons)->Unit(benchmark::kMicrosecond);

// Adds nothing to its base: an empty scene for the box to appear on.
class BenchScene : public kelvo::QMyScene {};

void BM_AnimatedRewardBox(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    if (!prepare()) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    // autorelease hands the new scene to the pool, and the director takes it over in runWithScene,
    // before the first drain in the loop. The scene is running and known to the UI manager before
    // a box is popped.
    auto* scene = new BenchScene();
    scene->init();
    scene->autorelease();
    scene->OnInit();
    director->runWithScene(scene);
    director->step(0);
    ui->SetCurrentSceneObject(scene);
    // The last icon settles at frame 31 + 2 x 6 + 8 of 24 a second.
    const int frames = static_cast<int>((51 / 24.0f) * 60) + 1;
    long long settled = 0, drawnFrames = 0;
    glbench::startClean();
    for (auto _ : state) {
        kelvo::ConfirmLayer* box = kelvo::PopRewardMsgBox("", true, 21, "1:0:500;4:101:3;5:202:1", "", nullptr);
        for (int i = 0; box && i < frames; ++i) {
            // The clock and the director move by the same 1/60 s, so code that reads the clock and
            // code that gets the step's time see the same progress, without waiting in real time.
            screenbench::clock().advanceSeconds(1.0 / 60);
            director->step(1.0f / 60);
            ++drawnFrames;
        }
        if (box) {
            unsigned shown = 0;
            for (unsigned i = 0; i < box->getChildrenCount(); ++i) {
                auto* child = static_cast<engine::Node*>(box->getChildren()->objectAtIndex(i));
                // The scale must be exactly 1: a child still at 0.98 does not count, nor does a
                // hidden one.
                shown += child->isVisible() && child->getScale() == 1.0f;
            }
            // Adds one for a box with at least three such children. A box that was not made adds
            // nothing, so the comparison with the number of passes catches both cases.
            settled += shown >= 3;
            // The box is closed after its last read. The step of zero length lets the director act
            // on the closing without moving time on, and the drain then frees what was released.
            box->close(false);
        }
        director->step(0);
        engine::AutoreleasePool::current().drain();
    }
    glFinish();
    if (settled != state.iterations()) state.SkipWithError("the icons did not settle");
    state.counters["frames"] = static_cast<double>(drawnFrames);
    state.counters["boxes_per_s"] = benchmark::Counter(static_cast<double>(settled), benchmark::Counter::kIsRate);
    // Cleared before the purge, so that the UI manager does not go on referring to a scene the
    // director has let go.
    ui->SetCurrentSceneObject(nullptr);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_AnimatedRewardBox)->Unit(benchmark::kMillisecond);

}  // namespace
