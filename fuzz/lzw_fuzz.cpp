// LZW streams as a picture file carries them: the first byte gives the root
// size, the rest are the length-prefixed blocks.
#include <vector>

#include "FuzzSupport.h"
#include "io/qkLZW.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (size < 1) return 0;
    const int rootSize = data[0] % 12;
    size_t at = 1;
    std::vector<unsigned char> out;
    qk::InitLZW(
        rootSize,
        [&](unsigned char b) {
            if (out.size() < (1u << 20)) out.push_back(b);
        },
        [&]() { return at < size ? static_cast<int>(data[at++]) : -1; }, nullptr);
    qk::DecompressData();
    qk::FreeLZW();

    // What decodes encodes and decodes back to itself.
    if (out.empty()) return 0;
    std::vector<unsigned char> blocks;
    qk::InitLZW(rootSize, nullptr, nullptr, [&](const unsigned char* block, int n) {
        blocks.push_back(static_cast<unsigned char>(n));
        blocks.insert(blocks.end(), block, block + n);
    });
    const int mask = (1 << (rootSize < 2 ? 2 : rootSize)) - 1;
    for (unsigned char b : out) qk::CompressData(static_cast<unsigned char>(b & mask));
    qk::CompressTerm();
    qk::FreeLZW();
    std::vector<unsigned char> back;
    at = 0;
    qk::InitLZW(
        rootSize, [&](unsigned char b) { back.push_back(b); },
        [&]() { return at < blocks.size() ? static_cast<int>(blocks[at++]) : -1; }, nullptr);
    if (!qk::DecompressData()) __builtin_trap();
    qk::FreeLZW();
    for (size_t i = 0; i < out.size(); ++i)
        if (back.size() != out.size() || back[i] != (out[i] & mask)) __builtin_trap();
    return 0;
}
