// Named secrets of the player ("userPwd", the password of the last login),
// never kept as plain text. The store is a seam: the phone keeps the key in
// the platform's key store; this desktop form seals each secret with
// AES-256-GCM under a random per-install key in a 0600 file of the writable
// folder, and keeps the sealed text in the user defaults under the name.
// That only keeps the password out of plain sight: anyone who can read the
// writable folder can read the key as well.
//
// Main thread only.
#pragma once

#include <string>

namespace kelvo {

class CredentialStore {
public:
    virtual ~CredentialStore() = default;
    // False, nothing stored, when the secret cannot be sealed.
    virtual bool Put(const char* name, const std::string& secret) = 0;
    // False (out emptied) when there is none or it cannot be opened: a wrong
    // or missing key and a damaged entry all count as no secret.
    virtual bool Get(const char* name, std::string& out) = 0;
    virtual void Erase(const char* name) = 0;

    // The store in use (the desktop form unless one was set).
    static CredentialStore& Shared();
    // null restores the desktop form; the caller keeps the store alive.
    static void SetShared(CredentialStore* store);
};

class FileCredentialStore : public CredentialStore {
public:
    static constexpr const char* kKeyFile = "credential.key";

    bool Put(const char* name, const std::string& secret) override;
    bool Get(const char* name, std::string& out) override;
    void Erase(const char* name) override;

private:
    // The 32-byte key; create makes a new key file when there is none.
    static bool LoadKey(unsigned char key[32], bool create);
};

}  // namespace kelvo
