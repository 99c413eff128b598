/*
 * Pins what the reply readers return when a field has the wrong kind, is out of range or is
 * absent. One table puts each value through the int, unsigned, double, text and bool readers; a
 * second test covers presence and list size, and a third the bounded count with its log line. The
 * tests share only the small parse helper and keep no state between them.
 */
#include <gtest/gtest.h>

#include <json/json.h>

#include <string>

#include "net/ReplyRead.h"
#include "support/TestSupport.h"

namespace {

// The reader's default features accept a root that is neither object nor list, which inputs such
// as "text" and 7 rely on.
Json::Value parse(const std::string& text) {
    Json::Value value;
    Json::Reader().parse(text, value);
    return value;
}

TEST(ReplyRead, EveryKindGivesAValueOrTheDefault) {
    struct Case {
        const char* json;
        int asInt;
        unsigned int asUInt;
        double asDouble;
        const char* asText;
        bool asBool;
    };
    // A number outside the asked type gives the default instead of wrapping: 3000000000 is above
    // the int limit of 2147483647 and reads as 0, yet fits unsigned int; -3 reads as 0u. Fractions
    // are cut, 3.5 to 3. The string "7" stays text and is neither a number nor true.
    const Case cases[] = {
        {R"({"v": 12})", 12, 12u, 12.0, "12", true},
        {R"({"v": -3})", -3, 0u, -3.0, "-3", true},
        {R"({"v": 3.5})", 3, 3u, 3.5, "3.5", true},
        {R"({"v": 3000000000})", 0, 3000000000u, 3e9, "3000000000", true},
        {R"({"v": 1e300})", 0, 0u, 1e300, "1.0000000000000001e+300", true},
        {R"({"v": -1e300})", 0, 0u, -1e300, "-1.0000000000000001e+300", true},
        {R"({"v": 18446744073709551615})", 0, 0u, 18446744073709551615.0, "18446744073709551615", true},
        {R"({"v": true})", 1, 1u, 1.0, "true", true},
        {R"({"v": "7"})", 0, 0u, 0.0, "7", false},
        {R"({"v": null})", 0, 0u, 0.0, "", false},
        {R"({"v": {"a": 1}})", 0, 0u, 0.0, "", false},
        {R"({"v": [1]})", 0, 0u, 0.0, "", false},
        {R"({})", 0, 0u, 0.0, "", false},
        {R"([1, 2])", 0, 0u, 0.0, "", false},
        {R"("text")", 0, 0u, 0.0, "", false},
    };
    for (const Case& c : cases) {
        // Adds the JSON text to each failure below, as the five checks carry no message of their
        // own.
        SCOPED_TRACE(c.json);
        const Json::Value value = parse(c.json);
        EXPECT_EQ(c.asInt, kelvo::replyInt(value, "v"));
        EXPECT_EQ(c.asUInt, kelvo::replyUInt(value, "v"));
        EXPECT_DOUBLE_EQ(c.asDouble, kelvo::replyDouble(value, "v"));
        EXPECT_EQ(c.asText, kelvo::replyText(value, "v"));
        EXPECT_EQ(c.asBool, kelvo::replyBool(value, "v"));
    }
    EXPECT_EQ(5, kelvo::replyInt(parse("{}"), "v", 5));
    EXPECT_EQ("d", kelvo::replyText(parse("{}"), "v", "d"));
    // A null key is answered like an absent one, with the default.
    EXPECT_EQ(0, kelvo::replyInt(parse("{}"), nullptr));
}

// Presence is not truth: 0 and "" count as present, while null, an empty list and an empty object
// do not. Only a list has a size, so a string or an object gives 0. Looking up a member in a plain
// number gives null.
TEST(ReplyRead, PresenceAndListSize) {
    const Json::Value value =
        parse(R"({"zero": 0, "empty": "", "null": null, "list": [], "obj": {}, "full": [1, 2], "str": "x"})");
    EXPECT_TRUE(kelvo::replyHas(value, "zero"));
    EXPECT_TRUE(kelvo::replyHas(value, "empty"));
    EXPECT_TRUE(kelvo::replyHas(value, "full"));
    EXPECT_FALSE(kelvo::replyHas(value, "null"));
    EXPECT_FALSE(kelvo::replyHas(value, "list"));
    EXPECT_FALSE(kelvo::replyHas(value, "obj"));
    EXPECT_FALSE(kelvo::replyHas(value, "absent"));
    EXPECT_FALSE(kelvo::replyHas(Json::Value(3), "zero"));
    EXPECT_EQ(2, kelvo::replyListSize(value, "full"));
    EXPECT_EQ(0, kelvo::replyListSize(value, "str"));
    EXPECT_EQ(0, kelvo::replyListSize(value, "obj"));
    EXPECT_TRUE(kelvo::replyMember(Json::Value(3), "x").isNull());
}

// The count is the smaller of list size and limit, with a negative limit taken as 0. "[1]" with -4
// therefore reads 0 and logs, because one item is dropped; 7 with limit 0 is no list, loses
// nothing and stays silent.
TEST(ReplyRead, BoundedCountsLogOnlyACut) {
    const struct {
        const char* list;
        int most, read;
        bool logged;
    } cases[] = {
        {"[1, 2, 3]", 3, 3, false},   {"[1, 2, 3]", 2, 2, true}, {"[]", 2, 0, false},
        {R"({"a": 1})", 2, 0, false}, {"[1]", -4, 0, true},      {"7", 0, 0, false},
    };
    for (const auto& c : cases) {
        // A new recorder for each row, so a line logged by an earlier row cannot satisfy this one.
        testsupport::LogRecorder log;
        EXPECT_EQ(c.read, kelvo::replyReadCount(parse(c.list), c.most, "r.x", "items")) << c.list << " " << c.most;
        EXPECT_EQ(c.logged, log.contains("r.x: ")) << c.list << " " << c.most;
    }
    testsupport::LogRecorder log;
    kelvo::replyReadCount(parse("[1, 2, 3]"), 2, "r.x", "items");
    EXPECT_TRUE(log.contains("r.x: 3 items, only the first 2 read"));
}

}  // namespace
