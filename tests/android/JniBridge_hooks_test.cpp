#include <gtest/gtest.h>

#include "EmbeddedJvm.h"
#include "engine/services/FileUtils.h"
#include "io/qkAppConfig.h"
#include "base/qkArray.h"
#include "device/qkLocation.h"
#include "device/qkMoviePlayer.h"
#include "support/TestSupport.h"

// The JVM finds this program's exported callbacks as those of a statically
// linked library named "qkcoretest" once the activity loads it.
extern "C" JNIEXPORT jint JNICALL JNI_OnLoad_qkcoretest(JavaVM*, void*) { return JNI_VERSION_1_8; }

namespace {

using engine::JniBridge;

constexpr const char* kActivity = "org/qkCore/lib/qkActivity";

class PlatformHooksJvmTest : public ::testing::Test {
protected:
    // Runs once for the suite, as the VM and the loaded library last for the whole process.
    static void SetUpTestSuite() {
        ASSERT_NE(nullptr, testjvm::vm());
        JNIEnv* env = testjvm::env();
        // The name must match the suffix of the JNI_OnLoad_ export above, which is how the VM
        // recognises a statically linked library.
        jstring name = JniBridge::newStringUtf8(env, "qkcoretest");
        bool loaded = JniBridge::callStaticVoidMethod(kActivity, "loadNativeLibrary", "(Ljava/lang/String;)V", name);
        // This thread stays attached and does not return to Java, so local references are not
        // freed by themselves and are deleted by hand.
        env->DeleteLocalRef(name);
        ASSERT_TRUE(loaded);
    }
    // Drops lines an earlier test left behind, which would otherwise show up in this test's
    // comparison.
    void SetUp() override { testjvm::takeJournal(); }
    void TearDown() override {
        // The shared objects outlive a test while its files and delegates do not. Purging the
        // configuration keeps one test's AppConfig.ini from the next, and clearing the delegates
        // keeps later callbacks from reaching destroyed locals of a test body.
        qk::qkAppConfig::purgeShareAppConfig();
        qk::qkMoviePlayer::shareMoviePlayer()->setDelegate(nullptr);
        qk::qkLocation::shareLocation()->setDelegate(nullptr);
    }
    // Calls a static Java method of the activity or location class that
    // takes and returns nothing, failing the test on a Java exception.
    static void callJava(const char* cls, const char* method, const char* signature = "()V") {
        JNIEnv* env = testjvm::env();
        jclass c = env->FindClass(cls);
        ASSERT_NE(nullptr, c) << cls;
        jmethodID m = env->GetStaticMethodID(c, method, signature);
        ASSERT_NE(nullptr, m) << method;
        env->CallStaticVoidMethod(c, m);
        // A pending exception must be cleared before most other JNI calls may be made. FAIL()
        // leaves only this helper; the calling test goes on.
        if (env->ExceptionCheck()) {
            env->ExceptionDescribe();
            env->ExceptionClear();
            FAIL() << method << " threw";
        }
        env->DeleteLocalRef(c);
    }
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(PlatformHooksJvmTest, TheActivityReadsTheDisplayConfigThroughTheExports) {
    testsupport::writeFile(m_folders.resources() + "AppConfig.ini",
                           "[Config]\nOrientation = All\nPixelFormat = RGB565\nDepthFormat = DEPTH16\n");
    // A lookup made before the file was written may be cached, so the cache is dropped first.
    engine::FileUtils::shared().purgeCachedEntries();
    bool found = false;
    EXPECT_EQ("1 0 15",
              JniBridge::callStaticStringMethod(&found, kActivity, "readDisplayConfig", "()Ljava/lang/String;"));
    EXPECT_TRUE(found);
}

class RecordingMovieDelegate : public qk::qkMoviePlayerDelegate {
public:
    void movieStartsPlaying() override { events += "starts;"; }
    void moviePlaybackFinished() override { events += "finished;"; }
    std::string events;
};

TEST_F(PlatformHooksJvmTest, MoviePlayerCallsTheActivityAndHearsBack) {
    testsupport::writeFile(m_folders.resources() + "start.mp4", "movie");
    RecordingMovieDelegate delegate;
    qk::qkMoviePlayer* player = qk::qkMoviePlayer::shareMoviePlayer();
    callJava(kActivity, "fireVideoStarts");  // no delegate: nothing happens
    player->setDelegate(&delegate);
    player->updateOrientationWithOrientation(2);
    player->setNoSkip(false);
    player->playMovie("start.mp4");
    EXPECT_TRUE(player->isPlaying());
    callJava(kActivity, "fireVideoStarts");
    callJava(kActivity, "fireVideoFinished");
    // The playing state is asked of Java on each call, hence the two isVideoPlaying lines in the
    // journal below.
    EXPECT_FALSE(player->isPlaying());
    player->cancelPlaying();
    // There is one "starts" although it was fired twice, because the first came before the
    // delegate was set. Cancelling adds no event.
    EXPECT_EQ("starts;finished;", delegate.events);
    EXPECT_EQ(
        "setVideoRequestedOrientation 2\n"
        "setVideoNoSkip false\n"
        "playVideo " +
            m_folders.resources() +
            "start.mp4\n"
            "isVideoPlaying\n"
            "isVideoPlaying\n"
            "stopVideo",
        testjvm::takeJournal());
}

class RecordingLocateDelegate : public qk::qkLocateDelegate {
public:
    void didUpdateLocations(qk::qkArray* locations) override {
        events += "locations " + std::to_string(locations->count()) + ";";
    }
    void didUpdateCurrentLocation(qk::qkLocationCoordinate2D* c) override {
        char buf[64];
        std::snprintf(buf, sizeof buf, "current %.2f %.2f;", c->latitude, c->longitude);
        events += buf;
    }
    void didUpdateCurrentGeocoder(qk::qkPlacemark* p) override {
        events += std::string("geocoder ") + p->locality.c_str() + "/" + p->country.c_str() + ";";
    }
    std::string events;
};

TEST_F(PlatformHooksJvmTest, LocationCallsAndTheFixCallback) {
    RecordingLocateDelegate delegate;
    qk::qkLocation* loc = qk::qkLocation::shareLocation();
    EXPECT_TRUE(loc->getGeocoder(qk::qkLocationCoordinate2D(1, 2))) << "asked although no one listens";
    EXPECT_EQ("getPlacemark 1.0 2.0", testjvm::takeJournal());
    loc->setDelegate(&delegate);
    // The journal below expects the location settings to reach Java ahead of startLocation.
    loc->startLocate();
    loc->stopLocate();

    JNIEnv* env = testjvm::env();
    jstring text = JniBridge::newStringUtf8(env, "[address]\nlocality = \xe4\xb8\x8a\xe6\xb5\xb7\ncountry = China\n");
    // Sets the text that getPlacemark will answer, so it must come before getGeocoder. The keys of
    // its address section end up in the placemark's locality and country.
    JniBridge::callStaticVoidMethod(kActivity, "setPlacemarkText", "(Ljava/lang/String;)V", text);
    env->DeleteLocalRef(text);
    EXPECT_TRUE(loc->getGeocoder(qk::qkLocationCoordinate2D(31.25, 121.5)));

    jclass location = env->FindClass("org/qkCore/lib/qkLocation");
    ASSERT_NE(nullptr, location);
    jmethodID deliver = env->GetStaticMethodID(location, "deliverFix", "(DD)V");
    ASSERT_NE(nullptr, deliver);
    // Called directly because callJava passes no arguments. The fix arrives after stopLocate and
    // is still expected at the delegate.
    env->CallStaticVoidMethod(location, deliver, 10.5, 20.25);
    ASSERT_FALSE(env->ExceptionCheck());
    env->DeleteLocalRef(location);

    // The single fix gives two events, first the current coordinate and then a list of one
    // location. The geocoder event precedes both, as it was delivered before the fix.
    EXPECT_EQ("geocoder \xe4\xb8\x8a\xe6\xb5\xb7/China;current 10.50 20.25;locations 1;", delegate.events);
    EXPECT_EQ("setLocationConfig 1 1000.0\nstartLocation\nstopLocation\ngetPlacemark 31.25 121.5",
              testjvm::takeJournal());
}

}  // namespace
