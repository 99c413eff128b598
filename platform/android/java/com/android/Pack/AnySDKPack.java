package com.android.Pack;

/**
 * Desktop stand-in for the channel pack's activity side: it tells the native
 * library that the player left through the channel's exit page, from a Java
 * thread of its own, as the pack does.
 */
public final class AnySDKPack {
    private AnySDKPack() {}

    public static native void onExitGame();

    /** Fires the exit hook from a new Java thread and waits for it; false when the call threw. */
    public static boolean fireExitFromOwnThread() throws InterruptedException {
        final boolean[] ok = {true};
        Thread thread = new Thread(() -> {
            try {
                onExitGame();
            } catch (Throwable t) {
                ok[0] = false;
            }
        }, "channel-exit");
        thread.start();
        thread.join();
        return ok[0];
    }
}
