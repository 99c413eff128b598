// The small-block allocator: blocks of up to 640 bytes cut from 1,024-byte
// chunks, one free list per size class (last freed, first reused). Larger
// requests go to the general heap. Chunks are kept until Clear or destruction.
#pragma once

#include <cstdint>

#include "base/qkThread.h"

namespace qk {

constexpr int qk_chunkSize = 1024;
constexpr int qk_maxBlockSize = 640;
constexpr int qk_blockSizes = 14;
constexpr int qk_chunkArrayIncrement = 128;

// Size of each class, smallest first.
extern const int s_blockSizes[qk_blockSizes];

// Thread-safe: every public operation holds the allocator's own mutex.
class qkBlockAllocator {
public:
    // The shared instance (list nodes), created on the first call and never destroyed.
    static qkBlockAllocator* shareBlockAllocator();

    qkBlockAllocator();
    // Frees every chunk; blocks still handed out become invalid.
    ~qkBlockAllocator();

    qkBlockAllocator(const qkBlockAllocator&) = delete;
    qkBlockAllocator& operator=(const qkBlockAllocator&) = delete;

    // A block of at least size bytes, owned by the caller until Free(block, size).
    // Null for size 0, and for a negative size (asserts "size < 0").
    void* Allocate(int size);
    // Gives back a block; size must be the one given to Allocate. Size 0 and a
    // null block do nothing. A block that is not one of this allocator's blocks
    // of that class is logged ("found != nil") and dropped, never reused.
    void Free(void* block, int size);
    // Frees every chunk and empties the free lists; every block handed out
    // before becomes invalid.
    void Clear();

    int getChunkCount();
    int getChunkCapacity();

private:
    struct qkBlock {
        qkBlock* next;
    };
    struct qkChunk {
        int32_t blockSize;
        qkBlock* blocks;
    };

    qkChunk* m_chunks;
    int32_t m_chunkCount;
    int32_t m_chunkSpace;
    qkBlock* m_freeLists[qk_blockSizes];
    MutualExclusion m_mutex;
};

}  // namespace qk
