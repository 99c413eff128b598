#include <dlfcn.h>
#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "android/JniBridge.h"
#include "channel/AgentManager.h"

extern "C" jint JNI_OnLoad(JavaVM* vm, void* reserved);

namespace {

TEST(EntryJvm, LoadHookGivesTheVmToBothBridges) {
    JavaVM* vm = testjvm::vm();
    ASSERT_NE(nullptr, vm);
    engine::JniBridge::setJavaVM(nullptr);
    channelkit::KitJni::setJavaVM(nullptr);
    EXPECT_EQ(0x10004, JNI_OnLoad(vm, nullptr));
    EXPECT_EQ(vm, engine::JniBridge::getJavaVM());
    EXPECT_EQ(vm, channelkit::KitJni::getJavaVM());
    EXPECT_NE(nullptr, engine::JniBridge::getEnv());
}

// This program calls none of the exports: they are there because the entry
// keeps them, as the Java side needs them in a static link.
TEST(EntryJvm, ExportsSurviveAStaticLink) {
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
