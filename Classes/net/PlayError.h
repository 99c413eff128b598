// The common error rules of the reply handlers.
#pragma once

#include <string>

namespace Json {
class Value;
}

namespace kelvo {

// The reply's "error" read as text: a string is itself, null or absent is
// empty, a number its decimal text, an object or array its compact JSON.
std::string replyErrorText(const Json::Value& reply);

// The "error" rule: a non-empty error text is shown as a tip (taken as text,
// never as a format) with the flag; answers true when it was shown, so the
// handler stops unless its message goes on.
bool replyErrorTip(const Json::Value& reply, bool tipFlag = true);

class PlayError {
public:
    // The "error_code" rule: 0 (or absent, or not a number) answers false and
    // shows nothing; any other code shows the text of "ERROR_<code>" as a tip
    // with the flag false and answers true.
    static bool error_server(const Json::Value& reply);
};

}  // namespace kelvo
