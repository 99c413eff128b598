// The friends' gate scores, until the world road lands: recorded.
#include <json/value.h>

#include "stubs/StubJournal.h"
#include "world/DungeonInfoMgr.h"

namespace kelvo {

void DungeonInfoMgr::s2c_rank(const Json::Value& friendPass) {
    stubs::record("DungeonInfoMgr::s2c_rank", stubs::jsonText(friendPass));
}
void DungeonInfoMgr::s2c_total(const Json::Value& totalPass) {
    stubs::record("DungeonInfoMgr::s2c_total", stubs::jsonText(totalPass));
}
void DungeonInfoMgr::delFriendInfo(int userId) { stubs::record("DungeonInfoMgr::delFriendInfo", userId); }

}  // namespace kelvo
