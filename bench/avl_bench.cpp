// qkAVLTree insert, lookup and insertion-order iteration against std::map.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <map>
#include <random>
#include <vector>

#include "base/qkAvlTree.h"

namespace {

// n objects and n distinct shuffled keys, built once per size.
struct Fixture {
    explicit Fixture(size_t n) {
        // The fixed seed gives the same key order on each run, which keeps results comparable
        // between runs.
        std::mt19937 rng(42);
        for (size_t i = 0; i < n; ++i) {
            objects.push_back(new engine::Object());
            // The product is cut to its low 32 bits. The multiplier is odd, so different i below
            // 2^32 give different keys: 0, 1 and 2 become 0, 2654435761 and 1013904226.
            keys.push_back(static_cast<uint32_t>(i * 2654435761u));
        }
        // Only the keys are shuffled; objects[i] is simply paired with whatever key ends up at
        // position i.
        std::shuffle(keys.begin(), keys.end(), rng);
    }
    ~Fixture() {
        // Gives up the reference each object got from new; containers that need an object longer
        // must hold their own.
        for (engine::Object* o : objects) o->release();
    }
    std::vector<engine::Object*> objects;
    std::vector<uint32_t> keys;
};

// Returns the shared fixture for a size, building it on the first request. Insert, lookup and
// iteration benches of one size therefore see identical keys and objects, and must leave the
// reference counts as they found them.
const Fixture& fixture(size_t n) {
    static std::map<size_t, Fixture*> made;
    // operator[] inserts a null pointer for a new size, and the reference lets the next line fill
    // that same slot.
    Fixture*& f = made[n];
    if (!f) f = new Fixture(n);
    return *f;
}

void BM_qkAVLTree_Insert(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        // Building and releasing the tree are both inside the timed loop, so the result is the
        // cost of a whole tree life, not of addObject alone.
        qk::qkAVLTree* tree = new qk::qkAVLTree();
        for (size_t i = 0; i < f.keys.size(); ++i) tree->addObject(f.keys[i], f.objects[i]);
        tree->release();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_qkAVLTree_Insert)->Arg(64)->Arg(1024)->Arg(16384);

void BM_stdMap_Insert(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<size_t>(state.range(0)));
    for (auto _ : state) {
        std::map<uint32_t, engine::Object*> map;
        for (size_t i = 0; i < f.keys.size(); ++i) {
            f.objects[i]->retain();  // the same ownership work as the tree
            map.emplace(f.keys[i], f.objects[i]);
        }
        // The map holds raw pointers and its destructor releases nothing, so the retain made for
        // each entry is undone here; otherwise the shared objects' counts would rise with each
        // iteration.
        for (auto& kv : map) kv.second->release();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_stdMap_Insert)->Arg(64)->Arg(1024)->Arg(16384);

// The tree is filled before timing. Lookups then use the keys in insertion order, which is
// shuffled, so they jump about the key range and each one hits.
void BM_qkAVLTree_Lookup(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<size_t>(state.range(0)));
    qk::qkAVLTree tree;
    for (size_t i = 0; i < f.keys.size(); ++i) tree.addObject(f.keys[i], f.objects[i]);
    size_t i = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(tree.searchObject(f.keys[i]));
        // The index wraps by comparison, which avoids a division in the timed loop;
        // BM_stdMap_Lookup does the same.
        if (++i == f.keys.size()) i = 0;
    }
}
BENCHMARK(BM_qkAVLTree_Lookup)->Arg(64)->Arg(1024)->Arg(16384);

void BM_stdMap_Lookup(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<size_t>(state.range(0)));
    std::map<uint32_t, engine::Object*> map;
    // No retain here: the map only borrows the pointers, and the fixture outlives it.
    for (size_t i = 0; i < f.keys.size(); ++i) map.emplace(f.keys[i], f.objects[i]);
    size_t i = 0;
    for (auto _ : state) {
        // The iterator is dereferenced without a check against end(), which holds because the map
        // was filled from these same keys.
        benchmark::DoNotOptimize(map.find(f.keys[i])->second);
        if (++i == f.keys.size()) i = 0;
    }
}
BENCHMARK(BM_stdMap_Lookup)->Arg(64)->Arg(1024)->Arg(16384);

// One entry looked up by text, so the time is mostly the cost of handling a text key and hardly
// that of descending a tree.
void BM_qkAVLTree_TextLookup(benchmark::State& state) {
    qk::qkAVLTree tree;
    engine::Object* o = new engine::Object();
    tree.addObject("STR_LOGIN_ERROR_001", o);
    for (auto _ : state) benchmark::DoNotOptimize(tree.searchObject("STR_LOGIN_ERROR_001"));
    // The entry goes before the object's own reference is released, so the tree does not hold an
    // object past that release.
    tree.clear();
    o->release();
}
BENCHMARK(BM_qkAVLTree_TextLookup);

// Walks in insertion order by proxy id.
void BM_qkAVLTree_Iterate(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<size_t>(state.range(0)));
    qk::qkAVLTree tree;
    for (size_t i = 0; i < f.keys.size(); ++i) tree.addObject(f.keys[i], f.objects[i]);
    // A proxy id of -1 ends the walk, and an empty tree would give it at once. One iteration is a
    // full walk, hence the item count of n per iteration.
    for (auto _ : state)
        for (int id = tree.getFirstProxyId(); id != -1; id = tree.getNextProxyId(id))
            benchmark::DoNotOptimize(tree.getObjectByProxyId(id));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_qkAVLTree_Iterate)->Arg(64)->Arg(1024)->Arg(16384);

// Walks in key order (std::map keeps no insertion order).
void BM_stdMap_Iterate(benchmark::State& state) {
    const Fixture& f = fixture(static_cast<size_t>(state.range(0)));
    std::map<uint32_t, engine::Object*> map;
    for (size_t i = 0; i < f.keys.size(); ++i) map.emplace(f.keys[i], f.objects[i]);
    for (auto _ : state)
        for (auto& kv : map) benchmark::DoNotOptimize(kv.second);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_stdMap_Iterate)->Arg(64)->Arg(1024)->Arg(16384);

}  // namespace
