// Message boxes from a template: the build alone (construct, init, free),
// and the whole life the game gives one (MsgBox on a running scene, Cancel,
// freed). The layout and template files are written to a fresh folder first.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <unistd.h>

#include "QuietTraces.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/ConfirmLayer.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/UIMgr.h"

namespace {

// The files of one template with every kind of node a box builds.
class BoxFiles {
public:
    // The process id in the folder name keeps two benches running at once from overwriting each
    // other's files.
    BoxFiles() : m_dir(std::filesystem::temp_directory_path() / ("game_box_bench_" + std::to_string(::getpid()))) {
        // The ini folder must exist before put is called, because an ofstream does not create
        // folders.
        std::filesystem::create_directories(m_dir / "ini");
        put("ini/ui_element.ini",
            "[ConfirmBg]\nNodeType=1\nx=320\ny=480\nAnchorType=5\n"
            "[ConfirmBtnOk]\nNodeType=4\nx=400\ny=300\n[ConfirmBtnCancel]\nNodeType=4\nx=240\ny=300\n"
            "[ThirdBtn]\nNodeType=4\nx=320\ny=200\n[CodeEdit]\nNodeType=7\nx=320\ny=400\nw=200\nh=40\n"
            "[Deco]\nNodeType=1\nx=60\ny=900\n[ConfirmMsgMain]\nNodeType=2\nx=320\ny=580\n"
            "[ConfirmMsgExtra]\nNodeType=2\nx=320\ny=540\n[TouchPriority]\nConfirmLayer=-127\n");
        // The section name Bench is the template name both benches pass; its values name sections
        // of ui_element.ini, such as ThirdBtn and CodeEdit.
        put("ini/MsgBox.ini", "[Bench]\nThirdBtn=ThirdBtn\nEdit=CodeEdit\nChild=Deco|Deco\nOperDelay_ms=0\n");
        engine::FileUtils::shared().setSearchPaths({m_dir.string() + "/"});
        // Comes last, once the files are written and the search path points at them, so that the
        // managers read these and not earlier contents.
        reload();
    }
    ~BoxFiles() {
        // The reverse of the constructor: the path is cleared and the ini files reloaded before
        // the folder goes, so later benches do not keep this template.
        engine::FileUtils::shared().setSearchPaths({});
        reload();
        std::error_code ignored;
        // The error_code overload reports failure without throwing a filesystem error, which
        // matters in a destructor.
        std::filesystem::remove_all(m_dir, ignored);
    }
    // A copy would remove the same folder a second time and reset the search path while the first
    // object still relies on it.
    BoxFiles(const BoxFiles&) = delete;
    BoxFiles& operator=(const BoxFiles&) = delete;

private:
    // The stream is a temporary, so the file is flushed and closed at the end of the statement,
    // before a reload can read it.
    void put(const char* name, const char* text) { std::ofstream(m_dir / name) << text; }
    static void reload() {
        // Cached lookups are purged first; a path remembered from before the search path changed
        // could otherwise still be used.
        engine::FileUtils::shared().purgeCachedEntries();
        CIniMgr::GetInstance()->Reload("ini/ui_element.ini");
        CIniMgr::GetInstance()->Reload(kelvo::ConfirmLayer::kMsgBoxIni);
    }
    std::filesystem::path m_dir;
};

void BM_TemplateBoxBuild(benchmark::State& state) {
    // Declared before files and so destroyed after it: the reload in the BoxFiles destructor is
    // still quiet.
    benchsupport::QuietTraces quiet;
    BoxFiles files;
    long long nodes = 0;
    for (auto _ : state) {
        auto* box = new kelvo::ConfirmLayer("Bench", 21, 0, "main", "extra", nullptr);
        box->init();
        // Counts a box only if both its background and its edit box exist, so a template that was
        // not read fails the check after the loop.
        nodes += box->GetBgNode() && box->GetEditBox() ? 1 : 0;
        box->release();
    }
    if (nodes != static_cast<long long>(state.iterations()))
        state.SkipWithError("a box was built without its background or edit box");
    // The box manager must list no box once each has been released; a leftover would mean
    // something still holds one.
    if (!kelvo::UIMgr::GetInstance()->GetMsgBox(nullptr, -1).empty()) state.SkipWithError("a box outlived its loop");
    state.counters["boxes_per_s"] = benchmark::Counter(static_cast<double>(nodes), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_TemplateBoxBuild);

void BM_TemplateBoxShowAndCancel(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    BoxFiles files;
    engine::Director* director = engine::Director::getInstance();
    kelvo::UIMgr* ui = kelvo::UIMgr::GetInstance();
    // Starts from a clean director, then brings up a running scene and steps it once, since MsgBox
    // needs a scene to show the box on.
    director->purge();
    director->startAnimation();
    ui->RunWithScene(17, 0);
    director->step(0);
    long long shown = 0;
    for (auto _ : state) {
        kelvo::ConfirmLayer* box = kelvo::MsgBox("Bench", 21, "main", "extra", 0, nullptr);
        shown += box && box->isOpened() ? 1 : 0;
        if (box) box->OnClickCancel(nullptr);
        // Drains what the box left in the pool within its own iteration; the freeing is thus
        // timed, and boxes do not pile up until the check below.
        engine::AutoreleasePool::current().drain();
    }
    if (shown != static_cast<long long>(state.iterations())) state.SkipWithError("a box did not open");
    if (!ui->GetMsgBox(nullptr, -1).empty()) state.SkipWithError("a cancelled box was not freed");
    state.counters["boxes_per_s"] = benchmark::Counter(static_cast<double>(shown), benchmark::Counter::kIsRate);
    director->purge();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_TemplateBoxShowAndCancel);

}  // namespace
