// The reply reader against jsoncpp's own Reader as the oracle: the same tree,
// to the last byte and value kind, and the same verdict on every text.
#include <gtest/gtest.h>

#include <cinttypes>
#include <cmath>
#include <cstring>
#include <cstdio>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include <json/reader.h>
#include <json/writer.h>

#include "NetTestSupport.h"
#include "net/qkJsonReader.h"
#include "support/TestSupport.h"

namespace {

// Every detail of a tree: kinds, exact real bits (hex), the bytes of texts
// and keys, and comments.
void exact(const Json::Value& v, std::string& out) {
    char buf[64];
    for (auto place : {Json::commentBefore, Json::commentAfterOnSameLine, Json::commentAfter})
        if (v.hasComment(place)) out += "#" + std::to_string(place) + "<" + v.getComment(place) + ">";
    auto bytes = [&](const char* b, const char* e) {
        out += std::to_string(e - b) + ":";
        for (const char* p = b; p < e; ++p) {
            unsigned char c = static_cast<unsigned char>(*p);
            if (c >= 0x20 && c < 0x7f && c != '\\') {
                out += static_cast<char>(c);
            } else {
                std::snprintf(buf, sizeof buf, "\\%02x", c);
                out += buf;
            }
        }
    };
    switch (v.type()) {
    case Json::nullValue: out += "n"; break;
    case Json::booleanValue: out += v.asBool() ? "T" : "F"; break;
    case Json::intValue: std::snprintf(buf, sizeof buf, "i%" PRId64, v.asInt64()), out += buf; break;
    case Json::uintValue: std::snprintf(buf, sizeof buf, "u%" PRIu64, v.asUInt64()), out += buf; break;
    case Json::realValue: std::snprintf(buf, sizeof buf, "r%a", v.asDouble()), out += buf; break;
    case Json::stringValue: {
        const char* b = nullptr;
        const char* e = nullptr;
        v.getString(&b, &e);
        out += "s";
        bytes(b, e);
        break;
    }
    case Json::arrayValue:
        out += "[";
        for (Json::ArrayIndex i = 0; i < v.size(); ++i) exact(v[i], out), out += ",";
        out += "]";
        break;
    case Json::objectValue:
        out += "{";
        for (auto it = v.begin(); it != v.end(); ++it) {
            const char* ke = nullptr;
            const char* kb = it.memberName(&ke);
            bytes(kb, ke);
            out += "=";
            exact(*it, out);
            out += ",";
        }
        out += "}";
        break;
    }
}

std::string exact(const Json::Value& v) {
    std::string out;
    exact(v, out);
    return out;
}

// What a reader made of a text: its tree in every writer's bytes, or "refused".
struct Reading {
    bool ok = false;
    std::string tree, compact, styled;
};

Reading describe(bool ok, const Json::Value& v) {
    Reading r;
    r.ok = ok;
    if (ok) {
        r.tree = exact(v);
        r.compact = Json::FastWriter().write(v);
        r.styled = Json::StyledWriter().write(v);
    }
    return r;
}

// The oracle: the reader replies were read with. It throws past its depth
// limit, which counts as a refusal.
Reading oracle(const std::string& text) {
    Json::Value v;
    Json::Reader reader;
    bool ok = false;
    try {
        ok = reader.parse(text.data(), text.data() + text.size(), v, true);
    } catch (const std::exception&) {
        ok = false;
    }
    return describe(ok, v);
}

Reading ours(const std::string& text) {
    Json::Value v;
    bool ok = qk::readJson(text.data(), text.data() + text.size(), v);
    return describe(ok, v);
}

std::string shown(const std::string& text) {
    std::string out;
    for (char c : text.substr(0, 160)) {
        unsigned char u = static_cast<unsigned char>(c);
        char buf[8];
        std::snprintf(buf, sizeof buf, u >= 0x20 && u < 0x7f ? "%c" : "\\x%02x", u);
        out += buf;
    }
    return text.size() > 160 ? out + "...(" + std::to_string(text.size()) + " bytes)" : out;
}

// Both readers agree on `text`; answers whether it was taken.
bool expectSame(const std::string& text, const std::string& where) {
    Reading a = oracle(text);
    Reading b = ours(text);
    EXPECT_EQ(a.ok, b.ok) << where << ": " << shown(text);
    EXPECT_EQ(a.tree, b.tree) << where << ": " << shown(text);
    EXPECT_EQ(a.compact, b.compact) << where;
    EXPECT_EQ(a.styled, b.styled) << where;
    return b.ok;
}

std::vector<std::filesystem::path> corpusFiles() {
    std::vector<std::filesystem::path> files;
    for (const char* root : {"tests/fixtures", "fuzz/seeds"})
        for (const auto& e : std::filesystem::recursive_directory_iterator(testsupport::sourcePath(root)))
            if (e.is_regular_file()) files.push_back(e.path());
    return files;
}

// Every fixture and fuzz seed, whole and from each of its first bytes on (a
// message seed's body starts after its flag, id and route), then cut short
// and with bytes changed: the same verdict and tree from both readers.
TEST(JsonReader, AgreesWithJsoncppOnEveryFixtureAndSeed) {
    std::vector<std::filesystem::path> files = corpusFiles();
    ASSERT_GT(files.size(), 20u);
    std::mt19937 rng(7);
    int taken = 0;
    for (const auto& path : files) {
        std::string bytes = testsupport::readFile(path.string());
        std::string name = path.lexically_relative(testsupport::sourcePath("")).string();
        for (size_t from = 0; from <= std::min<size_t>(bytes.size(), 16); ++from)
            taken += expectSame(bytes.substr(from), name + " from " + std::to_string(from));
        for (int i = 0; i < 40 && !bytes.empty(); ++i) expectSame(bytes.substr(0, rng() % bytes.size()), name + " cut");
        static const char kChanges[] = "{}[]\",:\\/0-.eE \x00\x01\x80\xff";
        for (int i = 0; i < 120 && !bytes.empty(); ++i) {
            std::string changed = bytes;
            changed[rng() % changed.size()] = kChanges[rng() % (sizeof kChanges - 1)];
            expectSame(changed, name + " changed");
        }
    }
    EXPECT_GT(taken, 10);  // the JSON fixtures and message bodies were read, not only refused
}

struct Case {
    const char* what;
    std::string text;
    std::string tree;  // the exact tree, or "refused"
};

std::string nested(int depth, const char* inner = "") {
    return std::string(static_cast<size_t>(depth), '[') + inner + std::string(static_cast<size_t>(depth), ']');
}

// The exact tree of nested(depth, inner), `inner` given as a tree.
std::string nestedTree(int depth, const std::string& inner = "") {
    std::string t = inner.empty() ? "[]" : "[" + inner + ",]";
    for (int i = 1; i < depth; ++i) t = "[" + t + ",]";
    return t;
}

std::string bytes(const char* b, size_t n) { return std::string(b, n); }

// The corners: each read by both, and the tree checked against its exact form.
TEST(JsonReader, EdgeCasesGiveJsoncppsTreesAndVerdicts) {
    const Case cases[] = {
        // duplicate keys: the last one wins, whatever it was before
        {"duplicate scalar", R"({"a":1,"a":2})", "{1:a=i2,}"},
        {"duplicate container", R"({"a":{"x":1},"a":[2]})", "{1:a=[i2,],}"},
        {"duplicate to scalar", R"({"a":[1,{"b":2}],"a":null})", "{1:a=n,}"},
        // depth: 1000 values deep is taken, one more is refused
        {"depth 1000 arrays", nested(1000), nestedTree(1000)},
        {"depth 1000 with a value", nested(999, "7"), nestedTree(999, "i7")},
        {"depth 1001", nested(1000, "7"), "refused"},
        {"depth 1001 empty", nested(1001), "refused"},
        {"depth 1001 objects",
         [] {
             std::string t;
             for (int i = 0; i < 1001; ++i) t += "{\"k\":";
             return t + "1" + std::string(1001, '}');
         }(),
         "refused"},
        {"deep unclosed", std::string(100000, '['), "refused"},
        // integers at the int, int64 and uint64 boundaries
        {"int max", "2147483647", "i2147483647"},
        {"int max + 1", "2147483648", "u2147483648"},
        {"int min", "-2147483648", "i-2147483648"},
        {"int64 max", "9223372036854775807", "u9223372036854775807"},
        {"int64 min", "-9223372036854775808", "i-9223372036854775808"},
        {"int64 min - 1", "-9223372036854775809", "r-0x1p+63"},
        {"uint64 max", "18446744073709551615", "u18446744073709551615"},
        {"uint64 max + 1", "18446744073709551616", "r0x1p+64"},
        {"long integer", "123456789012345678901234567890", "r0x1.8ee90ff6c373ep+96"},
        {"minus zero", "-0", "i0"},
        {"minus zero real", "-0.0", "r-0x0p+0"},
        {"2^53 + 1", "9007199254740993.0", "r0x1p+53"},
        {"smallest subnormal", "4.9406564584124654e-324", "r0x0.0000000000001p-1022"},
        {"below subnormal", "1e-400", "r0x0p+0"},
        {"largest double", "1.7976931348623157e308", "r0x1.fffffffffffffp+1023"},
        {"overflow", "1e309", "refused"},
        {"negative overflow", "[-1e400]", "refused"},
        {"exponent forms", "[1E2,1e+2,1e-2,0.5]", "[r0x1.9p+6,r0x1.9p+6,r0x1.47ae147ae147bp-7,r0x1p-1,]"},
        {"leading zero", "[01]", "[i1,]"},
        {"leading zero root", "007", "i7"},
        {"bare fraction", "[.5]", "refused"},
        {"dot end", "[1.]", "[r0x1p+0,]"},
        {"exponent end", "2.5e", "refused"},
        {"plus sign", "[+1]", "refused"},
        // NaN and infinity are not JSON
        {"NaN", "NaN", "refused"},
        {"NaN in array", "[NaN]", "refused"},
        {"Infinity", "[-Infinity]", "refused"},
        {"nan lower", "{\"a\":nan}", "refused"},
        // escapes and UTF-8
        {"escapes", R"(["\"\\\/\b\f\n\r\t"])", "[s8:\"\\5c/\\08\\0c\\0a\\0d\\09,]"},
        {"unicode escapes", R"(["\u00e9\u4e2D\ud83d\ude00"])", "[s9:\\c3\\a9\\e4\\b8\\ad\\f0\\9f\\98\\80,]"},
        {"escaped NUL", R"(["a\u0000b"])", "[s3:a\\00b,]"},
        {"NUL in key", R"({"k\u0000":1,"k":2})", "{1:k=i2,2:k\\00=i1,}"},
        {"lone low surrogate", R"(["\udc00"])", "[s3:\\ed\\b0\\80,]"},
        {"lone high surrogate", R"(["\ud800"])", "refused"},
        {"high then not low", R"(["\ud800\u0041"])", "[s4:\\f0\\90\\81\\81,]"},
        {"high then text", R"(["\ud800x"])", "refused"},
        {"bad escape", R"(["\x"])", "refused"},
        {"short unicode", R"(["\u12"])", "refused"},
        {"invalid UTF-8 kept", bytes("[\"\xc3\x28\xff\xed\xa0\x80\"]", 10), "[s6:\\c3(\\ff\\ed\\a0\\80,]"},
        {"raw control byte", bytes("[\"a\x01\"]", 6), "[s2:a\\01,]"},
        {"raw NUL in text", bytes("[\"a\0b\"]", 7), "[s3:a\\00b,]"},
        {"raw tab in text", "[\"a\tb\"]", "[s3:a\\09b,]"},
        // what follows the root
        {"trailing garbage", "{\"a\":1}xyz", "{1:a=i1,}"},
        {"trailing second value", "[1] [2]", "[i1,]"},
        {"trailing NUL", bytes("[1]\0[", 5), "[i1,]"},
        {"trailing blanks", "[1] \r\n\t ", "[i1,]"},
        {"trailing comment", "[1] // after", "#1<// after>[i1,]"},
        {"trailing block comment", "[1] /* after */", "#1</* after */>[i1,]"},
        {"comment before", "/* c */ {\"a\":1}", "#0</* c */>{1:a=i1,}"},
        {"comment inside", "{\"a\": // c\n 1}", "{1:a=#0<// c>i1,}"},
        // the rest of the grammar
        {"empty", "", "refused"},
        {"blanks only", " \n ", "refused"},
        {"scalar roots", "\"x\"", "s1:x"},
        {"literal roots", "[true,false,null]", "[T,F,n,]"},
        {"trailing comma", "[1,]", "refused"},
        {"trailing comma object", "{\"a\":1,}", "refused"},
        {"missing colon", "{\"a\" 1}", "refused"},
        {"unquoted key", "{a:1}", "refused"},
        {"numeric key", "{1:1}", "refused"},
        {"unterminated", "[1,2", "refused"},
        {"unterminated text", "[\"abc", "refused"},
        {"truncated literal", "[tru]", "refused"},
        {"byte order mark", "\xef\xbb\xbf{}", "refused"},
        {"empty containers", R"({"a":[],"b":{},"c":[[]]})", "{1:a=[],1:b={},1:c=[[],],}"},
    };
    for (const Case& c : cases) {
        expectSame(c.text, c.what);
        Reading r = ours(c.text);
        EXPECT_EQ(r.ok ? r.tree : "refused", c.tree) << c.what;
    }
}

// The verdict on the depth corner alone, without the oracle (which throws
// there): taken at the limit, refused past it, with the reason.
TEST(JsonReader, RefusesPastTheDepthLimitWithAReason) {
    std::string atLimit = nested(qk::kJsonDepthLimit - 1, "0");
    std::string past = nested(qk::kJsonDepthLimit, "0");
    Json::Value v;
    EXPECT_TRUE(qk::readJson(atLimit.data(), atLimit.data() + atLimit.size(), v));
    Json::Value kept("kept");
    std::string why;
    EXPECT_FALSE(qk::readJson(past.data(), past.data() + past.size(), kept, &why));
    EXPECT_EQ(kept, Json::Value("kept"));
    EXPECT_EQ(why, "Exceeded stackLimit in readValue().");
}

// A refused text leaves the tree as it was; the reason is one line.
TEST(JsonReader, RefusalKeepsTheTreeAndSaysWhyOnOneLine) {
    Json::Value v(7);
    std::string why;
    std::string text = "{\"a\":[1,}";
    EXPECT_FALSE(qk::readJson(text.data(), text.data() + text.size(), v, &why));
    EXPECT_EQ(v, Json::Value(7));
    EXPECT_EQ(why.find('\n'), std::string::npos) << why;
    EXPECT_NE(why.find("Syntax error"), std::string::npos) << why;
}

// Numbers in every form a writer prints, near the kind boundaries and halfway
// between two doubles: both readers make the same kind and the same bits.
TEST(JsonReader, NumbersGetTheSameKindAndBits) {
    std::mt19937_64 rng(5);
    auto randomDouble = [&] {
        double d;
        do {
            uint64_t bits = rng();
            std::memcpy(&d, &bits, sizeof d);
        } while (!std::isfinite(d));
        return d;
    };
    char buf[128];
    for (int i = 0; i < 20000; ++i) {
        std::string n;
        switch (i % 5) {
        case 0: std::snprintf(buf, sizeof buf, "%.17g", randomDouble()), n = buf; break;
        case 1: std::snprintf(buf, sizeof buf, "%.*e", static_cast<int>(rng() % 26), randomDouble()), n = buf; break;
        case 2: {
            // digits with a point and an exponent anywhere
            size_t digits = 1 + rng() % 40;
            n = rng() % 2 ? "-" : "";
            n += static_cast<char>('1' + rng() % 9);
            for (size_t d = 1; d < digits; ++d) n += static_cast<char>('0' + rng() % 10);
            if (rng() % 2) n.insert(n.size() - rng() % digits, 1, '.');
            if (n.back() == '.' || n[n.size() - 1] == '-') n += '5';
            if (n.find('.') == 1 && n[0] == '-') n.insert(1, "0");
            if (n[0] == '.') n.insert(0, "0");
            if (rng() % 2) n += "e" + std::to_string(static_cast<int>(rng() % 700) - 350);
            break;
        }
        case 3: {
            // halfway between a double and the next, written out in full
            double d = std::fabs(randomDouble());
            long double mid = (static_cast<long double>(d) + std::nextafter(d, INFINITY)) / 2;
            std::snprintf(buf, sizeof buf, "%.40Le", mid), n = buf;
            break;
        }
        default: {
            static const long double bases[] = {0x1p31L, 0x1p32L, 0x1p53L, 0x1p63L, 0x1p64L};
            long double v = bases[rng() % 5] + static_cast<long double>(static_cast<int>(rng() % 7) - 3);
            std::snprintf(buf, sizeof buf, "%s%.0Lf", rng() % 2 ? "-" : "", v), n = buf;
            break;
        }
        }
        expectSame("[" + n + "]", n);
    }
}

// Random documents of every kind of value (non-finite reals included),
// written by jsoncpp's writers: both readers give the same tree.
TEST(JsonReader, AgreesWithJsoncppOnRandomDocuments) {
    std::mt19937 rng(11);
    for (int i = 0; i < 3000; ++i) {
        Json::Value v = nettest::randomJson(rng, 0);
        expectSame(Json::FastWriter().write(v), "compact " + std::to_string(i));
        if (i % 10 == 0) expectSame(Json::StyledWriter().write(v), "styled " + std::to_string(i));
    }
}

}  // namespace
