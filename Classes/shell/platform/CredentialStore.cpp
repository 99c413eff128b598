/*
 * Seals secrets into text for the user defaults, opens them again, and chooses the store callers
 * get. An entry is the prefix followed by the hex of nonce, ciphertext and tag, and Get takes
 * apart exactly the layout Put writes. Both fetch the key through LoadKey, but only Put may create
 * it, since a new key could not open anything sealed before.
 */
#include "shell/platform/CredentialStore.h"

#include <fcntl.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>

#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"

namespace kelvo {

namespace {

constexpr size_t kKeySize = 32;
// This is OpenSSL's default nonce length for GCM; no call sets another, so a change here needs one
// in both Put and Get.
constexpr size_t kNonceSize = 12;
constexpr size_t kTagSize = 16;
constexpr const char* kPrefix = "gcm1:";

CredentialStore* s_shared = nullptr;

std::string keyPath() { return engine::FileUtils::shared().getWritablePath() + FileCredentialStore::kKeyFile; }

std::string toHex(const unsigned char* bytes, size_t n) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < n; ++i) {
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

// Accepts just what toHex writes, pairs of lower-case digits: "0f" gives 15, while "0F" or an odd
// length fails.
bool fromHex(const std::string& text, std::vector<unsigned char>& out) {
    if (text.size() % 2) return false;
    auto nibble = [](char c) { return c >= '0' && c <= '9' ? c - '0' : (c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1); };
    out.clear();
    for (size_t i = 0; i < text.size(); i += 2) {
        int hi = nibble(text[i]), lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return false;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return true;
}

// Frees the context on every way out of the scope. The allocation may fail, so users test ctx
// first; freeing null does nothing.
struct CipherContext {
    EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
    ~CipherContext() { EVP_CIPHER_CTX_free(ctx); }
};

}  // namespace

void CredentialStore::LogUnopened(const char* name) {
    engine::log("Credential store: %s cannot be opened, taken as none", name);
}

CredentialStore& CredentialStore::Shared() {
    static FileCredentialStore s_desktop;
    static JavaCredentialStore s_java;
    // A store that was set wins; otherwise the choice is made anew at each call, so references to
    // the automatic store should not be cached across a change.
    if (s_shared) return *s_shared;
    return JavaCredentialStore::Available() ? static_cast<CredentialStore&>(s_java) : s_desktop;
}

void CredentialStore::SetShared(CredentialStore* store) { s_shared = store; }

bool FileCredentialStore::LoadKey(unsigned char key[32], bool create) {
    const std::string path = keyPath();
    int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd >= 0) {
        ssize_t n = read(fd, key, kKeySize);
        char extra;
        // Reading one byte more must hit the end of the file: 31 or 33 bytes are both refused.
        // Such a file is left as it is, even with create, and is not replaced by a new key.
        const bool whole = n == static_cast<ssize_t>(kKeySize) && read(fd, &extra, 1) == 0;
        close(fd);
        return whole;
    }
    if (!create) return false;
    if (RAND_bytes(key, static_cast<int>(kKeySize)) != 1) return false;
    // O_EXCL makes this fail when the file exists after all, for example when it could not be
    // opened for reading, so an existing key is never overwritten. Mode 0600 leaves it to its
    // owner.
    fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    // The key is synced to disk before a secret sealed under it is stored.
    const bool written = write(fd, key, kKeySize) == static_cast<ssize_t>(kKeySize) && fsync(fd) == 0;
    close(fd);
    // A partial file would be refused by every later load, so it is removed and the next Put can
    // try again.
    if (!written) unlink(path.c_str());
    return written;
}

bool FileCredentialStore::Put(const char* name, const std::string& secret) {
    if (!name || !*name) return false;
    unsigned char key[kKeySize];
    if (!LoadKey(key, true)) {
        engine::log("Credential store: no usable key file, %s not stored", name);
        return false;
    }
    // Each Put draws a new nonce, because GCM breaks down when one repeats under the same key. It
    // is stored in front, as Get needs it.
    unsigned char nonce[kNonceSize];
    if (RAND_bytes(nonce, static_cast<int>(kNonceSize)) != 1) return false;
    // GCM ciphertext is as long as the plain text: a 5-byte secret takes 12 + 5 + 16 = 33 bytes,
    // written as 66 hex digits.
    std::vector<unsigned char> sealed(kNonceSize + secret.size() + kTagSize);
    std::memcpy(sealed.data(), nonce, kNonceSize);
    CipherContext c;
    int n = 0, tail = 0;
    // The name is bound in as associated data: a sealed text moved to another
    // name does not open.
    bool ok =
        c.ctx && EVP_EncryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, nonce) == 1 &&
        EVP_EncryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(name),
                          static_cast<int>(std::strlen(name))) == 1 &&
        EVP_EncryptUpdate(c.ctx, sealed.data() + kNonceSize, &n, reinterpret_cast<const unsigned char*>(secret.data()),
                          static_cast<int>(secret.size())) == 1 &&
        EVP_EncryptFinal_ex(c.ctx, sealed.data() + kNonceSize + n, &tail) == 1 &&
        EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_GET_TAG, static_cast<int>(kTagSize),
                            sealed.data() + kNonceSize + secret.size()) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) return false;
    engine::UserDefault::shared().setStringForKey(name, kPrefix + toHex(sealed.data(), sealed.size()));
    return engine::UserDefault::shared().flush();
}

bool FileCredentialStore::Get(const char* name, std::string& out) {
    out.clear();
    if (!name || !*name) return false;
    const std::string stored = engine::UserDefault::shared().getStringForKey(name);
    if (stored.empty()) return false;
    std::vector<unsigned char> sealed;
    unsigned char key[kKeySize];
    // The key is read last, after the entry's form has passed. The size check also keeps the
    // subtraction for length below from wrapping around.
    if (stored.compare(0, std::strlen(kPrefix), kPrefix) != 0 ||
        !fromHex(stored.substr(std::strlen(kPrefix)), sealed) || sealed.size() < kNonceSize + kTagSize ||
        !LoadKey(key, false)) {
        LogUnopened(name);
        return false;
    }
    const size_t length = sealed.size() - kNonceSize - kTagSize;
    std::string plain(length, '\0');
    CipherContext c;
    int n = 0, tail = 0;
    // Mirrors the steps of Put, with the same name as associated data. The tag has to be set
    // before the final call, which is the one that checks it.
    bool ok = c.ctx && EVP_DecryptInit_ex(c.ctx, EVP_aes_256_gcm(), nullptr, key, sealed.data()) == 1 &&
              EVP_DecryptUpdate(c.ctx, nullptr, &n, reinterpret_cast<const unsigned char*>(name),
                                static_cast<int>(std::strlen(name))) == 1 &&
              EVP_DecryptUpdate(c.ctx, reinterpret_cast<unsigned char*>(plain.data()), &n, sealed.data() + kNonceSize,
                                static_cast<int>(length)) == 1 &&
              EVP_CIPHER_CTX_ctrl(c.ctx, EVP_CTRL_GCM_SET_TAG, static_cast<int>(kTagSize),
                                  sealed.data() + kNonceSize + length) == 1 &&
              EVP_DecryptFinal_ex(c.ctx, reinterpret_cast<unsigned char*>(plain.data()) + n, &tail) == 1;
    OPENSSL_cleanse(key, sizeof key);
    if (!ok) {
        // Decryption writes its output before the tag is checked, so after a failure this buffer
        // may hold unverified text and is wiped; out stays empty.
        OPENSSL_cleanse(plain.data(), plain.size());
        LogUnopened(name);
        return false;
    }
    out = std::move(plain);
    return true;
}

// The key file stays, since other entries are sealed under the same key.
void FileCredentialStore::Erase(const char* name) {
    if (!name || !*name) return;
    engine::UserDefault::shared().setStringForKey(name, "");
    engine::UserDefault::shared().flush();
}

}  // namespace kelvo
