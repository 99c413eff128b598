// The library's entry: the load hook hands the Java VM to the engine's JNI
// bridge and to the channel kit, which reaches its Java side on its own.
#include <jni.h>

#include "android/JniBridge.h"
#include "channel/AgentManager.h"
#include "shell/platform/PlatBridge.h"

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniBridge::setJavaVM(vm);
    channelkit::KitJni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

namespace {
// Java looks the game's exports up by name only: nothing in the library
// calls them, so a static link would drop their objects without this.
__attribute__((used)) void (*const kKeptExports[])(JNIEnv*, jclass) = {
    &Java_com_android_Pack_AnySDKPack_onExitGame,
};
}  // namespace
