/*
 * Encrypts and decrypts buffers in place with AES-128 in separate 16-byte blocks, and keeps one
 * process-wide file key behind a mutex. An AES object holds a ready context for each direction,
 * and its public calls all end in run. sercet and unsercet go through withKey, which copies the
 * shared key, works out the whole-block span and uses a short-lived AES object for that call.
 */
#include "io/qkAES.h"

#include <openssl/evp.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <mutex>

#include "engine/base/Macros.h"

#ifndef QK_CIPHER_KEY
#define QK_CIPHER_KEY ""
#endif

namespace qk {

// ---- cipher ----

struct AES::Impl {
    EVP_CIPHER_CTX* encrypt = nullptr;
    EVP_CIPHER_CTX* decrypt = nullptr;
    ~Impl() {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
    }
};

AES::AES(const unsigned char* key) : m_impl(new Impl) {
    m_impl->encrypt = EVP_CIPHER_CTX_new();
    m_impl->decrypt = EVP_CIPHER_CTX_new();
    unsigned char zero[16] = {0};
    const unsigned char* k = key ? key : zero;
    ENGINE_ASSERT(key != nullptr, "AES: key is null");
    EVP_EncryptInit_ex(m_impl->encrypt, EVP_aes_128_ecb(), nullptr, k, nullptr);
    // Padding must be off: the final call is never made, and with padding on a decrypting context
    // would hold back the last block.
    EVP_CIPHER_CTX_set_padding(m_impl->encrypt, 0);
    EVP_DecryptInit_ex(m_impl->decrypt, EVP_aes_128_ecb(), nullptr, k, nullptr);
    EVP_CIPHER_CTX_set_padding(m_impl->decrypt, 0);
}

// Defined here because unique_ptr needs the complete Impl type to delete it.
AES::~AES() = default;

void AES::run(bool encrypt, unsigned char* data, size_t n) {
    EVP_CIPHER_CTX* ctx = encrypt ? m_impl->encrypt : m_impl->decrypt;
    // ECB keeps no state between blocks, so the whole blocks go through in
    // place, in pieces that fit the cipher's int lengths.
    constexpr size_t kPiece = 1 << 20;
    // Only whole blocks are processed: n = 40 gives 32. The piece size is itself a multiple of 16,
    // so no block is split between two updates.
    const size_t whole = n / 16 * 16;
    for (size_t off = 0; off < whole; off += kPiece) {
        const int length = static_cast<int>(std::min(kPiece, whole - off));
        int len = 0;
        if (encrypt)
            EVP_EncryptUpdate(ctx, data + off, &len, data + off, length);
        else
            EVP_DecryptUpdate(ctx, data + off, &len, data + off, length);
    }
}

void AES::Cipher(unsigned char* block) {
    if (block) run(true, block, 16);
}

void AES::InvCipher(unsigned char* block) {
    if (block) run(false, block, 16);
}

void* AES::Cipher(void* buffer, size_t n) {
    if (!buffer) return buffer;
    // Only this direction can measure text: "abc" counts 4 bytes with its terminator and is
    // rounded up to one block of 16.
    if (n == 0) n = std::strlen(static_cast<char*>(buffer)) + 1;
    run(true, static_cast<unsigned char*>(buffer), (n + 15) / 16 * 16);
    return buffer;
}

void* AES::InvCipher(void* buffer, size_t n) {
    if (!buffer) return buffer;
    run(false, static_cast<unsigned char*>(buffer), (n + 15) / 16 * 16);
    return buffer;
}

// ---- file key ----

namespace {

struct KeyState {
    std::mutex mutex;
    bool set = false;
    std::array<unsigned char, 16> key{};
};

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

KeyState& keyState() {
    // The static initialiser runs once even with several threads, and the object is never deleted,
    // so it stays usable while other statics are destroyed.
    static KeyState* s = [] {
        auto* k = new KeyState;
        const char* hex = QK_CIPHER_KEY;
        // The key counts as set only with exactly 32 characters, all hex digits; each pair makes
        // one byte, "3f" giving 3 * 16 + 15 = 63.
        if (std::strlen(hex) == 32) {
            bool ok = true;
            for (int i = 0; i < 16; ++i) {
                int hi = hexValue(hex[2 * i]), lo = hexValue(hex[2 * i + 1]);
                if (hi < 0 || lo < 0) ok = false;
                k->key[i] = static_cast<unsigned char>(hi << 4 | lo);
            }
            k->set = ok;
        }
        return k;
    }();
    return *s;
}

bool withKey(bool encrypt, unsigned char* bytes, size_t n) {
    KeyState& ks = keyState();
    std::array<unsigned char, 16> key;
    {
        std::lock_guard<std::mutex> lock(ks.mutex);
        if (!ks.set) {
            ENGINE_ASSERT(false, "no cipher key");
            return false;
        }
        // Copying under the lock lets the cipher run outside it, and a later key change cannot
        // affect this call.
        key = ks.key;
    }
    // For n = 20, encryption covers 32 bytes and decryption 16.
    const size_t span = encrypt ? (n + 15) / 16 * 16 : n / 16 * 16;
    // Leaving on an empty span also keeps 0 from reaching Cipher, where it would mean measuring
    // the buffer as text. The key was checked earlier, so a missing key answers false even for no
    // bytes.
    if (!bytes || span == 0) return true;
    AES aes(key.data());
    if (encrypt)
        aes.Cipher(bytes, span);
    else
        aes.InvCipher(bytes, span);
    return true;
}

}  // namespace

const unsigned char* getAESKey() {
    KeyState& ks = keyState();
    std::lock_guard<std::mutex> lock(ks.mutex);
    // The pointer leads into the shared array, so a later setAESKey changes the bytes seen through
    // it.
    return ks.set ? ks.key.data() : nullptr;
}

void setAESKey(const unsigned char* key16) {
    KeyState& ks = keyState();
    std::lock_guard<std::mutex> lock(ks.mutex);
    ks.set = key16 != nullptr;
    if (key16) std::memcpy(ks.key.data(), key16, 16);
}

bool sercet(unsigned char* bytes, size_t n) { return withKey(true, bytes, n); }

bool unsercet(unsigned char* bytes, size_t n) { return withKey(false, bytes, n); }

}  // namespace qk
