// The once-per-installation device-information report: its settings and its
// address. The endpoint and the key are build settings (tests set their own);
// the key is never logged.
#pragma once

#include <string>

namespace kelvo {

struct DeviceReportSettings {
    std::string endpoint;  // scheme, host and port; empty: no report
    std::string key;       // the HMAC key, 14 characters
    int connectTimeoutSeconds = 10;
    int totalTimeoutSeconds = 30;
};

// The settings in force: the build's until a test or tool sets others.
const DeviceReportSettings& deviceReportSettings();
void setDeviceReportSettings(const DeviceReportSettings& settings);

// Empty when the settings allow a report; otherwise why not, as a log line
// that never holds the key.
std::string deviceReportRefusal(const DeviceReportSettings& settings);

// Percent-encodes everything outside the unreserved characters.
std::string percentEncode(const std::string& text);

// endpoint + "/deviceInfo?idfa=%s&pack=%s&hash=%s" with the values encoded
// (one slash between the endpoint and the path).
std::string deviceReportUrl(const std::string& endpoint, const std::string& idfa, const std::string& pack,
                            const std::string& hash);

}  // namespace kelvo
