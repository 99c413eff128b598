// Reading JSON text into the jsoncpp trees the net API hands out, fast.
//
// The tree and the verdict are those of jsoncpp's own Reader with comments
// collected (the reader the replies were always read with): the root may be
// any value, text after the root is ignored, and every text it refuses is
// refused. Well-formed text without comments goes through a fast SAX reader
// straight into the tree; anything else is read by jsoncpp's Reader itself.
// The one difference: a text nested deeper than kJsonDepthLimit, on which
// that reader throws, is refused here.
#pragma once

#include <string>

#include <json/value.h>

namespace qk {

// Deepest value the reader takes (the root is at depth 1); jsoncpp's Reader
// throws on a deeper one.
constexpr int kJsonDepthLimit = 1000;

// Parses [begin, end) into `out`. Answers false when the text is refused; then
// `out` is left as it was and, when `why` is given, *why names the fault on
// one line. Thread-safe (no shared state).
bool readJson(const char* begin, const char* end, Json::Value& out, std::string* why = nullptr);

}  // namespace qk
