#include "math/qkEncryptType.h"

#include <atomic>

namespace qk {

namespace {

// splitmix64 over a process-wide counter: distinct, well-spread masks. The
// start mixes in a code address, so masks also differ between runs.
uint64_t nextMaskWord() {
    static std::atomic<uint64_t> s_counter{0x9E3779B97F4A7C15ull ^ reinterpret_cast<uintptr_t>(&nextMaskWord)};
    uint64_t z = s_counter.fetch_add(0x9E3779B97F4A7C15ull, std::memory_order_relaxed);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

// XOR with the mask: its own inverse.
void applyMask(const unsigned char* mask, unsigned char* bytes, int length) {
    if (bytes == nullptr) return;
    for (int i = 0; i < length; ++i) bytes[i] = static_cast<unsigned char>(bytes[i] ^ mask[i % CEncrypt::kMaskSize]);
}

}  // namespace

CEncrypt::CEncrypt() {
    const uint64_t word = nextMaskWord();
    for (int i = 0; i < kMaskSize; ++i) {
        const unsigned char b = static_cast<unsigned char>(word >> (8 * i));
        m_mask[i] = b != 0 ? b : 0xA5;
    }
}

void CEncrypt::Encrypt(unsigned char* bytes, int length) const { applyMask(m_mask, bytes, length); }
void CEncrypt::Decrypt(unsigned char* bytes, int length) const { applyMask(m_mask, bytes, length); }

}  // namespace qk
