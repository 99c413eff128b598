/*
 * Plays full-screen video through static methods of the Java activity, or through an installed
 * desktop player when the call does not reach Java. Start and end reports return by two routes,
 * the JNI exports at the end and the lambdas given to the desktop player, and both reach the
 * delegate of the shared instance. That instance keeps no playing state of its own, so isPlaying
 * asks the active player each time.
 */
#include "device/qkMoviePlayer.h"

#include <jni.h>

#include "android/DesktopVideo.h"
#include "android/JniBridge.h"
#include "engine/services/FileUtils.h"
#include "engine/base/Macros.h"

namespace qk {

namespace {
constexpr const char* kActivity = "org/qkCore/lib/qkActivity";
qkMoviePlayer* s_shareMoviePlayer = nullptr;
}  // namespace

// Without a Java side the installed desktop player stands in for it.
static engine::DesktopVideo* desktopVideo() {
    engine::DesktopVideo* video = engine::DesktopVideo::installed();
    // Reports are set before the player is handed out, so a play call already has its route back.
    // The lambdas look the shared instance up when they run instead of capturing it, so a purge
    // leaves them no stale pointer.
    if (video)
        video->setReports([] { qkMoviePlayer::shareMoviePlayer()->notifyStarts(); },
                          [] { qkMoviePlayer::shareMoviePlayer()->notifyFinished(); });
    return video;
}

qkMoviePlayer* qkMoviePlayer::shareMoviePlayer() {
    if (!s_shareMoviePlayer) s_shareMoviePlayer = new qkMoviePlayer();
    return s_shareMoviePlayer;
}

void qkMoviePlayer::purgeShareMoviePlayer() {
    // A report after the purge builds a new player with no delegate and so goes nowhere.
    delete s_shareMoviePlayer;
    s_shareMoviePlayer = nullptr;
}

void qkMoviePlayer::playMovie(const char* path) {
    auto& fu = engine::FileUtils::shared();
    const std::string full = fu.fullPathForFilename(path ? path : "");
    const bool exists = fu.isFileExist(full);
    ENGINE_LOG("qkMoviePlayer::playMovie [%s] [%s]", full.c_str(), exists ? "true" : "false");
    engine::JniMethodInfo info;
    // The method is looked up by hand because the path string has to be made with info.env between
    // lookup and call.
    if (!engine::JniBridge::getStaticMethodInfo(info, kActivity, "playVideo", "(Ljava/lang/String;)V")) {
        if (engine::DesktopVideo* video = desktopVideo()) video->play(full, exists);
        return;
    }
    jstring text = engine::JniBridge::newStringUtf8(info.env, full.c_str());
    info.env->CallStaticVoidMethod(info.classID, info.methodID, text);
    // A pending Java exception would upset later JNI calls on this thread.
    engine::JniBridge::clearException(info.env);
    // Local references otherwise last until control returns to Java, and would pile up in a long
    // native loop.
    if (text) info.env->DeleteLocalRef(text);
    engine::JniBridge::release(info);
}

void qkMoviePlayer::cancelPlaying() {
    // True means Java took the call; the desktop player is tried only after false.
    if (engine::JniBridge::callStaticVoidMethod(kActivity, "stopVideo", "()V")) return;
    if (engine::DesktopVideo* video = desktopVideo()) video->stop();
}

void qkMoviePlayer::setNoSkip(bool flag) {
    if (engine::JniBridge::callStaticVoidMethod(kActivity, "setVideoNoSkip", "(Z)V", static_cast<jboolean>(flag)))
        return;
    if (engine::DesktopVideo* video = desktopVideo()) video->setNoSkip(flag);
}

void qkMoviePlayer::updateOrientationWithOrientation(int orientation) {
    if (engine::JniBridge::callStaticVoidMethod(kActivity, "setVideoRequestedOrientation", "(I)V",
                                                static_cast<jint>(orientation)))
        return;
    if (engine::DesktopVideo* video = desktopVideo()) video->setOrientation(orientation);
}

bool qkMoviePlayer::isPlaying() {
    // The VM is tested here because a false answer from Java could mean either no video or no
    // method, so it cannot choose the fallback as the void calls do.
    if (!engine::JniBridge::getJavaVM()) {
        engine::DesktopVideo* video = desktopVideo();
        return video && video->isPlaying();
    }
    return engine::JniBridge::callStaticBooleanMethod(false, kActivity, "isVideoPlaying", "()Z");
}

void qkMoviePlayer::notifyStarts() {
    if (m_delegate) m_delegate->movieStartsPlaying();
}

void qkMoviePlayer::notifyFinished() {
    if (m_delegate) m_delegate->moviePlaybackFinished();
}

}  // namespace qk

extern "C" {

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkActivity_onVideoStartsPlayingDelegate(JNIEnv*, jclass) {
    qk::qkMoviePlayer::shareMoviePlayer()->notifyStarts();
}

JNIEXPORT void JNICALL Java_org_qkCore_lib_qkActivity_onVideoFinishDelegate(JNIEnv*, jclass) {
    qk::qkMoviePlayer::shareMoviePlayer()->notifyFinished();
}

}  // extern "C"
