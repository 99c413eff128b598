/*
 * Hands out short-lived buffers in last-in-first-out order from a fixed arena, with the heap
 * behind it. push takes the mutex, pushLocked picks the arena, a heap block or an overflow record,
 * and the matching pop undoes that through releaseTop before giving the lock back. The lock stays
 * held between the two calls. The shared instance is made on demand under a separate mutex.
 */
#include "base/qkStackAllocator.h"

#include <atomic>
#include <cstdlib>
#include <new>

#include "engine/base/Macros.h"

namespace qk {

namespace {

std::atomic<qkStackAllocator*> sp_stackAllocator{nullptr};

MutualExclusion& shareMutex() {
    static MutualExclusion* s_mutex = new MutualExclusion();  // outlives every user
    return *s_mutex;
}

// malloc may answer null for 0 bytes, which would look like exhaustion, so at least one byte is
// requested.
void* heapBlock(size_t size) {
    void* p = std::malloc(size ? size : 1);
    if (!p) throw std::bad_alloc();
    return p;
}

}  // namespace

qkStackAllocator* qkStackAllocator::shareStackAllocator() {
    qkStackAllocator* allocator = sp_stackAllocator.load(std::memory_order_acquire);
    if (allocator) return allocator;
    qkScopedMutexLock lock(shareMutex());
    // Another thread may have created the instance while this one waited for the lock, so the
    // pointer is read again.
    allocator = sp_stackAllocator.load(std::memory_order_relaxed);
    if (!allocator) {
        allocator = new qkStackAllocator();
        sp_stackAllocator.store(allocator, std::memory_order_release);
    }
    return allocator;
}

void qkStackAllocator::purgeShareStackAllocator() {
    qkScopedMutexLock lock(shareMutex());
    delete sp_stackAllocator.exchange(nullptr, std::memory_order_acq_rel);
}

qkStackAllocator::qkStackAllocator()
    : m_index(0),
      m_allocation(0),
      m_maxAllocation(0),
      m_entries(),
      m_entryCount(0),
      m_overflow(nullptr),
      m_mutex(MutualExclusion::MUTEX_TYPE_RECURSIVE) {}

qkStackAllocator::~qkStackAllocator() {
    ENGINE_ASSERT(m_index == 0, "m_index == 0");
    ENGINE_ASSERT(m_entryCount == 0, "m_entryCount == 0");
    try {
        popAll();  // gives back the holds too, so the mutex can be destroyed
    } catch (const ThreadException& e) {
        ENGINE_LOG("~qkStackAllocator: %s", e.GetString());
    }
}

void* qkStackAllocator::push(int size) {
    if (size < 0) {
        ENGINE_ASSERT(false, "size < 0");
        size = 0;
    }
    m_mutex.Lock();  // given back by the matching pop
    ENGINE_ASSERT(m_entryCount < qk_maxStackEntries, "m_entryCount < qk_maxStackEntries");
    try {
        return pushLocked(size);
    } catch (...) {
        // The caller gets no buffer and so makes no matching pop; the hold must be given back
        // here.
        m_mutex.Unlock();
        throw;
    }
}

void* qkStackAllocator::pushLocked(int size) {
    char* data;
    // Overflow blocks go on top of a full table and are popped first, which keeps the order
    // last-in-first-out.
    if (m_entryCount < qk_maxStackEntries && !m_overflow) {
        qkStackEntry& entry = m_entries[m_entryCount];
        entry.size = size;
        // With m_index at 50000, a push of 1200 ends exactly at 51200 and fits; 1201 goes to the
        // heap and leaves m_index alone.
        if (m_index + size <= qk_stackSize) {
            entry.data = m_data + m_index;
            entry.usedMalloc = false;
            m_index += size;
        } else {
            entry.data = static_cast<char*>(heapBlock(static_cast<size_t>(size)));
            entry.usedMalloc = true;
        }
        // Counted only now, so a heapBlock that throws leaves the stack as it was.
        ++m_entryCount;
        data = entry.data;
    } else {
        // Record and data share one block, so freeing the record frees both.
        void* block = heapBlock(sizeof(qkOverflowEntry) + static_cast<size_t>(size));
        auto* overflow = static_cast<qkOverflowEntry*>(block);
        overflow->previous = m_overflow;
        overflow->size = size;
        m_overflow = overflow;
        data = reinterpret_cast<char*>(overflow + 1);
    }
    m_allocation += size;
    if (m_allocation > m_maxAllocation) m_maxAllocation = m_allocation;
    return data;
}

bool qkStackAllocator::releaseTop() {
    if (qkOverflowEntry* overflow = m_overflow) {
        m_overflow = overflow->previous;
        m_allocation -= overflow->size;
        std::free(overflow);
        return true;
    }
    if (m_entryCount == 0) return false;
    qkStackEntry& entry = m_entries[m_entryCount - 1];
    // A heap entry never advanced m_index, so only arena entries move it back.
    if (entry.usedMalloc)
        std::free(entry.data);
    else
        m_index -= entry.size;
    m_allocation -= entry.size;
    --m_entryCount;
    entry.data = nullptr;
    return true;
}

void qkStackAllocator::pop() {
    // Taking the lock first makes a stray pop wait for another thread's
    // buffers instead of freeing them.
    m_mutex.Lock();
    // The memory is given back while the lock is still held. Two unlocks follow a successful pop:
    // this call's own hold, then the one push left behind.
    const bool popped = releaseTop();
    m_mutex.Unlock();
    if (popped)
        m_mutex.Unlock();  // the hold of the matching push
    else
        ENGINE_ASSERT(false, "m_entryCount > 0");
}

void qkStackAllocator::pop(int n) {
    // The count is checked before each pop, so pop(5) with 3 live buffers pops 3 and does not
    // assert.
    for (int i = 0; i < n && getEntryCount() > 0; ++i) pop();
}

void qkStackAllocator::popAll() {
    while (getEntryCount() > 0) pop();
}

// Like the getters below, this waits while another thread has a live buffer.
int qkStackAllocator::getMaxAllocation() {
    qkScopedMutexLock lock(m_mutex);
    return m_maxAllocation;
}

int qkStackAllocator::getIndex() {
    qkScopedMutexLock lock(m_mutex);
    return m_index;
}

int qkStackAllocator::getAllocation() {
    qkScopedMutexLock lock(m_mutex);
    return m_allocation;
}

int qkStackAllocator::getEntryCount() {
    qkScopedMutexLock lock(m_mutex);
    int count = m_entryCount;
    for (const qkOverflowEntry* o = m_overflow; o; o = o->previous) ++count;
    return count;
}

}  // namespace qk
