// The protobuf routes' conversions between jsoncpp and jansson trees: built
// directly, they must give exactly the tree the compact text gives, value
// types, key order and every byte of every text included.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <jansson.h>
#include <json/writer.h>

#include "NetTestSupport.h"
#include "net/qkPomelo.h"
#include "net/qkProtobuf.h"

using namespace nettest;
using qk::qkBytes;

namespace {

// A jansson tree as exact text: key order, number kinds and real bits show.
std::string dump(const json_t* t) {
    // A refused conversion yields a null tree; giving that its own text lets two refusals compare
    // equal.
    if (!t) return "<none>";
    // JSON_ENCODE_ANY allows a bare number or string as the root, and 17 digits are enough to tell
    // any two doubles apart. The caller of json_dumps has to free the text.
    char* text = json_dumps(t, JSON_COMPACT | JSON_PRESERVE_ORDER | JSON_ENCODE_ANY | JSON_REAL_PRECISION(17));
    std::string out = text ? text : "<unwritable>";
    free(text);
    return out;
}

// Both conversions of `body` agree; `direct` tells which one is checked.
void expectSameJansson(const Json::Value& body, const std::string& what) {
    json_t* direct = qk::janssonTreeOf(body);
    json_t* text = qk::janssonTreeOfText(body);
    // The text shows differences in key order, which json_equal further down ignores. A value that
    // one way refuses must be refused by the other as well.
    EXPECT_EQ(dump(direct), dump(text)) << what;
    EXPECT_EQ(direct == nullptr, text == nullptr) << what;
    if (direct && text) {
        EXPECT_TRUE(json_equal(direct, text)) << what;
    }
    json_decref(direct);
    json_decref(text);
}

// jsoncpp's == compares value types too (int, unsigned, real): equal values
// of different kinds differ.
void expectSameJson(const json_t* tree, const std::string& what) {
    Json::Value text;
    ASSERT_TRUE(qk::jsonValueOfText(tree, text)) << what;
    Json::Value direct = qk::jsonValueOf(tree);
    EXPECT_TRUE(direct == text) << what << "\n" << direct.toStyledString() << "\n" << text.toStyledString();
    // 0.0 and -0.0 are equal under ==, but their written texts differ, so the sign of a zero is
    // checked here.
    EXPECT_EQ(Json::FastWriter().write(direct), Json::FastWriter().write(text)) << what;
}

const char* kHeroShapes = R"({"code":0,"heroes":[
  {"id":100001,"tid":2000,"lv":1,"exp":0,"star":1,"pos":-1,"lock":0,"name":"hero_0000","skills":[1000,2000,3000]},
  {"id":100002,"tid":2037,"lv":8,"exp":7919,"star":2,"pos":0,"lock":1,"name":"hero_0001","skills":[1001,2001,3001]}]})";

// The reply is described under server and the request under client. Each tag number stands both in
// its field and in __tags, so the two have to change together.
const char* kHeroProtos = R"({"server":{"hero.list":{
    "code":{"option":"required","type":"uInt32","tag":1},"heroes":{"option":"repeated","type":"Hero","tag":2},
    "__tags":{"1":"code","2":"heroes"},
    "__messages":{"Hero":{
      "id":{"option":"required","type":"uInt32","tag":1},"tid":{"option":"required","type":"uInt32","tag":2},
      "lv":{"option":"required","type":"uInt32","tag":3},"exp":{"option":"required","type":"uInt32","tag":4},
      "star":{"option":"required","type":"uInt32","tag":5},"pos":{"option":"required","type":"int32","tag":6},
      "lock":{"option":"optional","type":"uInt32","tag":7},"name":{"option":"optional","type":"string","tag":8},
      "skills":{"option":"repeated","type":"uInt32","tag":9},
      "__tags":{"1":"id","2":"tid","3":"lv","4":"exp","5":"star","6":"pos","7":"lock","8":"name","9":"skills"}}}}},
  "client":{"hero.upgrade":{
    "heroId":{"option":"required","type":"uInt32","tag":1},"materials":{"option":"repeated","type":"uInt32","tag":2},
    "useItem":{"option":"optional","type":"uInt32","tag":3},"pos":{"option":"optional","type":"int32","tag":4},
    "token":{"option":"optional","type":"string","tag":5},
    "__tags":{"1":"heroId","2":"materials","3":"useItem","4":"pos","5":"token"}}}})";

// Random jansson trees of the kinds the protobuf decoder builds.
json_t* randomJansson(std::mt19937_64& rng, int depth) {
    // Beyond depth 4 only the four scalar cases can be drawn, which ends the recursion.
    switch (rng() % (depth > 4 ? 4 : 6)) {
    // A shift by 0 to 63 bits spreads the numbers over all magnitudes, down to 0 and -1.
    case 0: return json_integer(static_cast<json_int_t>(rng()) >> (rng() % 64));
    case 1: {
        uint64_t bits = rng();
        double d;
        std::memcpy(&d, &bits, sizeof d);
        // json_real returns null for NaN and infinity, so such bit patterns become -0.0, a value
        // whose sign is easily lost in a conversion.
        if (!std::isfinite(d)) d = -0.0;
        if (rng() % 4 == 0) d = static_cast<float>(d);  // a float field, widened
        return json_real(d);
    }
    case 2: {
        // Each piece is valid UTF-8 in itself, so the joined text is too; json_stringn would
        // return null for broken UTF-8.
        static const char* pieces[] = {"a", "\xe8\x8b\xb1", "\xf0\x9f\x98\x80", "\"\\\n", "\x1f"};
        std::string text;
        for (unsigned n = rng() % 4; n > 0; --n) text += pieces[rng() % 5];
        if (rng() % 5 == 0) text.push_back('\0');
        return json_stringn(text.data(), text.size());
    }
    case 3: return json_integer(static_cast<json_int_t>(rng() % 5) + 2147483646);  // around the int range
    case 4: {
        json_t* a = json_array();
        // The _new calls take over the reference to the child, so it is not released here.
        for (unsigned n = rng() % 5; n > 0; --n) json_array_append_new(a, randomJansson(rng, depth + 1));
        return a;
    }
    default: {
        json_t* o = json_object();
        static const char* keys[] = {"skills", "name", "b", "a", "\xe5\x90\x8d"};
        // Up to four draws from five keys can repeat one, which replaces the earlier value.
        // Insertion order is random, unlike the sorted members of a jsoncpp object.
        for (unsigned n = rng() % 5; n > 0; --n) json_object_set_new(o, keys[rng() % 5], randomJansson(rng, depth + 1));
        return o;
    }
    }
}

}  // namespace

TEST(NetTrees, JsoncppToJanssonTable) {
    struct Case {
        const char* name;
        Json::Value value;
    };
    Json::Value deep(Json::arrayValue), deeper(Json::arrayValue);
    Json::Value* at = &deep;
    // append returns a reference to the new element, so at moves one level inward with every step.
    // 600 levels stay under the 2048 that jansson's parser accepts; 3000 do not.
    for (int i = 0; i < 600; ++i) at = &at->append(Json::Value(Json::arrayValue));
    at = &deeper;
    for (int i = 0; i < 3000; ++i) at = &at->append(Json::Value(Json::arrayValue));
    Json::Value nulKey(Json::objectValue);
    // The explicit length keeps the NUL in the key; a bare literal would end after the a.
    nulKey[std::string("a\0b", 3)] = 1;
    Json::Value badKey(Json::objectValue);
    badKey["\xff"] = 1;
    // No row states an expected result. What counts is that both ways agree, be it on a tree or on
    // a refusal, as may happen for infinity or broken UTF-8.
    const Case cases[] = {
        {"hero shapes", parseJson(kHeroShapes)},
        {"request", parseJson(R"({"heroId":100023,"materials":[100045,100046],"useItem":1,"pos":-1,"token":"t"})")},
        {"empty object and array", parseJson(R"({"a":{},"b":[],"c":[{}]})")},
        {"int64 ends", parseJson(R"([-9223372036854775808,9223372036854775807,2147483648,-2147483649])")},
        {"uint64 above int64", Json::Value(Json::UInt64(18446744073709551615ull))},
        {"reals", parseJson(R"([0.1,-0.0,1e300,2.5e-310,123456789.0,5e-324])")},
        {"nan", Json::Value(std::numeric_limits<double>::quiet_NaN())},
        {"infinity", Json::Value(-std::numeric_limits<double>::infinity())},
        {"utf-8 names", parseJson("{\"name\":\"\xe8\x8b\xb1\xe9\x9b\x84\xf0\x9f\x98\x80\"}")},
        {"control and escapes", jsonString("a\"\\/\b\f\n\r\t\x01\x7f")},
        {"nul in a text", jsonString(std::string("a\0b", 3))},
        {"broken utf-8", jsonString("\xc3\x28")},
        {"utf-8 surrogate", jsonString("\xed\xa0\x80")},
        {"above U+10FFFF", jsonString("\xf4\x90\x80\x80")},
        {"overlong", jsonString("\xc0\xaf")},
        {"nul in a key", nulKey},
        {"broken key", badKey},
        {"600 deep", deep},
        {"3000 deep", deeper},
        {"booleans and null", parseJson("[true,false,null]")},
    };
    for (const Case& c : cases) expectSameJansson(c.value, c.name);
}

TEST(NetTrees, JsoncppToJanssonRandomTrees) {
    std::mt19937 rng(12);
    for (int i = 0; i < 3000; ++i) {
        Json::Value wrapped(Json::objectValue);
        wrapped["v"] = randomJson(rng, 0);
        // The same value is converted once as the root and once as an object member.
        expectSameJansson(wrapped["v"], "tree " + std::to_string(i));
        expectSameJansson(wrapped, "wrapped tree " + std::to_string(i));
    }
}

TEST(NetTrees, JanssonToJsoncppTableAndRandomTrees) {
    const char* texts[] = {
        kHeroShapes,
        R"({"big":4294967295,"edge":2147483647,"over":2147483648,"neg":-2147483649,"min":-9223372036854775808})",
        R"({"r":[0.5,-0.0,1e-310,3.4028234663852886e+38,1.0]})",
        "{\"s\":\"\xe8\x8b\xb1\xe9\x9b\x84\",\"e\":\"\",\"c\":\"\\u0000\\u001f\\\"\"}",
        R"({"nested":{"a":[{"b":[]}],"t":true,"f":false,"n":null}})",
    };
    for (const char* text : texts) {
        json_error_t error;
        // Without JSON_ALLOW_NUL jansson would refuse the escaped NUL in the fourth text.
        json_t* tree = json_loads(text, JSON_ALLOW_NUL, &error);
        ASSERT_TRUE(tree) << text << ": " << error.text;
        expectSameJson(tree, text);
        json_decref(tree);
    }
    std::mt19937_64 rng(7);
    for (int i = 0; i < 3000; ++i) {
        json_t* tree = json_object();
        json_object_set_new(tree, "v", randomJansson(rng, 0));
        // The dump puts the tree itself into the failure message, so it can be read without
        // replaying the rounds before it.
        expectSameJson(tree, "tree " + std::to_string(i) + " " + dump(tree));
        json_decref(tree);
    }
}

// Through the codec: a protobuf request is the same bytes, byte for byte, and
// a protobuf reply the same tree, as the text route gives.
TEST(NetTrees, ProtobufRoutesGiveWhatTheTextRouteGives) {
    qk::qkPomeloProtocol p;
    std::string reply = std::string(R"({"code":200,"sys":{"protos":)") + kHeroProtos + "}}";
    ASSERT_TRUE(p.handshakeReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size()));
    // json_object_get returns borrowed references, so neither is released here, and they last only
    // as long as the proto trees held by p.
    const json_t* client = json_object_get(p.clientProtos(), "hero.upgrade");
    const json_t* server = json_object_get(p.serverProtos(), "hero.list");

    Json::Value request = parseJson(
        R"({"heroId":100023,"materials":[100045,100046,100047,100048,100049],"useItem":1,"pos":-1,"token":"9f86d081884c7d65a9b2"})");
    // After key 08, heroId 100023 is the varint b7 8d 06. materials has a single key, 10, then the
    // count 5 and five bare varints. Fields follow jsoncpp's sorted key order, not their tags: pos
    // (20 01, zigzag for -1) and token (2a) come before useItem (18 01).
    EXPECT_EQ(
        toHex(p.encodeProtobufBody(request, client)),
        "08 b7 8d 06 10 05 cd 8d 06 ce 8d 06 cf 8d 06 d0 8d 06 d1 8d 06 20 01 2a 14 39 66 38 36 64 30 38 31 38 38 "
        "34 63 37 64 36 35 61 39 62 32 18 01");
    json_t* tree = qk::janssonTreeOfText(request);
    // pc_pb_encode fills a buffer of fixed size and reports the length used in written, so the
    // vector is cut down to that before comparing.
    qkBytes viaText(256);
    size_t written = 0;
    ASSERT_TRUE(qk::pc_pb_encode(viaText.data(), viaText.size(), &written, p.clientProtos(), client, tree));
    viaText.resize(written);
    EXPECT_EQ(p.encodeProtobufBody(request, client), viaText);
    json_decref(tree);

    // the reply: what the server encodes from the shapes, decoded both ways
    json_t* shapes = json_loads(kHeroShapes, 0, nullptr);
    qkBytes body(1024);
    ASSERT_TRUE(qk::pc_pb_encode(body.data(), body.size(), &written, p.serverProtos(), server, shapes));
    body.resize(written);
    json_decref(shapes);
    // Flag 04 is a response, ac 02 the id 300 and 00 a plain body. It names no route, so the
    // lookup below supplies hero.list, whose description makes the body decode as protobuf.
    qkBytes message = concat(hex("04 ac 02 00"), body);
    qk::qkPomeloMessage out;
    ASSERT_TRUE(p.decodeMessage(
        message.data(), message.size(), [](uint32_t) { return std::string("hero.list"); }, out));
    json_t* decoded = json_object();
    // The decoder fills an object that the caller has to create first.
    ASSERT_TRUE(qk::pc_pb_decode(body.data(), body.size(), p.serverProtos(), server, decoded));
    Json::Value viaTextReply;
    ASSERT_TRUE(qk::jsonValueOfText(decoded, viaTextReply));
    json_decref(decoded);
    EXPECT_TRUE(out.body == viaTextReply);
    // This closes the circle: the shapes, encoded and decoded again, equal their parsed source
    // text, value kinds included.
    EXPECT_EQ(out.body, parseJson(kHeroShapes));
    EXPECT_EQ(out.id, 300u);
}
