// The fight's value model and records per second: effective values read
// through the masked store against a plain-float store of the same shape,
// the effect-text parser on a five-item text, and a full coefficient load.
#include <benchmark/benchmark.h>
#include <json/json.h>

#include <memory>
#include <string>

#include "fight/model/FightArgs.h"
#include "fight/model/FightMgr.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "../tools/QuietStdout.h"
#include "stubs/StubJournal.h"

namespace {

using kelvo::CFightMgr;

// Gives a value that depends on each index and is never zero: side 0, type 1, attribute 2, unit 3
// gives 0.5 + 0.125 + 13 = 13.625. The fractions used are exact in a float.
float distinctValue(int side, int type, int attribute, int unit) {
    return static_cast<float>(side + 1) * 0.5f + static_cast<float>(type) * 0.125f +
           static_cast<float>(attribute * 5 + unit);
}

// The same shape and routing without masks.
struct PlainStore {
    float value[kelvo::kFightSides][kelvo::kFightUnits][kelvo::kFightValueTypes][kelvo::kFightAttributes];
    float logic(int side, int attribute, int type, int unit) const {
        // Attributes that are not kept per unit are read from unit 0, whatever unit is asked for.
        // This is the routing the masked store is compared on.
        return value[side][CFightMgr::IsUnitAttrib(attribute, type) ? unit : 0][type][attribute];
    }
    float status(int side, int attribute, int unit) const {
        // Type 1 is the base, type 2 a relative bonus and type 3 a flat addition. With 5.625, 5.75
        // and 5.875 the result is 5.625 * 6.75 + 5.875 = 43.84375. The 1.0 makes the sum a double,
        // and the result is narrowed once at the end.
        return static_cast<float>(logic(side, attribute, 1, unit) * (logic(side, attribute, 2, unit) + 1.0) +
                                  logic(side, attribute, 3, unit));
    }
};

void BM_StatusValueMasked(benchmark::State& state) {
    CFightMgr* mgr = CFightMgr::GetInstance();
    for (int s = 0; s < kelvo::kFightSides; ++s)
        for (int u = 0; u < kelvo::kFightUnits; ++u)
            for (int t = 0; t < kelvo::kFightValueTypes; ++t)
                for (int a = 0; a < kelvo::kFightAttributes; ++a)
                    mgr->GetFightInfo(s).units[u].value[t][a] = distinctValue(s, t, a, u);
    double sum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kelvo::kFightSides; ++s)
            for (int a = 1; a < kelvo::kFightAttributes; ++a)
                for (int u = 0; u < kelvo::kFightUnits; ++u) sum += mgr->GetStatusValue(s, a, u);
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kelvo::kFightSides * (kelvo::kFightAttributes - 1) *
                            kelvo::kFightUnits);
    // The stored values are positive, so a sum of zero means nothing was read.
    if (sum == 0) state.SkipWithError("no values read");
}
BENCHMARK(BM_StatusValueMasked);

void BM_StatusValuePlain(benchmark::State& state) {
    // Static, so the table does not take up stack space.
    static PlainStore store;
    for (int s = 0; s < kelvo::kFightSides; ++s)
        for (int u = 0; u < kelvo::kFightUnits; ++u)
            for (int t = 0; t < kelvo::kFightValueTypes; ++t)
                for (int a = 0; a < kelvo::kFightAttributes; ++a) store.value[s][u][t][a] = distinctValue(s, t, a, u);
    // Lets the address escape, so that ClobberMemory in the loop counts as a possible change to
    // the store. Without the pair the compiler could compute the sums once and reuse them.
    benchmark::DoNotOptimize(&store);
    double sum = 0;
    for (auto _ : state) {
        for (int s = 0; s < kelvo::kFightSides; ++s)
            for (int a = 1; a < kelvo::kFightAttributes; ++a)
                for (int u = 0; u < kelvo::kFightUnits; ++u) sum += store.status(s, a, u);
        benchmark::DoNotOptimize(sum);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kelvo::kFightSides * (kelvo::kFightAttributes - 1) *
                            kelvo::kFightUnits);
    if (sum == 0) state.SkipWithError("no values read");
}
BENCHMARK(BM_StatusValuePlain);

void BM_FormatSkillEffectStrToArgs(benchmark::State& state) {
    kelvo::skillTree& tree = *kelvo::GameSingleton::shareGameSingleton()->getSkillTree();
    kelvo::skillConfig row;
    row.skill_id = 1001;
    row.skill_effect = "1:1:0=0:1002:101|0:1:1=2:1001:5|2:0:0=0:52103:7|2:1:2=3000:3007:9|1:1:0=0:2008:12";
    // The row goes in under the text key 1001, matching the skill id that the parser is given
    // below.
    tree.addSkillTable("1001", &row);
    size_t records = 0;
    for (auto _ : state) {
        const auto parsed = CFightMgr::FormatSkillEffectStrToArgs(0, 2, 1001, 3);
        records += parsed.size();
        benchmark::DoNotOptimize(parsed.data());
    }
    state.SetItemsProcessed(state.iterations());
    // The five items, parted by bars, are expected to give six records per parse; another total
    // means the text was read differently and the timing is void.
    if (records != static_cast<size_t>(state.iterations()) * 6) state.SkipWithError("wrong record count");
}
BENCHMARK(BM_FormatSkillEffectStrToArgs);

// Every key of every section, as the server sends them.
Json::Value fullDocument() {
    Json::Value document;
    const char* const sections[] = {"FightArg_PVE", "FightArg_PVP_Atk", "FightArg_PVP_HpRecover",
                                    "FightArg_PVP_CpRecover"};
    const char* const keys[] = {"SingleAdjust", "Single",      "Bouns", "SameColor",   "DiffColor",
                                "Drop",         "ComboAdjust", "Combo", "1stScrAdjust"};
    int n = 0;
    for (const char* section : sections)
        for (const char* key : keys) document[section][key] = std::to_string(1 + (n++ % 7) * 0.25);
    document["FightArg_Skill"]["Atk"] = "7.0,10.2,9.8,10.2,9.6";
    document["FightArg_Skill"]["Cp"] = "8.0,8.0,8.0,8.0,8.0";
    document["FightArg_Skill"]["Hp"] = "1.5,4.0,7.0,7.0,7.0";
    return document;
}

// The load traces twelve lines each time: they go to /dev/null while timed.
void BM_LoadFightCoefficients(benchmark::State& state) {
    // The document is handed over once, before timing; LoadFightCoefficients then works from it in
    // each iteration.
    CFightMgr::GetInstance()->OnReceivePVPParameter(fullDocument());
    // Output is silenced only after the document is received, and stays so until the function
    // returns.
    tools::QuietStdout quiet;
    if (!quiet.ok()) {
        state.SkipWithError("no /dev/null");
        return;
    }
    for (auto _ : state) {
        kelvo::LoadFightCoefficients();
        // A copy: the tables themselves stay out of the barrier's registers.
        double single = kelvo::g_fightArgSingle[0];
        benchmark::DoNotOptimize(single);
    }
    state.SetItemsProcessed(state.iterations());
    // Single is the second key of the first section, so n is 1 and its value 1 + 1 * 0.25 = 1.25.
    // That is exact in binary, so a plain comparison is enough.
    if (kelvo::g_fightArgSingle[0] != 1.25) state.SkipWithError("document not read");
}
BENCHMARK(BM_LoadFightCoefficients);

}  // namespace
