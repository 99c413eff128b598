// The library's entry: the load hook hands the Java VM to the engine's JNI
// bridge and to the channel kit, which reaches its Java side on its own; the
// renderer's exports wrap the shell's renderer entries.
#include <jni.h>

#include <string>
#include <vector>

#include "android/JniBridge.h"
#include "channel/AgentManager.h"
#include "shell/AppDelegate.h"
#include "shell/platform/PlatBridge.h"

// The engine layer's exports (defined in qkCore's device and io families,
// which keep JNI out of their headers).
extern "C" {
// Repeated here so that the table at the end can take the address of each export. C linkage leaves
// the parameter types out of the symbol, so the linker does not notice when a declaration and its
// definition drift apart: change both together, along with the Java side.
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getPixelFormat(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getDepthFormat(JNIEnv*, jclass);
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getUiInterfaceOrientation(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkActivity_onVideoStartsPlayingDelegate(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkActivity_onVideoFinishDelegate(JNIEnv*, jclass);
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkLocation_onGetLocationCoordinate2D(JNIEnv*, jclass, jdouble, jdouble);
}

// The renderer of the activity (org.qkCore.lib.qkRenderer).
extern "C" {

// The symbol spells out the Java package, class and method, so renaming any of them on either side
// breaks the lookup. The jclass parameter marks a static native method.
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeInit(JNIEnv*, jclass, jint width, jint height) {
    kelvo::RendererInit(width, height);
}

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeRender(JNIEnv*, jclass) { kelvo::RendererDrawFrame(); }

// Begin and end carry one finger as plain values, while move and cancel carry arrays, since
// several fingers can change in one event.
JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeTouchesBegin(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    kelvo::RendererTouchesBegin(id, x, y);
}

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeTouchesEnd(JNIEnv*, jclass, jint id, jfloat x, jfloat y) {
    kelvo::RendererTouchesEnd(id, x, y);
}

}  // extern "C"

namespace {

// More fingers than a screen reports are dropped.
constexpr jsize kMaxTouches = 16;

// Parallel arrays: index i in all three is the same finger. readTouches gives them equal lengths,
// and forwardTouches relies on that when it passes the size of ids alone.
struct TouchArrays {
    std::vector<int> ids;
    std::vector<float> xs;
    std::vector<float> ys;
};

// The three arrays cut to the shortest (and to kMaxTouches).
TouchArrays readTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys) {
    TouchArrays out;
    // JNI array calls must not be given a null array, so a missing one yields an empty result,
    // which forwardTouches treats as nothing to send.
    if (!env || !ids || !xs || !ys) return out;
    // With 3 ids, 2 xs and 3 ys the count becomes 2, so no finger is read without both of its
    // coordinates. The region copies below would raise a Java exception if asked for more than an
    // array holds.
    jsize count = env->GetArrayLength(ids);
    if (env->GetArrayLength(xs) < count) count = env->GetArrayLength(xs);
    if (env->GetArrayLength(ys) < count) count = env->GetArrayLength(ys);
    // The cut is by position: of 20 touches the first 16 stay.
    if (count > kMaxTouches) count = kMaxTouches;
    if (count <= 0) return out;
    // The ids go through a jint buffer and are converted afterwards, while jfloat is plain float
    // and can be copied straight into the result. Region copies leave nothing to release.
    std::vector<jint> rawIds(static_cast<size_t>(count));
    out.xs.resize(static_cast<size_t>(count));
    out.ys.resize(static_cast<size_t>(count));
    env->GetIntArrayRegion(ids, 0, count, rawIds.data());
    env->GetFloatArrayRegion(xs, 0, count, out.xs.data());
    env->GetFloatArrayRegion(ys, 0, count, out.ys.data());
    out.ids.assign(rawIds.begin(), rawIds.end());
    return out;
}

// Shared path of move and cancel. The pointers handed to entry belong to a local and are valid
// during the call alone, so an entry that needs the touches later must copy them.
void forwardTouches(JNIEnv* env, jintArray ids, jfloatArray xs, jfloatArray ys,
                    void (*entry)(int, const int[], const float[], const float[])) {
    const TouchArrays touches = readTouches(env, ids, xs, ys);
    if (!touches.ids.empty())
        entry(static_cast<int>(touches.ids.size()), touches.ids.data(), touches.xs.data(), touches.ys.data());
}

}  // namespace

extern "C" {

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeTouchesMove(JNIEnv* env, jclass, jintArray ids,
                                                                        jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, ids, xs, ys, kelvo::RendererTouchesMove);
}

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeTouchesCancel(JNIEnv* env, jclass, jintArray ids,
                                                                          jfloatArray xs, jfloatArray ys) {
    forwardTouches(env, ids, xs, ys, kelvo::RendererTouchesCancel);
}

JNIEXPORT jboolean JNICALL Java_org_qkCore_lib_qkRenderer_nativeKeyDown(JNIEnv*, jclass, jint keyCode) {
    // Turns the C++ bool into the jboolean constants that JNI defines.
    return kelvo::RendererKeyDown(keyCode) ? JNI_TRUE : JNI_FALSE;
}

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeInsertText(JNIEnv* env, jclass, jstring text) {
    if (!env || !text) return;
    const char* chars = env->GetStringUTFChars(text, nullptr);
    // A null result means the VM ran out of memory and has an exception pending, so there is
    // nothing to release and the export returns at once.
    if (!chars) return;
    // Copied before the release, because the VM's buffer is invalid afterwards. It also means that
    // the VM's buffer is not held while the renderer runs. The text is in JNI's modified UTF-8,
    // not strictly standard UTF-8.
    const std::string copy = chars;
    env->ReleaseStringUTFChars(text, chars);
    kelvo::RendererInsertText(copy.c_str());
}

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeOnPause(JNIEnv*, jclass) { kelvo::RendererPause(); }

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkRenderer_nativeOnResume(JNIEnv*, jclass) { kelvo::RendererResume(); }

}  // extern "C"

// The VM calls this while the library loads, which makes it the place to store the VM before the
// renderer's exports need it. The returned version is the JNI level the library asks for; the load
// fails if the VM does not support it.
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
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeInit),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeRender),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeTouchesBegin),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeTouchesEnd),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeTouchesMove),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeTouchesCancel),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeKeyDown),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeInsertText),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeOnPause),
    reinterpret_cast<const void*>(&Java_org_qkCore_lib_qkRenderer_nativeOnResume),
};
}  // namespace
