// The variable-width LZW coder of the GIF format: a clear code 2^n and an
// end code 2^n + 1 above the n-bit root codes, code widths from n + 1 to 12
// bits, codes packed least significant bit first, compressed bytes handed out
// in blocks of at most 255.
//
// One process-wide coder lives between InitLZW and FreeLZW; one thread only.
#pragma once

#include <functional>

namespace qk {

// Receives each decoded byte.
using qkLZWPutByte = std::function<void(unsigned char)>;
// Supplies compressed input: a block length, then that many bytes, block
// after block; a length of 0 or a negative answer ends the input.
using qkLZWGetByte = std::function<int()>;
// Receives each full block of 255 compressed bytes and the final partial one.
using qkLZWPutBlock = std::function<void(const unsigned char* block, int length)>;

// Sets up the coder (replacing one set up before). rootSize is kept within
// 2 .. 11 so that every code fits the 12-bit tables.
void InitLZW(int rootSize, qkLZWPutByte putByte, qkLZWGetByte getByte, qkLZWPutBlock putBlock);
// Feeds one byte (bits above the root size are dropped with an assertion);
// the first call emits a clear code first.
void CompressData(unsigned char byte);
// Ends the stream: the pending code, the end code, the last bits padded with
// zero bits, the partial block. The coder is ready for a new stream.
void CompressTerm();
// Decodes until the end code or the end of the input. Corrupt input stops
// the decoding (assertion "LZW: corrupt code") without reading or writing
// outside the tables. Answers false when the stream ended without its end code.
bool DecompressData();
// Releases the coder.
void FreeLZW();

}  // namespace qk
