/*
 * Reads the display settings once into a shared object and hands them to Java as plain integers.
 * The first call to shareAppConfig, from C++ or from an export, creates the object and loads the
 * file; later calls reuse the values until purgeShareAppConfig drops them.
 */
#include "io/qkAppConfig.h"

#include <jni.h>

#include <cstring>
#include <string>

#include "io/qkIniFile.h"

namespace qk {

namespace {
qkAppConfig* s_shareAppConfig = nullptr;
}  // namespace

qkAppConfig::qkAppConfig() : m_orientation(6), m_pixelFormat(0), m_depthFormat(2) {}

qkAppConfig* qkAppConfig::shareAppConfig() {
    if (!s_shareAppConfig) {
        s_shareAppConfig = new qkAppConfig();
        s_shareAppConfig->load();
    }
    return s_shareAppConfig;
}

void qkAppConfig::purgeShareAppConfig() {
    delete s_shareAppConfig;
    // Clearing the pointer makes the next shareAppConfig read the file again.
    s_shareAppConfig = nullptr;
}

int qkAppConfig::parseOrientation(const char* text) {
    static const struct {
        const char* name;
        int bits;
    } names[] = {
        {"Portrait", 1},           {"LandscapeLeft", 2}, {"LandscapeRight", 4},
        {"PortraitUpsideDown", 8}, {"Landscape", 6},     {"All", 15},
    };
    int mask = 0;
    std::string name;
    for (const char* p = text ? text : "";; ++p) {
        // The terminator closes a name just as '&' does, so the last one is counted too: "Portrait
        // & LandscapeLeft" gives 1 | 2 = 3.
        if (*p == '&' || *p == '\0') {
            for (const auto& n : names)
                if (name == n.name) mask |= n.bits;
            name.clear();
            if (*p == '\0') break;
        } else if (*p != ' ' && *p != '\t') {
            name += *p;
        }
    }
    return mask;
}

void qkAppConfig::load() {
    qkIniFile ini;
    if (!ini.initWithFile("AppConfig.ini", false)) return;
    m_orientation = parseOrientation(ini.getItem("Config", "Orientation", ""));
    const char* pixel = ini.getItem("Config", "PixelFormat", "");
    // Matching is exact, case included; a missing or unknown text leaves the current value, unlike
    // the orientation above, which is always replaced.
    if (std::strcmp(pixel, "RGBA8") == 0) m_pixelFormat = 0;
    if (std::strcmp(pixel, "RGB565") == 0) m_pixelFormat = 1;
    const char* depth = ini.getItem("Config", "DepthFormat", "");
    if (std::strcmp(depth, "DEPTH16") == 0) m_depthFormat = 0;
    if (std::strcmp(depth, "DEPTH24") == 0) m_depthFormat = 1;
    if (std::strcmp(depth, "DEPTH24_STENCIL8") == 0) m_depthFormat = 2;
}

}  // namespace qk

extern "C" {

// The Java runtime finds these exports by name, so package, class and method must match the Java
// side.
JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getPixelFormat(JNIEnv*, jclass) {
    return qk::qkAppConfig::shareAppConfig()->getPixelFormat();
}

JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getDepthFormat(JNIEnv*, jclass) {
    return qk::qkAppConfig::shareAppConfig()->getDepthFormat();
}

JNIEXPORT jint JNICALL Java_org_qkCore_lib_qkActivity_getUiInterfaceOrientation(JNIEnv*, jclass) {
    return qk::qkAppConfig::shareAppConfig()->getOrientation();
}

}  // extern "C"
