// Screens of 200 configured nodes built from ui_element.ini: draw nodes and
// plain copies whose sections extend each other through clone chains; beside
// them the parse of the same file, the floor a build is measured against.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Node.h"
#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/MyIni.h"

namespace {

// A screen (1 node) of 10 rows (copy containers) of 19 cells plus a child
// each: 1 + 10 x (1 + 19 x 1) = 201 nodes. Cells clone a chain of 3.
std::string layoutText() {
    // Cell clones Mid and Mid clones Base: a cell takes its node type, size and colour from Base,
    // AlphaP from Mid and its place and anchor from its own section.
    std::string text = "[Base]\nNodeType=5\nToX=40\nToY=40\nColor=0xFF203040\n";
    text += "[Mid]\nclone=Base\nAlphaP=80\n[Cell]\nclone=Mid\nx=4\ny=6\nAnchorType=5\n";
    text += "[Row]\nNodeType=8\nModel=Cell\nMultiple=19\nOffsetX=32\n";
    text += "[Screen]\nNodeType=5\nChild=";
    // The bar stands before each entry but the first: "Row -dy0|Row -dy40" and so on up to "Row
    // -dy360".
    for (int r = 0; r < 10; ++r) text += std::string(r ? "|" : "") + "Row -dy" + std::to_string(r * 40);
    text += "\n";
    return text;
}

// The static's initializer runs on the first call only, so both benchmarks read the same file
// whichever of them runs first.
void prepare() {
    static bool done = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-layout-bench-XXXXXX").string();
        // mkdtemp writes the folder's real name over the X's, so it needs the string's own
        // writable buffer.
        char* made = mkdtemp(templ.data());
        const std::string dir = std::string(made ? made : templ.c_str()) + "/";
        std::filesystem::create_directories(dir + "ini");
        std::ofstream(dir + "ini/ui_element.ini", std::ios::binary) << layoutText();
        engine::FileUtils::shared().setResourceRoot(dir);
        engine::FileUtils::shared().setSearchPaths({""});
        // Left on the heap and not deleted, so that the exit handler can still read the path
        // whatever statics are already gone.
        static const std::string* s_made = new std::string(dir);
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*s_made, ignored);
        });
        return true;
    }();
    (void)done;
}

void BM_BuildScreen200(benchmark::State& state) {
    prepare();
    kelvo::UIMgr* mgr = kelvo::UIMgr::GetInstance();
    size_t nodes = 0;
    for (auto _ : state) {
        engine::Node* screen = mgr->CreateConfigNode("Screen");
        benchmark::DoNotOptimize(screen);
        // Counted afresh on each pass, two levels deep: 1 for the screen, then 10 rows of 1 + 19
        // cells, 201 in all.
        nodes = 1;
        for (unsigned i = 0; i < screen->getChildrenCount(); ++i)
            nodes += 1 + static_cast<engine::Node*>(screen->getChildren()->objectAtIndex(i))->getChildrenCount();
        // Nothing here retains the screen, so the drain must follow the last use of it. It also
        // keeps the screens from piling up over the passes, and its cost is part of the figure.
        engine::AutoreleasePool::current().drain();
    }
    if (nodes != 201) state.SkipWithError("the screen was not built whole");
    state.counters["nodes"] = static_cast<double>(nodes);
    state.counters["screens_per_s"] =
        benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_BuildScreen200)->Unit(benchmark::kMicrosecond);

void BM_ParseLayoutIni(benchmark::State& state) {
    prepare();
    size_t sections = 0;
    for (auto _ : state) {
        // A new object parses the file on each pass, without the ini manager between. The five
        // sections expected are Base, Mid, Cell, Row and Screen.
        CMyIni ini("ini/ui_element.ini");
        sections = ini.GetData().size();
        benchmark::DoNotOptimize(sections);
    }
    if (sections != 5) state.SkipWithError("the layout file did not parse");
    state.counters["sections"] = static_cast<double>(sections);
}
BENCHMARK(BM_ParseLayoutIni)->Unit(benchmark::kMicrosecond);

}  // namespace
