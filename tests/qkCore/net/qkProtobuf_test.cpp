// Protobuf body codec: golden byte vectors, malformed input, nesting limits.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include <jansson.h>

#include "NetTestSupport.h"
#include "net/qkProtobuf.h"
#include "support/TestSupport.h"

using namespace nettest;
using qk::qkBytes;

namespace {

// Owns a jansson value for the length of a test.
struct J {
    json_t* v;
    explicit J(const char* text) : v(json_loads(text, JSON_DECODE_ANY, nullptr)) {}
    explicit J(json_t* owned) : v(owned) {}
    ~J() { json_decref(v); }
    J(const J&) = delete;
    J& operator=(const J&) = delete;
    std::string dump() const {
        char* s = json_dumps(v, JSON_COMPACT | JSON_SORT_KEYS | JSON_ENCODE_ANY);
        std::string out = s ? s : "";
        free(s);
        return out;
    }
};

// Protos in the form the server's handshake gives them: a route schema plus a
// top-level message type.
const char* kProtos = R"({
  "gamelogic.main.card": {
    "success": {"option":"required","type":"int32","tag":1},
    "newcard": {"option":"optional","type":"newcard","tag":2},
    "list": {"option":"repeated","type":"int32","tag":3},
    "__tags": {"1":"success","2":"newcard","3":"list"}
  },
  "message newcard": {
    "id": {"option":"required","type":"uInt32","tag":1},
    "name": {"option":"required","type":"string","tag":2},
    "__tags": {"1":"id","2":"name"}
  },
  "scalars": {
    "u": {"option":"optional","type":"uInt32","tag":1},
    "i": {"option":"optional","type":"int32","tag":2},
    "s": {"option":"optional","type":"sInt32","tag":3},
    "f": {"option":"optional","type":"float","tag":10},
    "d": {"option":"optional","type":"double","tag":5},
    "t": {"option":"optional","type":"string","tag":6},
    "rs": {"option":"repeated","type":"string","tag":7},
    "ri": {"option":"repeated","type":"int32","tag":4},
    "rm": {"option":"repeated","type":"pair","tag":8},
    "__tags": {"1":"u","2":"i","3":"s","4":"ri","10":"f","5":"d","6":"t","7":"rs","8":"rm"},
    "__messages": {
      "pair": {"k":{"option":"required","type":"string","tag":1},"__tags":{"1":"k"}}
    }
  },
  "tree": {
    "child": {"option":"optional","type":"tree","tag":1},
    "__tags": {"1":"child"}
  },
  "message tree": {
    "child": {"option":"optional","type":"tree","tag":1},
    "__tags": {"1":"child"}
  },
  "orphan": {
    "m": {"option":"optional","type":"missing","tag":1},
    "__tags": {"1":"m"}
  }
})";

std::string encode(const J& protos, const char* schemaName, const char* msg, bool* ok = nullptr) {
    J m(msg);
    const json_t* schema = json_object_get(protos.v, schemaName);
    size_t counted = 0, written = 0;
    int c = qk::pc_pb_encode(nullptr, 0, &counted, protos.v, schema, m.v);
    qkBytes buf(counted + 1);
    int w = qk::pc_pb_encode(buf.data(), buf.size(), &written, protos.v, schema, m.v);
    if (ok) *ok = c && w;
    if (!(c && w)) return "FAIL";
    EXPECT_EQ(counted, written) << msg;
    buf.resize(written);
    return toHex(buf);
}

std::string decode(const J& protos, const char* schemaName, const qkBytes& bytes) {
    J out(json_object());
    if (!qk::pc_pb_decode(bytes.data(), bytes.size(), protos.v, json_object_get(protos.v, schemaName), out.v))
        return "FAIL";
    return out.dump();
}

}  // namespace

TEST(NetProtobuf, TypeTables) {
    const char* names[] = {"uInt32", "int32", "sInt32", "float", "double", "string", "newcard"};
    const int types[] = {1, 2, 3, 4, 5, 6, 0};
    const int wire[] = {0, 0, 0, 5, 1, 2, 2};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(qk::pb__get_type(names[i]), types[i]) << names[i];
        EXPECT_EQ(qk::pb__get_constant_type(names[i]), wire[i]) << names[i];
    }
}

TEST(NetProtobuf, ServerReplyVectorBothWays) {
    J protos(kProtos);
    const char* msg = R"({"success":1,"newcard":{"id":57,"name":"card1"},"list":[1,-1,300]})";
    const char* bytes = "08 02 12 09 08 39 12 05 63 61 72 64 31 18 03 02 01 d8 04";
    EXPECT_EQ(encode(protos, "gamelogic.main.card", msg), bytes);
    J expect(msg);
    EXPECT_EQ(decode(protos, "gamelogic.main.card", hex(bytes)), expect.dump());
}

TEST(NetProtobuf, GoldenTable) {
    J protos(kProtos);
    struct Case {
        const char* msg;
        const char* bytes;
    };
    const Case cases[] = {
        {R"({})", ""},
        {R"({"i":-1})", "10 01"},
        {R"({"i":1})", "10 02"},
        {R"({"s":-2})", "18 03"},
        {R"({"u":300})", "08 ac 02"},
        {R"({"t":"ab"})", "32 02 61 62"},
        {R"({"ri":[1,2,3]})", "20 03 02 04 06"},
        {R"({"f":1.5})", "55 00 00 c0 3f"},
        {R"({"d":-2.0})", "29 00 00 00 00 00 00 00 c0"},
        {R"({"rs":["a","bc"]})", "3a 01 61 3a 02 62 63"},
        {R"({"rm":[{"k":"x"},{"k":""}]})", "42 03 0a 01 78 42 02 0a 00"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(encode(protos, "scalars", c.msg), c.bytes) << c.msg;
        J expect(c.msg);
        EXPECT_EQ(decode(protos, "scalars", hex(c.bytes)), expect.dump()) << c.msg;
    }
}

TEST(NetProtobuf, DecodeOnlyRules) {
    J protos(kProtos);
    // later occurrences of a repeated tag append; a zero key ends the message
    EXPECT_EQ(decode(protos, "scalars", hex("3a 01 61 3a 01 62 00 3a 01 63")), R"({"rs":["a","b"]})");
    // the wire type in the key is ignored; only the tag counts
    EXPECT_EQ(decode(protos, "scalars", hex("12 01")), R"({"i":-1})");
}

TEST(NetProtobuf, EncodeFailures) {
    J protos(kProtos);
    testsupport::LogRecorder logs;
    const char* bad[] = {
        R"({"unknown":1})",  // member without field description
        R"({"t":5})",        // string field holding a number
        R"({"rm":[3]})",     // message field holding a number
    };
    for (const char* msg : bad) {
        bool ok = true;
        encode(protos, "scalars", msg, &ok);
        EXPECT_FALSE(ok) << msg;
    }
    bool ok = true;
    encode(protos, "orphan", R"({"m":{}})", &ok);  // type with no schema anywhere
    EXPECT_FALSE(ok);
    EXPECT_TRUE(logs.contains("pb_encode error"));
    // a buffer one byte short fails instead of writing past its end
    J m(R"({"t":"abc"})");
    uint8_t buf[4];
    size_t written = 0;
    EXPECT_EQ(qk::pc_pb_encode(buf, sizeof buf, &written, protos.v, json_object_get(protos.v, "scalars"), m.v), 0);
    // a repeated field holding no array writes nothing
    EXPECT_EQ(encode(protos, "scalars", R"({"ri":4})"), "");
}

TEST(NetProtobuf, MalformedDecodeTable) {
    J protos(kProtos);
    testsupport::LogRecorder logs;
    struct Case {
        const char* schema;
        const char* bytes;
    };
    const Case cases[] = {
        {"scalars", "80"},                                // key runs past the end
        {"scalars", "ff ff ff ff ff ff ff ff ff ff 01"},  // key varint over ten bytes
        {"scalars", "78 01"},                             // tag 15 has no field name
        {"scalars", "32 05 61"},                          // string longer than the bytes left
        {"scalars", "55 00 00"},                          // float cut short
        {"scalars", "29 00"},                             // double cut short
        {"scalars", "20 05 02"},                          // count larger than the elements
        {"scalars", "42 09 0a 01 78"},                    // sub-message longer than its parent
        {"scalars", "42 02 ff 01"},                       // bad key inside a sub-message
        {"orphan", "0a 00"},                              // message field with no schema
        {"gamelogic.main.card", "10 01 08"},              // value missing after the key
    };
    for (const Case& c : cases) EXPECT_EQ(decode(protos, c.schema, hex(c.bytes)), "FAIL") << c.bytes;
    EXPECT_TRUE(logs.contains("decode error"));
    // a schema without "__tags" cannot name any field
    J noTags(R"({"s":{"x":{"option":"required","type":"int32","tag":1}}})");
    EXPECT_EQ(decode(noTags, "s", hex("08 02")), "FAIL");
    EXPECT_EQ(decode(noTags, "s", {}), "{}");
}

TEST(NetProtobuf, NestingIsLimited) {
    J protos(kProtos);
    // depth within the limit decodes; far beyond it fails cleanly
    auto nested = [](int depth) {
        qkBytes b;
        for (int i = 0; i < depth; ++i) {
            qkBytes outer = {0x0a};
            qk::writeVarint(outer, b.size());
            outer.insert(outer.end(), b.begin(), b.end());
            b.swap(outer);
        }
        return b;
    };
    EXPECT_NE(decode(protos, "tree", nested(10)), "FAIL");
    EXPECT_EQ(decode(protos, "tree", nested(5000)), "FAIL");
    std::string deep = "{}";
    for (int i = 0; i < 100; ++i) deep = "{\"child\":" + deep + "}";
    bool ok = true;
    encode(protos, "tree", deep.c_str(), &ok);
    EXPECT_FALSE(ok);
}

TEST(NetProtobuf, FuzzedBytesNeverCrash) {
    J protos(kProtos);
    testsupport::LogRecorder logs;
    std::mt19937 rng(11);
    const qkBytes seed = hex("08 02 12 09 08 39 12 05 63 61 72 64 31 18 03 02 01 d8 04");
    const char* schemas[] = {"gamelogic.main.card", "scalars", "tree"};
    for (int round = 0; round < 5000; ++round) {
        qkBytes b = seed;
        if (round % 4 == 0) {
            b.resize(rng() % 32);
            for (auto& x : b) x = uint8_t(rng());
        } else {
            for (int i = 0; i < 1 + int(rng() % 3); ++i) b[rng() % b.size()] = uint8_t(rng());
        }
        decode(protos, schemas[round % 3], b);
    }
    SUCCEED();
}
