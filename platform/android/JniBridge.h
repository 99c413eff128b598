// The engine's JNI bridge: the Java VM the library was loaded into, static
// method lookup on Java classes and the text conversions between Java strings
// and UTF-8.
//
// Any thread may call it: getEnv attaches a thread that the VM does not know
// yet. Every lookup answers false when the VM, the class or the method is
// missing, and clears the pending Java exception so the caller can go on.
#pragma once

#include <jni.h>

#include <string>

namespace engine {

// A resolved static method. classID is a local reference owned by the caller
// (release it with JniBridge::release once the call is made).
struct JniMethodInfo {
    JNIEnv* env = nullptr;
    jclass classID = nullptr;
    jmethodID methodID = nullptr;
};

class JniBridge {
public:
    JniBridge() = delete;

    // Records the VM (from the library's load hook or an embedding host).
    static void setJavaVM(JavaVM* vm);
    static JavaVM* getJavaVM();

    // The calling thread's environment, attaching the thread when needed (a
    // thread attached here is detached when it ends); null without a VM or
    // when attaching fails.
    static JNIEnv* getEnv();

    // Looks up className (slashes, "org/qkCore/lib/qkActivity") . methodName
    // with the JNI signature. False, with info left empty and any Java
    // exception cleared, when anything is missing.
    static bool getStaticMethodInfo(JniMethodInfo& info, const char* className, const char* methodName,
                                    const char* signature);

    // Convenience calls over getStaticMethodInfo; the arguments follow the
    // signature. Each answers false (and calls nothing) when the method is
    // missing; a Java exception thrown by the call is cleared.
    static bool callStaticVoidMethod(const char* className, const char* methodName, const char* signature, ...);
    // Answers the method's result, or fallback when it is missing.
    static bool callStaticBooleanMethod(bool fallback, const char* className, const char* methodName,
                                        const char* signature, ...);
    // A method returning java.lang.String: its text as UTF-8; found is set to
    // false (and the answer is empty) when the method is missing.
    static std::string callStaticStringMethod(bool* found, const char* className, const char* methodName,
                                              const char* signature, ...);

    // Standard UTF-8 (not the VM's modified form) of a Java string; empty for null.
    static std::string jstringToUtf8(JNIEnv* env, jstring text);
    // A new local Java string from UTF-8 text (each malformed piece becomes
    // one U+FFFD, the rule of engine/base/Utf8.h); the caller deletes the
    // local reference.
    static jstring newStringUtf8(JNIEnv* env, const char* text);

    // Deletes the class reference of a resolved method and empties info.
    static void release(JniMethodInfo& info);
    // Clears a pending Java exception; true when there was one.
    static bool clearException(JNIEnv* env);
};

}  // namespace engine
