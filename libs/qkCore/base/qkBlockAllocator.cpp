/*
 * Serves small allocations from fixed size classes, carving each malloc'd chunk into equal blocks,
 * and passes larger requests to malloc. Allocate turns the size into a class by table and pops
 * that class's free list, or adds a chunk when the list is empty. Free needs the size again to
 * find the class, then checks that the block belongs to a chunk before pushing it back. One mutex
 * guards the chunk array and the free lists. Chunks go back to the system in Clear and the
 * destructor, not in Free.
 */
#include "base/qkBlockAllocator.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

#include "engine/base/Macros.h"

namespace qk {

// Must stay ascending, because the table is filled in one pass over it. A request for 100 bytes
// gets a 128-byte block, index 4.
const int s_blockSizes[qk_blockSizes] = {16, 32, 64, 96, 128, 160, 192, 224, 256, 320, 384, 448, 512, 640};

namespace {

// Entry s is the index of the smallest class not below s; entry 0 is unused.
uint8_t s_blockSizeLookup[qk_maxBlockSize + 1];
// The table is shared by all allocators, so it is filled once even when several are constructed at
// the same time.
std::once_flag s_blockSizeLookupInitialized;

void fillBlockSizeLookup() {
    int j = 0;
    for (int i = 1; i <= qk_maxBlockSize; ++i) {
        // One step is enough because i grows by one: 16 stays in class 0 and 17 moves to class 1.
        if (i > s_blockSizes[j]) ++j;
        ENGINE_ASSERT(j < qk_blockSizes, "j >= qk_blockSizes");
        s_blockSizeLookup[i] = static_cast<uint8_t>(j);
    }
}

constexpr unsigned char kNewChunkFill = 0xCD;
constexpr unsigned char kFreedBlockFill = 0xFD;

}  // namespace

qkBlockAllocator* qkBlockAllocator::shareBlockAllocator() {
    // Not deleted, so its blocks stay usable while static objects are destroyed at exit.
    static qkBlockAllocator* s_pShareBlockAllocator = new qkBlockAllocator();
    return s_pShareBlockAllocator;
}

qkBlockAllocator::qkBlockAllocator()
    : m_chunks(static_cast<qkChunk*>(std::calloc(qk_chunkArrayIncrement, sizeof(qkChunk)))),
      m_chunkCount(0),
      m_chunkSpace(qk_chunkArrayIncrement),
      m_freeLists() {
    std::call_once(s_blockSizeLookupInitialized, fillBlockSizeLookup);
}

// Ends the life of every small block still in use; larger ones came straight from malloc and are
// not tracked.
qkBlockAllocator::~qkBlockAllocator() {
    for (int i = 0; i < m_chunkCount; ++i) std::free(m_chunks[i].blocks);
    std::free(m_chunks);
}

void* qkBlockAllocator::Allocate(int size) {
    if (size == 0) return nullptr;
    if (size < 0) {
        ENGINE_ASSERT(false, "size < 0");
        return nullptr;
    }
    // Needs no lock, as it touches no shared state. Free picks the same route by size.
    if (size > qk_maxBlockSize) return std::malloc(static_cast<size_t>(size));

    qkScopedMutexLock lock(m_mutex);
    const int index = s_blockSizeLookup[size];
    ENGINE_ASSERT(0 <= index && index < qk_blockSizes, "!(0 <= index && index < qk_blockSizes)");
    if (qkBlock* block = m_freeLists[index]) {
        m_freeLists[index] = block->next;
        return block;
    }

    if (m_chunkCount == m_chunkSpace) {
        const int space = m_chunkSpace + qk_chunkArrayIncrement;
        auto* grown = static_cast<qkChunk*>(std::calloc(static_cast<size_t>(space), sizeof(qkChunk)));
        // A failure here or at the chunk's malloc leaves the chunks and free lists as they were.
        if (!grown) return nullptr;
        std::memcpy(grown, m_chunks, static_cast<size_t>(m_chunkCount) * sizeof(qkChunk));
        std::free(m_chunks);
        m_chunks = grown;
        m_chunkSpace = space;
    }
    auto* memory = static_cast<char*>(std::malloc(qk_chunkSize));
    if (!memory) return nullptr;
    std::memset(memory, kNewChunkFill, qk_chunkSize);

    const int blockSize = s_blockSizes[index];
    // Rounded down; a remainder too small for a whole block stays unused.
    const int blockCount = qk_chunkSize / blockSize;
    ENGINE_ASSERT(blockCount * blockSize <= qk_chunkSize, "!(blockCount * blockSize <= qk_chunkSize)");
    for (int i = 0; i < blockCount; ++i) {
        auto* block = reinterpret_cast<qkBlock*>(memory + i * blockSize);
        block->next = i + 1 < blockCount ? reinterpret_cast<qkBlock*>(memory + (i + 1) * blockSize) : nullptr;
    }
    qkChunk& chunk = m_chunks[m_chunkCount++];
    chunk.blockSize = blockSize;
    chunk.blocks = reinterpret_cast<qkBlock*>(memory);
    // The first block goes to the caller and the rest become the list, which was empty, so nothing
    // is lost by overwriting it.
    m_freeLists[index] = chunk.blocks->next;
    return chunk.blocks;
}

void qkBlockAllocator::Free(void* block, int size) {
    if (size == 0 || !block) return;
    if (size < 0) {
        ENGINE_ASSERT(false, "size < 0");
        return;
    }
    if (size > qk_maxBlockSize) {
        std::free(block);
        return;
    }

    qkScopedMutexLock lock(m_mutex);
    // Sizes of one class are interchangeable: 100 and 128 both lead to the 128-byte class.
    const int index = s_blockSizeLookup[size];
    const int blockSize = s_blockSizes[index];
    const char* start = static_cast<const char*>(block);
    bool found = false;
    // Newest chunks first: recent blocks are the likely ones. Chunks never
    // overlap, so stopping at the holder skips no overlap report.
    for (int i = m_chunkCount - 1; i >= 0 && !found; --i) {
        const qkChunk& chunk = m_chunks[i];
        const char* chunkStart = reinterpret_cast<const char*>(chunk.blocks);
        const char* chunkEnd = chunkStart + qk_chunkSize;
        if (chunk.blockSize == blockSize) {
            // Inside the chunk and on one of its block boundaries.
            found = chunkStart <= start && start + blockSize <= chunkEnd && (start - chunkStart) % blockSize == 0;
        } else if (start < chunkEnd && chunkStart < start + blockSize) {
            // The block lies in a chunk of another class, so the size does not match its
            // allocation, as when 100 bytes are freed as 20.
            ENGINE_ASSERT(false, "failed");
        }
    }
    if (!found) {
        // Not one of ours: linking it would hand foreign memory out later.
        ENGINE_ASSERT(false, "found != nil");
        return;
    }
    // Filled before the link is written, since the link occupies the block's first bytes.
    std::memset(block, kFreedBlockFill, static_cast<size_t>(blockSize));
    auto* freed = static_cast<qkBlock*>(block);
    freed->next = m_freeLists[index];
    m_freeLists[index] = freed;
}

// Invalidates all small blocks at once. The chunk array keeps its capacity, and the free lists are
// emptied because they point into the freed chunks.
void qkBlockAllocator::Clear() {
    qkScopedMutexLock lock(m_mutex);
    for (int i = 0; i < m_chunkCount; ++i) std::free(m_chunks[i].blocks);
    m_chunkCount = 0;
    std::memset(m_chunks, 0, static_cast<size_t>(m_chunkSpace) * sizeof(qkChunk));
    std::memset(m_freeLists, 0, sizeof m_freeLists);
}

int qkBlockAllocator::getChunkCount() {
    qkScopedMutexLock lock(m_mutex);
    return m_chunkCount;
}

int qkBlockAllocator::getChunkCapacity() {
    qkScopedMutexLock lock(m_mutex);
    return m_chunkSpace;
}

}  // namespace qk
