/*
 * Exercises the native entry points against a real Java VM running in the test process. The load
 * hook is called directly, the exports are looked up by name, and the renderer's natives are bound
 * to their Java class and called through JNI as Java would call them. Touch calls end up in the
 * director's shared GL view, whose count of fingers down shows what each call did.
 */
#include <dlfcn.h>
#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "android/JniBridge.h"
#include "channel/AgentManager.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"

// Declared by hand with C linkage so that the test can call the hook itself instead of waiting for
// a VM to load the library.
extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

TEST(EntryJvm, LoadHookGivesTheVmToBothBridges) {
    JavaVM* vm = testjvm::vm();
    ASSERT_NE(nullptr, vm);
    // Both bridges are emptied first, so the pointers found afterwards can only come from the load
    // hook.
    engine::JniBridge::setJavaVM(nullptr);
    channelkit::KitJni::setJavaVM(nullptr);
    // The hook's return value tells the VM which JNI version the library needs, here 1.4.
    EXPECT_EQ(0x10004, JNI_OnLoad(vm, nullptr));
    EXPECT_EQ(vm, engine::JniBridge::getJavaVM());
    EXPECT_EQ(vm, channelkit::KitJni::getJavaVM());
    EXPECT_NE(nullptr, engine::JniBridge::getEnv());
}

// This program calls none of the exports: they are there because the entry
// keeps them, as the Java side needs them in a static link.
TEST(EntryJvm, ExportsSurviveAStaticLink) {
    // Looking the names up as strings creates no link-time reference that would itself keep the
    // functions. A null result means that the linker dropped the symbol or left it out of the
    // dynamic table.
    for (const char* name :
         {"JNI_OnLoad", "Java_com_android_Pack_AnySDKPack_onExitGame", "Java_org_qkCore_lib_qkActivity_getPixelFormat",
          "Java_org_qkCore_lib_qkActivity_getDepthFormat", "Java_org_qkCore_lib_qkActivity_getUiInterfaceOrientation",
          "Java_org_qkCore_lib_qkActivity_onVideoStartsPlayingDelegate",
          "Java_org_qkCore_lib_qkActivity_onVideoFinishDelegate",
          "Java_org_qkCore_lib_qkLocation_onGetLocationCoordinate2D", "Java_org_qkCore_lib_qkRenderer_nativeInit",
          "Java_org_qkCore_lib_qkRenderer_nativeRender", "Java_org_qkCore_lib_qkRenderer_nativeTouchesBegin",
          "Java_org_qkCore_lib_qkRenderer_nativeTouchesEnd", "Java_org_qkCore_lib_qkRenderer_nativeTouchesMove",
          "Java_org_qkCore_lib_qkRenderer_nativeTouchesCancel", "Java_org_qkCore_lib_qkRenderer_nativeKeyDown",
          "Java_org_qkCore_lib_qkRenderer_nativeInsertText", "Java_org_qkCore_lib_qkRenderer_nativeOnPause",
          "Java_org_qkCore_lib_qkRenderer_nativeOnResume"})
        EXPECT_NE(nullptr, dlsym(RTLD_DEFAULT, name)) << name;
}

}  // namespace

namespace {

// The renderer's touch arrays come from the Java side: the three are cut to
// the shortest, so a short coordinate array reads no element past its end.
TEST(EntryJvm, RendererTouchArraysAreCutToTheShortest) {
    JNIEnv* env = testjvm::env();
    ASSERT_NE(nullptr, env);
    jclass renderer = env->FindClass("org/qkCore/lib/qkRenderer");
    ASSERT_NE(nullptr, renderer);
    jmethodID begin = env->GetStaticMethodID(renderer, "nativeTouchesBegin", "(IFF)V");
    jmethodID cancel = env->GetStaticMethodID(renderer, "nativeTouchesCancel", "([I[F[F)V");
    jmethodID key = env->GetStaticMethodID(renderer, "nativeKeyDown", "(I)Z");
    ASSERT_TRUE(begin && cancel && key);
    // The exports by name, bound as the VM binds a loaded library's.
    const struct {
        const char* name;
        const char* signature;
        const char* symbol;
    } natives[] = {
        {"nativeTouchesBegin", "(IFF)V", "Java_org_qkCore_lib_qkRenderer_nativeTouchesBegin"},
        {"nativeTouchesCancel", "([I[F[F)V", "Java_org_qkCore_lib_qkRenderer_nativeTouchesCancel"},
        {"nativeKeyDown", "(I)Z", "Java_org_qkCore_lib_qkRenderer_nativeKeyDown"},
    };
    for (const auto& native : natives) {
        // The casts only satisfy the JNI struct, whose name and signature fields are not const in
        // some headers.
        JNINativeMethod method{const_cast<char*>(native.name), const_cast<char*>(native.signature),
                               dlsym(RTLD_DEFAULT, native.symbol)};
        ASSERT_NE(nullptr, method.fnPtr) << native.symbol;
        ASSERT_EQ(JNI_OK, env->RegisterNatives(renderer, &method, 1)) << native.name;
    }
    engine::GLView* view = engine::Director::getInstance()->getOpenGLView();
    // The view outlives a single test, so fingers left down earlier are lifted before any are
    // counted.
    view->cancelAllTouches();
    env->CallStaticVoidMethod(renderer, begin, 1, 10.0f, 10.0f);
    env->CallStaticVoidMethod(renderer, begin, 2, 20.0f, 20.0f);
    ASSERT_EQ(2u, view->touchesDown());

    const jint ids[] = {1, 2};
    const jfloat coordinates[] = {0, 0};
    jintArray idArray = env->NewIntArray(2);
    env->SetIntArrayRegion(idArray, 0, 2, ids);
    // With lengths 2, 1 and 2 the call is cut to one finger: id 1 is cancelled and id 2 stays
    // down.
    jfloatArray shortXs = env->NewFloatArray(1);
    env->SetFloatArrayRegion(shortXs, 0, 1, coordinates);
    jfloatArray ys = env->NewFloatArray(2);
    env->SetFloatArrayRegion(ys, 0, 2, coordinates);
    env->CallStaticVoidMethod(renderer, cancel, idArray, shortXs, ys);
    // Reading an array region past its end would leave an exception pending. It is cleared next
    // because most JNI calls are not allowed while one is pending.
    EXPECT_FALSE(env->ExceptionCheck());
    env->ExceptionClear();
    EXPECT_EQ(1u, view->touchesDown()) << "only the first finger has all three values";
    // The two-element array serves for both coordinates, so id 2 is now reached as well. Id 1 is
    // already up, and naming it again does no harm to the count.
    env->CallStaticVoidMethod(renderer, cancel, idArray, ys, ys);
    EXPECT_EQ(0u, view->touchesDown());
    // Only the back key is the library's.
    EXPECT_FALSE(env->CallStaticBooleanMethod(renderer, key, 82));
    // This code is not running inside a native method called from Java, so no return to the VM
    // would free these local references.
    env->DeleteLocalRef(idArray);
    env->DeleteLocalRef(shortXs);
    env->DeleteLocalRef(ys);
    env->DeleteLocalRef(renderer);
}

}  // namespace
