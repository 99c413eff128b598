package org.qkCore.lib;

/**
 * Desktop stand-in for the activity's location helper: forwards a location
 * fix to the native library the way the phone's location listener does.
 */
public final class qkLocation {
    private qkLocation() {}

    public static native void onGetLocationCoordinate2D(double latitude, double longitude);

    /** A location fix arrived. */
    public static void deliverFix(double latitude, double longitude) {
        onGetLocationCoordinate2D(latitude, longitude);
    }
}
