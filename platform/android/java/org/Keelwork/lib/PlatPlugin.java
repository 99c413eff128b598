package org.Keelwork.lib;

import java.util.ArrayList;
import java.util.List;

/**
 * Desktop stand-in for the platform plug-in of the Android side: the static
 * methods the native library calls, with the names and signatures of the
 * phone build. It keeps a journal of the calls instead of opening pages and
 * dialogs; a host sets what the getters and the clipboard answer.
 */
public final class PlatPlugin {
    private static final List<String> journal = new ArrayList<>();
    private static String appVersion = "1.0.0";
    private static String packageName = "com.keelwork.kelvo";
    private static boolean clipboardResult = true;

    private PlatPlugin() {}

    // ---- called by the native library ----

    public static synchronized void OpenFeedback(String welcome, String contact, String roleName) {
        journal.add("OpenFeedback " + welcome + "|" + contact + "|" + roleName);
    }

    public static synchronized void AnalyticsLog(String line) {
        journal.add("AnalyticsLog " + line);
    }

    public static synchronized void LaunchMarket() {
        journal.add("LaunchMarket");
    }

    public static synchronized String GetAppVersion() {
        journal.add("GetAppVersion");
        return appVersion;
    }

    public static synchronized String GetPackageName() {
        journal.add("GetPackageName");
        return packageName;
    }

    public static synchronized void SetApkUrl(String url) {
        journal.add("SetApkUrl " + url);
    }

    public static synchronized void NewVerDialog(String title, String text, String confirm, String cancel) {
        journal.add("NewVerDialog " + title + "|" + text + "|" + confirm + "|" + cancel);
    }

    public static synchronized boolean CopyTextToClipboard(String text) {
        journal.add("CopyTextToClipboard " + text);
        return clipboardResult;
    }

    // ---- host side of the stand-in ----

    /** The calls received so far, one per line, and empties the journal. */
    public static synchronized String takeJournal() {
        String text = String.join("\n", journal);
        journal.clear();
        return text;
    }

    /** What GetAppVersion answers (null answers a null string). */
    public static synchronized void setAppVersion(String version) {
        appVersion = version;
    }

    public static synchronized void setPackageNameText(String name) {
        packageName = name;
    }

    public static synchronized void setClipboardResult(boolean result) {
        clipboardResult = result;
    }

    /** The code points of the last AnalyticsLog line, to check what reached Java. */
    public static synchronized String lastLogCodePoints() {
        for (int i = journal.size() - 1; i >= 0; --i) {
            String line = journal.get(i);
            if (line.startsWith("AnalyticsLog ")) {
                String text = line.substring("AnalyticsLog ".length());
                StringBuilder out = new StringBuilder();
                text.codePoints().forEach(cp -> out.append(out.length() == 0 ? "" : " ").append(Integer.toHexString(cp)));
                return text.length() + ":" + out;
            }
        }
        return "";
    }
}
