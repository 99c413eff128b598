// Helpers of the network tests: hex byte tables and package builders.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>
#include <vector>

#include <json/reader.h>

#include "net/qkPomelo.h"

namespace nettest {

// The value of a JSON text; null when it does not parse.
inline Json::Value parseJson(const std::string& text) {
    Json::Value v;
    Json::Reader().parse(text, v);
    return v;
}

// "08 02 ff" -> {0x08, 0x02, 0xff}; spaces are ignored.
inline std::vector<uint8_t> hex(const std::string& text) {
    std::vector<uint8_t> out;
    int hi = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    return out;
}

inline std::string toHex(const std::vector<uint8_t>& bytes) {
    static const char* digits = "0123456789abcdef";
    std::string out;
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (i) out += ' ';
        out += digits[bytes[i] >> 4];
        out += digits[bytes[i] & 15];
    }
    return out;
}

inline std::vector<uint8_t> bytesOf(const std::string& text) { return std::vector<uint8_t>(text.begin(), text.end()); }

inline std::vector<uint8_t> concat(std::vector<uint8_t> a, const std::vector<uint8_t>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// A package of `type` around `body`.
inline std::vector<uint8_t> package(int type, const std::vector<uint8_t>& body) {
    return qk::encodePackage(type, body.data(), body.size());
}

// An incoming message as the server frames it: flag, id or route, then the
// compression byte and the body.
inline std::vector<uint8_t> serverMessage(int type, uint32_t id, const std::string& route,
                                          const std::vector<uint8_t>& body, int compression = 0) {
    std::vector<uint8_t> out;
    out.push_back(static_cast<uint8_t>(type << 1));
    if (type == qk::kMessageRequest || type == qk::kMessageResponse) qk::writeVarint(out, id);
    if (type != qk::kMessageResponse) {
        out.push_back(static_cast<uint8_t>(route.size()));
        out.insert(out.end(), route.begin(), route.end());
    }
    if (compression >= 0) {
        out.push_back(static_cast<uint8_t>(compression));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

}  // namespace nettest
