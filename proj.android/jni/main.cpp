// The library's entry: the load hook hands the Java VM to the engine's JNI
// bridge and to the channel kit, which reaches its Java side on its own.
#include <jni.h>

#include "android/JniBridge.h"
#include "channel/AgentManager.h"
#include "shell/platform/PlatBridge.h"

// The engine layer's exports (defined in qkCore's device and io families,
// which keep JNI out of their headers).
extern "C" {
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getPixelFormat(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getDepthFormat(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getUiInterfaceOrientation(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkActivity_onVideoStartsPlayingDelegate(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkActivity_onVideoFinishDelegate(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkLocation_onGetLocationCoordinate2D(JNIEnv*, jclass, jdouble, jdouble);
}

extern "C" JNIEXPORT jint JNICALL JNI_OnLoad(JavaVM* vm, void* /*reserved*/) {
    engine::JniBridge::setJavaVM(vm);
    channelkit::KitJni::setJavaVM(vm);
    return JNI_VERSION_1_4;
}

namespace {
// Java looks the exports up by name only: nothing in the library calls them,
// so a link from the static libraries would drop their objects without this.
__attribute__((used)) const void* const kKeptExports[] = {
    reinterpret_cast<const void*>(&Java_com_android_Pack_AnySDKPack_onExitGame),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkActivity_getPixelFormat),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkActivity_getDepthFormat),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkActivity_getUiInterfaceOrientation),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkActivity_onVideoStartsPlayingDelegate),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkActivity_onVideoFinishDelegate),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkLocation_onGetLocationCoordinate2D),
};
}  // namespace
