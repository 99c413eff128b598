#include "net/DeviceReport.h"

#include <cctype>
#include <cstdio>

#ifndef KELVO_DEVICE_REPORT_URL
#define KELVO_DEVICE_REPORT_URL ""
#endif
#ifndef KELVO_DEVICE_REPORT_KEY
#define KELVO_DEVICE_REPORT_KEY ""
#endif

namespace kelvo {

namespace {

constexpr size_t kKeyLength = 14;

DeviceReportSettings& settingsSlot() {
    static DeviceReportSettings s_settings{KELVO_DEVICE_REPORT_URL, KELVO_DEVICE_REPORT_KEY};
    return s_settings;
}

std::string lower(std::string text) {
    for (char& c : text) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

// The host of "scheme://host[:port][/...]", brackets of an IPv6 literal kept.
std::string hostOf(const std::string& url) {
    const size_t start = url.find("://");
    if (start == std::string::npos) return std::string();
    const size_t from = start + 3;
    if (from < url.size() && url[from] == '[') {
        const size_t close = url.find(']', from);
        return close == std::string::npos ? std::string() : url.substr(from, close - from + 1);
    }
    const size_t end = url.find_first_of(":/?#@", from);
    return url.substr(from, end == std::string::npos ? std::string::npos : end - from);
}

}  // namespace

const DeviceReportSettings& deviceReportSettings() { return settingsSlot(); }

void setDeviceReportSettings(const DeviceReportSettings& settings) { settingsSlot() = settings; }

std::string deviceReportRefusal(const DeviceReportSettings& settings) {
    if (settings.endpoint.empty()) return "device report off: no endpoint set";
    const std::string endpoint = lower(settings.endpoint);
    const std::string host = hostOf(endpoint);
    if (host.empty() || endpoint.find_first_of("?#@") != std::string::npos)
        return "device report off: the endpoint is not scheme://host[:port][/path]";
    const bool loopback = host == "127.0.0.1" || host == "localhost" || host == "[::1]";
    const bool https = endpoint.compare(0, 8, "https://") == 0;
    const bool http = endpoint.compare(0, 7, "http://") == 0;
    if (!https && !(http && loopback)) return "device report off: the endpoint must be https";
    if (settings.key.size() != kKeyLength) return "device report off: the key is not 14 characters";
    return std::string();
}

std::string percentEncode(const std::string& text) {
    std::string out;
    out.reserve(text.size());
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
    std::string base = endpoint;
    while (!base.empty() && base.back() == '/') base.pop_back();
    return base + "/deviceInfo?idfa=" + percentEncode(idfa) + "&pack=" + percentEncode(pack) +
           "&hash=" + percentEncode(hash);
}

}  // namespace kelvo
