// Room records of the PvP hall made from the player's own values.
#pragma once

namespace kelvo {

class PVPListDB;

// A new autoreleased record with the player's icon id and its picture, the
// level and, when the stored "roleName" is not empty, that name; null when
// it cannot be made.
PVPListDB* ownRoomRecord();
// Every field of from into to.
void copyRoomRecord(PVPListDB* to, const PVPListDB* from);

}  // namespace kelvo
