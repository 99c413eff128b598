// The static tables: writing and loading a hero cache of 2,000 rows beside
// a plain fwrite and fread of the same bytes (the floor of both), building
// the gate records of a 500-gate world map, and lookups in the hero library
// and the skill tree. The cache write measures the frame thread: the file
// itself is written by the save writer.
#include <benchmark/benchmark.h>

#include <json/json.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/qkAvlTree.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/services/FileUtils.h"
#include "fight/model/FightMgr.h"
#include "net/data/HeroLib.h"
#include "net/data/SceneData.h"
#include "net/data/SkillTree.h"
#include "io/qkDocument.h"
#include "net/data/TableCache.h"
#include "shell/GameSingleton.h"
#include "stubs/StubJournal.h"

// The game singleton's own hero library, emptied for each load. The map
// reading hands each gate to the real fight manager, as in the game.
namespace {

// Times the hero table's write, load and row walk against raw stdio, then the map reading and two
// kinds of lookup. Input is built outside the timed loops, and the hero cases turn a wrong row or
// byte count into a skipped benchmark. They share the singleton's hero library, emptied here
// before a pass, and one writable folder holding heroLibFile.data. The load, view and stdio cases
// call heroCacheBytes() first, because that call creates both the folder and the file. The lookup
// cases fill containers of their own and touch neither.
kelvo::HeroLib& freshHeroLib() {
    kelvo::HeroLib& lib = *kelvo::GameSingleton::shareGameSingleton()->getHeroLib();
    lib.getTree()->clear();
    return lib;
}

// A writable folder of the bench's own, made once and removed at exit.
void benchFolders() {
    // The static initializer runs once per process, so later calls return without changing the
    // paths again.
    static const bool made = [] {
        // mkdtemp replaces the X's inside the buffer it is given, so the string must stay
        // writable. It returns null on failure, and root then falls back to the template's text.
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-bench-XXXXXX").string();
        char* dir = mkdtemp(templ.data());
        const std::string root = std::string(dir ? dir : templ.c_str()) + "/";
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setWritablePath(root);
        files.setResourceRoot(root);
        files.setSearchPaths({""});
        // The exit handler is a plain function pointer and cannot capture, so the path lives in a
        // static. It is a pointer that is not deleted, which keeps the string valid however late
        // the handler runs.
        static const std::string* s_root = new std::string(root);
        std::atexit([] {
            std::error_code ignored;
            // The error_code overload reports a failed removal through its argument, which is
            // ignored, rather than by throwing during exit.
            std::filesystem::remove_all(*s_root, ignored);
        });
        return true;
    }();
    (void)made;
}

// Rows get ids 1 to rows, with values derived from the id: row 7 has max_rank 7 % 6 = 1 and
// active_skill_id 1007. The answer is deterministic, so two caches made from the same row count
// can be compared by size.
Json::Value heroAnswer(int rows) {
    Json::Value answer;
    answer["hero_version"] = 3;
    Json::Value& list = answer["hero"];
    for (int i = 1; i <= rows; ++i) {
        // append returns a reference to the element now in the array, so the fields below are
        // filled in place and no finished row is copied.
        Json::Value& hero = list.append(Json::Value(Json::objectValue));
        hero["id"] = i;
        hero["name"] = "hero " + std::to_string(i);
        hero["title"] = "title";
        hero["pic_res"] = "hero" + std::to_string(i) + ".png";
        hero["hero_phras"] = "a phrase of a few words";
        hero["max_rank"] = i % 6;
        hero["debris_need"] = 40;
        hero["active_skill_id"] = 1000 + i;
    }
    return answer;
}

// The hero cache of 2,000 rows, written once; its bytes.
const std::vector<unsigned char>& heroCacheBytes() {
    // Built on the first call only. The folder has to be set before the receive writes the cache,
    // and the file is read back only after the receive has returned.
    static const std::vector<unsigned char> bytes = [] {
        benchFolders();
        Json::Value answer = heroAnswer(2000);
        freshHeroLib();  // the cache is written from an empty library
        kelvo::HeroLibData data;
        kelvo::NetGetHeroInfo(&data).netReceiveHandle(answer);
        engine::AutoreleasePool::current().drain();
        std::vector<unsigned char> file;
        engine::FileUtils::shared().getFileData(engine::FileUtils::shared().getWritablePath() + "heroLibFile.data",
                                                &file);
        return file;
    }();
    return bytes;
}

// The answer is built once outside the loop, and the library is emptied inside it, so each pass
// inserts all 2,000 rows into an empty tree. Emptying the tree and draining the pool are part of
// the measured time.
void BM_HeroTableWrite(benchmark::State& state) {
    benchFolders();
    Json::Value answer = heroAnswer(2000);
    int rows = 0;
    for (auto _ : state) {
        kelvo::HeroLib& lib = freshHeroLib();
        kelvo::HeroLibData data;
        kelvo::NetGetHeroInfo(&data).netReceiveHandle(answer);
        rows = static_cast<int>(lib.getTree()->count());
        engine::AutoreleasePool::current().drain();
    }
    std::vector<unsigned char> file;
    // The loop's file is read before heroCacheBytes() is called in the check below. If that is its
    // first call, it runs a receive of its own, and reading afterwards would compare that result
    // with itself.
    engine::FileUtils::shared().getFileData(engine::FileUtils::shared().getWritablePath() + "heroLibFile.data", &file);
    if (rows != 2000 || file.size() != heroCacheBytes().size()) state.SkipWithError("the cache was not written");
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_HeroTableWrite)->Unit(benchmark::kMillisecond);

void BM_HeroTableLoad(benchmark::State& state) {
    // Called for its side effect: the folder and cache file must exist before the first load.
    heroCacheBytes();
    int rows = 0;
    for (auto _ : state) {
        // Without the emptying, rows left by the previous pass would keep the count at 2,000 even
        // if a later load added nothing.
        kelvo::HeroLib& lib = freshHeroLib();
        kelvo::HeroLibData data;
        benchmark::DoNotOptimize(data.loadHeroLib());
        rows = static_cast<int>(lib.getTree()->count());
        engine::AutoreleasePool::current().drain();
    }
    if (rows != 2000) state.SkipWithError("the cache did not load");
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_HeroTableLoad)->Unit(benchmark::kMillisecond);

// The reader's own part of the load: the file read into a flat view and its
// rows walked, without the library's records.
void BM_HeroTableView(benchmark::State& state) {
    heroCacheBytes();
    int rows = 0;
    for (auto _ : state) {
        qk::qkDocument document;
        // Reset per pass, so the check after the loop sees the last walk alone and not a running
        // sum.
        rows = 0;
        // A row counts only if its int at index 7 is nonzero. The total of 2,000 therefore shows
        // that the rows were visited and that this value was readable in all of them.
        kelvo::readTableCache(document, kelvo::kHeroTableLayout,
                              [&rows](const kelvo::CacheRow& row) { rows += row.getInt(7) != 0 ? 1 : 0; });
    }
    if (rows != 2000) state.SkipWithError("the rows were not read");
    state.SetItemsProcessed(state.iterations() * 2000);
}
BENCHMARK(BM_HeroTableView)->Unit(benchmark::kMillisecond);

// The floors: the same bytes through plain stdio.
void BM_HeroTableFwrite(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = heroCacheBytes();
    // A separate file name keeps the cache that the load and read cases depend on from being
    // overwritten.
    const std::string path = engine::FileUtils::shared().getWritablePath() + "plain.data";
    size_t written = 0;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "wb");
        // If the first open fails, written is still 0 and the check after the loop marks the
        // benchmark as skipped.
        if (!file) break;
        written = std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    if (bytes.empty() || written != bytes.size()) state.SkipWithError("nothing written");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_HeroTableFwrite)->Unit(benchmark::kMillisecond);

void BM_HeroTableFread(benchmark::State& state) {
    const std::vector<unsigned char>& bytes = heroCacheBytes();
    const std::string path = engine::FileUtils::shared().getWritablePath() + "heroLibFile.data";
    // One spare byte exposes a file that has grown: fread would then return bytes.size() + 1 and
    // fail the equality check, where an exact buffer would hide the extra data.
    std::vector<unsigned char> read(bytes.size() + 1);
    size_t got = 0;
    for (auto _ : state) {
        FILE* file = std::fopen(path.c_str(), "rb");
        if (!file) break;
        got = std::fread(read.data(), 1, read.size(), file);
        std::fclose(file);
        benchmark::DoNotOptimize(read.data());
    }
    if (bytes.empty() || got != bytes.size()) state.SkipWithError("nothing read");
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * bytes.size()));
}
BENCHMARK(BM_HeroTableFread)->Unit(benchmark::kMillisecond);

// 5 areas x 10 points x 10 gates.
Json::Value worldMap() {
    // Ids are composed from the position: area 2, point 3, gate 4 gives scene_id 203 and pass_id
    // 20304. With points and gates no higher than 10, each part fits its two digits, so no two
    // gates share an id.
    Json::Value scene;
    Json::Value& areas = scene["1"]["sub_scene"];
    for (int a = 1; a <= 5; ++a) {
        Json::Value& area = areas[std::to_string(a)];
        area["scene_id"] = a;
        for (int p = 1; p <= 10; ++p) {
            Json::Value& point = area["sub_scene"][std::to_string(p)];
            point["scene_id"] = a * 100 + p;
            for (int g = 1; g <= 10; ++g) {
                Json::Value& gate = point["sub_scene"][std::to_string(g)];
                gate["pass_id"] = (a * 100 + p) * 100 + g;
                gate["pass_name"] = "gate";
                gate["energy_cost"] = 5;
                gate["monster_group"] = "1,2,3";
                gate["pass_condition"] = "12|1";
                gate["assess"] = "good";
            }
        }
    }
    return scene;
}

void BM_ReadMapJson(benchmark::State& state) {
    const Json::Value scene = worldMap();
    for (auto _ : state) {
        // A new SceneData per pass means the map is always read into an empty object. Its
        // destruction and the drain are timed too.
        kelvo::SceneData data;
        data.readMapJson(scene);
        benchmark::DoNotOptimize(data.getPassIdTree());
        engine::AutoreleasePool::current().drain();
    }
    state.SetItemsProcessed(state.iterations() * 500);
}
BENCHMARK(BM_ReadMapJson)->Unit(benchmark::kMillisecond);

void BM_HeroLibLookup(benchmark::State& state) {
    kelvo::HeroLib lib;
    for (int i = 1; i <= 2000; ++i) {
        kelvo::HeroDB* row = new kelvo::HeroDB();
        row->id = i;
        lib.AddHeroInfo(i, row);
        // Gives up the creator's reference after the row is added, so row must not be used here
        // past this point.
        row->release();
    }
    int id = 0;
    for (auto _ : state) {
        // The ids run 1 to 2000 and wrap: id 1999 asks for 2000, id 2000 asks for 1. Every lookup
        // therefore names a row that was added, and misses are not measured.
        benchmark::DoNotOptimize(lib.GetHeroInfo(id % 2000 + 1));
        ++id;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_HeroLibLookup);

void BM_SkillTreeLookup(benchmark::State& state) {
    kelvo::skillTree tree;
    // One row object is reused for all 2,000 inserts with only skill_id changed, so the benchmark
    // relies on the table not keeping this pointer as its entry.
    kelvo::skillConfig row;
    for (int i = 1; i <= 2000; ++i) {
        row.skill_id = i;
        tree.addSkillTable(kelvo::skillTree::skillKey(i).c_str(), &row);
    }
    int id = 0;
    for (auto _ : state) {
        // Building the key string is part of the measured lookup. The temporary lives until the
        // full expression ends, so the c_str() pointer is valid throughout the call.
        benchmark::DoNotOptimize(tree.getSkillConfigFromTable(kelvo::skillTree::skillKey(id % 2000 + 1).c_str()));
        ++id;
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_SkillTreeLookup);

}  // namespace
