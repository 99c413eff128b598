// Package framing, varints, handshake and data-message encoding and decoding,
// checked byte for byte.
#include <gtest/gtest.h>

#include <random>

#include <json/reader.h>
#include <zlib.h>

#include "NetTestSupport.h"
#include "net/qkPomelo.h"
#include "support/TestSupport.h"

using namespace nettest;
using qk::qkBytes;

namespace {

// Window bits 15 give a zlib stream and 31, which is 15 plus 16, a gzip one. Everything is
// deflated in a single Z_FINISH call, so the buffer must hold the complete stream from the start;
// total_out then trims it to the bytes written.
qkBytes deflateBytes(const std::string& text, bool gzip = false) {
    z_stream zs{};
    deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, gzip ? 31 : 15, 8, Z_DEFAULT_STRATEGY);
    qkBytes out(deflateBound(&zs, text.size()) + 32);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
    zs.avail_in = static_cast<uInt>(text.size());
    zs.next_out = out.data();
    zs.avail_out = static_cast<uInt>(out.size());
    deflate(&zs, Z_FINISH);
    out.resize(zs.total_out);
    deflateEnd(&zs);
    return out;
}

// A protocol after a handshake reply with the given JSON text.
void shake(qk::qkPomeloProtocol& p, const std::string& reply) {
    // ASSERT_TRUE returns from this helper only, so the calling test still runs its remaining
    // checks when the reply is refused.
    ASSERT_TRUE(p.handshakeReply(reinterpret_cast<const uint8_t*>(reply.data()), reply.size())) << reply;
}

}  // namespace

TEST(NetPackage, FramesTypeAndBigEndianLength) {
    EXPECT_EQ(toHex(package(4, bytesOf("abc"))), "04 00 00 03 61 62 63");
    EXPECT_EQ(toHex(package(3, {})), "03 00 00 00");
    qkBytes body(0x012345, 0x5a);
    qkBytes p = package(4, body);
    ASSERT_EQ(p.size(), body.size() + 4);
    EXPECT_EQ(toHex(qkBytes(p.begin(), p.begin() + 4)), "04 01 23 45");
    EXPECT_EQ(qk::packageBodyLength(p.data()), 0x012345u);
}

TEST(NetPackage, RefusesBodiesThatDoNotFitTwentyFourBits) {
    testsupport::LogRecorder logs;
    // This is 16777216 bytes, and the logged size adds the four header bytes: 16777220. One byte
    // less, 16777215, is the largest length that three bytes hold.
    qkBytes body(qk::kPackageMaxBodyLength + 1);
    EXPECT_TRUE(qk::encodePackage(4, body.data(), body.size()).empty());
    EXPECT_TRUE(logs.contains("Fail to malloc for Pomelo package, size: 16777220."));
    body.pop_back();
    qkBytes p = qk::encodePackage(4, body.data(), body.size());
    EXPECT_EQ(toHex(qkBytes(p.begin(), p.begin() + 4)), "04 ff ff ff");
}

TEST(NetVarint, GoldenTable) {
    struct Case {
        uint64_t value;
        const char* bytes;
    };
    // Seven bits go into each byte, lowest group first, and the top bit says that more follow. 300
    // has the low group 0x2c, written as ac, and 2 remains. 0xFFFFFFFF leaves four bits for its
    // fifth byte, 0f.
    const Case cases[] = {
        {0, "00"},
        {1, "01"},
        {127, "7f"},
        {128, "80 01"},
        {300, "ac 02"},
        {16384, "80 80 01"},
        {0xFFFFFFFFu, "ff ff ff ff 0f"},
    };
    for (const Case& c : cases) {
        qkBytes out;
        qk::writeVarint(out, c.value);
        EXPECT_EQ(toHex(out), c.bytes) << c.value;
        size_t pos = 0;
        uint32_t back = 0;
        ASSERT_TRUE(qk::readVarint32(out.data(), out.size(), pos, back));
        EXPECT_EQ(back, c.value);
        EXPECT_EQ(pos, out.size());
    }
}

TEST(NetVarint, RefusesTruncatedAndOversized) {
    // The first three end while a byte is still due. In ff ff ff ff 1f the fifth byte sets bit 32,
    // one above what fits, and the last entry runs on to a sixth byte.
    for (const char* bad : {"", "80", "ff ff", "ff ff ff ff 1f", "ff ff ff ff ff 01"}) {
        qkBytes b = hex(bad);
        size_t pos = 0;
        uint32_t v;
        EXPECT_FALSE(qk::readVarint32(b.data(), b.size(), pos, v)) << bad;
    }
}

TEST(NetHandshake, RequestIsThirtyNineExactBytes) {
    const std::string text = "{\"sys\":{\"type\":\"c\",\"version\":\"0.0.1\"}}\n";
    // The final newline belongs to the body and is counted; 39 is the 27 in the header below.
    ASSERT_EQ(text.size(), 39u);
    EXPECT_EQ(qk::handshakeRequestBody(), text);
    EXPECT_EQ(qk::encodeHandShake(), concat(hex("01 00 00 27"), bytesOf(text)));
}

// The heartbeat comes in seconds and is kept in milliseconds, with a timeout of twice the
// interval: 3 becomes 3000 and 6000. Zero, negative or absent leaves both at -1 and the handshake
// still succeeds.
TEST(NetHandshake, ReplyTable) {
    struct Case {
        const char* reply;
        bool ok;
        int interval;
        int timeout;
    };
    const Case cases[] = {
        {R"({"code":200})", true, -1, -1},
        {R"({"code":200,"sys":{"heartbeat":3}})", true, 3000, 6000},
        {R"({"code":200,"sys":{"heartbeat":0}})", true, -1, -1},
        {R"({"code":200,"sys":{"heartbeat":-2}})", true, -1, -1},
        {R"({"code":500})", false, -1, -1},
        {R"({"sys":{}})", false, -1, -1},
        {R"(not json)", false, -1, -1},
        {R"([200])", false, -1, -1},
    };
    testsupport::LogRecorder logs;
    for (const Case& c : cases) {
        qk::qkPomeloProtocol p;
        std::string r = c.reply;
        EXPECT_EQ(p.handshakeReply(reinterpret_cast<const uint8_t*>(r.data()), r.size()), c.ok) << r;
        EXPECT_EQ(p.heartbeatInterval(), c.interval) << r;
        EXPECT_EQ(p.heartbeatTimeout(), c.timeout) << r;
    }
    EXPECT_TRUE(logs.contains("Handshake fail, code: 500."));
    EXPECT_TRUE(logs.contains("Fail to parse handshake package."));
}

TEST(NetHandshake, RouteCodesAboveTwoFiftyFiveAreDistinct) {
    qk::qkPomeloProtocol p;
    shake(p, R"({"code":200,"sys":{"dict":{"on.one":1,"on.big":257,"on.huge":70000}}})");
    EXPECT_EQ(p.routeCode("on.one"), 1u);
    EXPECT_EQ(p.routeCode("on.big"), 257u);
    EXPECT_EQ(p.routeCode("on.huge"), 0u);  // no 2-byte code: goes as text
    EXPECT_EQ(p.routeOfCode(1), "on.one");
    EXPECT_EQ(p.routeOfCode(257), "on.big");
    EXPECT_EQ(p.routeOfCode(2), "");
    p.clear();
    EXPECT_EQ(p.routeCode("on.big"), 0u);
}

// The first byte is the message type times two, plus one when the route goes as a code: 0 or 1 for
// a request, 2 or 3 for a notify. A code is sent high byte first, so 3 is 00 03. Null and an empty
// array both go out as {}, and keys come out sorted.
TEST(NetMessageEncode, GoldenTable) {
    qk::qkPomeloProtocol p;
    shake(p, R"({"code":200,"sys":{"dict":{"connector.main.accountCheck":257,"gate.x":3}}})");
    struct Case {
        uint32_t id;
        const char* route;
        const char* body;
        qkBytes bytes;
    };
    const Case cases[] = {
        // route as text: flag 0, id varint, length byte, route, compact JSON
        {300, "gamelogic.main.upgrade", R"({"b":2,"a":"x"})",
         concat(concat(hex("00 ac 02 16"), bytesOf("gamelogic.main.upgrade")), bytesOf(R"({"a":"x","b":2})"))},
        // route as a 2-byte code above 255
        {300, "connector.main.accountCheck", R"({"a":1})", concat(hex("01 ac 02 01 01"), bytesOf(R"({"a":1})"))},
        {1, "gate.x", "null", concat(hex("01 01 00 03"), bytesOf("{}"))},
        {7, "gate.x", "[]", concat(hex("01 07 00 03"), bytesOf("{}"))},
        // id 0 is a notify: no id bytes
        {0, "a.b", "{}", concat(hex("02 03 61 2e 62"), bytesOf("{}"))},
        {0, "gate.x", R"({"k":[1,2]})", concat(hex("03 00 03"), bytesOf(R"({"k":[1,2]})"))},
    };
    for (const Case& c : cases)
        EXPECT_EQ(toHex(p.encodeMessage(c.id, c.route, parseJson(c.body))), toHex(c.bytes)) << c.route;
}

TEST(NetMessageEncode, RouteLongerThan255IsRefused) {
    testsupport::LogRecorder logs;
    qk::qkPomeloProtocol p;
    EXPECT_TRUE(p.encodeMessage(1, std::string(256, 'r'), Json::Value()).empty());
    EXPECT_TRUE(logs.contains("Fail to encode message with route string"));
    // Flag, id and route length take one byte each, then come 255 route bytes and the two of {}.
    // The single length byte is what caps a route at 255.
    EXPECT_EQ(p.encodeMessage(1, std::string(255, 'r'), Json::Value()).size(), 1u + 1 + 1 + 255 + 2);
}

// Outgoing bodies are described by the client section of protos. -1 is zigzag-coded as 1, hence 08
// 01, where 08 is tag 1 with wire type 0. Field n is marked as required, yet bodies that leave it
// out are still encoded.
TEST(NetMessageEncode, ProtobufRoutes) {
    qk::qkPomeloProtocol p;
    shake(p, R"({"code":200,"sys":{"protos":{"client":{"gamelogic.pb":{
        "n":{"option":"required","type":"int32","tag":1},
        "list":{"option":"repeated","type":"int32","tag":4},
        "d":{"option":"repeated","type":"double","tag":5},
        "__tags":{"1":"n","4":"list","5":"d"}}}}}})");
    EXPECT_EQ(toHex(p.encodeMessage(2, "gamelogic.pb", parseJson(R"({"n":-1})"))),
              toHex(concat(hex("00 02 0c"), bytesOf("gamelogic.pb"))) + " 08 01");
    // an empty body on a protobuf route has no body bytes at all
    EXPECT_EQ(toHex(p.encodeMessage(2, "gamelogic.pb", Json::Value())),
              toHex(concat(hex("00 02 0c"), bytesOf("gamelogic.pb"))));
    // a thousand zero doubles take four times their JSON text: the buffer is
    // sized by counting, not by the JSON length
    Json::Value many(Json::objectValue);
    for (int i = 0; i < 1000; ++i) many["d"].append(0);
    qkBytes m = p.encodeMessage(3, "gamelogic.pb", many);
    // Three bytes hold flag, id and route length, 12 the route, one the field key, two the count,
    // and the values take 1000 times 8.
    ASSERT_EQ(m.size(), 3u + 12 + 1 + 2 + 8000);
    // Key 29 is tag 5 with wire type 1, written once ahead of the whole list; e8 07 is the count
    // 1000 as a varint.
    EXPECT_EQ(toHex(qkBytes(m.begin() + 15, m.begin() + 18)), "29 e8 07");
    // a member without field description fails and gives an empty message
    testsupport::LogRecorder logs;
    EXPECT_TRUE(p.encodeMessage(4, "gamelogic.pb", parseJson(R"({"nope":1})")).empty());
    EXPECT_TRUE(logs.contains("Fail to encode message with protobuf"));
}

// Incoming messages carry a byte that encodeMessage does not write: after the route, 00 marks a
// plain body and 01 a compressed one. Encoder output therefore cannot be fed straight back in
// here. A response (04) has an id but no route, a push (06 or 07) a route but no id.
TEST(NetMessageDecode, GoldenTable) {
    qk::qkPomeloProtocol p;
    shake(p, R"({"code":200,"sys":{"dict":{"on.one":1,"on.big":257}}})");
    // The decoder asks this lookup for the route that belongs to a response's id. Only 5 is known;
    // 300 gets an empty string.
    auto pending = [](uint32_t id) { return id == 5 ? std::string("gamelogic.main.x") : std::string(); };
    struct Case {
        qkBytes bytes;
        int type;
        uint32_t id;
        const char* route;
        const char* body;
    };
    // The last two bodies share the compression byte 01 although one is zlib and the other gzip,
    // so inflating has to tell the formats apart by itself.
    const Case cases[] = {
        {concat(hex("04 05 00"), bytesOf(R"({"ok":1})")), 2, 5, "gamelogic.main.x", R"({"ok":1})"},
        {concat(hex("04 ac 02 00"), bytesOf("[1]")), 2, 300, "", "[1]"},
        {concat(hex("07 00 01 00"), bytesOf("{}")), 3, 0, "on.one", "{}"},
        {concat(hex("07 01 01 00"), bytesOf("{}")), 3, 0, "on.big", "{}"},
        {concat(hex("07 00 02 00"), bytesOf("{}")), 3, 0, "", "{}"},
        {concat(concat(hex("06 05"), bytesOf("onMsg")), concat(hex("00"), bytesOf(R"({"t":"hi"})"))), 3, 0, "onMsg",
         R"({"t":"hi"})"},
        {concat(concat(hex("00 09 02"), bytesOf("ab")), concat(hex("00"), bytesOf("1"))), 0, 9, "ab", "1"},
        {concat(concat(hex("02 02"), bytesOf("ab")), concat(hex("01"), deflateBytes(R"({"z":true})"))), 1, 0, "ab",
         R"({"z":true})"},
        {concat(concat(hex("02 02"), bytesOf("ab")), concat(hex("01"), deflateBytes("[2]", true))), 1, 0, "ab", "[2]"},
    };
    testsupport::AssertRecorder asserts;
    for (const Case& c : cases) {
        qk::qkPomeloMessage m;
        ASSERT_TRUE(p.decodeMessage(c.bytes.data(), c.bytes.size(), pending, m)) << toHex(c.bytes);
        EXPECT_EQ(m.type, c.type);
        EXPECT_EQ(m.id, c.id);
        EXPECT_EQ(m.route, c.route);
        EXPECT_EQ(m.body, parseJson(c.body)) << toHex(c.bytes);
    }
    // These come from the response with id 300 and the push with code 2, which is not in the
    // dictionary. Both are still decoded, with an empty route.
    EXPECT_EQ(asserts.messages(), std::vector<std::string>(2, "recv net data with no route"));
}

TEST(NetMessageDecode, MalformedTable) {
    qk::qkPomeloProtocol p;
    struct Case {
        const char* name;
        qkBytes bytes;
    };
    // The type is the first byte halved, so 08 is type 4 and 0e type 7. In the oversized id the
    // fifth byte, 7f, carries bits beyond the 32nd.
    const Case cases[] = {
        {"empty", {}},
        {"type 4", hex("08 01 00")},
        {"type 7", hex("0e")},
        {"response without id", hex("04")},
        {"truncated id", hex("04 80")},
        {"id over 32 bits", hex("04 ff ff ff ff 7f 00 7b 7d")},
        {"truncated route code", hex("07 00")},
        {"route longer than message", concat(hex("06 05"), bytesOf("ab"))},
        {"route length byte missing", hex("06")},
        {"push without body", concat(hex("06 02"), bytesOf("ab"))},
        {"body not json", concat(concat(hex("06 02"), bytesOf("ab")), concat(hex("00"), bytesOf("{oops")))},
        {"broken zlib", concat(concat(hex("06 02"), bytesOf("ab")), hex("01 78 9c 00 01 02"))},
    };
    for (const Case& c : cases) {
        qk::qkPomeloMessage m;
        // No lookup is needed, because the responses in this table already fail while their id is
        // read.
        EXPECT_FALSE(p.decodeMessage(c.bytes.data(), c.bytes.size(), nullptr, m)) << c.name;
    }
}

// A body nested deeper than jsoncpp's Reader goes (which throws there) is a
// decode failure like any other, with one line saying why.
TEST(NetMessageDecode, BodyNestedPastTheDepthLimitFailsWithItsReason) {
    qk::qkPomeloProtocol p;
    testsupport::LogRecorder logs;
    // Each bracket opens one level, so 1001 of them go one past jsoncpp's limit of 1000.
    qkBytes b = concat(concat(hex("06 02"), bytesOf("ab")), concat(hex("00"), bytesOf(std::string(1001, '[') + "0")));
    qk::qkPomeloMessage m;
    EXPECT_FALSE(p.decodeMessage(b.data(), b.size(), nullptr, m));
    EXPECT_EQ(m.error, "body of \"ab\"");
    EXPECT_EQ(logs.lines(),
              std::vector<std::string>{"Fail to parse message body of ab: Exceeded stackLimit in readValue()."});
}

TEST(NetMessageDecode, UnknownCompressionByteAssertsAndFails) {
    qk::qkPomeloProtocol p;
    testsupport::AssertRecorder asserts;
    // The body behind the byte 02 is good JSON, so only that byte can make the message fail.
    qkBytes b = concat(concat(hex("06 02"), bytesOf("ab")), concat(hex("02"), bytesOf("{}")));
    qk::qkPomeloMessage m;
    EXPECT_FALSE(p.decodeMessage(b.data(), b.size(), nullptr, m));
    EXPECT_TRUE(asserts.saw("not support"));
}

// Incoming bodies are described by the server section of protos, not the client one.
TEST(NetMessageDecode, ProtobufRouteDecodesAndEmptyBodyIsEmptyObject) {
    qk::qkPomeloProtocol p;
    shake(p, R"({"code":200,"sys":{"protos":{"server":{"on.pb":{
        "n":{"option":"required","type":"int32","tag":1},"__tags":{"1":"n"}}}}}})");
    qk::qkPomeloMessage m;
    qkBytes b = concat(concat(hex("06 05"), bytesOf("on.pb")), hex("00 08 01"));
    ASSERT_TRUE(p.decodeMessage(b.data(), b.size(), nullptr, m));
    EXPECT_EQ(m.body, parseJson(R"({"n":-1})"));
    // Nothing follows the route now, not even the compression byte. On a JSON route that is
    // malformed, but here it means an empty object. m still holds the earlier result, so its body
    // must be replaced, not added to.
    b = concat(hex("06 05"), bytesOf("on.pb"));
    ASSERT_TRUE(p.decodeMessage(b.data(), b.size(), nullptr, m));
    EXPECT_EQ(m.body, Json::Value(Json::objectValue));
}

TEST(NetInflate, LargeBodiesGrowAndTheLimitHolds) {
    std::string big(3 * 524288 + 17, 'a');
    for (size_t i = 0; i < big.size(); i += 97) big[i] = char('a' + i % 26);
    qkBytes z = deflateBytes(big);
    std::string out;
    ASSERT_TRUE(qk::inflateBody(z.data(), z.size(), out));
    EXPECT_EQ(out, big);
    // The text of 1572881 bytes exceeds this limit of 1048576. out still holds the full text from
    // the call before, so the next check shows that a failure empties it.
    EXPECT_FALSE(qk::inflateBody(z.data(), z.size(), out, 1 << 20));
    EXPECT_TRUE(out.empty());
    // truncated stream
    EXPECT_FALSE(qk::inflateBody(z.data(), z.size() / 2, out));
    // a small body under a tight limit that fits exactly
    qkBytes small = deflateBytes("hello");
    // The limit is inclusive: five bytes pass a limit of 5.
    EXPECT_TRUE(qk::inflateBody(small.data(), small.size(), out, 5));
    EXPECT_EQ(out, "hello");
}

TEST(NetMask, SecretKeysAreMaskedAtAnyDepth) {
    Json::Value body = parseJson(R"({"userName":"u","password":"p","inner":{"token":"t","keep":1},
        "list":[{"pwd":"x","oldPwd":"o","newPwd":"n"}],"id":"110101194912310010"})");
    Json::Value masked = qk::maskSecrets("connector.main.resetPwd", body);
    EXPECT_EQ(masked, parseJson(R"({"userName":"u","password":"***","inner":{"token":"***","keep":1},
        "list":[{"pwd":"***","oldPwd":"***","newPwd":"***"}],"id":"110101194912310010"})"));
    // The same id stayed readable for the route above, so masking depends on the route as well as
    // on the key.
    EXPECT_EQ(qk::maskSecrets("gamelogic.main.checkfcm", body)["id"], "***");
    EXPECT_EQ(body["password"], "p");  // the original is untouched
    const Json::Value receipts = parseJson(R"({"jsonPurchaseInfo":"{\"orderId\":1}","signature":"c2ln",
        "receipt":"cmVj","ver_id":7})");
    EXPECT_EQ(qk::maskSecrets("ipaServer.ipa.googlePayIAB", receipts),
              parseJson(R"({"jsonPurchaseInfo":"***","signature":"***","receipt":"***","ver_id":7})"));
}

TEST(NetFuzz, DecoderSurvivesRandomAndMutatedInput) {
    qk::qkPomeloProtocol p;
    shake(p, R"({"code":200,"sys":{"dict":{"on.one":1},"protos":{"server":{"on.one":{
        "n":{"option":"repeated","type":"int32","tag":1},"s":{"option":"optional","type":"sub","tag":2},
        "__tags":{"1":"n","2":"s"},"__messages":{"sub":{"v":{"option":"required","type":"string","tag":1},
        "__tags":{"1":"v"}}}}}}}})");
    std::mt19937 rng(7);
    // The first seed is a valid push on on.one: 08 03 02 04 06 is the list 1, 2, 3 in zigzag form,
    // and 12 03 0a 01 61 is a three-byte sub message holding the text a.
    const qkBytes seeds[] = {
        concat(hex("07 00 01 00"), hex("08 03 02 04 06 12 03 0a 01 61")),
        concat(hex("04 05 00"), bytesOf(R"({"ok":[1,2,{"a":null}]})")),
        concat(concat(hex("06 02"), bytesOf("ab")), concat(hex("01"), deflateBytes(R"({"z":true})"))),
    };
    testsupport::AssertRecorder asserts;
    testsupport::LogRecorder logs;
    for (int round = 0; round < 3000; ++round) {
        qkBytes b = seeds[round % 3];
        // One round in five drops the seed for up to 23 random bytes. The others overwrite one to
        // four bytes and, about one time in three, also cut off the end.
        if (round % 5 == 0) {
            b.resize(rng() % 24);
            for (auto& x : b) x = uint8_t(rng());
        } else {
            int flips = 1 + rng() % 4;
            for (int i = 0; i < flips && !b.empty(); ++i) b[rng() % b.size()] = uint8_t(rng());
            if (rng() % 3 == 0 && !b.empty()) b.resize(rng() % b.size());
        }
        // The result is not checked, since a mutated message may still be valid; getting through
        // every round is the test. Answering on.one for any id sends damaged responses through the
        // protobuf decoder too.
        qk::qkPomeloMessage m;
        p.decodeMessage(
            b.data(), b.size(), [](uint32_t) { return std::string("on.one"); }, m);
    }
    SUCCEED();
}
