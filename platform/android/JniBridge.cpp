/*
 * Gives native code a way into Java from the calling thread. getEnv is the root: it turns the one
 * stored VM pointer into an environment for that thread, and getStaticMethodInfo builds on it to
 * resolve a class and method. The callStatic functions look up, call, clear the exception and
 * release in that order, so neither a class reference nor a pending exception is left behind.
 * setJavaVM must have run first, otherwise lookups just answer false.
 */
#include "android/JniBridge.h"

#include <atomic>
#include <cstdarg>
#include <string_view>
#include <vector>

#include "engine/base/Utf8.h"

namespace engine {

namespace {

std::atomic<JavaVM*> s_vm{nullptr};

// Code points from 0x10000 up become a surrogate pair: 0x1F600 less 0x10000 is 0xF600, whose upper
// bits 0x3D give 0xD83D and whose low ten bits 0x200 give 0xDE00.
void appendUtf16(std::vector<jchar>& out, uint32_t cp) {
    if (cp < 0x10000) {
        out.push_back(static_cast<jchar>(cp));
    } else {
        cp -= 0x10000;
        out.push_back(static_cast<jchar>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<jchar>(0xDC00 + (cp & 0x3FF)));
    }
}

// Detaches, when the thread ends, a thread that getEnv attached: the VM
// keeps every attached thread (and waits for it at shutdown) until then.
struct AttachedThread {
    JavaVM* vm = nullptr;
    ~AttachedThread() {
        JNIEnv* env = nullptr;
        // vm is set only by getEnv's own attach, so threads attached by Java or other code are
        // left alone. GetEnv is asked again because the thread may have been detached in the
        // meantime.
        if (vm && vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4) == JNI_OK) vm->DetachCurrentThread();
    }
};
thread_local AttachedThread t_attached;

}  // namespace

void JniBridge::setJavaVM(JavaVM* vm) { s_vm = vm; }

JavaVM* JniBridge::getJavaVM() { return s_vm; }

JNIEnv* JniBridge::getEnv() {
    // Read once, so that the query, the attach and the later detach all use the same VM even if
    // setJavaVM runs meanwhile.
    JavaVM* vm = s_vm;
    if (!vm) return nullptr;
    JNIEnv* env = nullptr;
    jint rc = vm->GetEnv(reinterpret_cast<void**>(&env), JNI_VERSION_1_4);
    if (rc == JNI_OK) return env;
    if (rc == JNI_EDETACHED && vm->AttachCurrentThread(reinterpret_cast<void**>(&env), nullptr) == JNI_OK) {
        t_attached.vm = vm;
        return env;
    }
    return nullptr;
}

bool JniBridge::clearException(JNIEnv* env) {
    if (!env || !env->ExceptionCheck()) return false;
    env->ExceptionClear();
    return true;
}

bool JniBridge::getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature) {
    // Emptied first, so that a failed lookup leaves nothing for release to delete.
    info = JniMethodInfo();
    if (!className || !methodName || !signature) return false;
    JNIEnv* env = getEnv();
    if (!env) return false;
    jclass cls = env->FindClass(className);
    if (!cls) {
        clearException(env);
        return false;
    }
    jmethodID method = env->GetStaticMethodID(cls, methodName, signature);
    if (!method) {
        clearException(env);
        // The caller gets no info on failure, so the class reference has to be dropped here.
        env->DeleteLocalRef(cls);
        return false;
    }
    info.env = env;
    info.classID = cls;
    info.methodID = method;
    return true;
}

void JniBridge::release(JniMethodInfo& info) {
    if (info.env && info.classID) info.env->DeleteLocalRef(info.classID);
    info = JniMethodInfo();
}

bool JniBridge::callStaticVoidMethod(const char* className, const char* methodName, const char* signature, ...) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) return false;
    // The argument list is started only after a successful lookup, so the early return owes no
    // va_end.
    va_list args;
    va_start(args, signature);
    info.env->CallStaticVoidMethodV(info.classID, info.methodID, args);
    va_end(args);
    clearException(info.env);
    release(info);
    return true;
}

bool JniBridge::callStaticBooleanMethod(bool fallback, const char* className, const char* methodName,
                                        const char* signature, ...) {
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) return fallback;
    va_list args;
    va_start(args, signature);
    jboolean result = info.env->CallStaticBooleanMethodV(info.classID, info.methodID, args);
    va_end(args);
    bool threw = clearException(info.env);
    release(info);
    // After an exception the returned value means nothing, so the fallback replaces it, just as
    // for a missing method.
    return threw ? fallback : result == JNI_TRUE;
}

std::string JniBridge::callStaticStringMethod(bool* found, const char* className, const char* methodName,
                                              const char* signature, ...) {
    if (found) *found = false;
    JniMethodInfo info;
    if (!getStaticMethodInfo(info, className, methodName, signature)) return std::string();
    // Set as soon as the lookup succeeds: a method that returns null counts as found, with empty
    // text.
    if (found) *found = true;
    va_list args;
    va_start(args, signature);
    jobject result = info.env->CallStaticObjectMethodV(info.classID, info.methodID, args);
    va_end(args);
    clearException(info.env);
    std::string text = jstringToUtf8(info.env, static_cast<jstring>(result));
    if (result) info.env->DeleteLocalRef(result);
    release(info);
    return text;
}

std::string JniBridge::jstringToUtf8(JNIEnv* env, jstring text) {
    std::string out;
    if (!env || !text) return out;
    jsize n = env->GetStringLength(text);
    const jchar* chars = env->GetStringChars(text, nullptr);
    if (!chars) {
        clearException(env);
        return out;
    }
    for (jsize i = 0; i < n; ++i) {
        uint32_t c = chars[i];
        // The i + 1 < n test keeps a high surrogate in last place from reading past the text. For
        // 0xD83D 0xDE00 the sum is 0x10000 + 0xF400 + 0x200 = 0x1F600, and the extra ++i skips the
        // low half.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < n && chars[i + 1] >= 0xDC00 && chars[i + 1] <= 0xDFFF) {
            c = 0x10000 + ((c - 0xD800) << 10) + (chars[i + 1] - 0xDC00);
            ++i;
        }
        if (!appendUtf8(out, c)) appendUtf8(out, 0xFFFD);  // a lone surrogate has no UTF-8 form
    }
    env->ReleaseStringChars(text, chars);
    return out;
}

// Null text gives an empty Java string, not null. The text goes through UTF-16 because JNI's
// NewStringUTF expects the modified form of UTF-8.
jstring JniBridge::newStringUtf8(JNIEnv* env, const char* text) {
    if (!env) return nullptr;
    std::vector<jchar> units;
    if (text) {
        for (std::string_view rest(text); !rest.empty();) {
            const Utf8Step step = nextUtf8(rest);
            appendUtf16(units, step.codePoint);
            rest.remove_prefix(step.length);
        }
    }
    const jchar none = 0;
    // An empty vector's data() may be null, so NewString gets the address of a real unit with
    // length 0 instead.
    jstring result = env->NewString(units.empty() ? &none : units.data(), static_cast<jsize>(units.size()));
    if (!result) clearException(env);
    return result;
}

}  // namespace engine
