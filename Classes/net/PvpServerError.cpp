/*
 * Shows a one-button box when a PvP reply carries an error text, and tells the caller whether it
 * did.
 */
#include "net/PvpServerError.h"

#include <string>

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/MsgBox.h"

namespace kelvo {

namespace {
// OK resets the scene bookkeeping and opens the PvP hall.
constexpr int kBackToHall = 17;
}  // namespace

bool showPvpServerError(const Json::Value& reply) {
    // replyText gives the empty default for an object or array, so such an error opens no box
    // here, unlike replyErrorText, which would turn it into JSON text.
    const std::string error = replyText(reply, "error");
    if (error.empty()) return false;
    CStringMgr* texts = CStringMgr::Instance();
    const std::string extra = FormatDataText(texts->GetStr("STR_FIGHT_PVP_SERVER_EEROR_EXTRA"), error);
    MsgBox("SingleBtn", kBackToHall, texts->GetStr("STR_FIGHT_PVP_SERVER_ERROR"), extra.c_str(), 0, nullptr);
    return true;
}

}  // namespace kelvo
