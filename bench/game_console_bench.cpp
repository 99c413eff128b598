// The debug console's intake: network notices tagged from one and from two
// threads into the console's 20 kept entries (the console on, whatever the
// build's setting: the bench compiles its own console).
#include <benchmark/benchmark.h>

#include "base/qkLogger.h"
#include "shell/DbgMgr.h"

namespace {

void BM_ConsoleNotices(benchmark::State& state) {
    if (state.thread_index() == 0) kelvo::CDbgMgr::GetInstance();
    int n = 0;
    for (auto _ : state) {
        qk::qkDebug::Tag(qk::qkDebugRequestBody, "{\"route\":\"gamelogic.main.update\",\"n\":%d}", n);
        ++n;
    }
    state.SetItemsProcessed(state.iterations());
    if (state.thread_index() == 0) {
        const size_t kept = kelvo::CDbgMgr::GetInstance()->GetFilterInfo(31).size();
        if (kept == 0 || kept > kelvo::CDbgMgr::kMaxEntries) state.SkipWithError("the console kept no notices");
    }
}
BENCHMARK(BM_ConsoleNotices)->Threads(1)->Threads(2)->UseRealTime();

}  // namespace
