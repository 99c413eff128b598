// Display configuration of the app, read from "AppConfig.ini" (section
// "Config") and handed to the Java activity on request through the JNI
// exports Java_org_qkCore_lib_qkActivity_getPixelFormat, _getDepthFormat and
// _getUiInterfaceOrientation.
//
// Main thread for creation; the exports read the values only.
#pragma once

namespace qk {

enum qkUiInterfaceOrientation {
    qkUiInterfaceOrientationPortrait = 1,
    qkUiInterfaceOrientationLandscapeLeft = 2,
    qkUiInterfaceOrientationLandscapeRight = 4,
    qkUiInterfaceOrientationPortraitUpsideDown = 8,
};

class qkAppConfig {
public:
    // The instance, created and loaded on first use.
    static qkAppConfig* shareAppConfig();
    static void purgeShareAppConfig();

    qkAppConfig(const qkAppConfig&) = delete;
    qkAppConfig& operator=(const qkAppConfig&) = delete;

    // Orientation bits, default 6 (both landscapes).
    int getOrientation() const { return m_orientation; }
    // 0 RGBA8 (default), 1 RGB565.
    int getPixelFormat() const { return m_pixelFormat; }
    // 0 DEPTH16, 1 DEPTH24, 2 DEPTH24_STENCIL8 (default).
    int getDepthFormat() const { return m_depthFormat; }

    // Reads AppConfig.ini along the resource search order; when it cannot be
    // read the defaults stay. When it can, the orientation comes from its
    // "Orientation" value alone (no key: 0).
    void load();

    // The OR of the names joined by '&' (blanks ignored): Portrait,
    // LandscapeLeft, LandscapeRight, PortraitUpsideDown, Landscape (6),
    // All (15); unknown names add nothing.
    static int parseOrientation(const char* text);

private:
    qkAppConfig();
    int m_orientation;
    int m_pixelFormat;
    int m_depthFormat;
};

}  // namespace qk
