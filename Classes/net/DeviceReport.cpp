/*
 * Holds the device report settings and builds the report's address. deviceReportUrl does not check
 * the endpoint, so deviceReportRefusal should have answered empty first. The hash is passed in,
 * not computed here.
 */
#include "net/DeviceReport.h"

#include <cstdio>

#include "net/qkUrlRules.h"

#ifndef KELVO_DEVICE_REPORT_URL
// Left undefined, it is empty, which the first refusal test reads as reporting turned off.
#define KELVO_DEVICE_REPORT_URL ""
#endif
#ifndef KELVO_DEVICE_REPORT_KEY
#define KELVO_DEVICE_REPORT_KEY ""
#endif

namespace kelvo {

namespace {

constexpr size_t kKeyLength = 14;

// Built on first use, so static initialisers elsewhere can call it.
DeviceReportSettings& settingsSlot() {
    static DeviceReportSettings s_settings{KELVO_DEVICE_REPORT_URL, KELVO_DEVICE_REPORT_KEY};
    return s_settings;
}

}  // namespace

const DeviceReportSettings& deviceReportSettings() { return settingsSlot(); }

void setDeviceReportSettings(const DeviceReportSettings& settings) { settingsSlot() = settings; }

std::string deviceReportRefusal(const DeviceReportSettings& settings) {
    if (settings.endpoint.empty()) return "device report off: no endpoint set";
    qk::qkUrlParts parts;
    // A query or fragment is refused because deviceReportUrl appends its own path and query to the
    // endpoint.
    if (!qk::qkParseUrl(settings.endpoint, &parts) || parts.userInfo || parts.query || parts.fragment)
        return "device report off: the endpoint is not scheme://host[:port][/path]";
    if (!qk::qkIsAllowedTransport(parts)) return "device report off: the endpoint must be https";
    if (settings.key.size() != kKeyLength) return "device report off: the key is not 14 characters";
    return std::string();
}

std::string percentEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so bytes from 0x80 up still print as two digits and fit the buffer. Each byte is
    // escaped separately: "a b" becomes "a%20b".
    for (unsigned char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '-' || c == '.' ||
            c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", c);
            out += escaped;
        }
    }
    return out;
}

std::string deviceReportUrl(const std::string& endpoint, const std::string& idfa, const std::string& pack,
                            const std::string& hash) {
    // An endpoint ending in "/api//" yields "/api/deviceInfo?idfa=".
    std::string base = endpoint;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/deviceInfo?idfa=" + percentEncode(idfa) + "&pack=" + percentEncode(pack) +
           "&hash=" + percentEncode(hash);
}

}  // namespace kelvo
