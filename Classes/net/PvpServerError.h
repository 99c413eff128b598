// The box of a PvP fight request the server refused: its OK leads back to
// the PvP hall.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

// Shows the box for a non-empty "error" (the text only as the argument of
// the table's extra text); false, and nothing shown, for none.
bool showPvpServerError(const Json::Value& reply);

}  // namespace kelvo
