// Starts one Java VM per test process with the stand-in Java classes on its
// class path, and hands it to the engine's JNI bridge.
#pragma once

#include <jni.h>

#include <cstdlib>
#include <string>

#include "android/JniBridge.h"

namespace testjvm {

// The class folder built by platform/CMakeLists.txt (KELVO_JAVA_CLASS_DIR),
// unless the environment names another.
inline std::string classPath() {
    const char* env = std::getenv("KELVO_JAVA_CLASSES");
    return env && *env ? env : KELVO_JAVA_CLASS_DIR;
}

// The VM of this process, created on the first call; null when it cannot be made.
inline JavaVM* vm() {
    static JavaVM* s_vm = [] {
        std::string cp = "-Djava.class.path=" + classPath();
        // -Xrs: leave the test program's signals alone; a small heap, as
        // many of these programs run side by side.
        JavaVMOption options[3];
        options[0].optionString = const_cast<char*>(cp.c_str());
        options[1].optionString = const_cast<char*>("-Xrs");
        options[2].optionString = const_cast<char*>("-Xmx64m");
        JavaVMInitArgs args;
        args.version = JNI_VERSION_1_8;
        args.nOptions = 3;
        args.options = options;
        args.ignoreUnrecognized = JNI_FALSE;
        JavaVM* created = nullptr;
        JNIEnv* env = nullptr;
        if (JNI_CreateJavaVM(&created, reinterpret_cast<void**>(&env), &args) != JNI_OK)
            return static_cast<JavaVM*>(nullptr);
        engine::JniBridge::setJavaVM(created);
        return created;
    }();
    return s_vm;
}

inline JNIEnv* env() {
    vm();
    return engine::JniBridge::getEnv();
}

// The journal of the stand-in activity since the last call, one line per call.
inline std::string takeJournal() {
    bool found = false;
    return engine::JniBridge::callStaticStringMethod(&found, "org/qkCore/lib/qkActivity", "takeJournal",
                                                     "()Ljava/lang/String;");
}

}  // namespace testjvm
