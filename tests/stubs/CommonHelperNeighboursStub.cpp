// What the shell's common helpers call of managers not built yet: recorded.
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "shop/FriendLib.h"
#include "shop/VipMgr.h"
#include "stubs/StubJournal.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

void PvpRankMgr::updateMainLayerBtnStates() { stubs::record("PvpRankMgr::updateMainLayerBtnStates"); }

}  // namespace kelvo

namespace kelvo {

// The answer "FriendLib::GetFriendList" as "id:name;id:name".
std::vector<FriendLib::FriendEntry> FriendLib::GetFriendList() {
    stubs::record("FriendLib::GetFriendList");
    std::vector<FriendEntry> friends;
    std::istringstream list(stubs::textAnswer("FriendLib::GetFriendList"));
    std::string item;
    while (std::getline(list, item, ';')) {
        const size_t colon = item.find(':');
        if (colon == std::string::npos) continue;
        friends.push_back({std::atoi(item.substr(0, colon).c_str()), item.substr(colon + 1)});
    }
    return friends;
}

}  // namespace kelvo
