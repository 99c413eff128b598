/*
 * Tests two allocators: one that serves small blocks from chunks divided by size class, and a
 * stack of scratch buffers in a fixed arena. For the block allocator, reused addresses and chunk
 * counts reveal its classes, free lists and growth, and recorded asserts show how bad sizes and
 * foreign pointers are refused. For the scratch stack, the tests follow the arena index, the entry
 * count and the total allocation through pushes and pops, including those that fall back to the
 * heap. A push also takes a lock that the matching pop gives back, so the last tests and several
 * earlier ones bring in other threads to show that the two stay paired.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <memory>
#include <thread>
#include <vector>

#include "base/qkBlockAllocator.h"
#include "base/qkStackAllocator.h"
#include "support/TestSupport.h"

namespace {

using qk::qkBlockAllocator;
using qk::qkScratchBuffer;
using qk::qkStackAllocator;

static_assert(!std::is_copy_constructible<qkBlockAllocator>::value, "one owner per allocator");
static_assert(!std::is_copy_constructible<qkStackAllocator>::value, "one owner per allocator");
static_assert(!std::is_copy_constructible<qkScratchBuffer>::value, "a copy would pop twice");

// ---- small blocks ------------------------------------------------------

TEST(qkBlockAllocator, SizesShareAClassExactlyWhenTheirClassIsTheSame) {
    // A freed block is the next one handed out for any size of its class.
    const struct {
        int freedSize, askedSize;
        bool sameClass;
    } cases[] = {
        {1, 16, true},   {12, 1, true},  {16, 17, false},   {17, 32, true},   {32, 33, false},
        {64, 65, false}, {65, 96, true}, {512, 513, false}, {513, 640, true}, {640, 639, true},
    };
    for (const auto& c : cases) {
        // A new allocator for each row leaves exactly one block on the free lists. Getting the
        // same address back therefore means that both sizes map to one class: 17 and 32 do, 16 and
        // 17 do not.
        qkBlockAllocator a;
        void* first = a.Allocate(c.freedSize);
        a.Free(first, c.freedSize);
        void* next = a.Allocate(c.askedSize);
        EXPECT_EQ(c.sameClass, next == first) << c.freedSize << " then " << c.askedSize;
        // The size passed to Free selects the free list, so it has to belong to the class of the
        // size that was asked for.
        a.Free(next, c.askedSize);
    }
}

TEST(qkBlockAllocator, ChunksHoldWholeBlocksOfOneClass) {
    qkBlockAllocator a;
    std::vector<void*> small;
    // 64 blocks of 16 bytes fill one chunk exactly, so the next request has to open another.
    for (int i = 0; i < 64; ++i) small.push_back(a.Allocate(16));
    EXPECT_EQ(1, a.getChunkCount());
    // Blocks of one chunk come in address order, 16 bytes apart.
    EXPECT_EQ(static_cast<char*>(small[0]) + 16 * 63, small[63]);
    small.push_back(a.Allocate(16));
    EXPECT_EQ(2, a.getChunkCount()) << "the 65th block needs a second chunk";

    void* big1 = a.Allocate(640);
    void* big2 = a.Allocate(640);
    EXPECT_EQ(4, a.getChunkCount()) << "one 640-byte block per chunk";
    void* heap = a.Allocate(641);
    EXPECT_EQ(4, a.getChunkCount()) << "above 640 comes from the heap";
    std::memset(heap, 0, 641);
    // No header records where the block came from as far as the caller is concerned: the size 641
    // must be passed again so that Free takes the heap path too.
    a.Free(heap, 641);
    a.Free(big1, 640);
    a.Free(big2, 640);
    for (void* p : small) a.Free(p, 16);
}

TEST(qkBlockAllocator, ChunkTableGrowsBy128) {
    qkBlockAllocator a;
    EXPECT_EQ(128, a.getChunkCapacity());
    std::vector<void*> blocks;
    // A 640-byte block uses up a whole chunk, so 128 of them fill the chunk table and the 129th
    // makes it grow to 256 entries.
    for (int i = 0; i < 128; ++i) blocks.push_back(a.Allocate(640));
    EXPECT_EQ(128, a.getChunkCapacity());
    blocks.push_back(a.Allocate(640));
    EXPECT_EQ(129, a.getChunkCount());
    EXPECT_EQ(256, a.getChunkCapacity());
    // Blocks of the old table stay valid across the growth.
    for (void* p : blocks) a.Free(p, 640);
    EXPECT_EQ(blocks.back(), a.Allocate(640)) << "last freed, first reused";
}

TEST(qkBlockAllocator, FreedBlocksComeBackInReverseOrder) {
    qkBlockAllocator a;
    void* x = a.Allocate(24);
    void* y = a.Allocate(24);
    // A request for 24 bytes gets a block of the 32-byte class, so all 32 bytes may be written.
    // The sizes 32 and 20 asked for later belong to that class as well.
    std::memset(x, 0x11, 32);
    a.Free(x, 24);
    a.Free(y, 24);
    // The freed block is filled past its link word.
    EXPECT_EQ(0xFD, static_cast<unsigned char*>(x)[31]);
    EXPECT_EQ(y, a.Allocate(32));
    EXPECT_EQ(x, a.Allocate(20));
}

TEST(qkBlockAllocator, ZeroAndNegativeSizes) {
    testsupport::AssertRecorder asserts;
    qkBlockAllocator a;
    // Zero is a quiet request that yields null, while a negative size also asserts. Free makes the
    // same distinction, so the four odd calls leave two messages.
    EXPECT_EQ(nullptr, a.Allocate(0));
    EXPECT_TRUE(asserts.messages().empty());
    EXPECT_EQ(nullptr, a.Allocate(-1));
    void* p = a.Allocate(8);
    a.Free(p, -5);
    a.Free(p, 0);
    EXPECT_EQ(std::vector<std::string>({"size < 0", "size < 0"}), asserts.messages());
    EXPECT_EQ(0, a.getChunkCount() - 1);
    // The two odd frees must not have put p on a free list. This is its first real free, and the
    // next request of that class gets it back.
    a.Free(p, 8);
    EXPECT_EQ(p, a.Allocate(8));
}

TEST(qkBlockAllocator, ForeignBlockIsLoggedAndNeverReused) {
    testsupport::AssertRecorder asserts;
    qkBlockAllocator a;
    void* mine = a.Allocate(16);
    alignas(16) char foreign[64];
    // The pointer lies in none of the chunks, so it is reported and dropped. Linking it into the
    // free list would later hand out the test's own stack memory.
    a.Free(foreign, 16);
    EXPECT_EQ(std::vector<std::string>({"found != nil"}), asserts.messages());
    asserts.clear();
    // A block of the 32-byte class given back as a 16-byte one overlaps a chunk
    // of another class.
    void* other = a.Allocate(32);
    // Two checks fire: the range overlaps a chunk of another class, and no chunk of the 16-byte
    // class contains it. The block stays allocated and is properly freed with size 32 at the end.
    a.Free(other, 16);
    EXPECT_EQ(std::vector<std::string>({"failed", "found != nil"}), asserts.messages());
    // A pointer into the middle of a block is not a block either.
    asserts.clear();
    a.Free(static_cast<char*>(mine) + 8, 16);
    EXPECT_TRUE(asserts.saw("found != nil"));

    void* next = a.Allocate(16);
    EXPECT_NE(static_cast<void*>(foreign), next);
    EXPECT_NE(other, next);
    EXPECT_NE(static_cast<char*>(mine) + 8, next);
    a.Free(next, 16);
    a.Free(mine, 16);
    a.Free(other, 32);
}

TEST(qkBlockAllocator, ClearDropsEveryChunkAndFreeList) {
    qkBlockAllocator a;
    // Sizes run from 16 to 215, so chunks of several classes exist, and the blocks are left for
    // Clear to take back.
    for (int i = 0; i < 200; ++i) a.Allocate(16 + (i % 600));
    EXPECT_LT(0, a.getChunkCount());
    a.Clear();
    EXPECT_EQ(0, a.getChunkCount());
    void* p = a.Allocate(16);
    EXPECT_NE(nullptr, p);
    // A free list left over from before Clear would serve this request from a dropped chunk, and
    // the count would stay at 0.
    EXPECT_EQ(1, a.getChunkCount());
}

TEST(qkBlockAllocator, SharedInstanceServesManyThreads) {
    qkBlockAllocator* shared = qkBlockAllocator::shareBlockAllocator();
    ASSERT_EQ(shared, qkBlockAllocator::shareBlockAllocator());
    std::atomic<int> corrupted{0};
    auto work = [&](unsigned char mark) {
        std::vector<unsigned char*> held;
        for (int round = 0; round < 300; ++round) {
            for (int i = 0; i < 20; ++i) {
                // Every thread asks for the same size and so competes for the same free list. If a
                // block were given to two threads at once, one of them would find the other's mark
                // in it.
                auto* p = static_cast<unsigned char*>(shared->Allocate(24));
                std::memset(p, mark, 24);
                held.push_back(p);
            }
            for (unsigned char* p : held) {
                for (int i = 0; i < 24; ++i)
                    if (p[i] != mark) ++corrupted;
                shared->Free(p, 24);
            }
            held.clear();
        }
    };
    std::thread a(work, 0xA1), b(work, 0xB2), c(work, 0xC3);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(0, corrupted.load());
}

// ---- scratch stack -----------------------------------------------------

TEST(qkStackAllocator, ArenaThenHeapAndPeakAllocation) {
    auto s = std::make_unique<qkStackAllocator>();
    // This push takes the whole arena, so even a single further byte has to come from the heap.
    // getIndex counts only arena bytes, while getAllocation includes the heap and reaches 51201.
    char* arena = static_cast<char*>(s->push(51200));
    EXPECT_EQ(51200, s->getIndex());
    char* heap = static_cast<char*>(s->push(1));
    EXPECT_EQ(51200, s->getIndex()) << "the heap entry leaves the arena alone";
    EXPECT_EQ(51201, s->getAllocation());
    arena[51199] = 'a';
    heap[0] = 'h';
    s->pop();
    s->pop();
    EXPECT_EQ(0, s->getIndex());
    EXPECT_EQ(0, s->getAllocation());
    // The peak survives the pops, which lets it show how much scratch space was needed at most.
    EXPECT_EQ(51201, s->getMaxAllocation());
}

TEST(qkStackAllocator, BuffersAreStackedInTheArena) {
    auto s = std::make_unique<qkStackAllocator>();
    char* a = static_cast<char*>(s->push(10));
    char* b = static_cast<char*>(s->push(7));
    // Sizes are not rounded up, so the second buffer starts right behind the ten bytes of the
    // first.
    EXPECT_EQ(a + 10, b);
    s->pop();
    EXPECT_EQ(b, s->push(3)) << "a pop gives the top back for reuse";
    s->pop();
    s->pop();
    EXPECT_EQ(0, s->getEntryCount());
}

TEST(qkStackAllocator, PopManyStopsAtTheLiveCount) {
    testsupport::AssertRecorder asserts;
    auto s = std::make_unique<qkStackAllocator>();
    s->push(4);
    s->push(4);
    // Asking for five pops with two live entries removes those two and stops without an assert,
    // unlike a plain pop on an empty stack.
    s->pop(5);
    EXPECT_EQ(0, s->getEntryCount());
    EXPECT_EQ(0, s->getIndex());
    EXPECT_TRUE(asserts.messages().empty());
}

TEST(qkStackAllocator, PopOnAnEmptyStackAssertsAndChangesNothing) {
    testsupport::AssertRecorder asserts;
    auto s = std::make_unique<qkStackAllocator>();
    s->pop();
    // The assert is identified by the function that raised it, and the entry count must not drop
    // below zero.
    ASSERT_EQ(1u, asserts.entries().size());
    EXPECT_EQ("pop", asserts.entries()[0].function);
    // The lock was not given back twice: another thread can still take the stack.
    std::thread([&] {
        s->push(8);
        s->pop();
    }).join();
    EXPECT_EQ(0, s->getEntryCount());
}

TEST(qkStackAllocator, OverflowPushesStayPairedWithTheirPops) {
    testsupport::AssertRecorder asserts;
    auto s = std::make_unique<qkStackAllocator>();
    std::vector<char*> buffers;
    // The entry table holds 32 buffers. The eight pushes beyond it each assert and still return
    // usable memory, although the arena has plenty of room left.
    for (int i = 0; i < 40; ++i) {
        buffers.push_back(static_cast<char*>(s->push(100)));
        std::memset(buffers.back(), i, 100);
    }
    EXPECT_EQ(40, s->getEntryCount());
    EXPECT_EQ(32 * 100, s->getIndex()) << "pushes past the table come from the heap";
    EXPECT_EQ(4000, s->getAllocation());
    ASSERT_EQ(8u, asserts.entries().size());
    EXPECT_EQ("push", asserts.entries()[0].function);
    // Each buffer was filled with its own number, so an overlap between table entries and overflow
    // buffers would show as a wrong last byte.
    for (int i = 0; i < 40; ++i) EXPECT_EQ(static_cast<char>(i), buffers[i][99]);
    // Forty pops have to undo the eight overflow pushes first and then the 32 table entries. If an
    // overflow push were not counted, the later pops would release the wrong buffers.
    for (int i = 39; i >= 0; --i) s->pop();
    EXPECT_EQ(0, s->getEntryCount());
    EXPECT_EQ(0, s->getAllocation());
    // Lock counts balanced: another thread gets the stack at once.
    std::thread([&] {
        s->push(1);
        s->pop();
    }).join();
    // Reuse after an overflow goes to the arena again, from its start.
    char* first = static_cast<char*>(s->push(1));
    EXPECT_EQ(buffers[0], first);
    s->pop();
}

TEST(qkStackAllocator, DestroyingWithLiveBuffersAssertsAndFreesThem) {
    testsupport::AssertRecorder asserts;
    auto* s = new qkStackAllocator();
    s->push(10);
    // 60000 bytes exceed the arena, so this buffer is on the heap. The destructor finds index 10
    // and two live entries, and reports both.
    s->push(60000);
    delete s;
    EXPECT_EQ(std::vector<std::string>({"m_index == 0", "m_entryCount == 0"}), asserts.messages());
}

TEST(qkStackAllocator, SharedInstanceCanBePurgedAndRemade) {
    qkStackAllocator* shared = qkStackAllocator::shareStackAllocator();
    EXPECT_EQ(shared, qkStackAllocator::shareStackAllocator());
    // The pointer in shared is dead after the purge and must be fetched anew. The new address is
    // not compared with the old one, because the heap may hand out the same place again.
    qkStackAllocator::purgeShareStackAllocator();
    qkStackAllocator* fresh = qkStackAllocator::shareStackAllocator();
    ASSERT_NE(nullptr, fresh);
    EXPECT_EQ(0, fresh->getEntryCount());
}

// A scoped buffer is one entry of the shared stack from its construction to
// its destruction, nested ones stacked in order.
TEST(qkScratchBuffer, HoldsOneSharedEntryForItsScope) {
    qkStackAllocator* shared = qkStackAllocator::shareStackAllocator();
    // Counts are taken relative to the starting state, so the test does not depend on what else
    // the shared stack holds.
    const int entries = shared->getEntryCount();
    const int index = shared->getIndex();
    {
        qkScratchBuffer outer(100);
        EXPECT_EQ(entries + 1, shared->getEntryCount());
        EXPECT_EQ(index + 100, shared->getIndex());
        {
            qkScratchBuffer inner(28);
            EXPECT_EQ(outer.data() + 100, inner.data()) << "the next bytes of the arena";
            EXPECT_EQ(entries + 2, shared->getEntryCount());
        }
        EXPECT_EQ(entries + 1, shared->getEntryCount());
        EXPECT_EQ(index + 100, shared->getIndex());
    }
    EXPECT_EQ(entries, shared->getEntryCount());
    EXPECT_EQ(index, shared->getIndex());
}

// Several threads nest pushes on the shared stack: each owns it from its
// outermost push to the matching pop, so no other thread writes into its
// buffers and nested pushes never deadlock.
TEST(qkStackAllocator, ThreadsNestingPushesKeepTheirBuffersToThemselves) {
    qkStackAllocator* shared = qkStackAllocator::shareStackAllocator();
    std::atomic<int> corrupted{0};
    std::atomic<int> owners{0};
    std::atomic<int> overlaps{0};
    auto work = [&](char mark) {
        for (int round = 0; round < 400; ++round) {
            char* outer = static_cast<char*>(shared->push(10240));
            // The lock is held since the push, so the previous owner count must be 0. Any other
            // value means that two threads are inside at once.
            if (owners.fetch_add(1) != 0) ++overlaps;
            std::memset(outer, mark, 10240);
            for (int depth = 0; depth < 3; ++depth) {
                // The nested sizes are 256, 7256 and 14256. With the outer 10240 bytes the largest
                // total is 24496, so all of them stay in the arena, where a lost lock would let
                // threads write over each other.
                char* inner = static_cast<char*>(shared->push(256 + depth * 7000));
                std::memset(inner, mark + depth + 1, 256);
                if (inner[255] != mark + depth + 1) ++corrupted;
                shared->pop();
            }
            for (int i = 0; i < 10240; i += 512)
                if (outer[i] != mark) ++corrupted;
            // The count goes down before the pop. Afterwards another thread could already have
            // entered and would see this thread as still being an owner.
            owners.fetch_sub(1);
            shared->pop();
        }
    };
    std::thread a(work, 'a'), b(work, 'm'), c(work, 'x');
    // The main thread takes part as a fourth worker with its own mark.
    work('A');
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(0, corrupted.load());
    EXPECT_EQ(0, overlaps.load());
    EXPECT_EQ(0, shared->getEntryCount());
    EXPECT_EQ(0, shared->getIndex());
}

}  // namespace
