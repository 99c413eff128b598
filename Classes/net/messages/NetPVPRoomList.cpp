/*
 * Asks for the open PvP rooms and rebuilds the room tree in GameSingleton from the reply, one
 * record for each room read. The tree is filled before scene 45 opens, so the scene finds the new
 * list.
 */
#include "net/messages/NetPVPRoomList.h"

#include <string>

#include <json/value.h>

#include "base/qkAvlTree.h"
#include "net/NetSendFlags.h"
#include "net/ReplyRead.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetPVPRoomInfoChange.h"
#include "net/messages/NetSetUserIcon.h"
#include "shell/GameSingleton.h"
#include "shell/text/KeywordMgr.h"

namespace kelvo {

namespace {
constexpr int kRoomListScene = 45;
// Rooms listed at most; the rest is logged and dropped.
constexpr int kMaxRooms = 500;
}  // namespace

void NetPVPRoomList::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPRoomList::request() { netSend(kRoute, Json::Value()); }

void NetPVPRoomList::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    PVPRoomListData* list = GameSingleton::shareGameSingleton()->getPVPRoomListData();
    qk::qkAVLTree* tree = list ? list->getPvpRoomListTree() : nullptr;
    // Without the list or its tree the rooms go unread, yet the scene at the end still opens.
    if (tree) {
        // Cleared first, so rooms missing from this reply do not linger from the last one.
        tree->clear();
        const Json::Value& rooms = replyList(message, "roomItem");
        const int read = replyReadCount(rooms, kMaxRooms, kRoute, "rooms");
        for (int i = 0; i < read; ++i) {
            const Json::Value& item = rooms[i];
            PVPListDB* room = PVPListDB::create();
            // A failed creation ends the reading; rooms added so far stay.
            if (!room) break;
            room->role_id = replyInt(item, "roleId");
            room->room_id = replyInt(item, "roomId");
            room->level = replyInt(item, "level");
            room->icon_id = replyInt(item, "icon");
            room->role_name = replyText(item, "roleName");
            room->room_name = replyText(item, "roomName");
            // The room name passes the keyword filter before its record enters the list.
            CKeywordMgr::GetInstance()->Filte(room->room_name);
            room->password = replyText(item, "pwd");
            setPlayerIcon(room->icon_id, room->icon_pic);
            // The key is the room id as decimal text: room 17 is filed under "17".
            list->addListDataConfig(std::to_string(room->room_id).c_str(), room);
        }
    }
    showHallScene(kRoomListScene);
}

}  // namespace kelvo
