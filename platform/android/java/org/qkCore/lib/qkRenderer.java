package org.qkCore.lib;

/**
 * Desktop stand-in for the activity's GL renderer: what it hands the native
 * library when its surface is made, for every frame, for touches and keys,
 * and when the activity pauses and resumes. The desktop host calls the same
 * native functions directly, as this class would on the phone.
 */
public final class qkRenderer {
    private qkRenderer() {}

    /** Each time the GL surface is created, with its size in pixels. */
    public static native void nativeInit(int width, int height);

    /** One frame. */
    public static native void nativeRender();

    public static native void nativeTouchesBegin(int id, float x, float y);

    public static native void nativeTouchesEnd(int id, float x, float y);

    public static native void nativeTouchesMove(int[] ids, float[] xs, float[] ys);

    public static native void nativeTouchesCancel(int[] ids, float[] xs, float[] ys);

    /** A key press; true when the library handled it (the back key). */
    public static native boolean nativeKeyDown(int keyCode);

    /** The keyboard's text for the open edit box. */
    public static native void nativeInsertText(String text);

    public static native void nativeOnPause();

    public static native void nativeOnResume();
}
