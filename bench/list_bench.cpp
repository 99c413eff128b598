// qkList and qkListSafe push and pop.
#include <benchmark/benchmark.h>

#include "engine/base/Object.h"
#include "base/qkList.h"

namespace {

// Append n objects, then pop them all from the front (a queue).
template <typename ListT>
void BM_QueuePushPop(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    engine::Object object;
    ListT list;
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) list.addObject(&object);
        for (int i = 0; i < n; ++i) list.popFirstObject(true);
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK_TEMPLATE(BM_QueuePushPop, qk::qkList)->Arg(1)->Arg(64)->Arg(1024);
BENCHMARK_TEMPLATE(BM_QueuePushPop, qk::qkListSafe)->Arg(1)->Arg(64)->Arg(1024);

// Push in front and pop from the back.
void BM_PushFirstPopLast(benchmark::State& state) {
    engine::Object object;
    qk::qkList list;
    for (auto _ : state) {
        list.pushFirstObject(&object);
        list.popLastObject(true);
    }
}
BENCHMARK(BM_PushFirstPopLast);

}  // namespace
