/*
 * Reads JSON values into plain C++ types with a fallback in place of an exception. The replyAs*
 * functions convert a value by testing its kind first, and the readers that take a key pass
 * through replyMember and then the matching replyAs* function. A missing member therefore becomes
 * a null value, which no conversion accepts, and ends as the default. Readers that return a
 * reference give either part of the caller's value or a shared static one, so the caller's value
 * must outlive the result.
 */
#include "net/ReplyRead.h"

#include <json/json.h>

#include <climits>

#include "engine/base/Macros.h"

namespace kelvo {

int replyAsInt(const Json::Value& value, int def) {
    if (value.isBool()) return value.asBool() ? 1 : 0;
    if (value.isInt()) return value.asInt();
    if (value.isDouble()) {
        const double d = value.asDouble();
        // The open bounds allow for truncation: 2147483647.9 becomes 2147483647, while
        // 2147483648.0 gives def. The test must precede the cast, which is undefined outside the
        // range; NaN fails both comparisons.
        if (d > static_cast<double>(INT_MIN) - 1.0 && d < static_cast<double>(INT_MAX) + 1.0)
            return static_cast<int>(d);
    }
    return def;
}

unsigned int replyAsUInt(const Json::Value& value, unsigned int def) {
    if (value.isBool()) return value.asBool() ? 1u : 0u;
    if (value.isUInt()) return value.asUInt();
    // Must come before the isIntegral test below, which would otherwise answer def for -5 instead
    // of 0.
    if (value.isInt64() && value.asInt64() < 0) return 0u;
    // Whole numbers left here are too large for 32 bits, such as 4294967296, and give def.
    if (value.isIntegral()) return def;
    if (value.isDouble()) {
        const double d = value.asDouble();
        // Catches negative fractions too, so -0.5 reads as 0.
        if (d < 0) return 0u;
        if (d < static_cast<double>(UINT_MAX) + 1.0) return static_cast<unsigned int>(d);
    }
    return def;
}

double replyAsDouble(const Json::Value& value, double def) {
    if (value.isBool()) return value.asBool() ? 1.0 : 0.0;
    if (value.isNumeric()) return value.asDouble();
    return def;
}

std::string replyAsText(const Json::Value& value, const char* def) {
    if (value.isString() || value.isNumeric() || value.isBool()) return value.asString();
    // Building a std::string from a null pointer is undefined, so a null def becomes the empty
    // text.
    return def ? def : "";
}

bool replyAsBool(const Json::Value& value, bool def) {
    if (value.isBool()) return value.asBool();
    if (value.isNumeric()) return value.asDouble() != 0.0;
    return def;
}

const Json::Value& replyMember(const Json::Value& value, const char* key) {
    static const Json::Value null;
    // jsoncpp's find raises an error on a value such as a number or an array, hence the kind test
    // before it.
    if (!key || !value.isObject()) return null;
    const Json::Value* found = value.find(key, key + std::char_traits<char>::length(key));
    return found ? *found : null;
}

int replyInt(const Json::Value& value, const char* key, int def) { return replyAsInt(replyMember(value, key), def); }

unsigned int replyUInt(const Json::Value& value, const char* key, unsigned int def) {
    return replyAsUInt(replyMember(value, key), def);
}

double replyDouble(const Json::Value& value, const char* key, double def) {
    return replyAsDouble(replyMember(value, key), def);
}

std::string replyText(const Json::Value& value, const char* key, const char* def) {
    return replyAsText(replyMember(value, key), def);
}

bool replyBool(const Json::Value& value, const char* key, bool def) {
    return replyAsBool(replyMember(value, key), def);
}

bool replyHas(const Json::Value& value, const char* key) {
    const Json::Value& member = replyMember(value, key);
    if (member.isNull()) return false;
    // Emptiness counts for containers alone: a member [] answers false, while 0, false and ""
    // answer true.
    if ((member.isArray() || member.isObject()) && member.empty()) return false;
    return true;
}

int replyListSize(const Json::Value& value, const char* key) {
    const Json::Value& member = replyMember(value, key);
    return member.isArray() ? static_cast<int>(member.size()) : 0;
}

const Json::Value& replyAsList(const Json::Value& value) {
    // Static, so the returned reference stays valid after the call; the same holds for the object
    // version below.
    static const Json::Value empty(Json::arrayValue);
    return value.isArray() ? value : empty;
}

const Json::Value& replyAsObject(const Json::Value& value) {
    static const Json::Value empty(Json::objectValue);
    return value.isObject() ? value : empty;
}

const Json::Value& replyList(const Json::Value& value, const char* key) { return replyAsList(replyMember(value, key)); }

const Json::Value& replyObject(const Json::Value& value, const char* key) {
    return replyAsObject(replyMember(value, key));
}

int replyReadCount(const Json::Value& list, int most, const char* route, const char* what) {
    const Json::ArrayIndex size = list.isArray() ? list.size() : 0;
    // Must happen before the cast below: -1 as an unsigned index would be 4294967295 and let the
    // full list through.
    if (most < 0) most = 0;
    // With most 30, a list of 12 gives 12 without a log line and a list of 100 gives 30 with one.
    if (size <= static_cast<Json::ArrayIndex>(most)) return static_cast<int>(size);
    engine::log("%s: %u %s, only the first %d read", route ? route : "", size, what ? what : "", most);
    return most;
}

}  // namespace kelvo
