/*
 * Leaves a PvP room. What follows a success depends on the player's place, read when the reply
 * arrives: the owner's scene is popped, a guest asks for the room list again.
 */
#include "net/messages/NetPVPLeaveRoom.h"

#include <string>

#include <json/value.h>

#include "net/NetInGame.h"
#include "net/NetSendFlags.h"
#include "net/ReplyRead.h"
#include "net/messages/NetPVPRoomInfoChange.h"
#include "shell/GameSingleton.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr int kExchangeScene = 42;
constexpr int kOwner = 1;
constexpr int kGuest = 2;
}  // namespace

void NetPVPLeaveRoom::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPLeaveRoom::request(int roomId) {
    Json::Value body(Json::objectValue);
    body["roomId"] = roomId;
    netSend(kRoute, body);
}

void NetPVPLeaveRoom::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // Read here rather than through replyErrorTip as in the other room replies, because the scene
    // has to change before the tip.
    const std::string error = replyText(message, "error");
    if (!error.empty()) {
        // The scene first, so the tip shows on it.
        showHallScene(kExchangeScene);
        TipBox(error.c_str(), true);
        return;
    }
    // A refusal without an error text changes nothing on screen.
    if (replyInt(message, "result") == 0) return;
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int place = game->getIsLandlord();
    if (place == kOwner) {
        UIMgr::GetInstance()->PopScene();
    } else if (place == kGuest) {
        // No scene changes here for a guest; the list request is the only step. A place other than
        // 1 or 2 does nothing.
        if (NetInGame* net = game->getNetInGame()) net->requestPVPRoomList();
    }
}

}  // namespace kelvo
