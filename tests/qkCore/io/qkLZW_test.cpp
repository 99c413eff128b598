/*
 * Checks the LZW coder by packing byte vectors, unpacking them again and comparing the two, with a
 * few results pinned to exact bytes. The codec calls take no handle, so one session lives behind
 * them: each helper opens it with InitLZW, runs it and closes it with FreeLZW before the next may
 * start. compress lays its output out as length-prefixed blocks, which is the form decompress
 * feeds back byte by byte.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "io/qkLZW.h"
#include "support/TestSupport.h"

namespace {

using Bytes = std::vector<unsigned char>;

// Compressed form as blocks: length byte, then the bytes, as a file holds them.
Bytes compress(const Bytes& data, int rootSize, std::vector<int>* blockSizes = nullptr) {
    Bytes out;
    // Only the block callback is needed for packing, so the byte sink and byte source stay null. n
    // excludes the length byte, and blockSizes records it in the same way.
    qk::InitLZW(rootSize, nullptr, nullptr, [&](const unsigned char* block, int n) {
        if (blockSizes) blockSizes->push_back(n);
        out.push_back(static_cast<unsigned char>(n));
        out.insert(out.end(), block, block + n);
    });
    for (unsigned char b : data) qk::CompressData(b);
    qk::CompressTerm();
    qk::FreeLZW();
    return out;
}

Bytes decompress(const Bytes& blocks, int rootSize, bool* ended = nullptr) {
    Bytes out;
    size_t at = 0;
    // The source callback hands out length bytes and data alike and answers -1 once the blocks run
    // out, which is how a truncated stream shows itself to the decoder.
    qk::InitLZW(
        rootSize, [&](unsigned char b) { out.push_back(b); },
        [&]() { return at < blocks.size() ? static_cast<int>(blocks[at++]) : -1; }, nullptr);
    bool ok = qk::DecompressData();
    if (ended) *ended = ok;
    qk::FreeLZW();
    return out;
}

std::string hexOf(const Bytes& b) { return testsupport::hex(std::string(b.begin(), b.end())); }

// A 10 x 10 four-colour picture and its compressed bytes as a GIF file carries them.
const Bytes kPicture = {
    1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 0,
    0, 0, 0, 2, 2, 2, 1, 1, 1, 0, 0, 0, 0, 2, 2, 2, 2, 2, 2, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 0, 0, 0, 0, 1,
    1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 1, 1, 1, 1, 1,
};
// The leading 16 is hexadecimal for the 22 bytes that follow. Root 2 starts with 3-bit codes: the
// low bits of 8c give 4, the clear code, then 1, the first pixel.
const char* kPictureBlocks = "16 8c 2d 99 87 2a 1c dc 33 a0 02 75 ec 95 fa a8 de 60 8c 04 91 4c 01";

TEST(LZW, MatchesTheGifCodingOfASmallPicture) {
    EXPECT_EQ(kPictureBlocks, hexOf(compress(kPicture, 2)));
    Bytes blocks = compress(kPicture, 2);
    bool ended = false;
    EXPECT_EQ(kPicture, decompress(blocks, 2, &ended));
    EXPECT_TRUE(ended);
}

TEST(LZW, EmptyInputIsClearThenEnd) {
    // Root 8: clear 256 and end 257 in 9 bits each, least significant bit first.
    EXPECT_EQ("03 00 03 02", hexOf(compress({}, 8)));
    EXPECT_TRUE(decompress(compress({}, 8), 8).empty());
}

TEST(LZW, RoundTripsOfRandomDataAndLongRuns) {
    std::mt19937 rng(7);
    const struct {
        const char* name;
        size_t size;
        int distinct;
    } cases[] = {{"random bytes", 20000, 256},
                 {"few symbols", 50000, 4},
                 {"one long run", 100000, 1},
                 {"single byte", 1, 256},
                 {"text-like", 30000, 40}};
    for (const auto& c : cases) {
        Bytes data(c.size);
        for (auto& b : data) b = static_cast<unsigned char>(rng() % c.distinct + (c.distinct == 40 ? 'a' - 5 : 0));
        std::vector<int> sizes;
        Bytes packed = compress(data, 8, &sizes);
        // Only the last block may be shorter than 255 bytes. Writing the bound as i + 1 < size
        // also avoids unsigned wrap-around if no block was emitted.
        for (size_t i = 0; i + 1 < sizes.size(); ++i) EXPECT_EQ(255, sizes[i]) << c.name;
        EXPECT_EQ(data, decompress(packed, 8)) << c.name;
    }
    // Smaller roots, data within the root size, and a dictionary that fills up.
    for (int root : {2, 4, 7}) {
        Bytes data(40000);
        for (auto& b : data) b = static_cast<unsigned char>(rng() % (1u << root));
        EXPECT_EQ(data, decompress(compress(data, root), root)) << root;
    }
}

TEST(LZW, CorruptInputStopsInsideTheTables) {
    testsupport::AssertRecorder asserts;
    std::mt19937 rng(99);
    Bytes good = compress(Bytes(5000, 'x'), 8);
    for (int round = 0; round < 300; ++round) {
        Bytes bad = good;
        // The index starts at 1, so the first length byte stays intact, while later length bytes
        // can be hit like any data.
        for (int k = 0; k < 3; ++k) bad[1 + rng() % (bad.size() - 1)] = static_cast<unsigned char>(rng());
        if (round % 3 == 0) bad.resize(rng() % bad.size());
        Bytes out = decompress(bad, 8);
        EXPECT_LE(out.size(), 5000u * 4096u);
    }
    // A table code before any string was seen.
    Bytes first = {3, 0x00, 0x05, 0x02};  // clear (256), then code 258, 9 bits each
    // Starts as true so that the check below proves the decoder reported failure.
    bool ended = true;
    EXPECT_TRUE(decompress(first, 8, &ended).empty());
    EXPECT_FALSE(ended);
    EXPECT_TRUE(asserts.saw("LZW: corrupt code"));
}

TEST(LZW, OutOfRangeRootSizesAreClamped) {
    Bytes data = {1, 2, 3, 200, 255, 0};
    EXPECT_EQ(data, decompress(compress(data, 40), 40));  // taken as 11 bits
}

}  // namespace
