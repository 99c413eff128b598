// A five-record skill cast through ExcuteSkill: two heals, a plain attack on
// the four heroes, an attack percentage and an armour bonus of the rival,
// each value through the script's skill formula; no cut-in, no board. The
// fight's trace goes to the standard output: run with --benchmark_out=file
// and the standard output sent elsewhere.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "QuietTraces.h"
#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "shell/platform/UserSetting.h"
#include "stubs/StubJournal.h"

namespace {

constexpr const char* kScript =
    "var skill_formula = { get_result: function(id, x) { return id == 1 ? x + 1 : (id == 2 ? 0.5 : x - 1); } };";

bool startScript() {
    static bool started = [] {
        engine::ScriptHost& host = engine::ScriptHost::shared();
        if (!host.start()) return false;
        // Down in order before the runtime's own statics go.
        std::atexit([] { engine::ScriptHost::shared().shutdown(); });
        return host.runScriptText(kScript, "bench.js");
    }();
    return started;
}

// Every value of both sides, added up: a cast that applies a record moves it.
double valueSum(kelvo::CFightMgr* mgr) {
    double sum = 0.0;
    for (int s = 0; s < kelvo::kFightSides; ++s)
        for (const auto& unit : mgr->GetFightInfo(s).units)
            for (const auto& type : unit.value)
                for (const auto& value : type) sum += static_cast<double>(static_cast<float>(value));
    return sum;
}

bool prepare(kelvo::skillTree*& tree) {
    if (!startScript()) return false;
    tree = kelvo::GameSingleton::shareGameSingleton()->getSkillTree();
    kelvo::skillConfig row;
    row.skill_id = 901;
    row.skill_effect = "1:1:0=0:1001:1|1:1:0=0:1001:1|1:1:0=0:1007:1|1:1:0=0:2007:2|2:1:0=0:3003:3";
    tree->addSkillTable("901", &row);
    kelvo::CUserSetting::GetInstance()->SetInt(9, 0);
    kelvo::CFightMgr::GetInstance()->GetFightInfo(0).units[0].value[1][6] = 1e9f;
    return true;
}

void BM_FiveRecordSkill(benchmark::State& state) {
    benchsupport::QuietTraces quiet;
    kelvo::skillTree* tree = nullptr;
    if (!prepare(tree)) {
        state.SkipWithError("the script runtime did not start");
        return;
    }
    kelvo::CFightMgr* mgr = kelvo::CFightMgr::GetInstance();
    const double before = valueSum(mgr);
    int n = 0;
    for (auto _ : state) {
        mgr->ExcuteSkill(0, 1, 901, 1);
        if (++n % 256 == 0) {
            // The stubs' journal would grow without end.
            state.PauseTiming();
            stubs::resetJournal();
            state.ResumeTiming();
        }
    }
    if (valueSum(mgr) == before) state.SkipWithError("no record applied");
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_FiveRecordSkill);

}  // namespace
