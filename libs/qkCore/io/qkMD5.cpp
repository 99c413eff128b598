/*
 * Runs MD5 as an init, update, final sequence on a libcrypto context kept behind the untyped evp
 * pointer. The text and file helpers feed that sequence from a local context, and MD5 turns the
 * result into hex. A null evp means no digest is running: updates are then ignored until MD5Init.
 */
#include "io/qkMD5.h"

#include <openssl/evp.h>

#include <cstdio>
#include <cstring>

namespace qk {

namespace {
EVP_MD_CTX* evpOf(MD5_CTX* ctx) { return ctx ? static_cast<EVP_MD_CTX*>(ctx->evp) : nullptr; }
}  // namespace

MD5_CTX::~MD5_CTX() { EVP_MD_CTX_free(static_cast<EVP_MD_CTX*>(evp)); }

void MD5Init(MD5_CTX* ctx) {
    if (!ctx) return;
    EVP_MD_CTX* evp = evpOf(ctx);
    // A context still running is restarted in place, which discards the bytes fed so far.
    if (!evp) evp = EVP_MD_CTX_new();
    EVP_DigestInit_ex(evp, EVP_md5(), nullptr);
    ctx->evp = evp;
}

void MD5Update(MD5_CTX* ctx, const void* bytes, size_t n) {
    EVP_MD_CTX* evp = evpOf(ctx);
    if (!evp || (!bytes && n)) return;
    EVP_DigestUpdate(evp, bytes, n);
}

void MD5Final(unsigned char digest[16], MD5_CTX* ctx) {
    EVP_MD_CTX* evp = evpOf(ctx);
    if (!evp) {
        // Without a running digest, as on a second MD5Final, the result is 16 zero bytes rather
        // than leftover memory.
        if (digest) std::memset(digest, 0, 16);
        return;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(evp, out, &length);
    if (digest) std::memcpy(digest, out, 16);
    EVP_MD_CTX_free(evp);
    ctx->evp = nullptr;
}

void MDString(const char* text, unsigned char digest[16]) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    MD5UpdaterString(&ctx, text);
    MD5Final(digest, &ctx);
}

void MD5UpdaterString(MD5_CTX* ctx, const char* text) {
    if (text) MD5Update(ctx, text, std::strlen(text));
}

int MD5FileUpdateFile(MD5_CTX* ctx, const char* path) {
    FILE* file = path ? std::fopen(path, "rb") : nullptr;
    if (!file) return -1;
    unsigned char piece[1024];
    size_t n;
    while ((n = std::fread(piece, 1, sizeof piece, file)) > 0) MD5Update(ctx, piece, n);
    std::fclose(file);
    return 0;
}

int MD5File(const char* path, unsigned char digest[16]) {
    MD5_CTX ctx;
    MD5Init(&ctx);
    // If the file cannot be opened, digest still receives the MD5 of empty input, so only rc tells
    // the two apart.
    int rc = MD5FileUpdateFile(&ctx, path);
    MD5Final(digest, &ctx);
    return rc;
}

qkCString bytesToHexString(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(2 * n);
    for (size_t i = 0; bytes && i < n; ++i) {
        // The byte A7 gives index 10, then 7: "a7". Null bytes give an empty string.
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return qkCString(out.c_str(), static_cast<int>(out.size()));
}

qkCString MD5(const char* text) {
    unsigned char digest[16];
    MDString(text ? text : "", digest);
    return bytesToHexString(digest, 16);
}

}  // namespace qk
