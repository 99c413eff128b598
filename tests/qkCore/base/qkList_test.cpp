/*
 * Checks a doubly linked object list, its locked variant, and the lock-guarded array and
 * dictionary, mainly by watching reference counts. The fixture keeps one reference to each of four
 * probes, so a count of 2 means one container holds the probe and 1 means none does. Most list
 * checks go through contents(), which verifies the links before handing back the objects.
 * Autoreleased results stay alive until the pool is drained, so several tests drain it before
 * counting. The two threaded tests make their own probes and check them after the workers have
 * joined.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <cstdlib>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Dictionary.h"
#include "base/qkList.h"
#include "support/TestSupport.h"

namespace {

using qk::qkList;
using qk::qkListNode;
using qk::qkListSafe;
using qk::qkSafeArray;
using qk::qkSafeDictionary;

// Counts its destructions so tests can see when the last reference went.
class Probe : public engine::Object {
public:
    // The counter is a plain int without a lock, so probes that may die on different threads must
    // not share one. The threaded tests pass none.
    explicit Probe(int* deaths = nullptr) : m_deaths(deaths) {}
    ~Probe() override {
        if (m_deaths) ++*m_deaths;
    }

private:
    int* m_deaths;
};

// The objects of the list walked forwards, after checking that walking
// backwards gives the same nodes and that the ends and count agree.
template <typename ListT>
std::vector<engine::Object*> contents(const ListT& list) {
    // Nodes are gathered beside the objects because one object may sit in the list twice;
    // comparing nodes still tells the two places apart. The walk follows raw node pointers over
    // several calls, so no other thread may change the list meanwhile.
    std::vector<engine::Object*> forward;
    std::vector<const qkListNode*> nodes;
    for (const qkListNode* n = list.getFirstNode(); n; n = n->m_pNext) {
        forward.push_back(n->m_pObject);
        nodes.push_back(n);
    }
    EXPECT_EQ(static_cast<size_t>(list.count()), forward.size());
    if (!nodes.empty()) {
        EXPECT_EQ(nullptr, nodes.front()->m_pPrev) << "the first node has no predecessor";
        EXPECT_EQ(nodes.back(), list.getLastNode());
    } else {
        EXPECT_EQ(nullptr, list.getLastNode());
    }
    std::vector<const qkListNode*> backward;
    // Inserting at the front turns the backward walk into forward order, so the two vectors
    // compare directly. The cost grows with the square of the length, which suits short lists.
    for (const qkListNode* n = list.getLastNode(); n; n = n->m_pPrev) backward.insert(backward.begin(), n);
    EXPECT_EQ(nodes, backward);
    return forward;
}

class ListTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Objects left in the pool by earlier code go first, so a late release cannot disturb this
        // test's counts.
        engine::AutoreleasePool::current().drain();
        for (auto& p : probes) p = new Probe(&deaths);
    }
    void TearDown() override {
        // Autoreleased lists and popped probes must go while the fixture still exists, because a
        // dying probe writes to deaths through its pointer.
        engine::AutoreleasePool::current().drain();
        for (auto* p : probes) p->release();
    }
    int deaths = 0;
    Probe* probes[4];
    // The letters are references to the array slots, so assigning a new probe to one also changes
    // what TearDown releases. A test that lets a probe die must refill its slot, or TearDown would
    // release a destroyed object.
    Probe*& a = probes[0];
    Probe*& b = probes[1];
    Probe*& c = probes[2];
    Probe*& d = probes[3];
};

using Objects = std::vector<engine::Object*>;

TEST_F(ListTest, AddInsertAndPushKeepTheLinksRight) {
    qkList list;
    EXPECT_EQ(Objects{}, contents(list));
    list.pushFirstObject(b);  // empty list: appended
    list.addObject(d);
    list.pushFirstObject(a);
    // Insertion goes behind the given node: a, b, d with c placed at b's node becomes a, b, c, d.
    list.insertObject(list.findObject(b), c);
    EXPECT_EQ(Objects({a, b, c, d}), contents(list));
    list.insertObject(list.getLastNode(), a);  // after the last: appended
    list.insertObject(nullptr, d);             // at the front
    EXPECT_EQ(Objects({d, a, b, c, d, a}), contents(list));
    // One reference is the fixture's and two come from the nodes at positions 1 and 5, since the
    // list retains once per node.
    EXPECT_EQ(3u, a->retainCount());
    EXPECT_EQ(d, list.getHeadObject());
    EXPECT_EQ(a, list.getTailObject());
}

TEST_F(ListTest, RemovalReleasesOnlyWhenAsked) {
    qkList list;
    for (auto* p : probes) list.addObject(p);
    list.addObject(a);
    list.removeObject(a, true);  // held twice: only the first node goes
    EXPECT_EQ(Objects({b, c, d, a}), contents(list));
    // The count went from 1 to 3 with two nodes, and one removal brings it to 2.
    EXPECT_EQ(2u, a->retainCount());
    list.removeNode(list.findObject(c), false);  // the caller takes over the list's reference
    // Removal without release leaves the count as it was: the fixture's reference plus the one
    // just handed over, which the next line gives back.
    EXPECT_EQ(2u, c->retainCount());
    c->release();
    list.removeObject(c, true);  // absent: nothing
    // At this point the list is b, d, a. Taking the last and then the first node leaves d alone,
    // so the final removal covers a node that is both ends at once.
    list.removeNode(list.getLastNode(), true);
    list.removeNode(list.getFirstNode(), true);
    EXPECT_EQ(Objects({d}), contents(list));
    list.removeNode(list.findObject(d), true);
    EXPECT_EQ(Objects{}, contents(list));
    for (auto* p : probes) EXPECT_EQ(1u, p->retainCount());
}

TEST_F(ListTest, PopAnswersAutoreleasedObjectOrReleasesIt) {
    qkList list;
    list.addObject(a);
    a->release();  // the list holds the only reference
    engine::Object* popped = list.popFirstObject(false);
    EXPECT_EQ(a, popped);
    EXPECT_EQ(Objects{}, contents(list)) << "head's next null, head's prev the head";
    EXPECT_EQ(0, deaths) << "alive until the pool drains";
    engine::AutoreleasePool::current().drain();
    EXPECT_EQ(1, deaths);
    // The old probe died in the drain, so its slot needs a live one for TearDown.
    a = new Probe(&deaths);

    list.addObject(b);
    list.addObject(c);
    // With release requested the answer is null even though c was removed, so null alone does not
    // tell an empty list from a released object.
    EXPECT_EQ(nullptr, list.popLastObject(true));
    EXPECT_EQ(1u, c->retainCount());
    EXPECT_EQ(b, list.popLastObject(false));
    EXPECT_EQ(nullptr, list.popFirstObject(false)) << "empty";
    EXPECT_EQ(nullptr, list.popLastObject(true));
    EXPECT_EQ(nullptr, list.getHeadObject());
    EXPECT_EQ(nullptr, list.getTailObject());
}

TEST_F(ListTest, ReplaceRetainsTheNewBeforeReleasingTheOld) {
    qkList list;
    list.addObject(a);
    a->release();                                      // the list holds the only reference
    // The count is 1 here. Releasing the old object before retaining the new one would take it to
    // 0 and destroy the very object being stored.
    list.replaceObjectAtNode(list.getFirstNode(), a);  // stored over itself
    EXPECT_EQ(0, deaths);
    EXPECT_EQ(1u, a->retainCount());
    list.replaceObject(a, b);
    EXPECT_EQ(1, deaths);
    EXPECT_EQ(Objects({b}), contents(list));
    EXPECT_EQ(2u, b->retainCount());
    list.replaceObject(c, d);  // absent: nothing
    EXPECT_EQ(Objects({b}), contents(list));
    a = new Probe(&deaths);
}

TEST_F(ListTest, NullNodesAreRefusedWithTheirMessages) {
    testsupport::AssertRecorder asserts;
    qkList list;
    list.addObject(a);
    list.removeNode(nullptr, true);
    list.replaceObjectAtNode(nullptr, b);
    // The recorder captures the assertion texts so that the calls return and the test goes on. The
    // comparison is exact, down to the exclamation mark that only the removal message has.
    EXPECT_EQ(std::vector<std::string>({"pNode is nil!", "pNode is nil"}), asserts.messages());
    EXPECT_EQ(Objects({a}), contents(list));
    EXPECT_EQ(1u, b->retainCount());
}

TEST_F(ListTest, CopiesStopAtTheFirstNullObject) {
    qkList source;
    source.addObject(a);
    source.addObject(b);
    // A null object is a legal entry and gets a node of its own, but copying treats it as the end.
    // The four nodes of the source therefore give a copy of two, and c is left out.
    source.addObject(nullptr);
    source.addObject(c);
    EXPECT_EQ(Objects({a, b, nullptr, c}), contents(source));

    qkList copy;
    copy.addObject(d);
    copy = source;
    EXPECT_EQ(Objects({a, b}), contents(copy));
    EXPECT_EQ(1u, d->retainCount()) << "the old content was released";

    const qkList& same = copy;
    // The assignment must notice that source and target are one list; emptying the target first
    // would lose a and b before they were copied.
    copy = same;  // onto itself: unchanged
    EXPECT_EQ(Objects({a, b}), contents(copy));

    qkList* made = qkList::create(source);
    EXPECT_EQ(Objects({a, b}), contents(*made));
    EXPECT_TRUE(engine::AutoreleasePool::current().contains(made));

    engine::Array* array = engine::Array::create();
    array->addObject(c);
    array->addObject(a);
    // The array replaces what the list held, so a and b do not stay in front of c and a.
    copy.initWithArray(array);
    EXPECT_EQ(Objects({c, a}), contents(copy));
    EXPECT_EQ(Objects({c, a}), contents(*qkList::create(array)));
}

TEST_F(ListTest, DestroyingTheListReleasesEverything) {
    auto* list = new qkList();
    for (auto* p : probes) {
        list->addObject(p);
        // Giving up the fixture's reference leaves the list as sole owner, so destroying the list
        // must bring deaths to 4.
        p->release();
    }
    // The destructor also has to get past a node without an object.
    list->addObject(nullptr);
    list->release();
    EXPECT_EQ(4, deaths);
    for (auto& p : probes) p = new Probe(&deaths);
}

TEST_F(ListTest, SafeListCopiesAndClears) {
    qkListSafe list;
    list.addObject(a);
    list.pushFirstObject(b);
    list.replaceObject(a, c);
    EXPECT_EQ(Objects({b, c}), contents(list));
    qkListSafe* copy = qkListSafe::create(list);
    EXPECT_EQ(Objects({b, c}), contents(*copy));
    list.removeAllObjects();
    EXPECT_EQ(Objects{}, contents(list));
    // One reference is the fixture's, the other the copy's, since the copy retains its objects
    // itself.
    EXPECT_EQ(2u, b->retainCount()) << "still held by the copy";
    EXPECT_EQ(b, copy->popFirstObject(false));
}

// Two workers fill a locked queue from both ends while the main thread drains
// it; every object arrives exactly once and the links stay whole.
TEST_F(ListTest, SafeListFilledByWorkersAndDrainedByTheMainThread) {
    constexpr int kPerWorker = 3000;
    std::vector<Probe*> front(kPerWorker), back(kPerWorker);
    for (auto& p : front) p = new Probe();
    for (auto& p : back) p = new Probe();

    qkListSafe queue;
    std::atomic<int> running{2};
    std::thread appender([&] {
        for (Probe* p : back) queue.addObject(p);
        --running;
    });
    std::thread prepender([&] {
        for (Probe* p : front) queue.pushFirstObject(p);
        --running;
    });
    std::set<engine::Object*> seen;
    int duplicates = 0;
    bool fromFront = true;
    // The order of the two tests matters. Each worker lowers running after its last push, so once
    // 0 is read the count can only fall, and an empty queue is final. Reading the count first
    // could see 0, miss a last push, and then see running at 0 and leave an object behind.
    while (running > 0 || queue.count() > 0) {
        engine::Object* o = fromFront ? queue.popFirstObject(false) : queue.popLastObject(false);
        fromFront = !fromFront;
        // A null answer just means the queue was empty at that moment while a worker was still
        // filling it.
        if (o && !seen.insert(o).second) ++duplicates;
    }
    appender.join();
    prepender.join();
    EXPECT_EQ(0, duplicates);
    EXPECT_EQ(static_cast<size_t>(2 * kPerWorker), seen.size());
    EXPECT_EQ(Objects{}, contents(queue));
    // Each successful pop left a reference to the pool, so the counts below return to 1 only after
    // this drain.
    engine::AutoreleasePool::current().drain();
    for (Probe* p : front) {
        EXPECT_EQ(1u, p->retainCount());
        p->release();
    }
    for (Probe* p : back) p->release();
}

// ---- lock-guarded array and dictionary ---------------------------------

TEST_F(ListTest, SafeArrayForwardsUnderItsLock) {
    testsupport::AssertRecorder asserts;
    qkSafeArray array(8);
    EXPECT_EQ(8u, array.capacity());
    array.addObject(a);
    array.addObject(c);
    array.insertObject(b, 1);
    EXPECT_EQ(3u, array.count());
    EXPECT_EQ(1u, array.indexOfObject(b));
    EXPECT_EQ(UINT_MAX, array.indexOfObject(d));
    EXPECT_EQ(c, array.lastObject());
    EXPECT_TRUE(array.containsObject(a));
    // Index 3 equals the count, the first index out of range; it gives null and one recorded
    // assertion.
    EXPECT_EQ(nullptr, array.objectAtIndex(3));
    EXPECT_EQ(std::vector<std::string>({"index out of range in objectAtIndex()"}), asserts.messages());
    EXPECT_EQ(2u, b->retainCount());

    array.removeObject(b, false);  // the caller takes the reference over
    EXPECT_EQ(2u, b->retainCount());
    b->release();
    array.removeLastObject();
    EXPECT_EQ(1u, c->retainCount());

    qkListSafe* list = qkListSafe::create(&array);
    array.addObject(d);
    // Filling the list again replaces its content: it held a, and now holds a, d rather than a, a,
    // d.
    list->initWithArray(&array);
    EXPECT_EQ(Objects({a, d}), contents(*list));
    array.removeAllObjects();
    EXPECT_EQ(0u, array.count());
    EXPECT_EQ(2u, a->retainCount()) << "held by the list";
}

TEST_F(ListTest, SafeArrayEqualityAndRandomPick) {
    qkSafeArray x, y;
    x.addObject(a);
    x.addObject(b);
    y.addObject(a);
    EXPECT_FALSE(x.isEqualToArray(&y)) << "counts differ";
    y.addObject(b);
    EXPECT_TRUE(x.isEqualToArray(&y));
    EXPECT_TRUE(y.isEqualToArray(&x));
    EXPECT_TRUE(x.isEqualToArray(&x));
    EXPECT_FALSE(x.isEqualToArray(nullptr));

    engine::Array plain;
    plain.addObject(a);
    plain.addObject(b);
    for (long seed : {1L, 7L, 12345L}) {
        srand48(seed);
        engine::Object* expected = plain.randomObject();
        // Seeding again with the same value restarts the generator, so both arrays must draw the
        // same number and map it to the same index.
        srand48(seed);
        EXPECT_EQ(expected, x.randomObject()) << "seed " << seed;
    }
    EXPECT_EQ(nullptr, qkSafeArray().randomObject());
}

TEST_F(ListTest, SafeDictionaryKeepsItsValuesRetained) {
    qkSafeDictionary pending;
    pending.setObject(a, 1);
    pending.setObject(b, 2);
    EXPECT_EQ(2u, pending.count());
    EXPECT_EQ(a, pending.objectForKey(1));
    EXPECT_EQ(b, pending.valueForKey(2));
    EXPECT_EQ(nullptr, pending.objectForKey(3));
    EXPECT_EQ(nullptr, pending.objectForKey(std::string("1"))) << "a text key is of the other kind";

    a->release();             // the dictionary holds the only reference
    // As with the list, the new value must be retained before the old one is released, or the sole
    // reference would be lost.
    pending.setObject(a, 1);  // stored over itself
    EXPECT_EQ(0, deaths);
    pending.setObject(c, 1);  // replaces and releases
    EXPECT_EQ(1, deaths);
    a = new Probe(&deaths);

    pending.setObject(c, 5);
    ASSERT_EQ(2u, pending.allKeysForObject(c).size());
    EXPECT_EQ(5, pending.allKeysForObject(c)[1].number);
    // Removal by object clears every key that holds it: c sat under 1 and 5, so the count drops
    // from 3 to 1 and only key 2 remains.
    pending.removeObjectForElememt(c);
    EXPECT_EQ(1u, pending.count());
    EXPECT_EQ(1u, c->retainCount());
    pending.removeObjectForKey(2);
    EXPECT_EQ(1u, b->retainCount());
    pending.setObject(d, 9);
    pending.removeAllObjects();
    EXPECT_EQ(0u, pending.count());
    EXPECT_EQ(1u, d->retainCount());

    qkSafeDictionary named;
    named.setObject(a, "alpha");
    named.setObject(b, "beta");
    std::vector<std::string> keys;
    for (const auto& k : named.allKeys()) keys.push_back(k.text);
    EXPECT_EQ(std::vector<std::string>({"alpha", "beta"}), keys);
    named.removeObjectsForKeys(named.allKeys());
    EXPECT_EQ(nullptr, named.randomObject());
}

// The pending-request table: the main thread files requests by id while the
// socket thread takes answered ones out.
TEST_F(ListTest, SafeDictionaryFilledAndEmptiedByTwoThreads) {
    constexpr int kRequests = 2000;
    std::vector<Probe*> requests(kRequests);
    for (auto& p : requests) p = new Probe();
    qkSafeDictionary pending;
    std::atomic<int> filed{0};
    std::thread answerer([&] {
        int next = 0;
        while (next < kRequests) {
            // The answerer moves on only after it has found and removed the current id, so
            // requests leave in order 0, 1, 2 and so on.
            if (next < filed && pending.objectForKey(next)) pending.removeObjectForKey(next++);
        }
    });
    for (int i = 0; i < kRequests; ++i) {
        pending.setObject(requests[i], i);
        // Raised after the store, so an id below filed is already in the dictionary when the
        // answerer looks for it.
        ++filed;
    }
    answerer.join();
    EXPECT_EQ(0u, pending.count());
    for (Probe* p : requests) {
        EXPECT_EQ(1u, p->retainCount());
        p->release();
    }
}

}  // namespace
