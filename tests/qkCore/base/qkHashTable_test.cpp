#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "base/qkHashTable.h"
#include "support/TestSupport.h"

using namespace qk;

namespace {

// Value hooks that count their calls per value.
std::map<void*, int> g_retains;
std::map<void*, int> g_releases;
void countRetain(void* v) { ++g_retains[v]; }
void countRelease(void* v) { ++g_releases[v]; }

// A plain dictionary with counting hooks, closed at the end of the test.
class PlainDict : public ::testing::Test {
protected:
    void SetUp() override {
        g_retains.clear();
        g_releases.clear();
        qk_dict_init_with_functions(&d, countRetain, countRelease);
    }
    void TearDown() override { qk_dict_close(&d); }

    void* value(int i) { return &values[i]; }
    static std::string key(int i) { return "key" + std::to_string(i); }
    void addKeys(int from, int to) {
        for (int i = from; i < to; ++i) ASSERT_EQ(0, qk_dict_add(&d, key(i).c_str(), value(i))) << i;
    }
    // Every key of the walk, checking that none comes twice.
    std::set<std::string> walk() {
        std::set<std::string> seen;
        for (qk_dict_pair* it = qk_dict_iter(&d); it != nullptr; it = qk_dict_iter_next(&d, it))
            EXPECT_TRUE(seen.insert(qk_dict_iter_key(it)).second) << qk_dict_iter_key(it);
        return seen;
    }
    uint32_t buckets(int t) const { return d.table[t].buckets ? qk_dict_prime(d.table[t].sizeIndex) : 0; }

    qk_dict d;
    int values[4000] = {};
};

// Monotonic time that moves 1 ms every time somebody reads it.
class SteppingClock : public engine::Clock {
public:
    engine::TimeValue now() const override { return engine::TimeValue{1700000000, 0}; }
    int64_t monotonicMicros() const override { return m_micros += 1000; }

private:
    mutable std::atomic<int64_t> m_micros{0};
};

class ScopedClock {
public:
    explicit ScopedClock(const engine::Clock* c) { engine::setClock(c); }
    ~ScopedClock() { engine::setClock(nullptr); }
};

class Probe : public engine::Object {};

}  // namespace

TEST(QkDictHash, KnownValues) {
    const struct {
        const char* key;
        uint32_t hash;
    } cases[] = {
        {"", 5381u},
        {"a", 177670u},
        {"ab", 177670u * 33u + 'b'},
        {"\xff", 5381u * 33u + 255u},  // bytes count as unsigned
    };
    for (const auto& c : cases) EXPECT_EQ(c.hash, qk_dict_hash(c.key)) << c.key;
    // Wraps modulo 2^32: 33^7 * 5381 alone is far beyond it.
    EXPECT_EQ(0x1A623B21u, qk_dict_hash("abcdefg"));
    const uint32_t primes[] = {5,         13,        23,        53,        97,        193,      389,      769,
                               1543,      3079,      6151,      12289,     24593,     49157,    98317,    196613,
                               393241,    786433,    1572869,   3145739,   6291469,   12582917, 25165843, 50331653,
                               100663319, 201326611, 402653189, 805306457, 1610612741};
    for (int i = 0; i < qk_dict_size_count; ++i) EXPECT_EQ(primes[i], qk_dict_prime(i)) << i;
    EXPECT_EQ(0u, qk_dict_prime(29));
    EXPECT_EQ(0u, qk_dict_prime(-1));
}

TEST_F(PlainDict, SixthAddStartsARehashAndLookupsSeeBothTables) {
    addKeys(0, 5);
    EXPECT_EQ(5u, buckets(0));
    EXPECT_EQ(nullptr, d.rehashPos);
    addKeys(5, 6);
    ASSERT_NE(nullptr, d.rehashPos);
    EXPECT_EQ(13u, buckets(1));
    EXPECT_EQ(5u, d.table[0].count);  // the new pair went to the new table
    EXPECT_EQ(1u, d.table[1].count);

    // Each lookup moves one pair first; every key stays findable.
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(value(i), qk_dict_get_value(&d, key(i).c_str())) << i;
        if (i < 4) {
            EXPECT_NE(nullptr, d.rehashPos);
            EXPECT_EQ(uint32_t(4 - i), d.table[0].count);
        }
    }
    EXPECT_EQ(nullptr, d.rehashPos);  // five steps moved all five
    EXPECT_EQ(13u, buckets(0));
    EXPECT_EQ(0u, buckets(1));
    EXPECT_EQ(6u, d.table[0].count);
    EXPECT_EQ(nullptr, qk_dict_find(&d, "absent"));
}

TEST_F(PlainDict, AddReplaceDeleteAndTheValueHooks) {
    int a = 0, b = 0;
    EXPECT_EQ(0, qk_dict_add(&d, "k", &a));
    EXPECT_EQ(-1, qk_dict_add(&d, "k", &b));
    EXPECT_EQ(&a, qk_dict_get_value(&d, "k"));
    EXPECT_EQ(1, g_retains[&a]);
    EXPECT_EQ(0, g_retains[&b]);

    EXPECT_EQ(0, qk_dict_replace(&d, "k", &b));
    EXPECT_EQ(&b, qk_dict_get_value(&d, "k"));
    EXPECT_EQ(1, g_retains[&b]);
    EXPECT_EQ(1, g_releases[&a]);
    EXPECT_EQ(1, qk_dict_replace(&d, "other", &a));
    EXPECT_EQ(2, g_retains[&a]);

    qk_dict_pair* raw = qk_dict_replace_raw(&d, "fresh");
    ASSERT_NE(nullptr, raw);
    EXPECT_EQ(nullptr, raw->value);
    EXPECT_STREQ("fresh", raw->key());
    EXPECT_EQ(qk_dict_find(&d, "k"), qk_dict_replace_raw(&d, "k"));

    EXPECT_EQ(0, qk_dict_delete(&d, "k"));
    EXPECT_EQ(1, g_releases[&b]);
    EXPECT_EQ(-1, qk_dict_delete(&d, "k"));
    EXPECT_EQ(nullptr, qk_dict_get_value(&d, "k"));

    // Null keys are refused everywhere.
    EXPECT_EQ(-1, qk_dict_add(&d, nullptr, &a));
    EXPECT_EQ(-1, qk_dict_replace(&d, nullptr, &a));
    EXPECT_EQ(nullptr, qk_dict_find(&d, nullptr));
    EXPECT_EQ(-1, qk_dict_delete(&d, nullptr));

    qk_dict_empty(&d);
    EXPECT_EQ(2, g_releases[&a]);  // "other" released by empty
    EXPECT_EQ(nullptr, qk_dict_iter(&d));
    EXPECT_EQ(0, qk_dict_add(&d, "again", &a));  // usable after emptying
}

TEST_F(PlainDict, StepwiseRehashWithLookupsInTheMiddle) {
    addKeys(0, 1000);
    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 1000);
    const uint32_t before = buckets(0);
    ASSERT_EQ(0, qk_dict_expand(&d, 10));   // 6151 buckets
    EXPECT_EQ(-1, qk_dict_expand(&d, 11));  // refused while a rehash runs

    int steps = 0;
    while (qk_dict_rehash(&d, 64) == 1) {
        ++steps;
        if (steps == 5) {
            // Freeze the move and check that every key is found in one table or the other.
            ++d.iterators;
            EXPECT_EQ(1000u - 5 * 64, d.table[0].count);
            EXPECT_EQ(5u * 64, d.table[1].count);
            for (int i = 0; i < 1000; ++i) ASSERT_EQ(value(i), qk_dict_get_value(&d, key(i).c_str())) << i;
            EXPECT_EQ(1000u - 5 * 64, d.table[0].count);  // a bound iterator stops the lookup steps
            EXPECT_EQ(1, qk_dict_rehash(&d, 64));         // and the explicit ones
            EXPECT_EQ(1000u - 5 * 64, d.table[0].count);
            --d.iterators;
        }
    }
    EXPECT_EQ(15, steps);  // 1000 pairs, 64 a step: the 16th step ends it
    EXPECT_EQ(0, qk_dict_rehash(&d, 64));
    EXPECT_EQ(6151u, buckets(0));
    EXPECT_NE(before, buckets(0));
    for (int i = 0; i < 1000; ++i) ASSERT_EQ(value(i), qk_dict_get_value(&d, key(i).c_str())) << i;
}

TEST_F(PlainDict, IterationSeesEveryPairOnceAlsoDuringARehash) {
    addKeys(0, 200);
    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 1000);
    ASSERT_EQ(0, qk_dict_expand(&d, 8));
    qk_dict_rehash(&d, 50);
    ASSERT_NE(nullptr, d.rehashPos);
    std::set<std::string> expected;
    for (int i = 0; i < 200; ++i) expected.insert(key(i));
    EXPECT_EQ(expected, walk());

    // Pairs of one bucket stay together in the walk.
    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 1000);
    std::set<uint32_t> closed;
    uint32_t current = UINT32_MAX;
    for (qk_dict_pair* it = qk_dict_iter(&d); it != nullptr; it = qk_dict_iter_next(&d, it)) {
        const uint32_t bucket = it->hash % buckets(0);
        if (bucket == current) continue;
        EXPECT_TRUE(closed.insert(bucket).second) << "bucket " << bucket << " split";
        current = bucket;
    }

    qk_dict_pair* at = qk_dict_iter_at(&d, "key42");
    ASSERT_NE(nullptr, at);
    int replacement = 0;
    qk_dict_iter_set(&d, at, &replacement);
    EXPECT_EQ(1, g_releases[value(42)]);
    EXPECT_EQ(&replacement, qk_dict_iter_value(at));
    EXPECT_EQ(nullptr, qk_dict_iter_at(&d, "nope"));
}

TEST_F(PlainDict, GrowthWithResizingOffAndShrinkingResize) {
    qk_dict_disable_resize();
    addKeys(0, 26);
    EXPECT_EQ(5u, buckets(0));  // 26 pairs in 5 buckets: not yet 5 per bucket
    EXPECT_EQ(nullptr, d.rehashPos);
    EXPECT_EQ(-1, qk_dict_resize(&d));
    addKeys(26, 27);
    EXPECT_NE(nullptr, d.rehashPos);  // more than 5 per bucket forces growth,
    EXPECT_EQ(53u, buckets(1));       // to the first size that holds every pair
    qk_dict_enable_resize();

    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 100);
    addKeys(27, 300);
    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 1000);
    for (int i = 10; i < 300; ++i) ASSERT_EQ(0, qk_dict_delete(&d, key(i).c_str()));
    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 1000);
    ASSERT_EQ(0, qk_dict_resize(&d));  // 10 pairs: 13 buckets
    while (d.rehashPos != nullptr) qk_dict_rehash(&d, 1000);
    EXPECT_EQ(13u, buckets(0));
    EXPECT_EQ(0, qk_dict_resize(&d));  // already fitted
    for (int i = 0; i < 10; ++i) EXPECT_EQ(value(i), qk_dict_get_value(&d, key(i).c_str()));
    EXPECT_EQ(-1, qk_dict_expand(&d, 29));
    EXPECT_EQ(-1, qk_dict_expand(&d, 0));  // 5 buckets cannot hold 10 pairs
}

TEST_F(PlainDict, DeletingDuringARehashKeepsItsPosition) {
    addKeys(0, 6);  // rehash into 13 buckets begins
    ASSERT_NE(nullptr, d.rehashPos);
    // Delete every key still in the old table, the one at the position first.
    ++d.iterators;  // no steps: only the deletes change the tables
    while (d.table[0].count > 0 && d.rehashPos != nullptr) {
        const std::string k = d.rehashPos->key();
        ASSERT_EQ(0, qk_dict_delete(&d, k.c_str()));
    }
    --d.iterators;
    EXPECT_EQ(nullptr, d.rehashPos);
    EXPECT_EQ(1u, d.table[0].count);
    EXPECT_EQ(13u, buckets(0));
    EXPECT_EQ(value(5), qk_dict_get_value(&d, key(5).c_str()));
}

TEST(QkDictFunctions, EachDictionaryKeepsItsOwnHooks) {
    g_retains.clear();
    g_releases.clear();
    qk_dict_function_set(countRetain, countRelease);
    {
        // An engine-object table does not take over the process-wide hooks.
        qkHashTable table;
        qk_dict plain;
        qk_dict_init(&plain);
        int v = 0;
        qk_dict_add(&plain, "v", &v);
        EXPECT_EQ(1, g_retains[&v]);
        // Changing the process-wide hooks later leaves this dictionary alone.
        qk_dict_function_set(nullptr, nullptr);
        qk_dict_close(&plain);
        EXPECT_EQ(1, g_releases[&v]);
    }
    qk_dict plainNoHooks;
    qk_dict_init(&plainNoHooks);
    int w = 0;
    qk_dict_add(&plainNoHooks, "w", &w);
    qk_dict_close(&plainNoHooks);
    EXPECT_EQ(0, g_retains[&w]);
}

TEST(QkHashTable, StoresRetainedObjects) {
    testsupport::AssertRecorder asserts;
    Probe* a = new Probe;
    Probe* b = new Probe;
    {
        qkHashTable table;
        EXPECT_EQ("qkHashTable", table.getClassName());
        EXPECT_EQ(&table, table.instanceOf("qkHashTable"));
        EXPECT_TRUE(table.addValue("a", a));
        EXPECT_EQ(2u, a->retainCount());
        EXPECT_FALSE(table.addValue("a", b));
        EXPECT_EQ(1u, b->retainCount());

        EXPECT_FALSE(table.setValue("b", b));  // added, not replaced
        EXPECT_EQ(2u, b->retainCount());
        EXPECT_TRUE(table.setValue("b", b));  // stored over itself: still alive
        EXPECT_EQ(2u, b->retainCount());
        EXPECT_TRUE(table.setValue("a", b));
        EXPECT_EQ(1u, a->retainCount());
        EXPECT_EQ(3u, b->retainCount());
        EXPECT_EQ(b, table.getValue("a"));
        EXPECT_EQ(nullptr, table.getValue("zzz"));

        EXPECT_TRUE(table.removeValue("a"));
        EXPECT_FALSE(table.removeValue("a"));
        EXPECT_EQ(2u, b->retainCount());
        EXPECT_EQ(1u, table.count());

        EXPECT_FALSE(table.addValue(nullptr, a));
        EXPECT_FALSE(table.addValue("n", nullptr));
        EXPECT_FALSE(table.setValue("n", nullptr));
        EXPECT_EQ(3u, asserts.entries().size());

        table.addValue("a", a);
        table.clear();
        EXPECT_EQ(1u, a->retainCount());
        EXPECT_EQ(1u, b->retainCount());
        table.addValue("kept", a);
    }
    EXPECT_EQ(1u, a->retainCount());  // the destructor released it
    a->release();
    b->release();
}

TEST(QkHashTable, IteratorsFreezeTheRehash) {
    Probe* p = new Probe;
    qkHashTable table;
    for (int i = 0; i < 300; ++i) table.addValue(("k" + std::to_string(i)).c_str(), p);
    while (table.isRehashing()) table.rehashByStep(1000);
    ASSERT_TRUE(table.expand(9));
    ASSERT_TRUE(table.isRehashing());
    table.rehashByStep(100);

    std::set<std::string> seen;
    {
        qkHashTableIter it;
        ASSERT_TRUE(table.getIter(it));
        do {
            EXPECT_TRUE(seen.insert(it.getKey()).second);
            EXPECT_EQ(p, it.getValue());
            // Frame updates and lookups in the middle of the walk move nothing.
            table.update(0.016f);
            EXPECT_EQ(p, table.getValue("k7"));
        } while (it.next());
        EXPECT_EQ(nullptr, it.getKey());
        EXPECT_TRUE(table.isRehashing());

        qkHashTableIter at;
        ASSERT_TRUE(table.getIterAtKey(at, "k123"));
        EXPECT_STREQ("k123", at.getKey());
        EXPECT_FALSE(table.getIterAtKey(at, "missing"));  // rebinding counts once
    }
    EXPECT_EQ(300u, seen.size());
    ScopedClock still(nullptr);
    EXPECT_TRUE(table.rehashByTime(50));  // unbound again: the move resumes and ends
    EXPECT_FALSE(table.isRehashing());
    EXPECT_EQ(3079u, table.bucketCount(0));
    table.clear();
    p->release();
}

TEST(QkHashTable, FrameUpdatesRehashWithinTheirTimeBudget) {
    Probe* p = new Probe;
    qkHashTable table;
    EXPECT_FALSE(table.isScheduled());
    EXPECT_TRUE(table.init());
    EXPECT_TRUE(table.isScheduled());
    for (int i = 0; i < 2000; ++i) table.addValue(("k" + std::to_string(i)).c_str(), p);
    while (table.isRehashing()) table.rehashByStep(5000);
    ASSERT_TRUE(table.expand(12));
    const uint32_t oldBuckets = table.bucketCount(0);

    {
        // Each clock read advances 1 ms: a 5 ms budget allows five 100-pair steps.
        SteppingClock stepping;
        ScopedClock installed(&stepping);
        EXPECT_FALSE(table.rehashByTime(5));
        EXPECT_TRUE(table.isRehashing());
        EXPECT_EQ(oldBuckets, table.bucketCount(0));
        for (int i = 0; i < 2000; i += 20) ASSERT_EQ(p, table.getValue(("k" + std::to_string(i)).c_str())) << i;
        EXPECT_TRUE(table.isRehashing());
        table.update(0.016f);  // 50 ms: the remaining pairs fit
        EXPECT_FALSE(table.isRehashing());
        EXPECT_EQ(24593u, table.bucketCount(0));
    }
    EXPECT_EQ(2000u, table.count());
    table.close();
    EXPECT_FALSE(table.isScheduled());
    table.clear();
    EXPECT_EQ(1u, p->retainCount());
    p->release();
}

TEST(QkHashTable, InitHangsTheRehashOnTheEngineScheduler) {
    testsupport::ScopedManualClock clock;  // time stands still: each frame finishes the move
    engine::Scheduler* scheduler = engine::Director::getInstance()->getScheduler();
    Probe* p = new Probe;
    qkHashTable* table = new qkHashTable;
    for (int i = 0; i < 500; ++i) table->addValue(("k" + std::to_string(i)).c_str(), p);
    while (table->isRehashing()) table->rehashByStep(1000);
    ASSERT_TRUE(table->expand(10));
    ASSERT_TRUE(table->isRehashing());

    scheduler->update(0.016f);  // not registered yet: nothing moves
    EXPECT_TRUE(table->isRehashing());

    EXPECT_TRUE(table->init());
    EXPECT_TRUE(table->init());           // once only: no second registration
    EXPECT_EQ(2u, table->retainCount());  // the scheduler's reference
    scheduler->update(0.016f);
    EXPECT_FALSE(table->isRehashing());
    EXPECT_EQ(6151u, table->bucketCount(0));

    table->close();
    table->close();
    EXPECT_FALSE(table->isScheduled());
    EXPECT_EQ(1u, table->retainCount());
    ASSERT_TRUE(table->expand(11));
    scheduler->update(0.016f);  // withdrawn: the new move waits
    EXPECT_TRUE(table->isRehashing());

    table->release();
    EXPECT_EQ(1u, p->retainCount());
    p->release();
}
