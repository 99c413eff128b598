/*
 * Checks two free functions against written-out addresses: one says whether an address may be
 * used, the other splits an address into scheme, host and flags. The first test runs a table of
 * addresses and expected verdicts. The second reads the parts of two accepted addresses, then
 * checks what a refusal leaves behind. Nothing here opens a connection.
 */
#include "net/qkUrlRules.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(UrlRules, HttpsAnywherePlainHttpOnlyToThisMachine) {
    const struct {
        const char* url;
        bool allowed;
    } rows[] = {
        {"https://cdn.example.org/and_ver.json", true},
        {"HTTPS://Cdn.Example.org:8443/x", true},
        {"http://cdn.example.org/and_ver.json", false},
        // loopback literals and the one name
        {"http://127.0.0.1:8080/a.zip", true},
        {"http://127.255.3.4/", true},
        {"HTTP://127.0.0.1/", true},
        {"http://localhost/a.zip", true},
        {"http://LocalHost:99/", true},
        {"http://[::1]:99/a.zip", true},
        {"http://[0:0:0:0:0:0:0:1]/", true},
        {"http://[::1%25lo]/", true},
        // numeric IPv4 forms: read as the address libcurl connects to
        {"http://2130706433/", true},
        {"http://0x7f000001/", true},
        {"http://0177.0.0.1/", true},
        {"http://0x7f.1/", true},
        {"http://127.1/", true},
        {"http://%31%32%37.0.0.1/", true},
        {"http://2130706432/", true},
        {"http://2164260864/", false},  // 129.0.0.0
        {"http://0x80000001/", false},
        {"http://128.0.0.1/", false},
        {"http://126.255.255.255/", false},
        // names that only look like this machine
        {"http://127.0.0.1.evil.com/a.zip", false},
        {"http://localhost./", false},
        {"http://evil.localhost/", false},
        {"http://localhost.evil.com/", false},
        {"http://[::ffff:127.0.0.1]/", false},
        {"http://[::2]/", false},
        // user info hides the host from a reader, even on https
        {"http://user@127.0.0.1/a.zip", false},
        {"http://user:pw@localhost/", false},
        {"http://127.0.0.1@evil.com/", false},
        {"http://127.0.0.1\\@evil.com/", false},
        {"https://u@example.com/", false},
        // not scheme://host
        {"ftp://127.0.0.1/a.zip", false},
        {"file:///etc/passwd", false},
        {"https:///nohost", false},
        {"http:///127.0.0.1/", false},
        {"http:/127.0.0.1/", false},
        {"http:127.0.0.1", false},
        {"127.0.0.1/a.zip", false},
        {"//127.0.0.1/a.zip", false},
        {"http://:80/", false},
        {"http://127.0.0.1 /", false},
        {"http://127.0.0.1:99999/", false},
        {"", false},
    };
    for (const auto& r : rows) EXPECT_EQ(r.allowed, qk::qkIsAllowedUrl(r.url)) << r.url;
    // The std::string keeps its length past the NUL. Passed as a plain C string it would end there
    // and read as the allowed loopback address.
    EXPECT_FALSE(qk::qkIsAllowedUrl(std::string("http://127.0.0.1") + '\0' + ".evil.com/"));
}

TEST(UrlRules, PartsAreTheParsersReading) {
    qk::qkUrlParts parts;
    // In a two-part host the last number fills the remaining three bytes, so 0x7f.1 becomes
    // 127.0.0.1.
    ASSERT_TRUE(qk::qkParseUrl("HTTP://0x7f.1:81/p?q=1#top", &parts));
    EXPECT_EQ("http", parts.scheme);
    EXPECT_EQ("127.0.0.1", parts.host);
    EXPECT_FALSE(parts.userInfo);
    EXPECT_TRUE(parts.query);
    EXPECT_TRUE(parts.fragment);

    // The same struct is filled again, so the query and fragment flags set by the first address
    // must be cleared.
    ASSERT_TRUE(qk::qkParseUrl("https://a:b@[::1]/", &parts));
    EXPECT_EQ("[::1]", parts.host);
    EXPECT_TRUE(parts.userInfo);
    EXPECT_FALSE(parts.query);
    EXPECT_FALSE(parts.fragment);

    qk::qkUrlParts kept;
    kept.host = "kept";
    EXPECT_FALSE(qk::qkParseUrl("not a url", &kept));
    EXPECT_EQ("kept", kept.host) << "a refused address changes nothing";
    // The address itself is good here; the null output alone makes the call fail.
    EXPECT_FALSE(qk::qkParseUrl("https://example.com", nullptr));
}

}  // namespace
