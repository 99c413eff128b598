// Small-block allocator against the general heap.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <vector>

#include "base/qkBlockAllocator.h"
#include "base/qkStackAllocator.h"

namespace {

// One block out and back: the list-node pattern.
void BM_BlockAllocateFree(benchmark::State& state) {
    // The allocator is built before the timed loop and lives through it, so its setup cost stays
    // out of the per-iteration figure.
    qk::qkBlockAllocator allocator;
    const int size = static_cast<int>(state.range(0));
    for (auto _ : state) {
        // DoNotOptimize makes the pointer observable; without it the compiler could treat the
        // block as unused and drop the work around it.
        void* p = allocator.Allocate(size);
        benchmark::DoNotOptimize(p);
        // Free takes the size again, and it must be the same size that was passed to Allocate.
        allocator.Free(p, size);
    }
}
BENCHMARK(BM_BlockAllocateFree)->Arg(24)->Arg(200)->Arg(640);

// Heap baseline for BM_BlockAllocateFree: it uses the same three sizes and the same barrier, so
// the two results compare row by row.
void BM_MallocFree(benchmark::State& state) {
    const size_t size = static_cast<size_t>(state.range(0));
    for (auto _ : state) {
        void* p = std::malloc(size);
        benchmark::DoNotOptimize(p);
        std::free(p);
    }
}
BENCHMARK(BM_MallocFree)->Arg(24)->Arg(200)->Arg(640);

// A batch of n live blocks, then all freed (Free checks every chunk).
void BM_BlockBatch(benchmark::State& state) {
    qk::qkBlockAllocator allocator;
    const int n = static_cast<int>(state.range(0));
    // The pointer table is sized outside the timed loop, so no vector growth is measured.
    std::vector<void*> blocks(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) blocks[i] = allocator.Allocate(24);
        // Blocks go back in the order they were handed out, not in reverse; BM_MallocBatch frees
        // in the same order.
        for (int i = 0; i < n; ++i) allocator.Free(blocks[i], 24);
        benchmark::ClobberMemory();
    }
    // One item is one block out and back: Arg(1024) adds 1024 items per iteration, so rates for 32
    // and 1024 blocks are comparable.
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_BlockBatch)->Arg(32)->Arg(1024);

void BM_MallocBatch(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    std::vector<void*> blocks(static_cast<size_t>(n));
    for (auto _ : state) {
        for (int i = 0; i < n; ++i) blocks[i] = std::malloc(24);
        for (int i = 0; i < n; ++i) std::free(blocks[i]);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_MallocBatch)->Arg(32)->Arg(1024);

// A scratch push and pop, as every string operation does.
void BM_ScratchPushPop(benchmark::State& state) {
    qk::qkStackAllocator* scratch = qk::qkStackAllocator::shareStackAllocator();
    for (auto _ : state) {
        // Each push is popped before the next one, so the stack's depth does not grow with the
        // iteration count.
        void* p = scratch->push(10240);
        benchmark::DoNotOptimize(p);
        scratch->pop();
    }
}
BENCHMARK(BM_ScratchPushPop);

}  // namespace
