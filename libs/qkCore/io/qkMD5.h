// MD5 digests (RFC 1321) over libcrypto, with a hex conversion.
#pragma once

#include <cstddef>

#include "base/qkCString.h"

namespace qk {

// A running digest. MD5Init sets it up, MD5Final ends and wipes it; a context
// dropped before MD5Final gives its libcrypto context back when it dies. Not
// copyable: two copies would share, and twice free, one libcrypto context.
struct MD5_CTX {
    MD5_CTX() = default;
    ~MD5_CTX();
    MD5_CTX(const MD5_CTX&) = delete;
    MD5_CTX& operator=(const MD5_CTX&) = delete;
    void* evp = nullptr;
};

void MD5Init(MD5_CTX* ctx);
void MD5Update(MD5_CTX* ctx, const void* bytes, size_t n);
// Writes the 16-byte digest and wipes the context.
void MD5Final(unsigned char digest[16], MD5_CTX* ctx);

// The digest of a zero-terminated text.
void MDString(const char* text, unsigned char digest[16]);
// The digest of a file read in 1,024-byte pieces: -1 when it cannot be opened, else 0.
int MD5File(const char* path, unsigned char digest[16]);
// Feed a text or a whole file into a running digest (-1: the file cannot be opened).
void MD5UpdaterString(MD5_CTX* ctx, const char* text);
int MD5FileUpdateFile(MD5_CTX* ctx, const char* path);

// 2n lower-case hex digits, high nibble first.
qkCString bytesToHexString(const unsigned char* bytes, size_t n);
// The 32-digit lower-case hex digest of a text.
qkCString MD5(const char* text);

}  // namespace qk
