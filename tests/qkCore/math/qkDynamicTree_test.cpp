/*
 * Exercises the box tree and the qkAABB helpers through their public calls. Tree cases create,
 * move and destroy proxies, then compare fat boxes, node counts, heights and the insertion counter
 * with values worked out by hand, while Validate() covers the structure itself. Where an
 * AssertRecorder is declared, the case either requires it to stay empty or counts the asserts that
 * misuse raised. The random run keeps its own map of live boxes as a model and holds the tree to
 * it. Ray cases are tables of a segment, a limit and the expected answer.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <map>
#include <random>

#include "math/qkDynamicTree.h"
#include "support/TestSupport.h"

using namespace qk;

namespace {

// The corners go in as lower then upper without sorting, so callers must pass x0 <= x1 and y0 <=
// y1.
qkAABB box(float x0, float y0, float x1, float y1) { return qkAABB{qkVector2(x0, y0), qkVector2(x1, y1)}; }

// Compares within a few units in the last place, because the 0.1 margin has no exact float form
// and sums such as 1 + 0.1f may round differently.
void expectBox(const qkAABB& expected, const qkAABB& actual) {
    EXPECT_FLOAT_EQ(expected.lowerBound.x, actual.lowerBound.x);
    EXPECT_FLOAT_EQ(expected.lowerBound.y, actual.lowerBound.y);
    EXPECT_FLOAT_EQ(expected.upperBound.x, actual.upperBound.x);
    EXPECT_FLOAT_EQ(expected.upperBound.y, actual.upperBound.y);
}

}  // namespace

TEST(QkDynamicTree, ProxiesGetFatBoxes) {
    testsupport::AssertRecorder asserts;
    qkDynamicTree tree;
    int tag = 7;
    const int id = tree.CreateProxy(box(0, 0, 1, 1), &tag);
    expectBox(box(-0.1f, -0.1f, 1.1f, 1.1f), tree.GetFatAABB(id));
    EXPECT_EQ(&tag, tree.GetUserData(id));
    // A lone leaf is the root and counts as height 0.
    EXPECT_EQ(0, tree.GetHeight());
    EXPECT_EQ(1, tree.GetInsertionCount());

    // Still inside the fat box: nothing moves.
    EXPECT_FALSE(tree.MoveProxy(id, box(0.05f, 0.05f, 1.05f, 1.05f), qkVector2(0.05f, 0.05f)));
    expectBox(box(-0.1f, -0.1f, 1.1f, 1.1f), tree.GetFatAABB(id));
    EXPECT_EQ(1, tree.GetInsertionCount());

    // Outside: reinserted, fattened and stretched by twice the displacement.
    EXPECT_TRUE(tree.MoveProxy(id, box(2, 0, 3, 1), qkVector2(1, 0)));
    // The margin turns x 2..3 into 1.9..3.1, then twice the displacement of 1 adds 2 on the side
    // of travel only: 3.1 + 2 = 5.1.
    expectBox(box(1.9f, -0.1f, 5.1f, 1.1f), tree.GetFatAABB(id));
    EXPECT_EQ(2, tree.GetInsertionCount());
    EXPECT_TRUE(tree.MoveProxy(id, box(-5, -5, -4, -4), qkVector2(-1, -0.5f)));
    // Negative travel stretches the lower corner instead: -5 - 0.1 - 2 = -7.1 in x and -5 - 0.1 -
    // 1 = -6.1 in y, while the upper corner just gets its margin.
    expectBox(box(-7.1f, -6.1f, -3.9f, -3.9f), tree.GetFatAABB(id));

    EXPECT_TRUE(tree.Validate());
    EXPECT_TRUE(asserts.entries().empty());
}

TEST(QkDynamicTree, NodePoolDoublesWhenFull) {
    qkDynamicTree tree;
    EXPECT_EQ(16, tree.GetNodeCapacity());
    for (int i = 0; i < 8; ++i) tree.CreateProxy(box(i * 2.0f, 0, i * 2.0f + 1, 1), nullptr);
    EXPECT_EQ(15, tree.GetNodeCount());  // n proxies use 2n - 1 nodes
    EXPECT_EQ(16, tree.GetNodeCapacity());
    // The ninth proxy needs a leaf and a new parent, but one node is free, so the pool has to grow
    // in the middle of an insertion without losing links.
    tree.CreateProxy(box(100, 0, 101, 1), nullptr);
    EXPECT_EQ(17, tree.GetNodeCount());
    EXPECT_EQ(32, tree.GetNodeCapacity());
    EXPECT_TRUE(tree.Validate());
}

TEST(QkDynamicTree, MetricsOfASmallTree) {
    qkDynamicTree tree;
    EXPECT_EQ(0, tree.GetHeight());
    // An empty tree has no root perimeter to divide by, so the ratio is defined as 0.
    EXPECT_EQ(0.0f, tree.GetAreaRatio());
    EXPECT_EQ(0, tree.ComputeHeight());
    tree.CreateProxy(box(0, 0, 1, 1), nullptr);
    // Fattened, both boxes are 1.2 by 1.2; their union spans x from -0.1 to 3.1, so its perimeter
    // is 2 * (3.2 + 1.2) = 8.8.
    tree.CreateProxy(box(2, 0, 3, 1), nullptr);
    // Two fat leaves of perimeter 4.8 under a root of perimeter 8.8.
    EXPECT_NEAR((4.8f + 4.8f + 8.8f) / 8.8f, tree.GetAreaRatio(), 1e-5f);
    EXPECT_EQ(1, tree.GetHeight());
    EXPECT_EQ(1, tree.ComputeHeight());
    EXPECT_EQ(0, tree.GetMaxBalance());
}

// Ascending boxes are the classic bad input: without rebalancing, 64 leaves could end up as a
// chain of height 63.
TEST(QkDynamicTree, SortedInsertionsStayBalanced) {
    testsupport::AssertRecorder asserts;
    qkDynamicTree tree;
    for (int i = 0; i < 64; ++i) {
        tree.CreateProxy(box(i * 1.5f, 0, i * 1.5f + 1, 1), nullptr);
        ASSERT_TRUE(tree.Validate()) << "after insert " << i;
    }
    // A perfect tree of 64 leaves has height 6; the bound leaves room for a balanced tree that is
    // not perfect.
    EXPECT_LE(tree.GetHeight(), 10);
    EXPECT_LE(tree.GetMaxBalance(), 2);
    EXPECT_TRUE(asserts.entries().empty());
}

TEST(QkDynamicTree, BoundedRandomRunKeepsTheTreeValid) {
    testsupport::AssertRecorder asserts;
    qkDynamicTree tree;
    // A fixed seed makes a failing op number repeatable on one toolchain; the standard leaves the
    // exact output of the real distributions to the library.
    std::mt19937 rng(1234);
    std::uniform_real_distribution<float> coord(-50.0f, 50.0f);
    std::uniform_real_distribution<float> size(0.1f, 4.0f);
    std::uniform_real_distribution<float> step(-2.0f, 2.0f);
    std::map<int, qkAABB> live;  // proxy id -> its current exact box
    std::map<int, int> tags;
    int nextTag = 0;

    for (int op = 0; op < 3000; ++op) {
        // Of ten kinds, 0-3 create, 4-7 move and 8-9 destroy, so the tree tends to grow by about
        // 0.2 proxies per op. An empty model forces a creation, which keeps the modulo by
        // live.size() below valid.
        const int kind = static_cast<int>(rng() % 10);
        if (live.empty() || kind < 4) {
            const float x = coord(rng), y = coord(rng);
            const qkAABB b = box(x, y, x + size(rng), y + size(rng));
            const int tag = nextTag++;
            // The shift by one keeps tag 0 from being stored as a null pointer, which could not be
            // told from missing user data.
            const int id = tree.CreateProxy(b, reinterpret_cast<void*>(static_cast<intptr_t>(tag + 1)));
            // Ids of destroyed proxies may come back, but an id still in use must not be handed
            // out again.
            ASSERT_EQ(0u, live.count(id));
            live[id] = b;
            tags[id] = tag;
        } else {
            auto it = live.begin();
            std::advance(it, rng() % live.size());
            if (kind < 8) {
                const qkVector2 d(step(rng), step(rng));
                const qkAABB moved{it->second.lowerBound + d, it->second.upperBound + d};
                // Either return value is fine here: a small step can stay inside the fat box and a
                // larger one cannot.
                tree.MoveProxy(it->first, moved, d);
                it->second = moved;
            } else {
                tree.DestroyProxy(it->first);
                // The tag goes first because erasing from live invalidates the iterator that
                // supplies the id.
                tags.erase(it->first);
                live.erase(it);
            }
        }
        if (op % 100 == 0) {
            ASSERT_TRUE(tree.Validate()) << "after op " << op;
        }
    }
    ASSERT_TRUE(tree.Validate());
    EXPECT_EQ(static_cast<int>(2 * live.size() - 1), tree.GetNodeCount());
    EXPECT_EQ(tree.ComputeHeight(), tree.GetHeight());
    for (const auto& [id, b] : live) {
        EXPECT_TRUE(tree.GetFatAABB(id).Contains(b)) << id;
        EXPECT_EQ(reinterpret_cast<void*>(static_cast<intptr_t>(tags[id] + 1)), tree.GetUserData(id));
    }

    // The rebuild may rearrange inner nodes, but leaves must keep their ids, since the loop below
    // looks them up by the old ones.
    tree.RebuildBottomUp();
    ASSERT_TRUE(tree.Validate());
    EXPECT_EQ(static_cast<int>(2 * live.size() - 1), tree.GetNodeCount());
    for (const auto& [id, b] : live) EXPECT_TRUE(tree.GetFatAABB(id).Contains(b)) << id;
    EXPECT_TRUE(asserts.entries().empty());
}

TEST(QkDynamicTree, RebuildPairsTheClosestBoxes) {
    qkDynamicTree tree;
    // The far box is created between the two near ones, so insertion order does not hint at the
    // right pairing.
    const int a = tree.CreateProxy(box(0, 0, 1, 1), nullptr);
    const int far = tree.CreateProxy(box(50, 0, 51, 1), nullptr);
    const int b = tree.CreateProxy(box(1.5f, 0, 2.5f, 1), nullptr);
    tree.RebuildBottomUp();
    ASSERT_TRUE(tree.Validate());
    EXPECT_EQ(2, tree.GetHeight());
    // a and b pair first (perimeter 7.8), then the far box joins (104.8):
    // three leaves of 4.8 each. Pairing a with the far box would give 229.
    EXPECT_NEAR((3 * 4.8f + 7.8f + 104.8f) / 104.8f, tree.GetAreaRatio(), 1e-5f);
    // Moving the far box a little keeps it inside its fat box: no reinsertion.
    EXPECT_FALSE(tree.MoveProxy(far, box(50.05f, 0, 51.05f, 1), qkVector2(0.05f, 0)));
    tree.DestroyProxy(a);
    tree.DestroyProxy(b);
    tree.DestroyProxy(far);
    EXPECT_EQ(0, tree.GetNodeCount());
    EXPECT_EQ(0, tree.GetHeight());
    // With no leaves left the rebuild has nothing to pair and must still leave a valid empty tree.
    tree.RebuildBottomUp();
    EXPECT_TRUE(tree.Validate());
}

TEST(QkDynamicTree, BadProxyIdsAreRefused) {
    qkDynamicTree tree;
    const int id = tree.CreateProxy(box(0, 0, 1, 1), nullptr);
    testsupport::AssertRecorder asserts;
    tree.DestroyProxy(id + 5);
    tree.DestroyProxy(-1);
    EXPECT_FALSE(tree.MoveProxy(99, box(5, 5, 6, 6), qkVector2()));
    EXPECT_EQ(nullptr, tree.GetUserData(42));
    // Four bad calls precede this and three entries are expected, so one of them is refused
    // without an assert.
    EXPECT_EQ(3u, asserts.entries().size());
    EXPECT_TRUE(asserts.saw("qkDynamicTree::DestroyProxy: not a live proxy"));
    EXPECT_EQ(1, tree.GetNodeCount());
    tree.DestroyProxy(id);
    tree.DestroyProxy(id);  // already freed
    EXPECT_EQ(4u, asserts.entries().size());
    EXPECT_EQ(0, tree.GetNodeCount());
}

TEST(QkAABB, RayCastCases) {
    // A hit fraction is the share of p1 to p2 covered on entry. From the left the ray travels 3
    // and meets x = 0 after 1, giving 1/3; with a limit of 0.2 the same ray misses. On the
    // diagonal both axes are entered at 0.5 and the x face supplies the normal. Starting inside
    // counts as a miss.
    const qkAABB unit = box(0, 0, 1, 1);
    const struct {
        const char* what;
        qkVector2 p1, p2;
        float maxFraction;
        bool hit;
        float fraction;
        qkVector2 normal;
    } cases[] = {
        {"from the left", {-1, 0.5f}, {2, 0.5f}, 1, true, 1.0f / 3, {-1, 0}},
        {"from the right", {3, 0.5f}, {0, 0.5f}, 1, true, 2.0f / 3, {1, 0}},
        {"from above", {0.5f, 2}, {0.5f, -1}, 1, true, 1.0f / 3, {0, 1}},
        {"from below", {0.5f, -1}, {0.5f, 0.5f}, 1, true, 2.0f / 3, {0, -1}},
        {"diagonal", {-1, -1}, {1, 1}, 1, true, 0.5f, {-1, 0}},
        {"starts inside", {0.5f, 0.5f}, {2, 0.5f}, 1, false, 0, {}},
        {"parallel outside", {-1, 2}, {2, 2}, 1, false, 0, {}},
        {"falls short of maxFraction", {-1, 0.5f}, {2, 0.5f}, 0.2f, false, 0, {}},
        {"points away", {-1, 0.5f}, {-2, 0.5f}, 1, false, 0, {}},
        {"passes by", {-1, 2}, {2, 1.5f}, 1, false, 0, {}},
    };
    for (const auto& c : cases) {
        // Primed with values no hit can produce, so a hit that leaves a field unwritten fails.
        qkRayCastOutput out{qkVector2(9, 9), -1.0f};
        const bool hit = unit.RayCast(&out, qkRayCastInput{c.p1, c.p2, c.maxFraction});
        EXPECT_EQ(c.hit, hit) << c.what;
        if (!c.hit || !hit) continue;
        EXPECT_FLOAT_EQ(c.fraction, out.fraction) << c.what;
        EXPECT_EQ(c.normal.x, out.normal.x) << c.what;
        EXPECT_EQ(c.normal.y, out.normal.y) << c.what;
    }
}

TEST(QkAABB, RayCastFractionIsTheExactQuotient) {
    // 1.2 / 3 rounds to 0x3ECCCCCD; 1.2 times the float 1/3 would give 0x3ECCCCCE.
    const struct {
        qkAABB target;
        qkVector2 p1, p2;
        // The quotients are 1.2 / 3 = 0.4, 1.3 / 1.5 = about 0.8667 and 1.1 / 5 = 0.22; bit
        // patterns catch a last-bit difference that a float tolerance would hide.
        uint32_t fractionBits;
    } cases[] = {
        {box(0.2f, 0, 1, 1), {-1, 0.5f}, {2, 0.5f}, 0x3ECCCCCDu},
        {box(0.3f, 0, 1, 1), {-1, 0.5f}, {0.5f, 0.5f}, 0x3F5DDDDDu},
        {box(0, 0.1f, 1, 1), {0.5f, -1}, {0.5f, 4}, 0x3E6147AEu},
    };
    for (const auto& c : cases) {
        qkRayCastOutput out{};
        ASSERT_TRUE(c.target.RayCast(&out, qkRayCastInput{c.p1, c.p2, 1.0f}));
        uint32_t bits;
        std::memcpy(&bits, &out.fraction, sizeof bits);
        EXPECT_EQ(c.fractionBits, bits) << out.fraction;
    }
}

TEST(QkAABB, PerimeterCombineContains) {
    const qkAABB a = box(0, 0, 2, 1);
    EXPECT_EQ(6.0f, a.GetPerimeter());
    qkAABB u;
    // Takes the smaller lower and larger upper corner per axis: x -1..2 and y 0..4. The target's
    // earlier contents do not count.
    u.Combine(a, box(-1, 3, 0.5f, 4));
    expectBox(box(-1, 0, 2, 4), u);
    EXPECT_TRUE(u.Contains(a));
    // Shared edges count as contained.
    EXPECT_TRUE(a.Contains(a));
    EXPECT_FALSE(a.Contains(u));
}
