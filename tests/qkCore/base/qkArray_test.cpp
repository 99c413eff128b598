/*
 * Checks the contents of qkArray and, above all, who owns a reference after each operation. The
 * fixture keeps one reference to each of five Items, so an item's expected retain count is one
 * plus the slots holding it plus any reference handed back to the test. Operations with a release
 * flag either drop the array's reference or leave it to the caller, who must then release it.
 * TearDown checks that the counts are back at one and that five Items die, so a leaked or doubly
 * dropped reference shows up even in tests that look only at order. The closing test follows
 * ownership without the fixture, by counting objects made and destroyed.
 */
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "base/qkArray.h"
#include "support/TestSupport.h"

namespace {

using qk::qkArray;

// Value object: equal when the values match; counts destructions.
class Item : public qk::qkObject {
public:
    Item(int value, int* deaths) : m_value(value), m_deaths(deaths) {}
    ~Item() override { ++*m_deaths; }
    // The cast gives null for a null argument as well as for another type, so both compare as
    // unequal.
    bool isEqual(const engine::Object* other) const override {
        auto o = dynamic_cast<const Item*>(other);
        return o && o->m_value == m_value;
    }
    int value() const { return m_value; }

private:
    int m_value;
    int* m_deaths;
};

class QkArrayTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Value and index are the same, so the lists of numbers in the tests serve both as
        // positions in items and as expected contents.
        for (int i = 0; i < 5; ++i) items.push_back(new Item(i, &deaths));
    }
    // Arrays local to a test body are already destroyed here, so a count other than one means a
    // reference was lost or dropped twice.
    void TearDown() override {
        for (Item* item : items) {
            EXPECT_EQ(1u, item->retainCount()) << "item " << item->value();
            item->release();
        }
        EXPECT_EQ(5, deaths);
    }
    static std::vector<int> values(const qkArray& a) {
        std::vector<int> out;
        for (unsigned int i = 0; i < a.count(); ++i) out.push_back(static_cast<Item*>(a.objectAtIndex(i))->value());
        return out;
    }
    // An index listed twice adds the same object twice and takes two references.
    void fill(qkArray& a, std::initializer_list<int> which) {
        for (int i : which) a.addObject(items[i]);
    }
    int deaths = 0;
    std::vector<Item*> items;
};

TEST_F(QkArrayTest, ConstructionCapacities) {
    qkArray plain;
    EXPECT_EQ(1u, plain.capacity());
    qkArray zero(0u);
    // A requested capacity of zero is raised to one.
    EXPECT_EQ(1u, zero.capacity());
    qkArray ten(10u);
    EXPECT_EQ(10u, ten.capacity());
    EXPECT_EQ(0u, ten.count());
    fill(plain, {0, 1, 2});
    // Only a lower bound, so the growth step can change without breaking the test.
    EXPECT_GE(plain.capacity(), 3u);
    qkArray copy(plain);
    // The copy is sized to the element count, not to the capacity of its source.
    EXPECT_EQ(3u, copy.capacity());
    EXPECT_EQ((std::vector<int>{0, 1, 2}), values(copy));
    // One reference each for the fixture, plain and copy.
    EXPECT_EQ(3u, items[0]->retainCount());
}

TEST_F(QkArrayTest, DestructionAndAssignmentReleaseElements) {
    {
        qkArray a;
        fill(a, {0, 1, 1});
        // The fixture's reference plus two slots, as each duplicate is counted on its own.
        EXPECT_EQ(3u, items[1]->retainCount());
    }
    EXPECT_EQ(1u, items[1]->retainCount());

    qkArray a, b;
    fill(a, {0, 1});
    fill(b, {1, 2});
    // Assignment drops the old elements and retains the new ones: item 0 falls to 1, while item 1
    // ends at 3 for the fixture, a and b.
    a = b;
    EXPECT_EQ((std::vector<int>{1, 2}), values(a));
    EXPECT_EQ(1u, items[0]->retainCount());
    EXPECT_EQ(3u, items[1]->retainCount());
    const auto& self = a;
    a = self;  // self-assignment keeps everything
    EXPECT_EQ((std::vector<int>{1, 2}), values(a));
    EXPECT_EQ(3u, items[1]->retainCount());
    // Initialising an array already in use empties it first, so item 1 goes from 3 to 2.
    a.initWithCapacity(4);
    EXPECT_EQ(0u, a.count());
    EXPECT_EQ(2u, items[1]->retainCount());
}

TEST_F(QkArrayTest, InitWithObjects) {
    qkArray a;
    EXPECT_FALSE(a.initWithObjects(nullptr));
    // The list ends at the first nullptr, so item 2 behind it is not taken.
    EXPECT_TRUE(a.initWithObjects(items[3], items[1], nullptr, items[2], nullptr));
    EXPECT_EQ((std::vector<int>{3, 1}), values(a));
    EXPECT_EQ(8u, a.capacity());
    // A leading nullptr is refused before the current contents are touched, unlike a successful
    // init, which replaces them.
    EXPECT_FALSE(a.initWithObjects(nullptr));
    EXPECT_EQ(2u, a.count());  // untouched
    EXPECT_TRUE(a.initWithObject(items[4]));
    EXPECT_EQ((std::vector<int>{4}), values(a));
    EXPECT_EQ(1u, items[3]->retainCount());
}

TEST_F(QkArrayTest, CreateIsAutoreleased) {
    auto& pool = engine::AutoreleasePool::current();
    // Empties the pool first, so that the later drain deals only with what this test creates.
    pool.drain();
    qkArray* a = qkArray::create(4);
    a->addObject(items[0]);
    qkArray* b = qkArray::create(a);
    EXPECT_EQ(4u, a->capacity());
    EXPECT_EQ(1u, b->count());
    EXPECT_EQ(3u, items[0]->retainCount());
    EXPECT_TRUE(pool.contains(a));
    EXPECT_TRUE(pool.contains(b));
    // Draining destroys both arrays, which releases their elements; a and b must not be used after
    // this.
    pool.drain();
    EXPECT_EQ(1u, items[0]->retainCount());
}

TEST_F(QkArrayTest, QueriesAndTheirFailures) {
    testsupport::AssertRecorder asserts;
    qkArray a;
    // Asking an empty array for its last or a random object gives null without an assert, while a
    // bad index gives null and does assert.
    EXPECT_EQ(nullptr, a.lastObject());
    EXPECT_EQ(nullptr, a.randomObject());
    fill(a, {2, 0, 2});
    // With duplicates the first position is returned; a missing object gives UINT_MAX, which no
    // caller may use as an index.
    EXPECT_EQ(0u, a.indexOfObject(items[2]));
    EXPECT_EQ(1u, a.indexOfObject(items[0]));
    EXPECT_EQ(UINT_MAX, a.indexOfObject(items[4]));
    EXPECT_TRUE(a.containsObject(items[0]));
    EXPECT_FALSE(a.containsObject(items[4]));
    EXPECT_EQ(items[2], a.lastObject());
    EXPECT_TRUE(asserts.entries().empty());
    // The index equals the count, the first value out of range.
    EXPECT_EQ(nullptr, a.objectAtIndex(3));
    EXPECT_EQ((std::vector<std::string>{"index out of range in objectAtIndex()"}), asserts.messages());
    for (int i = 0; i < 200; ++i) EXPECT_TRUE(a.containsObject(a.randomObject()));
}

TEST_F(QkArrayTest, RandomObjectReachesEverySlot) {
    qkArray a;
    fill(a, {0, 1, 2, 3, 4});
    // A fixed seed makes the drand48 sequence repeat. 500 draws over five slots average 100 each,
    // so the limit of 50 leaves wide room while still catching a slot that is skipped.
    srand48(7);
    std::vector<int> seen(5);
    for (int i = 0; i < 500; ++i) ++seen[static_cast<Item*>(a.randomObject())->value()];
    for (int n : seen) EXPECT_GT(n, 50);
}

TEST_F(QkArrayTest, EqualityNeedsSameCountAndEqualElements) {
    int otherDeaths = 0;
    // A different object with the same value as item 0, so the arrays match only if elements are
    // compared with isEqual and not by pointer. It has its own counter to keep the fixture's total
    // at five.
    Item* twin0 = new Item(0, &otherDeaths);
    qkArray a, b, shorter, longer;
    fill(a, {0, 1});
    b.addObject(twin0);
    b.addObject(items[1]);
    fill(shorter, {0});
    fill(longer, {0, 1, 2});
    EXPECT_TRUE(a.isEqualToArray(&b));
    EXPECT_TRUE(b.isEqualToArray(&a));
    EXPECT_FALSE(a.isEqualToArray(&shorter));
    EXPECT_FALSE(a.isEqualToArray(&longer));
    EXPECT_FALSE(a.isEqualToArray(nullptr));
    qkArray empty1, empty2;
    EXPECT_TRUE(empty1.isEqualToArray(&empty2));
    // b lets go of its reference first, so the release below is the last one and twin0 dies there.
    b.removeAllObjects();
    twin0->release();
}

TEST_F(QkArrayTest, AdditionsAndNilRefusals) {
    testsupport::AssertRecorder asserts;
    qkArray a;
    a.addObject(nullptr);
    a.insertObject(nullptr, 0);
    a.addObjectsFromArray(nullptr);
    EXPECT_EQ((std::vector<std::string>{"object is nil!", "object is nil!", "otherArray is nil!"}), asserts.messages());
    EXPECT_EQ(0u, a.count());
    fill(a, {0, 1});
    // From {0,1} the inserts give {0,2,1}, then {3,0,2,1}, and the index past the end puts 4 last.
    a.insertObject(items[2], 1);
    a.insertObject(items[3], 0);
    a.insertObject(items[4], 99);  // past the end appends
    EXPECT_EQ((std::vector<int>{3, 0, 2, 1, 4}), values(a));
    // The source grows while it is being read, so only the five elements present at the start may
    // be copied; following the live count would never end.
    a.addObjectsFromArray(&a);  // from itself
    EXPECT_EQ((std::vector<int>{3, 0, 2, 1, 4, 3, 0, 2, 1, 4}), values(a));
    EXPECT_EQ(3u, items[0]->retainCount());
}

// One row per removal: start {0,1,2,3,4}, expected order afterwards, and which
// item lost a reference.
struct RemovalCase {
    const char* name;
    // A plain function pointer, so the lambdas cannot capture and get the items as an argument.
    void (*run)(qkArray& a, std::vector<Item*>& items, bool release);
    std::vector<int> after;
    // Index into items of the one removed.
    int removed;
};

TEST_F(QkArrayTest, RemovalsKeepOrUseTheReference) {
    // The fast removals do not keep order: the last element moves into the gap, so taking index 1
    // from {0,1,2,3,4} leaves {0,4,2,3}. Removing the last element itself moves nothing.
    const std::vector<RemovalCase> cases = {
        {"removeLastObject", [](qkArray& a, std::vector<Item*>&, bool r) { a.removeLastObject(r); }, {0, 1, 2, 3}, 4},
        {"removeObject", [](qkArray& a, std::vector<Item*>& it, bool r) { a.removeObject(it[1], r); }, {0, 2, 3, 4}, 1},
        {"removeObjectAtIndex",
         [](qkArray& a, std::vector<Item*>&, bool r) { a.removeObjectAtIndex(0, r); },
         {1, 2, 3, 4},
         0},
        {"fastRemoveObjectAtIndex",
         [](qkArray& a, std::vector<Item*>&, bool r) { a.fastRemoveObjectAtIndex(1, r); },
         {0, 4, 2, 3},
         1},
        {"fastRemoveObject",
         [](qkArray& a, std::vector<Item*>& it, bool r) { a.fastRemoveObject(it[4], r); },
         {0, 1, 2, 3},
         4},
    };
    for (const RemovalCase& c : cases) {
        for (bool release : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (release ? " release" : " keep"));
            {
                qkArray a;
                fill(a, {0, 1, 2, 3, 4});
                c.run(a, items, release);
                EXPECT_EQ(c.after, values(a));
                // Checked while the array still exists: with release only the fixture's reference
                // is left, without it the array's former one remains as well.
                EXPECT_EQ(release ? 1u : 2u, items[c.removed]->retainCount());
            }
            // The array no longer knows the removed item, so its destructor did not drop this
            // reference.
            if (!release) items[c.removed]->release();  // the reference handed to us
        }
    }
}

TEST_F(QkArrayTest, BadRemovalsAssertAndChangeNothing) {
    testsupport::AssertRecorder asserts;
    qkArray a;
    a.removeLastObject();
    fill(a, {0, 1});
    a.removeObjectAtIndex(2);
    a.fastRemoveObjectAtIndex(5);
    a.removeObjectsInArray(nullptr);
    a.replaceObjectAtIndex(2, items[3]);
    a.replaceObjectAtIndex(0, nullptr);
    // Removing an object that is not in the array is silent: these two calls add nothing to the
    // expected messages.
    a.removeObject(items[4]);
    a.fastRemoveObject(items[4]);
    EXPECT_EQ((std::vector<std::string>{"removeLastObject failed", "removeObjectAtIndex failed",
                                        "fastRemoveObjectAtIndex failed", "otherArray is nil",
                                        "replaceObjectAtIndex failed", "replaceObjectAtIndex failed"}),
              asserts.messages());
    EXPECT_EQ((std::vector<int>{0, 1}), values(a));
}

TEST_F(QkArrayTest, RemoveObjectsInArrayAndRemoveAll) {
    qkArray a, other;
    fill(a, {0, 1, 2, 1, 3});
    fill(other, {1, 3, 4});
    // One entry in other removes both copies of item 1, and item 4, which a does not hold, is
    // passed over.
    a.removeObjectsInArray(&other);
    EXPECT_EQ((std::vector<int>{0, 2}), values(a));
    EXPECT_EQ(2u, items[1]->retainCount());  // only other holds it now
    // The list of what to remove is the array being emptied, so the removal must not skip elements
    // as it shrinks.
    a.removeObjectsInArray(&a);
    EXPECT_EQ(0u, a.count());
    EXPECT_EQ(1u, items[0]->retainCount());

    qkArray b(2u);
    fill(b, {0, 1, 2});
    unsigned int capacity = b.capacity();
    // Without release the count drops to zero but the storage and the three references stay; the
    // test has to release each of them itself.
    b.removeAllObjects(false);
    EXPECT_EQ(0u, b.count());
    EXPECT_EQ(capacity, b.capacity());
    EXPECT_EQ(2u, items[0]->retainCount());
    items[0]->release();
    items[2]->release();
    items[1]->release();
    fill(b, {2});
    b.removeAllObjects(true);
    EXPECT_EQ(1u, items[2]->retainCount());
}

TEST_F(QkArrayTest, ExchangeAndReverse) {
    qkArray a;
    fill(a, {0, 1, 2, 3, 4});
    a.exchangeObject(items[0], items[3]);
    EXPECT_EQ((std::vector<int>{3, 1, 2, 0, 4}), values(a));
    // With one side null nothing is swapped, as the next expected order shows.
    a.exchangeObject(items[0], nullptr);
    a.exchangeObjectAtIndex(1, 4);
    EXPECT_EQ((std::vector<int>{3, 4, 2, 0, 1}), values(a));
    a.reverseObjects();
    EXPECT_EQ((std::vector<int>{1, 0, 2, 4, 3}), values(a));
    // One element and none are the edges of a reversal; with an unsigned count, count minus one
    // would wrap around for the empty array.
    qkArray one;
    fill(one, {2});
    one.reverseObjects();
    EXPECT_EQ((std::vector<int>{2}), values(one));
    qkArray none;
    none.reverseObjects();
    EXPECT_EQ(0u, none.count());
}

TEST_F(QkArrayTest, ReplaceWithAndWithoutRelease) {
    qkArray a;
    fill(a, {0, 1});
    a.replaceObjectAtIndex(0, items[2], true);
    EXPECT_EQ(1u, items[0]->retainCount());
    EXPECT_EQ(2u, items[2]->retainCount());
    // Old and new are the same object, so the count must come out unchanged. Where the array holds
    // the only reference, releasing before retaining would destroy the object being stored.
    a.replaceObjectAtIndex(0, items[2], true);  // over itself
    EXPECT_EQ(2u, items[2]->retainCount());

    // Without release the array adopts our reference to 3 and hands us its
    // reference to 1; removing with release then drops the adopted one.
    items[3]->retain();
    a.replaceObjectAtIndex(1, items[3], false);
    // The count stays at the fixture's reference plus the one added above, as the array takes that
    // over without retaining.
    EXPECT_EQ(2u, items[3]->retainCount());
    EXPECT_EQ(2u, items[1]->retainCount());
    items[1]->release();
    a.removeObjectAtIndex(1, true);
    EXPECT_EQ(1u, items[3]->retainCount());
}

}  // namespace

// replaceObjectAtIndex(..., false): the caller hands its reference of the new
// object to the array and takes over the array's reference of the old one.
// Every object made here dies exactly once, none early, none never.
TEST(QkArrayOwnership, ReplaceWithoutReleaseAcrossRemoveAndDestruction) {
    int made = 0, died = 0;
    auto make = [&](int value) {
        ++made;
        return new Item(value, &died);  // our only reference
    };
    testsupport::AssertRecorder asserts;
    // Declared outside the block because this object has to outlive the array.
    Item* survivor = nullptr;
    {
        qkArray a;
        for (int v : {10, 11, 12}) {
            Item* item = make(v);
            a.addObject(item);
            item->release();  // the array's reference is the only one
        }
        // objectAtIndex does not retain, so this pointer is only borrowed until the replacement
        // below passes the array's reference to us.
        Item* old = static_cast<Item*>(a.objectAtIndex(0));
        Item* fresh = make(20);
        a.replaceObjectAtIndex(0, fresh, false);
        EXPECT_EQ(1u, fresh->retainCount());
        EXPECT_EQ(1u, old->retainCount());
        EXPECT_EQ(0, died);
        old->release();  // the reference we took over
        EXPECT_EQ(1, died);

        // An object we also keep: we give one of our two references.
        Item* shared = make(21);
        // Two references: one to give to the array, one to keep.
        shared->retain();
        old = static_cast<Item*>(a.objectAtIndex(1));
        a.replaceObjectAtIndex(1, shared, false);
        // Item 11 dies here, as this was the array's only reference to it.
        old->release();
        EXPECT_EQ(2, died);
        a.removeObjectAtIndex(1, true);  // drops the reference we handed over
        EXPECT_EQ(1u, shared->retainCount());
        shared->release();
        EXPECT_EQ(3, died);

        // Removed without release: the array's reference comes back to us.
        survivor = static_cast<Item*>(a.objectAtIndex(1));
        a.removeObjectAtIndex(1, false);
        EXPECT_EQ(1u, survivor->retainCount());
        EXPECT_EQ(1u, a.count());
    }  // the destructor releases the handed-over element (20) once
    // Dead so far are 10, 11, 21 and, with the array, 20; only 12 is left, held by survivor.
    EXPECT_EQ(4, died);
    survivor->release();
    EXPECT_EQ(made, died);
    EXPECT_TRUE(asserts.messages().empty()) << ::testing::PrintToString(asserts.messages());
}
