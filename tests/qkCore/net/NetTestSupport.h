// Helpers of the network tests: hex byte tables and package builders.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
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
    // -1 means that no high digit is waiting; 0 could not serve, being a digit itself.
    int hi = -1;
    for (char c : text) {
        if (std::isspace(static_cast<unsigned char>(c))) continue;
        // Letters count from 10 in either case, so 'F' gives 15. Nothing rejects other characters:
        // the text must hold just hex digits and spaces.
        int v = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10;
        if (hi < 0) {
            hi = v;
        } else {
            out.push_back(static_cast<uint8_t>(hi * 16 + v));
            hi = -1;
        }
    }
    // A last digit without a partner adds no byte.
    return out;
}

// Writes two lower-case digits a byte with single spaces between, a form that hex() reads back to
// the same bytes.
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

// `a` is taken by value, so the caller's vector stays as it was.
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
    // The type sits above the lowest bit, which stays 0 to mark a route sent as text; type 2 gives
    // the byte 4.
    out.push_back(static_cast<uint8_t>(type << 1));
    if (type == qk::kMessageRequest || type == qk::kMessageResponse) qk::writeVarint(out, id);
    // A response carries no route, as its id ties it to the request; for types without an id the
    // `id` argument is ignored.
    if (type != qk::kMessageResponse) {
        // The length takes one byte, so a route may be at most 255 bytes long.
        out.push_back(static_cast<uint8_t>(route.size()));
        out.insert(out.end(), route.begin(), route.end());
    }
    // A negative `compression` ends the message after its header, dropping the body too. Other
    // values just set the byte: the body goes in as given, never compressed here.
    if (compression >= 0) {
        out.push_back(static_cast<uint8_t>(compression));
        out.insert(out.end(), body.begin(), body.end());
    }
    return out;
}

// A jsoncpp text value of any bytes, NUL included.
inline Json::Value jsonString(const std::string& bytes) {
    // The pair of pointers gives the length; a plain C string would end at the first NUL.
    return Json::Value(bytes.data(), bytes.data() + bytes.size());
}

// Random jsoncpp trees with every kind of value, special ones included.
inline Json::Value randomJson(std::mt19937& rng, int depth) {
    // Kinds 8 and 9 are the containers. Below depth 4 they are no longer drawn, which ends the
    // recursion: from depth 0, values at depth 5 are leaves.
    std::uniform_int_distribution<int> kind(0, depth > 4 ? 7 : 9);
    switch (kind(rng)) {
    case 0: return Json::Value();
    // Widening before the subtraction keeps it signed, for a range of -2^31 to 2^31 - 1.
    case 1: return Json::Value(static_cast<Json::Int64>(static_cast<Json::Int64>(rng()) - (Json::Int64(1) << 31)));
    // Shifts of 0 to 39 reach values beyond the signed 64-bit range; bits pushed off the top are
    // dropped.
    case 2: return Json::Value(static_cast<Json::UInt64>(rng()) << (rng() % 40));
    case 3: {
        static const double specials[] = {0.0,
                                          -0.0,
                                          0.1,
                                          1e300,
                                          -2.5e-310,
                                          std::numeric_limits<double>::quiet_NaN(),
                                          std::numeric_limits<double>::infinity(),
                                          123456789.0};
        if (rng() % 3 == 0) return Json::Value(specials[rng() % 8]);
        uint64_t bits = (static_cast<uint64_t>(rng()) << 32) | rng();
        double d;
        // Copying raw bits reaches doubles of every magnitude, NaNs included, without breaking the
        // aliasing rules.
        std::memcpy(&d, &bits, sizeof d);
        return Json::Value(d);
    }
    case 4: return Json::Value(rng() % 2 == 0);
    case 5:
    case 6:
    case 7: {
        static const char* pieces[] = {"a",
                                       "hero_0001",
                                       "\xe8\x8b\xb1\xe9\x9b\x84",
                                       "\xf0\x9f\x98\x80",
                                       "\n\t\"\\/",
                                       "\x01",
                                       "" /* a NUL */,
                                       "\xc3\x28",
                                       "\xed\xa0\x80",
                                       "\xf4\x90\x80\x80"};
        std::string text;
        for (unsigned n = rng() % 4; n > 0; --n) {
            unsigned p = rng() % 10;
            // Piece 6 is built by length, since a std::string made from a C string could not
            // contain the NUL.
            text += p == 6 ? std::string(1, '\0') : std::string(pieces[p]);
        }
        return jsonString(text);
    }
    case 8: {
        Json::Value a(Json::arrayValue);
        for (unsigned n = rng() % 5; n > 0; --n) a.append(randomJson(rng, depth + 1));
        return a;
    }
    default: {
        Json::Value o(Json::objectValue);
        static const char* keys[] = {"id", "name", "z", "A", "\xe5\x90\x8d", "k\x01", "_request"};
        // Keys may repeat among the 0 to 4 draws; a later value replaces the earlier, so the
        // object can end up smaller.
        for (unsigned n = rng() % 5; n > 0; --n) o[keys[rng() % 7]] = randomJson(rng, depth + 1);
        // The explicit length 7 keeps the part of the key after its NUL.
        if (rng() % 8 == 0) o[std::string("nul\0key", 7)] = 1;
        return o;
    }
    }
}

}  // namespace nettest
