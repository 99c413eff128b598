// The block cipher of the engine layer: AES-128 (FIPS-197) applied to each
// 16-byte block on its own, in place (ECB, no chaining), over libcrypto.
//
// The file key is a setting of the build (KELVO_CIPHER_KEY, 32 hex digits);
// the source holds no key. Without one, sercet and unsercet refuse through the
// engine assertion. The game's own files are written plain.
#pragma once

#include <cstddef>
#include <memory>

namespace qk {

class AES {
public:
    // Expands a 16-byte key (copied).
    explicit AES(const unsigned char* key);
    virtual ~AES();
    AES(const AES&) = delete;
    AES& operator=(const AES&) = delete;

    // Encrypt or decrypt one 16-byte block in place. Never fails for a
    // valid block pointer; a null block is ignored.
    void Cipher(unsigned char* block);
    void InvCipher(unsigned char* block);

    // The same over consecutive blocks covering n rounded up to a multiple of
    // 16; the caller's buffer must reach that rounded length. Cipher with
    // n = 0 takes the text's length plus its terminator. Answer the buffer.
    void* Cipher(void* buffer, size_t n = 0);
    void* InvCipher(void* buffer, size_t n);

private:
    void run(bool encrypt, unsigned char* data, size_t n);
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The 16-byte file key, or null when the build sets none (and no host called
// setAESKey). Owned by the library.
const unsigned char* getAESKey();
// Replaces the file key for this process (tests, tools); null forgets it.
void setAESKey(const unsigned char* key16);

// Encrypts n bytes in place, block by block, covering n rounded up to 16;
// the caller's buffer extends to that length and holds zero bytes past n.
// False (bytes untouched, assertion "no cipher key") without a key.
bool sercet(unsigned char* bytes, size_t n);
// Decrypts in place the whole 16-byte blocks within n; a remainder of fewer
// than 16 bytes stays unchanged. False (untouched) without a key.
bool unsercet(unsigned char* bytes, size_t n);

}  // namespace qk
