// The credential store's phone form: the Java plug-in seals and opens, the
// sealed text lies in the user defaults.
#include <string>

#include "android/JniBridge.h"
#include "engine/base/Macros.h"
#include "engine/services/UserDefault.h"
#include "shell/platform/CredentialStore.h"

namespace kelvo {

namespace {

using engine::JniBridge;
using engine::JniMethodInfo;

// Calls seal or open; false when the method is missing, threw or answered null.
bool callText(const char* method, const char* signature, const char* name, const std::string& text, std::string& out) {
    // Clearing out first means every failure leaves it empty. It also means text and out must be
    // two different strings, or the input would be wiped before it is sent.
    out.clear();
    JniMethodInfo info;
    if (!JniBridge::getStaticMethodInfo(info, JavaCredentialStore::kClass, method, signature)) return false;
    JNIEnv* env = info.env;
    jstring jname = JniBridge::newStringUtf8(env, name);
    jstring jtext = JniBridge::newStringUtf8(env, text.c_str());
    auto result = static_cast<jstring>(env->CallStaticObjectMethod(info.classID, info.methodID, jname, jtext));
    // The exception is cleared before the answer is read, because JNI forbids most calls while one
    // is pending.
    const bool threw = JniBridge::clearException(env);
    const bool answered = !threw && result != nullptr;
    if (answered) out = JniBridge::jstringToUtf8(env, result);
    // The JVM frees local references by itself only when native code returns to Java, so a
    // long-running caller would pile them up without these calls.
    if (result) env->DeleteLocalRef(result);
    env->DeleteLocalRef(jtext);
    env->DeleteLocalRef(jname);
    JniBridge::release(info);
    return answered;
}

bool hasMethod(const char* method, const char* signature) {
    JniMethodInfo info;
    if (!JniBridge::getStaticMethodInfo(info, JavaCredentialStore::kClass, method, signature)) return false;
    JniBridge::release(info);
    return true;
}

}  // namespace

bool JavaCredentialStore::Available() {
    // The VM is tested first, so no method is looked up without one. All three methods must exist,
    // since sealing without being able to open would lose the secrets.
    return JniBridge::getJavaVM() && hasMethod("seal", kSealSignature) && hasMethod("open", kOpenSignature) &&
           hasMethod("erase", kEraseSignature);
}

bool JavaCredentialStore::Put(const char* name, const std::string& secret) {
    if (!name || !*name) return false;
    std::string sealed;
    // An empty sealed text counts as a failure because Get takes an empty stored value to mean
    // nothing is stored. On failure the value saved earlier under the name stays as it was.
    if (!callText("seal", kSealSignature, name, secret, sealed) || sealed.empty()) {
        engine::log("Credential store: %s could not be sealed, not stored", name);
        return false;
    }
    engine::UserDefault::shared().setStringForKey(name, sealed);
    return engine::UserDefault::shared().flush();
}

bool JavaCredentialStore::Get(const char* name, std::string& out) {
    out.clear();
    if (!name || !*name) return false;
    const std::string stored = engine::UserDefault::shared().getStringForKey(name);
    if (stored.empty()) return false;
    // An empty answer still counts as opened, so Get can return true with an empty out.
    if (!callText("open", kOpenSignature, name, stored, out)) {
        LogUnopened(name);
        return false;
    }
    return true;
}

void JavaCredentialStore::Erase(const char* name) {
    if (!name || !*name) return;
    // The saved text is emptied first, so Get finds nothing afterwards even when the Java side has
    // no erase method.
    engine::UserDefault::shared().setStringForKey(name, "");
    engine::UserDefault::shared().flush();
    JniMethodInfo info;
    if (!JniBridge::getStaticMethodInfo(info, kClass, "erase", kEraseSignature)) return;
    jstring jname = JniBridge::newStringUtf8(info.env, name);
    info.env->CallStaticVoidMethod(info.classID, info.methodID, jname);
    JniBridge::clearException(info.env);
    info.env->DeleteLocalRef(jname);
    JniBridge::release(info);
}

}  // namespace kelvo
