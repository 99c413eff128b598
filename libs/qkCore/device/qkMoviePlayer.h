// Full-screen video playback by the Java activity. The activity reports the
// start and end of a video through the exports
// Java_org_qkCore_lib_qkActivity_onVideoStartsPlayingDelegate and
// _onVideoFinishDelegate, which reach the delegate.
//
// Java calls on "org/qkCore/lib/qkActivity" ("playVideo"
// (Ljava/lang/String;)V, "stopVideo" ()V, "setVideoNoSkip" (Z)V,
// "setVideoRequestedOrientation" (I)V, "isVideoPlaying" ()Z) are skipped
// silently when missing; without a Java VM they go to the desktop player
// when a host installed one (android/DesktopVideo.h).
#pragma once

namespace qk {

class qkMoviePlayerDelegate {
public:
    virtual ~qkMoviePlayerDelegate() = default;
    virtual void movieStartsPlaying() = 0;
    virtual void moviePlaybackFinished() = 0;
};

class qkMoviePlayer {
public:
    static qkMoviePlayer* shareMoviePlayer();
    static void purgeShareMoviePlayer();
    qkMoviePlayer(const qkMoviePlayer&) = delete;
    qkMoviePlayer& operator=(const qkMoviePlayer&) = delete;

    // Not owned; may be null.
    void setDelegate(qkMoviePlayerDelegate* delegate) { m_delegate = delegate; }
    qkMoviePlayerDelegate* getDelegate() const { return m_delegate; }

    // Resolves path along the resource search order, logs whether the file
    // exists, and asks the activity to play the full path (also when missing).
    void playMovie(const char* path);
    void cancelPlaying();
    void setNoSkip(bool flag);
    // 2 for the start-up movie and the credits, 1 for the lottery video.
    void updateOrientationWithOrientation(int orientation);
    // False when the Java method is missing.
    bool isPlaying();

    // What the Java callbacks do.
    void notifyStarts();
    void notifyFinished();

private:
    qkMoviePlayer() = default;
    qkMoviePlayerDelegate* m_delegate = nullptr;
};

}  // namespace qk
