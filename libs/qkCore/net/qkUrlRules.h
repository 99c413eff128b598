// The one rule on where the game may fetch from: https to any host, plain http
// only to this machine. Every address is read by libcurl's own URL parser, the
// one that later connects, so the check and the connection see the same host.
#pragma once

#include <string>

namespace qk {

// What of an absolute URL the rules look at, as libcurl reads it: scheme in
// lower case, the host with its percent escapes decoded and its numeric IPv4
// forms (2130706433, 0x7f.1, 0177.0.0.1, 127.1) written dotted, IPv6 in
// brackets.
struct qkUrlParts {
    std::string scheme;
    std::string host;
    bool userInfo = false;  // a user name or password before the host
    bool query = false;
    bool fragment = false;
};

// Fills out and answers true for an absolute "scheme://host..." address.
// False, out unchanged, when libcurl refuses the text, it names no host, or
// the scheme is not followed by exactly two slashes (libcurl forgives one or
// three, which no address of ours needs).
bool qkParseUrl(const std::string& url, qkUrlParts* out);

// Whether a host as qkParseUrl gives it is this machine: an IPv4 address in
// 127.0.0.0/8, the IPv6 address ::1 (in brackets, in any of its spellings), or
// the name "localhost" in any case. Other names are not, "localhost." and
// "x.localhost" included: a resolver may answer anything for them.
bool qkIsLoopbackHost(const std::string& host);

// Whether parts may be fetched: https to any host, http only to a loopback
// host, and never with user info (it would hide the host from a reader).
bool qkIsAllowedTransport(const qkUrlParts& parts);

// qkParseUrl and qkIsAllowedTransport in one: false for what does not parse.
bool qkIsAllowedUrl(const std::string& url);

}  // namespace qk
