/*
 * Checks the rules of ownership for engine objects and for the pool, array and dictionary that
 * hold them, along with asserts and the manual clock. Most object tests hand a Probe the address
 * of a local counter and read from it when the last reference went. Misuse does not stop the
 * program: an assert recorder collects the messages, and the test then checks that the state was
 * left unchanged.
 */
#include <gtest/gtest.h>

#include <climits>
#include <thread>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Dictionary.h"
#include "engine/base/Macros.h"
#include "support/TestSupport.h"

namespace {

// Counts its destructions so tests can see when the last reference went.
class Probe : public engine::Object {
public:
    // The counter is written in the destructor, so it has to outlive the probe.
    explicit Probe(int* deaths, int value = 0) : m_deaths(deaths), m_value(value) {}
    ~Probe() override { ++*m_deaths; }
    bool isEqual(const engine::Object* other) const override {
        // The cast gives null for a null pointer or another type, and both then count as unequal.
        // Distinct probes with the same value are equal.
        auto p = dynamic_cast<const Probe*>(other);
        return p && p->m_value == m_value;
    }

private:
    int* m_deaths;
    int m_value;
};

TEST(EngineObject, CountStartsAtOneAndLastReleaseDeletes) {
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    EXPECT_EQ(1u, p->retainCount());
    p->retain();
    EXPECT_EQ(2u, p->retainCount());
    p->release();
    EXPECT_EQ(0, deaths);
    p->release();
    EXPECT_EQ(1, deaths);
}

TEST(EngineObject, AutoreleaseHoldsUntilDrain) {
    auto& pool = engine::AutoreleasePool::current();
    // Empties what earlier tests may have left, so the size of 0 checked at the end speaks for
    // this probe alone.
    pool.drain();
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    p->autorelease();
    EXPECT_TRUE(pool.contains(p));
    EXPECT_EQ(0, deaths);
    pool.drain();
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(0u, pool.size());
}

TEST(EngineObject, PoolFromAnotherThreadAssertsAndLeavesObjectAlone) {
    engine::AutoreleasePool::current();  // bind the pool to this thread
    testsupport::AssertRecorder asserts;
    int deaths = 0;
    Probe* p = new Probe(&deaths);
    std::thread([p] { p->autorelease(); }).join();
    EXPECT_TRUE(asserts.saw("autorelease pool used from a thread that has none"));
    EXPECT_FALSE(engine::AutoreleasePool::current().contains(p));
    // The refused autorelease took no reference, so the creating one is still the test's to
    // release, and this deletes the probe.
    p->release();
    EXPECT_EQ(1, deaths);
}

TEST(EngineAssert, LogsMessageFunctionAndLineAndGoesOn) {
    testsupport::LogRecorder logs;
    testsupport::AssertRecorder asserts;
    ENGINE_ASSERT(1 == 2, "str is nil");
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_EQ("str is nil", asserts.entries()[0].message);
    EXPECT_EQ("TestBody", asserts.entries()[0].function);
    ASSERT_EQ(1u, logs.lines().size());
    // Compares the start only, since the line number that follows changes with every edit above
    // the assert.
    EXPECT_EQ(0u, logs.lines()[0].find("str is nil function:TestBody line:"));
}

TEST(EngineArray, RetainsOnAddAndReleasesOnRemoveAndDestroy) {
    int deaths = 0;
    Probe* a = new Probe(&deaths, 1);
    Probe* b = new Probe(&deaths, 2);
    engine::Array* array = new engine::Array();
    array->addObject(a);
    array->addObject(b);
    array->insertObject(b, 0);
    EXPECT_EQ(3u, array->count());
    // The order is now b, a, b: one reference from the creator and one for each of its two places.
    EXPECT_EQ(3u, b->retainCount());
    EXPECT_EQ(0u, array->indexOfObject(b));
    EXPECT_EQ(UINT_MAX, array->indexOfObject(nullptr));
    // With false the array drops one entry without releasing it, so the count stays 3 although
    // only one entry is left.
    array->removeObject(b, false);
    EXPECT_EQ(3u, b->retainCount());  // the caller took the reference over
    b->release();
    array->release();
    // Destroying the array released its remaining entries, which leaves each probe with its
    // creator's reference only.
    EXPECT_EQ(1u, a->retainCount());
    a->release();
    b->release();
    EXPECT_EQ(2, deaths);
}

TEST(EngineArray, BadIndexAndNullObjectAssert) {
    testsupport::AssertRecorder asserts;
    engine::Array array;
    EXPECT_EQ(nullptr, array.objectAtIndex(0));
    array.addObject(nullptr);
    EXPECT_EQ(0u, array.count());
    EXPECT_EQ((std::vector<std::string>{"index out of range in objectAtIndex()", "object is nil!"}),
              asserts.messages());
}

TEST(EngineArray, EqualityComparesCountsAndElements) {
    int deaths = 0;
    Probe* a1 = new Probe(&deaths, 1);
    Probe* a2 = new Probe(&deaths, 1);
    Probe* c = new Probe(&deaths, 3);
    engine::Array x, y;
    x.addObject(a1);
    y.addObject(a2);
    EXPECT_TRUE(x.isEqualToArray(&y));
    y.addObject(c);
    // Checked both ways round, since comparing only as many elements as the shorter array has
    // would call them equal.
    EXPECT_FALSE(x.isEqualToArray(&y));
    EXPECT_FALSE(y.isEqualToArray(&x));
    a1->release();
    a2->release();
    c->release();
}

TEST(EngineDictionary, ReplacesRetainingNewBeforeReleasingOld) {
    int deaths = 0;
    Probe* a = new Probe(&deaths);
    Probe* b = new Probe(&deaths);
    engine::Dictionary d;
    d.setObject(a, "k");
    a->release();
    // The dictionary now holds the only reference. Releasing the old value before retaining the
    // new one would delete the object being stored.
    d.setObject(a, "k");  // over itself
    EXPECT_EQ(1u, a->retainCount());
    d.setObject(b, "k");
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(b, d.objectForKey("k"));
    EXPECT_EQ(nullptr, d.objectForKey(std::string("other")));
    b->release();
    d.removeObjectForKey("k");
    EXPECT_EQ(2, deaths);
    EXPECT_EQ(0u, d.count());
}

TEST(EngineDictionary, IntegerKeysAndKindMismatch) {
    testsupport::AssertRecorder asserts;
    int deaths = 0;
    Probe* a = new Probe(&deaths);
    engine::Dictionary d;
    d.setObject(a, intptr_t(7));
    d.setObject(a, "text");
    // The first key fixed the kind as integer, so the text key is refused. The entry under 7 stays
    // the only one, and no extra reference is kept.
    EXPECT_TRUE(asserts.saw("Invalid Argument!"));
    EXPECT_EQ(a, d.objectForKey(intptr_t(7)));
    ASSERT_EQ(1u, d.allKeys().size());
    EXPECT_EQ(7, d.allKeys()[0].number);
    d.removeAllObjects();
    EXPECT_EQ(1u, a->retainCount());
    a->release();
}

TEST(EngineClock, ManualClockStepsWallAndMonotonicTime) {
    testsupport::ScopedManualClock clock(1000);
    EXPECT_EQ(1000000, engine::currentMillis());
    clock->advanceMillis(1500);
    // The clock starts at 1000 s, or 1000000 ms; adding 1500 ms gives 1001 s and 500000 µs in the
    // split form below.
    EXPECT_EQ(1001500, engine::currentMillis());
    engine::TimeValue tv = engine::timeOfDay();
    EXPECT_EQ(1001, tv.tv_sec);
    EXPECT_EQ(500000, tv.tv_usec);
    clock->setWall(10);
    EXPECT_EQ(10000, engine::currentMillis());
    // Setting the wall time back to 10 s leaves the monotonic time alone: it still shows just the
    // 1.5 s that were advanced.
    EXPECT_EQ(1500000, engine::clock().monotonicMicros());
}

}  // namespace
