// The life events of the neighbour managers the game singleton makes and
// ends ("ChatMgr created", "ChatMgr released" ...), once each, in order.
// Apart from the call journal, which a manager made on first use would
// otherwise enter at an arbitrary point of any test.
#pragma once

#include <string>
#include <vector>

namespace stubs {

void noteLife(const std::string& event);
std::vector<std::string> lifeLog();
void clearLifeLog();

}  // namespace stubs
