// The game's ini tables: parsing a layout-sized file and looking values up
// through the ini manager.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "shell/text/MyIni.h"

namespace {

constexpr int kSections = 2000;
constexpr int kKeys = 10;
const char* const kFile = "ini/ui_bench.ini";

// 2,000 sections of 10 keys like a screen layout; every tenth section starts
// a clone chain that the nine after it extend (each overriding two keys).
std::string layoutText() {
    std::string text = "; layout written for the bench\n";
    for (int s = 0; s < kSections; ++s) {
        text += "[Node_" + std::to_string(s) + "]\n";
        const bool chained = s % 10 != 0;
        if (chained) text += "clone=Node_" + std::to_string(s - 1) + "\n";
        for (int k = 0; k < kKeys - (chained ? 1 : 0); ++k) {
            if (chained && k >= 2) {
                text += "Extra" + std::to_string(k) + "=" + std::to_string(s * k) + "\n";
                continue;
            }
            text += "Key" + std::to_string(k) + "=" +
                    (k % 3 == 0 ? "0xFF" + std::to_string(100 + k) : std::to_string(s + k)) + "\n";
        }
    }
    return text;
}

// Folders of the bench's own, made once.
const std::string& benchRoot() {
    static const std::string root = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
        char* made = mkdtemp(templ.data());
        std::string dir = std::string(made ? made : templ.c_str()) + "/";
        std::filesystem::create_directories(dir + "ini");
        std::ofstream(dir + kFile, std::ios::binary) << layoutText();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(dir);
        files.setSearchPaths({""});
        static const std::string* s_made = new std::string(dir);  // outlives the static destructors
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(*s_made, ignored);
        });
        return dir;
    }();
    return root;
}

void BM_ParseLayout(benchmark::State& state) {
    benchRoot();
    size_t sections = 0;
    for (auto _ : state) {
        CMyIni ini(kFile);
        sections = ini.GetData().size();
        benchmark::DoNotOptimize(sections);
    }
    state.counters["sections"] = static_cast<double>(sections);
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(std::filesystem::file_size(benchRoot() + kFile)));
}
BENCHMARK(BM_ParseLayout)->Unit(benchmark::kMillisecond);

struct Query {
    std::string section;
    std::string key;
};

// chained false: only keys of the section itself.
std::vector<Query> queries(bool chained) {
    std::mt19937 random(7);
    std::vector<Query> out;
    for (int i = 0; i < 4096; ++i) {
        const int s = static_cast<int>(random() % kSections);
        // Key0 and Key1 stand in every section; Key3 .. Key8 of a chained one
        // come through its chain; Missing walks the whole chain.
        static const char* const keys[] = {"Key0", "Key1", "Key3", "Key6", "Extra4", "Missing"};
        out.push_back({"Node_" + std::to_string(s), keys[random() % (chained ? 6 : 2)]});
    }
    return out;
}

void BM_IniMgrTextLookup(benchmark::State& state) {
    benchRoot();
    const std::vector<Query> q = queries(state.range(0) != 0);
    CIniMgr* mgr = CIniMgr::GetInstance();
    mgr->GetValue(kFile, "Node_0", "Key0", "");  // loaded outside the timing
    size_t i = 0;
    for (auto _ : state) {
        const Query& one = q[i++ & 4095];
        benchmark::DoNotOptimize(mgr->GetValue(kFile, one.section.c_str(), one.key.c_str(), ""));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_IniMgrTextLookup)->ArgName("chained")->Arg(0)->Arg(1);

void BM_IniMgrIntLookup(benchmark::State& state) {
    benchRoot();
    const std::vector<Query> q = queries(state.range(0) != 0);
    CIniMgr* mgr = CIniMgr::GetInstance();
    mgr->GetValue(kFile, "Node_0", "Key0", 0);
    size_t i = 0;
    for (auto _ : state) {
        const Query& one = q[i++ & 4095];
        benchmark::DoNotOptimize(mgr->GetValue(kFile, one.section.c_str(), one.key.c_str(), -1));
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()));
}
BENCHMARK(BM_IniMgrIntLookup)->ArgName("chained")->Arg(0)->Arg(1);

}  // namespace
