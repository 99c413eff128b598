/*
 * Joins a listed PvP room. request() copies the chosen room into a record this object owns, and
 * the reply handler files that copy as the owner and the player's own record as the guest. Each
 * request overwrites the one copy.
 */
#include "net/messages/NetPVPJoinRoom.h"

#include <cassert>

#include <json/value.h>

#include "base/qkAvlTree.h"
#include "fight/model/FightMgr.h"
#include "net/NetSendFlags.h"
#include "net/PlayError.h"
#include "net/PvpRoomRecord.h"
#include "net/ReplyRead.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetPVPRoomInfoChange.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {
constexpr int kRoomScene = 44;
}  // namespace

// The retain keeps the record for this object's lifetime and is matched by the release in the
// destructor.
NetPVPJoinRoom::NetPVPJoinRoom() : m_room(PVPListDB::create()) {
    if (m_room) m_room->retain();
}

NetPVPJoinRoom::~NetPVPJoinRoom() {
    if (m_room) m_room->release();
}

void NetPVPJoinRoom::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPJoinRoom::request(PVPListDB* room, const char* password) {
    if (!room || !m_room) {
        LogLineToAll("hall.hall.joinRoom: no room to join; nothing sent");
        // Stops a debug build on a null room; with NDEBUG the assert is gone and the return alone
        // ends the call.
        assert(room && "a room to join");
        return;
    }
    // Copied rather than pointed to, so the reply does not depend on the caller's record still
    // being there or unchanged.
    copyRoomRecord(m_room, room);
    Json::Value body(Json::objectValue);
    body["roomId"] = m_room->room_id;
    body["password"] = password ? password : "";
    body["fightData"] = CFightMgr::GetInstance()->GenerateMyFightInfo();
    netSend(kRoute, body);
}

void NetPVPJoinRoom::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    if (replyErrorTip(message, true)) return;
    if (replyInt(message, "result") == 0) return;
    PVPRoomMember* members = GameSingleton::shareGameSingleton()->getPVPRoomMember();
    PVPListDB* guest = ownRoomRecord();
    // If one of the three is missing, the places stay untouched but the scene still opens.
    if (members && m_room && guest) {
        if (qk::qkAVLTree* places = members->getMemTree()) places->clear();
        members->addMemberConfig("landlord", m_room);
        // Owner and guest carry the same id: joining room 12 gives both records 12.
        guest->room_id = m_room->room_id;
        members->addMemberConfig("lodger", guest);
    }
    showHallScene(kRoomScene);
}

}  // namespace kelvo
