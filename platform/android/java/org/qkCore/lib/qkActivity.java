package org.qkCore.lib;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in for the game's Android activity: the static methods the
 * native library calls, with the exact names and signatures of the phone
 * build. Instead of a screen it keeps a journal of the calls it received and
 * lets a host (a test) fire the native callbacks the way the activity would.
 */
public final class qkActivity {
    private static final List<String> journal = new ArrayList<>();
    private static String placemark = "";
    private static boolean videoPlaying = false;

    private qkActivity() {}

    /** Loads the native library into this class's loader (System.loadLibrary). */
    public static void loadNativeLibrary(String name) {
        System.loadLibrary(name);
    }

    // ---- called by the native library ----

    public static synchronized void setLocationConfig(int mode, double distance) {
        journal.add("setLocationConfig " + mode + " " + distance);
    }

    public static synchronized void startLocation() {
        journal.add("startLocation");
    }

    public static synchronized void stopLocation() {
        journal.add("stopLocation");
    }

    public static synchronized String getPlacemark(double latitude, double longitude) {
        journal.add("getPlacemark " + latitude + " " + longitude);
        return placemark;
    }

    public static synchronized void playVideo(String path) {
        journal.add("playVideo " + path);
        videoPlaying = true;
    }

    public static synchronized void stopVideo() {
        journal.add("stopVideo");
        videoPlaying = false;
    }

    public static synchronized void setVideoNoSkip(boolean noSkip) {
        journal.add("setVideoNoSkip " + noSkip);
    }

    public static synchronized void setVideoRequestedOrientation(int orientation) {
        journal.add("setVideoRequestedOrientation " + orientation);
    }

    public static synchronized boolean isVideoPlaying() {
        journal.add("isVideoPlaying");
        return videoPlaying;
    }

    public static synchronized void OpenEula(String url) {
        journal.add("OpenEula " + url);
    }

    public static synchronized void PartyTrackPayment(String item, float amount, String currency, int count) {
        journal.add("PartyTrackPayment " + item + " " + amount + " " + currency + " " + count);
    }

    // ---- exported by the native library ----

    public static native int getPixelFormat();

    public static native int getDepthFormat();

    public static native int getUiInterfaceOrientation();

    public static native void onVideoStartsPlayingDelegate();

    public static native void onVideoFinishDelegate();

    // ---- host side of the stand-in ----

    /** The calls received so far, one per line, and empties the journal. */
    public static synchronized String takeJournal() {
        String text = String.join("\n", journal);
        journal.clear();
        return text;
    }

    /** The ini text that the next getPlacemark answers. */
    public static synchronized void setPlacemarkText(String text) {
        placemark = text;
    }

    /** What the activity does when a video starts: tells the library. */
    public static void fireVideoStarts() {
        onVideoStartsPlayingDelegate();
    }

    /** What the activity does when a video ends: tells the library. */
    public static void fireVideoFinished() {
        synchronized (qkActivity.class) {
            videoPlaying = false;
        }
        onVideoFinishDelegate();
    }

    /** The three display settings as the activity reads them, "pixel depth orientation". */
    public static String readDisplayConfig() {
        return getPixelFormat() + " " + getDepthFormat() + " " + getUiInterfaceOrientation();
    }
}
