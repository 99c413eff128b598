/*
 * Drives the login from the gate to the game server. The gate's reply gives a host and port, the
 * gate link is closed and the game server is dialled; connectCb and disconnectCb then move on by
 * the connection status held in GameSingleton. As the branches show, 1 is connecting to the gate,
 * 4 the game server, 6 a reconnect and 0 no login under way.
 */
#include "net/messages/NetRequestQueryEntry.h"

#include <cstdio>
#include <string>

#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"
#include "net/NetSendFlags.h"
#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/MsgBox.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kLoginScene = 31;
constexpr int kServerSelectScene = 37;
constexpr int kReconnectAction = 22;

const char* text(const char* id) { return CStringMgr::Instance()->GetStr(id); }

void reconnectBox(const char* id) { MsgBox("SingleBtn", kReconnectAction, text(id), "", 0, nullptr); }

}  // namespace

// The text table is data: the checked formatter fills the unknown-error text.
std::string loginErrorText(int code) {
    char id[32];
    // Code 7 gives "STR_LOGIN_ERROR_007". The prefix has 16 characters and an int at most 11, so
    // 32 bytes suffice.
    std::snprintf(id, sizeof id, "STR_LOGIN_ERROR_%03d", code);
    const char* own = text(id);
    // An empty table text counts as missing and falls through to the general one.
    if (*own) return own;
    return FormatDataText(text("STR_LOGIN_ERROR_UNKONWN"), code);
}

NetRequestQueryEntry::NetRequestQueryEntry() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetRequestQueryEntry::request(const char* user, const char* password) {
    Json::Value body(Json::objectValue);
    if (user) body["userName"] = user;
    if (password) body["password"] = password;
    netSend(kRoute, body);
}

void NetRequestQueryEntry::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    GameSingleton* game = GameSingleton::shareGameSingleton();
    qk::qkNetManager* net = qk::qkNetManager::shareNetManager();
    const int code = replyInt(message, "code");
    // A nonzero code outranks the "error" text, which is used only when the code is 0 or gave no
    // text.
    std::string error = code != 0 ? loginErrorText(code) : std::string();
    if (error.empty()) error = replyText(message, "error");
    if (error.empty()) {
        const std::string host = replyText(message, "host");
        const int port = replyInt(message, "port");
        // Both parts must be usable: an empty host, port 0 or port 70000 ends in the error tip
        // below.
        if (!host.empty() && port > 0 && port <= 65535) {
            // The gate link is closed first, since the same network manager then carries the link
            // to the game server.
            net->shutdown();
            game->setHost(host);
            game->setPort(port);
            game->ConnectGameServer(false);
            return;
        }
        engine::log("NetRequestQueryEntry: the gate named no usable game server (port %d)", port);
        error = text("STR_CONNECT_GAME_SERVER_ERROR");
    }
    TipBox(error.c_str(), false);
    net->shutdown();
    game->SetConnectStatus(0);
}

bool NetRequestQueryEntry::connectCb(Json::Value& message) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int status = game->GetConnectStatus();
    // The event's value says whether the connect succeeded.
    if (replyAsBool(message)) {
        // Must be worked out before the status is set to 4 below, or a reconnect would look like a
        // first login: 6 gives true, 4 gives false. Other statuses, such as 1 for the gate, start
        // no finishing action here.
        const bool reconnect = status == 6;
        game->setReconnect(reconnect);
        if (status == 4 || status == 6) {
            game->SetConnectStatus(4);
            game->ConnectGameServerFinAction(reconnect);
        }
        return true;
    }
    switch (status) {
    case 1:
        TipBox(text("STR_CONNECT_GATE_SERVER_ERROR"), false);
        game->SetConnectStatus(0);
        break;
    case 4:
        // Left at 4 the next login would send on a closed link and be
        // dropped: the player starts again from the gate.
        TipBox(text("STR_CONNECT_GAME_SERVER_ERROR"), false);
        game->SetConnectStatus(0);
        break;
    // The status is left at 6, which a later successful connect reads as a reconnect.
    case 6: reconnectBox("STR_RECONNECT_GAME_SERVER_FAIL"); break;
    default: break;
    }
    return true;
}

bool NetRequestQueryEntry::disconnectCb(Json::Value& message) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    const int status = game->GetConnectStatus();
    const std::string reason = replyAsText(message);
    // Cleared on every disconnect, before any of the early returns.
    game->SetUserId(0);
    engine::log("NetRequestQueryEntry::disconnectCb %s (%d)", reason.c_str(), status);
    const int scene = UIMgr::GetInstance()->GetCurrentSceneType();
    // No login is lost on these two scenes, so the status is reset without a box.
    if (scene == kServerSelectScene || scene == kLoginScene) {
        game->SetConnectStatus(0);
        return true;
    }
    // This reason shows the box whatever the status, and returns with the status unchanged.
    if (reason == "detect") {
        reconnectBox("STR_DISCONNECT");
        return true;
    }
    CFightMgr* fight = CFightMgr::GetInstance();
    // A running fight in mode 1 is not interrupted by the box; the status still drops to 0.
    const bool pveRunning = fight->IsFighting() && fight->GetFightMode() == 1;
    if ((status == 1 || status == 4) && !pveRunning) reconnectBox("STR_DISCONNECT");
    game->SetConnectStatus(0);
    return true;
}

}  // namespace kelvo
