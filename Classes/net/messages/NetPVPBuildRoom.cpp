/*
 * Opens a PvP room and puts the player in the owner's place. request() keeps the room name, since
 * the reply is read only for the id; on success bulidRoomOk() joins the two in the player's own
 * record. init() must have registered the route, or the reply does not reach this object.
 */
#include "net/messages/NetPVPBuildRoom.h"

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

namespace kelvo {

namespace {
constexpr int kRoomScene = 44;
}  // namespace

void NetPVPBuildRoom::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPBuildRoom::request(const char* roomName, const char* password) {
    // A null name becomes empty text, for the request and for the record made later.
    m_roomName = roomName ? roomName : "";
    Json::Value body(Json::objectValue);
    body["roomname"] = m_roomName;
    body["password"] = password ? password : "";
    body["fightData"] = CFightMgr::GetInstance()->GenerateMyFightInfo();
    netSend(kRoute, body);
}

void NetPVPBuildRoom::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    if (replyErrorTip(message, true)) return;
    if (replyInt(message, "result") == 0) return;
    // The record is filled before the scene opens, so the waiting room finds the owner in place.
    bulidRoomOk(replyInt(message, "roomId"));
    showHallScene(kRoomScene);
}

void NetPVPBuildRoom::bulidRoomOk(int roomId) {
    PVPRoomMember* members = GameSingleton::shareGameSingleton()->getPVPRoomMember();
    PVPListDB* owner = ownRoomRecord();
    // Only the record is skipped here; the caller opens the scene all the same.
    if (!members || !owner) return;
    // Places from an earlier room go first, or an old guest could stay beside the new owner.
    if (qk::qkAVLTree* places = members->getMemTree()) places->clear();
    // The player's own name for the room, unfiltered.
    owner->room_name = m_roomName;
    owner->room_id = roomId;
    members->addMemberConfig("landlord", owner);
}

}  // namespace kelvo
