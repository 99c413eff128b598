/*
 * Tests an AVL tree that maps 64-bit keys to retained engine objects and also links its nodes in
 * insertion order. Nodes live in a pool and are named by index, with -1 for none, so the tests can
 * follow both the key order and the order list through proxy ids. The fixture keeps one reference
 * to each value it makes, so a retain count of 1 means that no tree holds the value.
 * checkStructure verifies links, balance and order after edits, while the later tests compare the
 * tree with a std::map model and run its locked forms from two threads.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <list>
#include <map>
#include <random>
#include <thread>
#include <vector>

#include "base/qkAvlTree.h"
#include "base/qkCString.h"
#include "support/TestSupport.h"

namespace {

using qk::qkAVLTree;

// A copyable value that counts its destructions.
class Value : public engine::Object {
public:
    // The counter is borrowed and written by the destructor, so it has to outlive the value and
    // every copy made of it.
    Value(int v, int* deaths) : value(v), m_deaths(deaths) {}
    ~Value() override { ++*m_deaths; }
    // The copy shares the death counter, so a test sees the destruction of copies that it has no
    // pointer to. It starts with its own reference, which passes to the caller.
    engine::Object* copyWithZone(engine::Zone*) override { return new Value(value, m_deaths); }
    int value;

private:
    int* m_deaths;
};

// Collects the values a walk visits; stops at stopAt.
class Collector : public engine::Object {
public:
    bool visit(engine::Object* o) {
        seen.push_back(static_cast<Value*>(o)->value);
        // Returning true ends the walk, and the stopping value has already been recorded by then.
        // The default stopAt of -1 lets a walk run to its end, since the values used with a
        // Collector are not negative.
        return seen.back() == stopAt;
    }
    std::vector<int> seen;
    int stopAt = -1;
};

// The cast turns a Collector member into the general walk callback type, so the compiler no longer
// checks the target. The pointer may be called only on an object that really is a Collector.
const qkAVLTree::WalkMethod kVisit = static_cast<qkAVLTree::WalkMethod>(&Collector::visit);

// Holds the creation reference of each value until TearDown. A tree local to a test body is
// destroyed before that, so its releases still act on live values, and the last release happens
// while the deaths counter still exists.
class AvlTest : public ::testing::Test {
protected:
    Value* make(int v) {
        values.push_back(new Value(v, &deaths));
        return values.back();
    }
    void TearDown() override {
        for (Value* v : values) v->release();
    }
    // Values in insertion order, walked by proxy id.
    static std::vector<int> order(const qkAVLTree& t) {
        std::vector<int> out;
        // Ids are pool indexes, not positions, so a reused slot may put a small id late in the
        // walk. Only the links give the order.
        for (int id = t.getFirstProxyId(); id != -1; id = t.getNextProxyId(id))
            out.push_back(static_cast<Value*>(t.getObjectByProxyId(id))->value);
        return out;
    }
    // Maps null to -1, so a failed lookup shows up as a failed comparison rather than a crash.
    static int valueOf(engine::Object* o) { return o ? static_cast<Value*>(o)->value : -1; }
    int deaths = 0;
    std::vector<Value*> values;
};

// ---- structure checks ----

// Checks the subtree at id: parent links, key order, stored heights, balance.
// Answers its height.
int checkSubtree(const qkAVLTree& t, int id, int parent, const uint64_t* lo, const uint64_t* hi, int* nodes) {
    // An empty subtree has height -1, so a leaf comes out as 1 + max(-1, -1) = 0, the height its
    // node must store.
    if (id == -1) return -1;
    const qkAVLTree::qkNode* n = t.nodeAt(id);
    EXPECT_NE(nullptr, n);
    if (!n) return -1;
    ++*nodes;
    EXPECT_EQ(parent, n->parent) << "node " << id;
    if (lo) {
        EXPECT_GT(n->key, *lo);
    }
    if (hi) {
        EXPECT_LT(n->key, *hi);
    }
    // Going left keeps the lower bound and makes this key the upper one. Going right does the
    // reverse.
    int hl = checkSubtree(t, n->lson, id, lo, &n->key, nodes);
    int hr = checkSubtree(t, n->rson, id, &n->key, hi, nodes);
    EXPECT_LE(std::abs(hl - hr), 1) << "unbalanced at " << id;
    int h = 1 + std::max(hl, hr);
    EXPECT_EQ(h, n->height) << "stale height at " << id;
    return h;
}

void checkStructure(const qkAVLTree& t) {
    int nodes = 0;
    int h = checkSubtree(t, t.rootProxyId(), -1, nullptr, nullptr, &nodes);
    // Equal counts show that each live node can be reached from the root and that no subtree is
    // linked in twice.
    EXPECT_EQ(t.count(), nodes);
    // An AVL tree of n nodes has fewer than about 1.44 * log2(n + 2) levels, and h + 1 is the
    // number of levels. For 7 nodes the limit is 1.45 * log2(9), about 4.6, so 4 levels pass and 5
    // fail. An empty tree gives 0 levels and passes as well.
    EXPECT_LE(h + 1, 1.45 * std::log2(t.count() + 2.0));
    // The order list runs both ways over the same live nodes.
    int walked = 0, prev = -1;
    for (int id = t.getFirstProxyId(); id != -1; id = t.getNextProxyId(id)) {
        // Each node must point back to the one just visited. The first has to answer -1, which is
        // the starting value of prev.
        EXPECT_EQ(prev, t.getPrevProxyId(id));
        EXPECT_GE(t.nodeAt(id)->height, 0);
        prev = id;
        ++walked;
    }
    EXPECT_EQ(prev, t.getLastProxyId());
    EXPECT_EQ(t.count(), walked);
}

// ---- hashing and keys ----

TEST(AvlHash, CalHashValues) {
    struct Row {
        const char* text;
        uint32_t hash;
    };
    // The value for "ab" equals 97 * 1313 + 98 = 127459. "fecdgc" and "ysaizl" are a colliding
    // pair that a later test relies on, "\xff" shows that a byte counts as 255 and not as -1, and
    // null is accepted and gives 0.
    const Row rows[] = {{"", 0},       {"a", 97},   {"ab", 127459}, {"fecdgc", 1558916508}, {"ysaizl", 1558916508},
                        {"\xff", 255}, {nullptr, 0}};
    for (const Row& r : rows) EXPECT_EQ(r.hash, qk::CalHash(r.text)) << (r.text ? r.text : "(null)");
    // The top bit is always clear.
    EXPECT_EQ(0u, qk::CalHash("zzzzzzzzzzzzzzzzzzzz") & 0x80000000u);
    EXPECT_EQ(qk::CalHash("ab"), qkAVLTree::Key(std::string("ab")).value);
}

// An object added without a key is filed under its own address. All 64 bits must take part, or two
// objects whose addresses differ only in the high half would share an entry.
TEST(AvlHash, ObjectKeysUseTheFullAddress) {
    int deaths = 0;
    Value* v = new Value(1, &deaths);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(v), qkAVLTree::Key(v).value);
    qkAVLTree t;
    t.addObject(v);
    EXPECT_EQ(v, t.searchObject(v));
    uint64_t address = reinterpret_cast<uintptr_t>(v);
    // When the high half is zero, the truncated address is the same key and would rightly find the
    // object, so the check applies only to addresses above 4 GB.
    if (address >> 32) {
        // The low half alone, as an integer key, is a different key.
        EXPECT_EQ(nullptr, t.searchObject(static_cast<uint32_t>(address)));
    }
    EXPECT_TRUE(t.removeObject(v));
    v->release();
    EXPECT_EQ(1, deaths);
}

// ---- behaviour ----

TEST_F(AvlTest, InsertionOrderAndKeyOrder) {
    // Adding 3, 1, 2 puts 2 to the right of 1, which lies to the left of 3, so the tree has to
    // rotate 2 up to the root. The order list must still read 3, 1, 2 afterwards.
    qkAVLTree t;
    t.addObject(3u, make(3));
    t.addObject(1u, make(1));
    t.addObject(2u, make(2));
    EXPECT_EQ((std::vector<int>{3, 1, 2}), order(t));
    EXPECT_EQ(1, valueOf(t.getMinKeyObject()));
    EXPECT_EQ(3, valueOf(t.getMaxKeyObject()));
    EXPECT_EQ(3, valueOf(t.getFirstObject()));
    EXPECT_EQ(2, valueOf(t.getLastObject()));
    checkStructure(t);

    qkAVLTree empty;
    EXPECT_EQ(nullptr, empty.getFirstObject());
    EXPECT_EQ(nullptr, empty.getMinKeyObject());
    EXPECT_EQ(nullptr, empty.getMaxKeyObject());
    EXPECT_EQ(-1, empty.getFirstProxyId());
    EXPECT_EQ(-1, empty.getLastProxyId());
    // The end marker is itself accepted as an id: stepping on from -1 stays at -1, and its object
    // is null.
    EXPECT_EQ(-1, t.getNextProxyId(-1));
    EXPECT_EQ(nullptr, t.getObjectByProxyId(-1));
}

TEST_F(AvlTest, DuplicateKeysAddSetAndAddAndGet) {
    qkAVLTree t;
    Value* a = make(1);
    Value* b = make(2);
    Value* c = make(3);
    EXPECT_TRUE(t.addObject(7, a));
    EXPECT_TRUE(t.addObject(8, c));
    EXPECT_FALSE(t.addObject(7, b));
    EXPECT_EQ(a, t.searchObject(7));
    // A refused add must not retain the object, or the caller would leak a reference it does not
    // know about.
    EXPECT_EQ(1u, b->retainCount());
    EXPECT_EQ(2, t.count());
    // With the key taken, the stored object comes back and b is ignored. With key 9 free, b is
    // stored and comes back itself, which raises its count to 2.
    EXPECT_EQ(a, t.addAndGetObject(7, b));
    EXPECT_EQ(b, t.addAndGetObject(9, b));
    EXPECT_EQ(2u, b->retainCount());

    t.setObject(7, b);  // in place: the entry stays first
    EXPECT_EQ((std::vector<int>{2, 3, 2}), order(t));
    EXPECT_EQ(1u, a->retainCount());
    // One reference from make plus one each for keys 7 and 9. The replaced object a has dropped
    // back to the fixture's single reference.
    EXPECT_EQ(3u, b->retainCount());
    t.setObject(7, b);  // over itself
    EXPECT_EQ(3u, b->retainCount());
    t.setObject(10, a);  // absent: appended
    EXPECT_EQ((std::vector<int>{2, 3, 2, 1}), order(t));
    checkStructure(t);
}

// The tree keeps only the hash of a text key, not the text. Two texts with the same hash therefore
// name the same entry: either one finds it, blocks a second add, or removes it, and so does the
// bare hash given as an integer.
TEST_F(AvlTest, TextKeysWithEqualHashesAreOneEntry) {
    qkAVLTree t;
    Value* a = make(1);
    EXPECT_TRUE(t.addObject("fecdgc", a));
    EXPECT_EQ(a, t.searchObject("ysaizl"));
    EXPECT_FALSE(t.addObject(std::string("ysaizl"), make(2)));
    EXPECT_EQ(a, t.searchObject(1558916508u));
    EXPECT_TRUE(t.removeObject("ysaizl"));
    EXPECT_EQ(0, t.count());
}

TEST_F(AvlTest, HighIntegerKeysSortAsUnsigned) {
    qkAVLTree t;
    const uint32_t keys[] = {0x80000000u, 0x7FFFFFFFu, 0xFFFFFFFFu, 5u, 0x80000001u};
    for (uint32_t k : keys) t.addObject(k, make(static_cast<int>(k & 0xFF)));
    for (uint32_t k : keys) EXPECT_EQ(static_cast<int>(k & 0xFF), valueOf(t.searchObject(k))) << k;
    Collector c;
    t.middleOrder(&c, kVisit);
    // The values are the low key bytes in the order 5, 0x7FFFFFFF, 0x80000000, 0x80000001,
    // 0xFFFFFFFF. A signed comparison would put the three keys with the top bit set before 5.
    EXPECT_EQ((std::vector<int>{5, 0xFF, 0x00, 0x01, 0xFF}), c.seen);
    // Compared by pointer because two of the entries hold the value 0xFF.
    EXPECT_EQ(values[2], t.getMaxKeyObject());
    // A negative integer is the same key as its unsigned 32-bit value.
    EXPECT_EQ(values[2], t.searchObject(-1));
    checkStructure(t);
}

TEST_F(AvlTest, PoolDoublesAndReusesFreedIds) {
    qkAVLTree t;
    EXPECT_EQ(16, t.capacity());
    for (int i = 0; i < 16; ++i) t.addObject(i, make(i));
    EXPECT_EQ(16, t.capacity());
    t.addObject(16, make(16));
    EXPECT_EQ(32, t.capacity());
    // Ids 0 to 15 fill the first pool, so the entry that forces the growth takes index 16, and the
    // ids given out earlier stay as they were.
    EXPECT_EQ(16, t.getLastProxyId());

    int id = -1;
    for (int p = t.getFirstProxyId(); p != -1; p = t.getNextProxyId(p))
        if (valueOf(t.getObjectByProxyId(p)) == 5) id = p;
    t.removeObject(5);
    t.addObject(100, make(100));
    // The slot freed last is the first to be used again, ahead of the untouched slots 17 to 31. A
    // stored proxy id can therefore come to name another entry after a removal.
    EXPECT_EQ(id, t.getLastProxyId());

    // A requested size of 0 is raised to 1, since doubling a capacity of 0 would never make room.
    qkAVLTree one(0u);
    EXPECT_EQ(1, one.capacity());
    one.addObject(1, make(1));
    Value* grown = make(2);
    EXPECT_EQ(grown, one.addAndGetObject(2, grown));  // answered after the pool moved
    EXPECT_EQ(2, one.capacity());
    checkStructure(one);
}

TEST_F(AvlTest, RemoveWithoutReleaseHandsTheReferenceOver) {
    qkAVLTree t;
    Value* a = make(1);
    t.addObject(1, a);
    EXPECT_EQ(2u, a->retainCount());
    // With false the entry goes but its reference stays, so the count remains 2 and the caller has
    // to release it. The line after the count check does that, and the fixture releases the other.
    EXPECT_TRUE(t.removeObject(1, false));
    EXPECT_EQ(2u, a->retainCount());
    a->release();
    EXPECT_FALSE(t.removeObject(1));
    EXPECT_EQ(0, t.count());
}

TEST_F(AvlTest, ClearAndDestructorReleaseEachObjectOnce) {
    auto* t = new qkAVLTree();
    for (int i = 0; i < 40; ++i) t->addObject(i, make(i));
    // Removes 14 of the 40 entries, which leaves holes in the pool. The ten entries added next
    // reuse some of them, so clear has to deal with a pool whose slot order differs from its
    // insertion order.
    for (int i = 0; i < 40; i += 3) t->removeObject(i);
    for (int i = 100; i < 110; ++i) t->addObject(i, make(i));
    t->clear();
    for (Value* v : values) EXPECT_EQ(1u, v->retainCount());
    EXPECT_EQ(0, t->count());
    EXPECT_EQ(-1, t->getFirstProxyId());
    // Forty entries had grown the pool from 16 to 64, and clearing keeps that capacity.
    EXPECT_EQ(64, t->capacity());
    t->addObject(1, values[1]);
    EXPECT_EQ(0, t->getFirstProxyId());  // free list rebuilt in index order
    t->addObject(2, values[2]);
    t->release();
    for (Value* v : values) EXPECT_EQ(1u, v->retainCount());
    EXPECT_EQ(0, deaths);
}

TEST_F(AvlTest, RemovingDuringAProxyWalk) {
    qkAVLTree t;
    for (int i = 0; i < 10; ++i) t.addObject(i, make(i));
    for (int id = t.getFirstProxyId(); id != -1;) {
        // The successor has to be read before the removal, because the node at id is then given
        // back to the pool and its links no longer belong to this walk. Ids of the surviving nodes
        // stay valid even when the tree rebalances.
        int next = t.getNextProxyId(id);
        int v = valueOf(t.getObjectByProxyId(id));
        if (v % 2) t.removeObject(v);
        id = next;
    }
    EXPECT_EQ((std::vector<int>{0, 2, 4, 6, 8}), order(t));
    checkStructure(t);
}

TEST_F(AvlTest, NullObjectsAreRefused) {
    testsupport::AssertRecorder asserts;
    qkAVLTree t;
    EXPECT_FALSE(t.addObject(1, nullptr));
    EXPECT_EQ(nullptr, t.addAndGetObject(1, nullptr));
    t.setObject(1, nullptr);
    EXPECT_EQ(0, t.count());
    // Each of the three calls reports once and leaves the tree as it was.
    EXPECT_EQ((std::vector<std::string>{"object is nil!", "object is nil!", "object is nil!"}), asserts.messages());
}

TEST_F(AvlTest, TreeCopiesAndAssignment) {
    qkAVLTree a, b;
    a.addObject(1, make(1));
    a.addObject(2, make(2));
    b.addObject(2, make(20));
    b.addObject(3, make(3));
    b.addObjectsFromTree(&a);
    // Key 2 exists in both trees and keeps its old object, 20. Only key 1 is new, and it goes to
    // the end.
    EXPECT_EQ((std::vector<int>{20, 3, 1}), order(b));
    b = a;
    EXPECT_EQ((std::vector<int>{1, 2}), order(b));
    EXPECT_EQ(1u, values[2]->retainCount());
    const auto& self = b;
    // Clearing the target before reading the source would empty the tree here. Value 1 must keep
    // three references: the fixture's, the one in a and the one in b.
    b = self;
    EXPECT_EQ((std::vector<int>{1, 2}), order(b));
    EXPECT_EQ(3u, values[0]->retainCount());
}

TEST_F(AvlTest, CopyWithZoneCopiesObjectsAndRekeysAddressKeys) {
    qkAVLTree t(4u);
    Value* byAddress = make(1);
    t.addObject(9, make(9));
    t.addObject(byAddress);
    auto* copy = static_cast<qkAVLTree*>(t.copy());
    EXPECT_EQ(1u, copy->retainCount());
    EXPECT_EQ(4, copy->capacity());
    EXPECT_EQ((std::vector<int>{9, 1}), order(*copy));
    EXPECT_NE(values[1], copy->searchObject(9));
    // A key that was an object's address is replaced in the copy by the address of the copied
    // object. The original's address finds nothing there, while the plain key 9 is carried over
    // unchanged.
    EXPECT_EQ(nullptr, copy->searchObject(byAddress));
    engine::Object* copied = copy->getLastObject();
    EXPECT_EQ(copied, copy->searchObject(copied));
    // The copying code must give up its own reference once the new tree has retained the object. A
    // count of 2 would mean that the copy leaks when its tree dies.
    EXPECT_EQ(1u, copied->retainCount());

    // Filling a tree that the zone carries.
    qkAVLTree filled;
    filled.addObject(5, make(5));
    // The zone names an existing tree as the destination. That tree is filled and returned instead
    // of a new one, and its former entry 5 is gone afterwards.
    engine::Zone zone(&filled);
    EXPECT_EQ(&filled, t.copyWithZone(&zone));
    EXPECT_EQ((std::vector<int>{9, 1}), order(filled));
    copy->release();
}

TEST_F(AvlTest, NestedTreesCopyWithOwnership) {
    auto* inner = new qkAVLTree();
    inner->addObject(1, make(1));
    qkAVLTree outer;
    outer.addObject("inner", inner);
    // From here only the outer tree keeps inner alive. The pointer stays usable for the comparison
    // below because outer lives to the end of the test.
    inner->release();
    auto* copy = static_cast<qkAVLTree*>(outer.copy());
    auto* innerCopy = static_cast<qkAVLTree*>(copy->searchObject("inner"));
    ASSERT_NE(nullptr, innerCopy);
    EXPECT_NE(inner, innerCopy);
    EXPECT_EQ(1u, innerCopy->retainCount());
    EXPECT_EQ(1, innerCopy->count());
    EXPECT_NE(values[0], innerCopy->searchObject(1));
    copy->release();
    EXPECT_EQ(1, deaths);  // the copy of value 1 went with the copied trees
}

TEST_F(AvlTest, TextKeysFromEngineStrings) {
    qkAVLTree t;
    // Engine string, literal, std::string and precomputed hash must all lead to the same key, so
    // callers can mix them freely.
    t.addObject(qk::qkCString("hero_1001"), make(1));
    EXPECT_EQ(values[0], t.searchObject("hero_1001"));
    EXPECT_EQ(values[0], t.searchObject(std::string("hero_1001")));
    EXPECT_EQ(values[0], t.searchObject(qk::CalHash("hero_1001")));
}

TEST_F(AvlTest, WalksVisitInTheirOrderAndStop) {
    qkAVLTree t;
    // This order builds a full tree with 4 at the root and 2 and 6 below it without any rotation,
    // so the three expected sequences follow directly from the shape.
    for (int k : {4, 2, 6, 1, 3, 5, 7}) t.addObject(k, make(k));
    struct Row {
        bool (qkAVLTree::*walk)(engine::Object*, qkAVLTree::WalkMethod) const;
        std::vector<int> all;
    };
    const Row rows[] = {{&qkAVLTree::firstOrder, {4, 2, 1, 3, 6, 5, 7}},
                        {&qkAVLTree::middleOrder, {1, 2, 3, 4, 5, 6, 7}},
                        {&qkAVLTree::lastOrder, {1, 3, 2, 5, 7, 6, 4}}};
    for (const Row& r : rows) {
        Collector c;
        EXPECT_FALSE((t.*r.walk)(&c, kVisit));
        EXPECT_EQ(r.all, c.seen);
        Collector stop;
        // Stops at the fourth value, for instance 3 in the first row. The walk must return true
        // and visit nothing more, even though the stop comes from inside nested subtrees.
        stop.stopAt = r.all[3];
        EXPECT_TRUE((t.*r.walk)(&stop, kVisit));
        EXPECT_EQ(std::vector<int>(r.all.begin(), r.all.begin() + 4), stop.seen);
        // A missing target or callback counts as a walk that was not stopped, so the answer is
        // false.
        EXPECT_FALSE((t.*r.walk)(nullptr, kVisit));
        EXPECT_FALSE((t.*r.walk)(&stop, nullptr));
    }
}

TEST_F(AvlTest, DumpTexts) {
    qkAVLTree t;
    t.addObject(2, make(2));
    t.addObject(1, make(1));
    testsupport::LogRecorder log;
    t.printAvlTreeFirstOrder();
    t.printAvlTreeMiddleOrder();
    t.printAvlTreeLastOrder();
    // The printed icost is the stored height plus one: node 0 has height 1 and shows 2. The index
    // is the pool slot, so key 2, added first, is index 0.
    EXPECT_EQ((std::vector<std::string>{
                  "\n[printAvlTreeFirstOrder]",
                  "\n[index = 0,parent = -1,lson = 1,rson = -1,icost = 2]",
                  "\n[index = 1,parent = 0,lson = -1,rson = -1,icost = 1]",
                  "\n[printAvlTreeMiddleOrder]",
                  "\n[index = 1,parent = 0,lson = -1,rson = -1,icost = 1]",
                  "\n[index = 0,parent = -1,lson = 1,rson = -1,icost = 2]",
                  "\n[printAvlTreeLastOrder]",
                  "\n[index = 1,parent = 0,lson = -1,rson = -1,icost = 1]",
                  "\n[index = 0,parent = -1,lson = 1,rson = -1,icost = 2]",
              }),
              log.lines());
    log.clear();
    t.printNode(1);
    EXPECT_EQ((std::vector<std::string>{
                  "\nNode Info\n", "index = 1,height = 0,parent = 0,lson = -1,rson = -1,key = 1,next = -1,prev = 0"}),
              log.lines());
}

// ---- against a model ----

TEST_F(AvlTest, RandomOperationsMatchTheModel) {
    for (int i = 0; i < 64; ++i) make(i);
    std::mt19937 rng(20261226);
    qkAVLTree t(3u);
    std::map<uint32_t, Value*> model;
    std::list<uint32_t> inserted;  // insertion order
    auto keyOf = [&] {
        uint32_t k = rng() % 96;
        return rng() % 4 == 0 ? k | 0x80000000u : k;  // some keys above 2^31
    };
    auto held = [&](Value* v) {
        unsigned n = 1;
        // One reference belongs to the fixture and one to each key that holds the value, since the
        // same value may sit under several keys.
        for (auto& kv : model) n += kv.second == v;
        return n;
    };
    for (int step = 0; step < 4000; ++step) {
        uint32_t key = keyOf();
        Value* v = values[rng() % values.size()];
        bool present = model.count(key) != 0;
        switch (rng() % 6) {
        case 0:
        case 1:
            EXPECT_EQ(!present, t.addObject(key, v));
            if (!present) {
                model[key] = v;
                inserted.push_back(key);
            }
            break;
        case 2:
            t.setObject(key, v);
            // Replacing the object of an existing key keeps its place in the order list, so only
            // an absent key is appended.
            if (!present) inserted.push_back(key);
            model[key] = v;
            break;
        case 3:
        case 4: {
            bool release = rng() % 2;
            // The lookup is guarded because operator[] on the map would insert an empty entry for
            // an absent key and spoil the size comparison below.
            Value* old = present ? model[key] : nullptr;
            EXPECT_EQ(present, t.removeObject(key, release));
            if (present) {
                // Without release the tree passes its reference on. Dropping it here keeps the
                // expected counts right in both variants.
                if (!release) old->release();
                model.erase(key);
                inserted.remove(key);
            }
            break;
        }
        default:
            EXPECT_EQ(present ? model[key] : nullptr, t.searchObject(key));
            if (step % 997 == 0) {
                t.clear();
                model.clear();
                inserted.clear();
            }
        }
        ASSERT_EQ(static_cast<int>(model.size()), t.count()) << "step " << step;
        // The full comparison is costly, so it runs every 50 steps and then at each of the last
        // steps, while the entry count is checked every time.
        if (step % 50 == 0 || step > 3950) {
            checkStructure(t);
            std::vector<uint32_t> walked;
            for (int id = t.getFirstProxyId(); id != -1; id = t.getNextProxyId(id))
                walked.push_back(static_cast<uint32_t>(t.nodeAt(id)->key));
            EXPECT_EQ(std::vector<uint32_t>(inserted.begin(), inserted.end()), walked) << "step " << step;
            for (auto& kv : model) EXPECT_EQ(kv.second, t.searchObject(kv.first));
            if (!model.empty()) {
                EXPECT_EQ(model.begin()->second, t.getMinKeyObject());
                EXPECT_EQ(model.rbegin()->second, t.getMaxKeyObject());
            }
            for (Value* val : values) ASSERT_EQ(held(val), val->retainCount());
        }
    }
    t.clear();
    for (Value* val : values) EXPECT_EQ(1u, val->retainCount());
}

// Workers share one tree through the locked forms; each owns its objects, so
// only the tree's own bookkeeping is contended.
TEST_F(AvlTest, LockedFormsUnderTwoThreads) {
    qkAVLTree t(2u);
    constexpr int kPerThread = 64;
    constexpr int kRounds = 200;
    std::vector<Value*> mine[2];
    // All values are made before the threads start, because make appends to a shared vector
    // without a lock. Keys run from 0 to 63 and from 1000 to 1063, so the workers never touch each
    // other's entries.
    for (int w = 0; w < 2; ++w)
        for (int i = 0; i < kPerThread; ++i) mine[w].push_back(make(w * 1000 + i));
    auto work = [&](int w) {
        for (int round = 0; round < kRounds; ++round) {
            for (int i = 0; i < kPerThread; ++i) {
                uint32_t key = static_cast<uint32_t>(w * 1000 + i);
                if (round % 2 == 0) {
                    EXPECT_TRUE(t.addObjectThreadSafe(key, mine[w][i]));
                    // The key was just added, so the neighbouring object is refused and the stored
                    // one comes back. Both belong to this worker.
                    EXPECT_EQ(mine[w][i], t.addAndGetObjectThreadSafe(key, mine[w][(i + 1) % kPerThread]));
                    EXPECT_EQ(mine[w][i], t.searchObjectThreadSafe(key));
                } else {
                    EXPECT_TRUE(t.removeObjectThreadSafe(key));
                }
            }
            // The other worker may be changing the count at this moment, so no exact number can be
            // expected.
            EXPECT_GE(t.countThreadSafe(), 0);
        }
    };
    std::thread a(work, 0), b(work, 1);
    a.join();
    b.join();
    // The 200 rounds alternate between adding and removing, and the last one, round 199, removes.
    // After both joins the unlocked structure check may read the tree.
    EXPECT_EQ(0, t.countThreadSafe());
    checkStructure(t);
    for (Value* v : values) EXPECT_EQ(1u, v->retainCount());

    qkAVLTree other;
    other.addObject(1, values[0]);
    t.addObjectsFromTreeThreadSafe(&other);
    t.setObjectThreadSafe(2, values[1]);
    EXPECT_TRUE(t.addObjectThreadSafe(values[2]));
    EXPECT_EQ(values[3], t.addAndGetObjectThreadSafe(values[3]));
    EXPECT_EQ(values[0], t.getFirstObjectThreadSafe());
    EXPECT_EQ(values[3], t.getLastObjectThreadSafe());
    // Key 1 is smaller than key 2 and than any object address. Which of the two address keys is
    // the largest depends on the heap, so the maximum is only checked for presence.
    EXPECT_EQ(values[0], t.getMinKeyObjectThreadSafe());
    EXPECT_NE(nullptr, t.getMaxKeyObjectThreadSafe());
}

}  // namespace
