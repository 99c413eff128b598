/*
 * Decides whether an address may be fetched. qkParseUrl lets libcurl split the text and copies out
 * the parts the rule needs, qkIsAllowedTransport judges those parts, and qkIsAllowedUrl chains the
 * two, so text that does not parse is refused. No state is kept between calls.
 */
#include "net/qkUrlRules.h"

#include <arpa/inet.h>
#include <curl/curl.h>
#include <strings.h>

#include <cstring>
#include <memory>

namespace qk {

namespace {

struct UrlFree {
    void operator()(CURLU* url) const { curl_url_cleanup(url); }
};
struct TextFree {
    void operator()(char* text) const { curl_free(text); }
};
using PartText = std::unique_ptr<char, TextFree>;

// The part, or null when the URL has none.
PartText partOf(CURLU* url, CURLUPart which) {
    // libcurl allocates the text, so it goes straight into an owner that frees it with curl_free.
    char* text = nullptr;
    if (curl_url_get(url, which, &text, 0) != CURLUE_OK) return PartText();
    return PartText(text);
}

}  // namespace

bool qkParseUrl(const std::string& url, qkUrlParts* out) {
    // c_str() ends at the first zero byte, so libcurl would judge a shorter text than the caller
    // holds.
    if (!out || url.find('\0') != std::string::npos) return false;
    const size_t colon = url.find(':');
    if (colon == std::string::npos || url.compare(colon, 3, "://") != 0 || url.compare(colon + 3, 1, "/") == 0)
        return false;
    std::unique_ptr<CURLU, UrlFree> handle(curl_url());
    if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) return false;
    PartText scheme = partOf(handle.get(), CURLUPART_SCHEME);
    PartText host = partOf(handle.get(), CURLUPART_HOST);
    if (!scheme || !host || !*host) return false;
    // Written only after the last check, which keeps out unchanged on failure.
    out->scheme = scheme.get();
    out->host = host.get();
    // Only the presence matters here; the texts are freed at the end of the statement.
    out->userInfo = partOf(handle.get(), CURLUPART_USER) || partOf(handle.get(), CURLUPART_PASSWORD);
    out->query = static_cast<bool>(partOf(handle.get(), CURLUPART_QUERY));
    out->fragment = static_cast<bool>(partOf(handle.get(), CURLUPART_FRAGMENT));
    return true;
}

bool qkIsLoopbackHost(const std::string& host) {
    if (strcasecmp(host.c_str(), "localhost") == 0) return true;
    if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
        in6_addr address;
        // "[::1]" has 5 characters, so this takes 3 from index 1: "::1".
        const std::string inner = host.substr(1, host.size() - 2);
        return inet_pton(AF_INET6, inner.c_str(), &address) == 1 &&
               std::memcmp(&address, &in6addr_loopback, sizeof address) == 0;
    }
    // inet_pton takes only the dotted form of four decimal parts.
    in_addr address;
    return inet_pton(AF_INET, host.c_str(), &address) == 1 && (ntohl(address.s_addr) >> 24) == 127;
}

bool qkIsAllowedTransport(const qkUrlParts& parts) {
    if (parts.userInfo) return false;
    if (parts.scheme == "https") return true;
    return parts.scheme == "http" && qkIsLoopbackHost(parts.host);
}

bool qkIsAllowedUrl(const std::string& url) {
    qkUrlParts parts;
    return qkParseUrl(url, &parts) && qkIsAllowedTransport(parts);
}

}  // namespace qk
