// The scratch stack: a last-in-first-out arena of 51,200 bytes with at most 32
// live entries, falling back to the heap for what does not fit.
//
// Thread-safe through one re-entrant mutex: push takes it and the matching pop
// gives it back, so a thread owns the stack from its outermost push to the
// matching pop, nested pushes of that thread go through, and other threads
// wait. Code between push and pop takes no other lock.
#pragma once

#include <cstdint>

#include "base/qkThread.h"

namespace qk {

constexpr int qk_stackSize = 51200;
constexpr int qk_maxStackEntries = 32;

class qkStackAllocator {
public:
    // The shared instance, created on the first call. Thread-safe.
    static qkStackAllocator* shareStackAllocator();
    // Destroys the shared instance; the next shareStackAllocator makes a new one.
    // Only while no thread uses it.
    static void purgeShareStackAllocator();

    qkStackAllocator();
    // Expects every buffer popped (asserts otherwise), then pops what is left.
    virtual ~qkStackAllocator();

    qkStackAllocator(const qkStackAllocator&) = delete;
    qkStackAllocator& operator=(const qkStackAllocator&) = delete;

    // A buffer of size bytes (byte aligned, not cleared), valid until the
    // matching pop; never null (throws std::bad_alloc when the heap is out). Every push must be paired with one pop on the
    // same thread. With 32 live entries the push asserts and is served from the
    // heap, still paired with its pop. A negative size asserts "size < 0" and
    // is taken as 0.
    void* push(int size);
    // Gives back the most recent buffer of the calling thread. On an empty
    // stack it asserts and does nothing else.
    void pop();
    // Pops min(n, live buffers).
    void pop(int n);
    void popAll();

    // Peak bytes in use.
    int getMaxAllocation();
    // Bytes of the arena in use, bytes of all live buffers, live buffers.
    int getIndex();
    int getAllocation();
    int getEntryCount();

private:
    struct qkStackEntry {
        char* data;
        int32_t size;
        bool usedMalloc;
    };
    // A push beyond the entry table: a heap block led by this record.
    struct qkOverflowEntry {
        qkOverflowEntry* previous;
        int32_t size;
    };

    // The memory part of push. Lock held.
    void* pushLocked(int size);
    // Frees the top buffer's memory; false when there is none. Lock held.
    bool releaseTop();

    char m_data[qk_stackSize];
    int32_t m_index;
    int32_t m_allocation;
    int32_t m_maxAllocation;
    qkStackEntry m_entries[qk_maxStackEntries];
    int32_t m_entryCount;
    qkOverflowEntry* m_overflow;  // pushed after the table filled, newest first
    MutualExclusion m_mutex;
};

// A buffer of the shared scratch stack for the life of a scope: the
// constructor pushes size bytes, the destructor pops them on the same thread.
// Throws what push throws. Keep foreign code (callbacks, receivers) out of its
// scope: the stack's lock is held while it lives.
class qkScratchBuffer {
public:
    explicit qkScratchBuffer(int size)
        : m_allocator(qkStackAllocator::shareStackAllocator()), m_data(static_cast<char*>(m_allocator->push(size))) {}
    ~qkScratchBuffer() { m_allocator->pop(); }
    qkScratchBuffer(const qkScratchBuffer&) = delete;
    qkScratchBuffer& operator=(const qkScratchBuffer&) = delete;

    // Borrowed; valid until the destructor.
    char* data() const { return m_data; }

private:
    qkStackAllocator* m_allocator;
    char* m_data;
};

}  // namespace qk
