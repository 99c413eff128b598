package org.Keelwork.lib;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in for the purchase and user tracker of the Android side: a
 * journal of the calls the native library makes, with the phone build's
 * names and signatures.
 */
public final class TrackerPlugin {
    private static final List<String> journal = new ArrayList<>();

    private TrackerPlugin() {}

    public static synchronized void OnUserRegister() {
        journal.add("OnUserRegister");
    }

    public static synchronized void OnUserLogin(String serverId, String userId, String roleName, int level) {
        journal.add("OnUserLogin " + serverId + "|" + userId + "|" + roleName + "|" + level);
    }

    public static synchronized void OnUserLogout() {
        journal.add("OnUserLogout");
    }

    public static synchronized void SetUserLevel(int level) {
        journal.add("SetUserLevel " + level);
    }

    /** The calls received so far, one per line, and empties the journal. */
    public static synchronized String takeJournal() {
        String text = String.join("\n", journal);
        journal.clear();
        return text;
    }

    /** The journal without emptying it. */
    public static synchronized String peekJournal() {
        return String.join("\n", journal);
    }
}
