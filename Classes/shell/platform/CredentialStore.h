// Named secrets of the player ("userPwd", the password of the last login),
// never kept as plain text; the sealed text lies in the user defaults under
// the name. Two forms: on the phone (a Java VM holding our CredentialPlugin)
// the Java side seals with a key of the platform's key store; otherwise this
// desktop form seals each secret with AES-256-GCM under a random per-install
// key in a 0600 file of the writable folder. The desktop form only keeps the
// password out of plain sight: anyone who can read the writable folder can
// read the key as well. An entry that does not open counts as none, with one
// log line naming the entry, never its value.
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

    // The store in use: one that was set, else the Java form when the bridge
    // has a VM with the plug-in, else the desktop form.
    static CredentialStore& Shared();
    // null restores the automatic choice; the caller keeps the store alive.
    static void SetShared(CredentialStore* store);

protected:
    // The one line for an entry that does not open (its name only).
    static void LogUnopened(const char* name);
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

// The phone form: org/Keelwork/lib/CredentialPlugin seals, opens and forgets
// through the JNI bridge.
class JavaCredentialStore : public CredentialStore {
public:
    static constexpr const char* kClass = "org/Keelwork/lib/CredentialPlugin";
    static constexpr const char* kSealSignature = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
    static constexpr const char* kOpenSignature = "(Ljava/lang/String;Ljava/lang/String;)Ljava/lang/String;";
    static constexpr const char* kEraseSignature = "(Ljava/lang/String;)V";

    // The bridge has a VM whose class path holds the plug-in's three methods.
    static bool Available();

    bool Put(const char* name, const std::string& secret) override;
    bool Get(const char* name, std::string& out) override;
    void Erase(const char* name) override;
};

}  // namespace kelvo
