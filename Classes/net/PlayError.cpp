/*
 * Turns the error members of a reply into tips. The text rule reduces "error" to a string and
 * shows it unless empty, while the code rule looks up a table text by number. Both tips answer
 * whether something was shown.
 */
#include "net/PlayError.h"

#include <cstdio>

#include <json/value.h>
#include <json/writer.h>

#include "net/ReplyRead.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"

namespace kelvo {

std::string replyErrorText(const Json::Value& reply) {
    const Json::Value& error = replyMember(reply, "error");
    switch (error.type()) {
    case Json::nullValue: return std::string();
    case Json::stringValue: return error.asString();
    case Json::objectValue:
    case Json::arrayValue: {
        Json::StreamWriterBuilder builder;
        // With no indentation jsoncpp writes the value on a single line, which suits a tip and a
        // log line.
        builder["indentation"] = "";
        return Json::writeString(builder, error);
    }
    default:
        // Numbers and booleans as jsoncpp writes them.
        return replyAsText(error);
    }
}

bool replyErrorTip(const Json::Value& reply, bool tipFlag) {
    const std::string text = replyErrorText(reply);
    if (text.empty()) return false;
    TipBox(text.c_str(), tipFlag);
    return true;
}

bool PlayError::error_server(const Json::Value& reply) {
    const int code = replyInt(reply, "error_code");
    if (code == 0) return false;
    // "ERROR_" and the longest int, -2147483648, make 17 characters plus the end mark, so 32 holds
    // any code.
    char key[32];
    std::snprintf(key, sizeof key, "ERROR_%d", code);
    TipBox(CStringMgr::Instance()->GetStr(key), false);
    return true;
}

}  // namespace kelvo
