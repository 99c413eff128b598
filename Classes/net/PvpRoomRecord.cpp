/*
 * Builds the player's own room record from the game singleton and the stored name, and copies
 * records field by field.
 */
#include "net/PvpRoomRecord.h"

#include <string>

#include "engine/services/UserDefault.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetSetUserIcon.h"
#include "shell/GameSingleton.h"

namespace kelvo {

PVPListDB* ownRoomRecord() {
    PVPListDB* record = PVPListDB::create();
    if (!record) return nullptr;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    record->icon_id = game->getuserIconId();
    record->level = game->getUserLevel();
    // Takes the icon_id set above, so the two lines must keep this order.
    setPlayerIcon(record->icon_id, record->icon_pic);
    const std::string name = engine::UserDefault::shared().getStringForKey("roleName", "");
    // An empty stored name leaves role_name as create() made it; the room and role ids are not
    // touched here either.
    if (!name.empty()) record->role_name = name;
    return record;
}

// Neither pointer may be null. The fields are listed by hand, so a field added to PVPListDB needs
// a line here to be copied.
void copyRoomRecord(PVPListDB* to, const PVPListDB* from) {
    to->room_id = from->room_id;
    to->role_id = from->role_id;
    to->level = from->level;
    to->icon_id = from->icon_id;
    to->role_name = from->role_name;
    to->icon_pic = from->icon_pic;
    to->room_name = from->room_name;
    to->password = from->password;
}

}  // namespace kelvo
