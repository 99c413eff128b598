/*
 * Compresses and expands LZW code streams through caller-supplied callbacks. CompressData extends
 * the string matched so far and emits its code once a byte breaks the match; CompressTerm sends
 * what is held back. Codes run from emit through the bit accumulator into the 255-byte block.
 * DecompressData pulls length-prefixed blocks, rebuilds the same dictionary one step behind the
 * codes and unwinds each code into bytes. Both directions share one Coder's widths and bit
 * accumulator, so InitLZW comes first and a compression must be ended before decoding starts.
 */
#include "io/qkLZW.h"

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/base/Macros.h"

namespace qk {

namespace {

constexpr int kMaxBits = 12;
constexpr int kTableSize = 1 << kMaxBits;  // 4,096 codes
constexpr int kHashSize = 8191;            // prime, about twice the table

struct Coder {
    int rootSize = 8;
    int clearCode = 256;
    int endCode = 257;
    int nextCode = 258;
    int width = 9;
    qkLZWPutByte putByte;
    qkLZWGetByte getByte;
    qkLZWPutBlock putBlock;

    // Dictionary: prefix code and appended byte of every code.
    uint16_t prefix[kTableSize] = {};
    uint8_t suffix[kTableSize] = {};
    // Holds one decoded string in reverse. The longest, code 4095 at root size 2, has 4,091 bytes
    // and fits.
    uint8_t stack[kTableSize] = {};

    // Compressor lookup of (prefix, byte) -> code.
    int32_t hashKey[kHashSize];
    uint16_t hashCode[kHashSize] = {};
    bool started = false;
    int pending = -1;

    // Bit accumulator and the output block.
    uint32_t bits = 0;
    // Writing adds at most 12 bits to at most 7, reading adds 8 to at most 11, so the 32-bit
    // accumulator never holds more than 19.
    int bitCount = 0;
    uint8_t block[255] = {};
    int blockLength = 0;

    // Decoder input.
    int inputLeft = 0;
    bool inputEnded = false;

    int maxCode() const { return (1 << width) - 1; }

    void resetTable() {
        nextCode = clearCode + 2;
        width = rootSize + 1;
        // Only the lookup is wiped: stale prefix and suffix entries lie at or above nextCode and
        // are overwritten before a code can reach them.
        for (int& k : hashKey) k = -1;
    }
};

std::unique_ptr<Coder> s_coder;

Coder* coder(const char* function) {
    if (!s_coder) engine::assertFailed("LZW: InitLZW first", function, __LINE__);
    return s_coder.get();
}

// ---- output ----

void flushBlock(Coder& c) {
    if (c.blockLength == 0) return;
    if (c.putBlock) c.putBlock(c.block, c.blockLength);
    c.blockLength = 0;
}

void outputByte(Coder& c, uint8_t b) {
    c.block[c.blockLength++] = b;
    if (c.blockLength == 255) flushBlock(c);
}

void writeCode(Coder& c, int code) {
    // At root size 2 the bytes 0, 0, 0 become the 3-bit codes 4, 0, 6, 5, which pack into the hex
    // bytes 84 0B.
    c.bits |= static_cast<uint32_t>(code) << c.bitCount;
    c.bitCount += c.width;
    while (c.bitCount >= 8) {
        outputByte(c, static_cast<uint8_t>(c.bits & 0xFF));
        c.bits >>= 8;
        c.bitCount -= 8;
    }
}

// Writes a code at the current width, then widens once the last entry
// added used up the current width (the order GIF decoders expect).
void emit(Coder& c, int code) {
    writeCode(c, code);
    if (code == c.clearCode) {
        c.resetTable();
    } else if (c.nextCode > c.maxCode() && c.width < kMaxBits) {
        // At root size 8, adding code 511 makes nextCode 512: the next code still goes out in 9
        // bits, the one after it in 10.
        ++c.width;
    }
}

// Answers the slot holding key, or the free slot where it belongs. The probe ends because at most
// 4,090 entries share the 8,191 slots.
int hashSlot(const Coder& c, int32_t key) {
    int slot = static_cast<int>((static_cast<uint32_t>(key) * 2654435761u) % kHashSize);
    while (c.hashKey[slot] != -1 && c.hashKey[slot] != key) slot = (slot + 1) % kHashSize;
    return slot;
}

// ---- input ----

int nextInputByte(Coder& c) {
    while (c.inputLeft == 0) {
        if (c.inputEnded || !c.getByte) return -1;
        int length = c.getByte();
        if (length <= 0) {
            c.inputEnded = true;
            return -1;
        }
        c.inputLeft = length;
    }
    int b = c.getByte();
    if (b < 0) {
        c.inputEnded = true;
        return -1;
    }
    --c.inputLeft;
    return b & 0xFF;
}

int readCode(Coder& c) {
    while (c.bitCount < c.width) {
        int b = nextInputByte(c);
        if (b < 0) return -1;
        c.bits |= static_cast<uint32_t>(b) << c.bitCount;
        c.bitCount += 8;
    }
    int code = static_cast<int>(c.bits & static_cast<uint32_t>(c.maxCode()));
    c.bits >>= c.width;
    c.bitCount -= c.width;
    return code;
}

}  // namespace

void InitLZW(int rootSize, qkLZWPutByte putByte, qkLZWGetByte getByte, qkLZWPutBlock putBlock) {
    s_coder.reset(new Coder);
    Coder& c = *s_coder;
    c.rootSize = rootSize < 2 ? 2 : rootSize > kMaxBits - 1 ? kMaxBits - 1 : rootSize;
    c.clearCode = 1 << c.rootSize;
    c.endCode = c.clearCode + 1;
    c.putByte = std::move(putByte);
    c.getByte = std::move(getByte);
    c.putBlock = std::move(putBlock);
    c.resetTable();
}

void CompressData(unsigned char byte) {
    Coder* cp = coder("CompressData");
    if (!cp) return;
    Coder& c = *cp;
    int value = byte;
    if (value >= c.clearCode) {
        ENGINE_ASSERT(false, "LZW: byte above the root size");
        value &= c.clearCode - 1;
    }
    if (!c.started) {
        c.started = true;
        emit(c, c.clearCode);
        c.pending = value;
        return;
    }
    const int32_t key = (c.pending << 8) | value;
    const int slot = hashSlot(c, key);
    if (c.hashKey[slot] == key) {
        c.pending = c.hashCode[slot];
        return;
    }
    // The slot found above stays valid across this call: pending is a root or dictionary code,
    // never the clear code, so emit does not reset the table.
    emit(c, c.pending);
    if (c.nextCode < kTableSize) {
        c.hashKey[slot] = key;
        c.hashCode[slot] = static_cast<uint16_t>(c.nextCode++);
    } else {
        emit(c, c.clearCode);  // dictionary full: start again
    }
    c.pending = value;
}

void CompressTerm() {
    Coder* cp = coder("CompressTerm");
    if (!cp) return;
    Coder& c = *cp;
    if (!c.started) emit(c, c.clearCode);
    if (c.pending >= 0) emit(c, c.pending);
    emit(c, c.endCode);
    if (c.bitCount > 0) outputByte(c, static_cast<uint8_t>(c.bits & 0xFF));
    c.bits = 0;
    c.bitCount = 0;
    flushBlock(c);
    c.started = false;
    c.pending = -1;
    c.resetTable();
}

bool DecompressData() {
    Coder* cp = coder("DecompressData");
    if (!cp) return false;
    Coder& c = *cp;
    c.bits = 0;
    c.bitCount = 0;
    c.inputLeft = 0;
    c.inputEnded = false;
    c.resetTable();
    int previous = -1;
    uint8_t first = 0;
    for (;;) {
        const int code = readCode(c);
        if (code < 0) return false;
        if (code == c.clearCode) {
            c.resetTable();
            previous = -1;
            continue;
        }
        // Returns without draining the input: the rest of the current block and any later blocks
        // are not read.
        if (code == c.endCode) return true;
        if (previous < 0) {
            if (code > c.clearCode) {
                ENGINE_ASSERT(false, "LZW: corrupt code");
                return false;
            }
            first = static_cast<uint8_t>(code);
            if (c.putByte) c.putByte(first);
            previous = code;
            continue;
        }
        if (code > c.nextCode || (code == c.nextCode && c.nextCode >= kTableSize)) {
            ENGINE_ASSERT(false, "LZW: corrupt code");
            return false;
        }
        // Unwind the code's string onto the stack, last byte first.
        int top = 0;
        int walk = code;
        // The code names the entry this very step will add: the previous string plus its own first
        // byte. In the stream 4, 0, 6, 5, code 6 arrives while nextCode is 6 and yields 0, 0.
        if (code == c.nextCode) {
            c.stack[top++] = first;
            walk = previous;
        }
        // Each prefix is smaller than the code it belongs to, so the walk falls steadily to a
        // root.
        while (walk > c.endCode) {
            if (top >= kTableSize) {
                ENGINE_ASSERT(false, "LZW: corrupt code");
                return false;
            }
            c.stack[top++] = c.suffix[walk];
            walk = c.prefix[walk];
        }
        if (top >= kTableSize || walk >= c.clearCode) {
            ENGINE_ASSERT(false, "LZW: corrupt code");
            return false;
        }
        first = static_cast<uint8_t>(walk);
        c.stack[top++] = first;
        while (top > 0) {
            const uint8_t b = c.stack[--top];
            if (c.putByte) c.putByte(b);
        }
        if (c.nextCode < kTableSize) {
            c.prefix[c.nextCode] = static_cast<uint16_t>(previous);
            c.suffix[c.nextCode] = first;
            ++c.nextCode;
            // The entry is added after the code is read, so nextCode here equals the value emit
            // tested for the same code, and both sides widen together.
            if (c.nextCode > c.maxCode() && c.width < kMaxBits) ++c.width;
        }
        previous = code;
    }
}

void FreeLZW() { s_coder.reset(); }

}  // namespace qk
