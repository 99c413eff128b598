#include <gtest/gtest.h>

#include <thread>

#include "EmbeddedJvm.h"

namespace {

using engine::JniBridge;
using engine::JniMethodInfo;

// JNI class lookups take slashes between the package parts, not dots.
constexpr const char* kActivity = "org/qkCore/lib/qkActivity";

class JniBridgeTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure here keeps the test body from running without a VM.
        ASSERT_NE(nullptr, testjvm::vm()) << "no Java VM with classes at " << testjvm::classPath();
        testjvm::takeJournal();
    }
};

// Every static method the library calls on the activity, with its signature.
TEST_F(JniBridgeTest, EveryMethodTheLibraryCallsResolves) {
    const struct {
        const char* name;
        const char* signature;
    } methods[] = {
        {"setLocationConfig", "(ID)V"},
        {"startLocation", "()V"},
        {"stopLocation", "()V"},
        {"getPlacemark", "(DD)Ljava/lang/String;"},
        {"playVideo", "(Ljava/lang/String;)V"},
        {"stopVideo", "()V"},
        {"setVideoNoSkip", "(Z)V"},
        {"setVideoRequestedOrientation", "(I)V"},
        {"isVideoPlaying", "()Z"},
    };
    // This only resolves the methods and calls none. JNI matches the name and the full signature,
    // so a change of a parameter or return type shows up here.
    for (const auto& m : methods) {
        JniMethodInfo info;
        EXPECT_TRUE(JniBridge::getStaticMethodInfo(info, kActivity, m.name, m.signature)) << m.name;
        EXPECT_NE(nullptr, info.classID);
        EXPECT_NE(nullptr, info.methodID);
        // A successful lookup holds a class reference that the caller gives back with release(),
        // which also nulls the field.
        JniBridge::release(info);
        EXPECT_EQ(nullptr, info.classID);
    }
}

TEST_F(JniBridgeTest, MissingClassMethodOrSignatureAnswersFalseAndClearsTheException) {
    // Pending exceptions belong to a thread, so this environment sees whatever the bridge leaves
    // behind on the same thread.
    JNIEnv* env = testjvm::env();
    const struct {
        const char* cls;
        const char* name;
        const char* signature;
    } cases[] = {
        {"org/qkCore/lib/qkNoSuchClass", "startLocation", "()V"},
        {kActivity, "noSuchMethod", "()V"},
        {kActivity, "startLocation", "(I)V"},  // right name, wrong signature
        {kActivity, "takeJournal", "()V"},     // wrong return type
    };
    for (const auto& c : cases) {
        JniMethodInfo info;
        EXPECT_FALSE(JniBridge::getStaticMethodInfo(info, c.cls, c.name, c.signature)) << c.name;
        // A failed lookup leaves the info empty, so there is nothing to release.
        EXPECT_EQ(nullptr, info.env);
        EXPECT_FALSE(env->ExceptionCheck()) << c.name;
        EXPECT_FALSE(JniBridge::callStaticVoidMethod(c.cls, c.name, c.signature));
        EXPECT_FALSE(env->ExceptionCheck());
    }
    // The first argument is the answer for a failed call. Passing true tells that default apart
    // from a plain false.
    EXPECT_TRUE(JniBridge::callStaticBooleanMethod(true, kActivity, "isVideoPlaying", "()I"));
    // Starts as true so that the check below proves the failed call overwrote it.
    bool found = true;
    EXPECT_EQ("", JniBridge::callStaticStringMethod(&found, kActivity, "getPlacemark", "()Ljava/lang/String;"));
    EXPECT_FALSE(found);
    EXPECT_EQ("", testjvm::takeJournal());
}

TEST_F(JniBridgeTest, CallsPassArgumentsAndResults) {
    // The arguments are variadic and converted by the signature alone, so their C++ types must fit
    // it: D needs 1000.0, as a plain 1000 would be passed as an int and misread.
    EXPECT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "setLocationConfig", "(ID)V", 1, 1000.0));
    EXPECT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "setVideoNoSkip", "(Z)V", JNI_TRUE));
    EXPECT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "setVideoRequestedOrientation", "(I)V", 2));
    // The default is the opposite of the expected answer, here and after playVideo below, so the
    // result can only have come from Java.
    EXPECT_FALSE(JniBridge::callStaticBooleanMethod(true, kActivity, "isVideoPlaying", "()Z"));

    JNIEnv* env = testjvm::env();
    jstring path = JniBridge::newStringUtf8(env, "/movies/start.mp4");
    EXPECT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "playVideo", "(Ljava/lang/String;)V", path));
    env->DeleteLocalRef(path);
    EXPECT_TRUE(JniBridge::callStaticBooleanMethod(false, kActivity, "isVideoPlaying", "()Z"));

    EXPECT_EQ(
        "setLocationConfig 1 1000.0\n"
        "setVideoNoSkip true\n"
        "setVideoRequestedOrientation 2\n"
        "isVideoPlaying\n"
        "playVideo /movies/start.mp4\n"
        "isVideoPlaying",
        testjvm::takeJournal());
    // The playing state lives in the Java class and outlasts this test, so it is set back to idle.
    JniBridge::callStaticVoidMethod(kActivity, "stopVideo", "()V");
}

TEST_F(JniBridgeTest, StringsConvertAsStandardUtf8BothWays) {
    JNIEnv* env = testjvm::env();
    // JNI's own string functions use modified UTF-8, which spells a character outside the basic
    // plane in six bytes instead of four. The emoji therefore fails if the bridge passes bytes
    // straight through.
    const char* texts[] = {
        "",
        "plain ascii",
        "\xe5\x90\x8d\xe5\xad\x97",  // two CJK characters
        "\xf0\x9f\x98\x80 smile",    // outside the basic plane: a surrogate pair in Java
        "caf\xc3\xa9",
    };
    for (const char* text : texts) {
        jstring j = JniBridge::newStringUtf8(env, text);
        ASSERT_NE(nullptr, j);
        EXPECT_EQ(text, JniBridge::jstringToUtf8(env, j));
        env->DeleteLocalRef(j);
    }
    // The emoji is one code point but two UTF-16 units on the Java side.
    jstring emoji = JniBridge::newStringUtf8(env, "\xf0\x9f\x98\x80");
    EXPECT_EQ(2, env->GetStringLength(emoji));
    env->DeleteLocalRef(emoji);
    // Malformed input becomes U+FFFD instead of being cut or passed through,
    // one per malformed piece as the label shows it: the overlong C0 80 and
    // E0 80 80 are refused from their first bytes, the cut-short E4 B8 is
    // one piece and the letter after it stays.
    jstring bad = JniBridge::newStringUtf8(env,
                                           "a\xff"
                                           "b\xc0\x80"
                                           "c\xe0\x80\x80"
                                           "d\xe4\xb8"
                                           "e");
    // The replacements number 1, 2, 3 and 1, each written EF BF BD. The literals are split after
    // the escapes because the letters b to e are hex digits and would be read as part of them.
    EXPECT_EQ(
        "a\xef\xbf\xbd"
        "b\xef\xbf\xbd\xef\xbf\xbd"
        "c\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"
        "d\xef\xbf\xbd"
        "e",
        JniBridge::jstringToUtf8(env, bad));
    env->DeleteLocalRef(bad);
    EXPECT_EQ("", JniBridge::jstringToUtf8(env, nullptr));
}

TEST_F(JniBridgeTest, ResultStringOfAJavaCallComesBackAsUtf8) {
    JNIEnv* env = testjvm::env();
    jstring text = JniBridge::newStringUtf8(env, "[address]\nname = \xe4\xb8\x8a\xe6\xb5\xb7\n");
    ASSERT_TRUE(JniBridge::callStaticVoidMethod(kActivity, "setPlacemarkText", "(Ljava/lang/String;)V", text));
    env->DeleteLocalRef(text);
    bool found = false;
    EXPECT_EQ("[address]\nname = \xe4\xb8\x8a\xe6\xb5\xb7\n",
              JniBridge::callStaticStringMethod(&found, kActivity, "getPlacemark", "(DD)Ljava/lang/String;", 1.5, 2.5));
    EXPECT_TRUE(found);
    EXPECT_EQ("getPlacemark 1.5 2.5", testjvm::takeJournal());
}

// Java threads of the calling thread's group, as the VM counts them.
int javaThreadCount() {
    JniMethodInfo info;
    // The -1 of a failed lookup is caught by the caller's check that the count is above zero.
    if (!JniBridge::getStaticMethodInfo(info, "java/lang/Thread", "activeCount", "()I")) return -1;
    jint n = info.env->CallStaticIntMethod(info.classID, info.methodID);
    JniBridge::release(info);
    return n;
}

TEST_F(JniBridgeTest, AnotherThreadIsAttachedOnDemandAndDetachedWhenItEnds) {
    const int before = javaThreadCount();
    ASSERT_GT(before, 0);
    bool called = false;
    int during = 0;
    // A JNI environment is valid only on its own thread, so the bridge must attach the worker at
    // its first call. The count is taken inside the worker, while it is still attached.
    std::thread worker([&] {
        called = JniBridge::callStaticVoidMethod(kActivity, "stopLocation", "()V");
        during = javaThreadCount();
    });
    // Detaching happens as the thread ends, so the last count is meaningful only after the join.
    // It also makes the two results readable here.
    worker.join();
    EXPECT_TRUE(called);
    EXPECT_EQ(before + 1, during);
    EXPECT_EQ(before, javaThreadCount()) << "the ended thread was left attached";
    EXPECT_EQ("stopLocation", testjvm::takeJournal());
}

TEST(JniBridgeNoVm, WithoutAVmEveryLookupAnswersFalse) {
    // This test does not use the fixture, so the saved pointer may be null if no earlier test has
    // started the VM.
    JavaVM* saved = JniBridge::getJavaVM();
    JniBridge::setJavaVM(nullptr);
    JniMethodInfo info;
    EXPECT_EQ(nullptr, JniBridge::getEnv());
    EXPECT_FALSE(JniBridge::getStaticMethodInfo(info, kActivity, "startLocation", "()V"));
    EXPECT_FALSE(JniBridge::callStaticVoidMethod(kActivity, "startLocation", "()V"));
    EXPECT_TRUE(JniBridge::callStaticBooleanMethod(true, kActivity, "isVideoPlaying", "()Z"));
    // testjvm::vm() hands the VM to the bridge only when it first creates it. Without this line,
    // tests running later in the process would find no VM.
    JniBridge::setJavaVM(saved);
}

}  // namespace
