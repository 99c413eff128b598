// The login driver of the game singleton: the connection status moves
// through the gate query, the game server's link and the stored action.
#include <string>

#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "net/NetInGame.h"
#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "shell/platform/CredentialStore.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// Scene types as UIMgr numbers them. From the first two, TryAction may go straight to the third.
constexpr int kLoginScene = 31;
constexpr int kServerSelectScene = 37;
constexpr int kLoadingScene = 25;

void tipText(const char* id) { TipBox(CStringMgr::Instance()->GetStr(id), false); }

}  // namespace

// Stores the request, then does what the connection status allows: 0 starts the gate query, 1 only
// tells the player to wait, 4 runs the action on the game link and 5 dials the game server again.
// In other states the request is just kept.
void GameSingleton::TryAction(int action, const char* userName, const char* password, const char* newPassword,
                              const char* mail) {
    // The fields are set before the switch because the calls below read them: the gate query sends
    // the name and password, and ConnectGameServerFinAction picks the request by the action. Null
    // texts become "", since a std::string cannot be assigned from null.
    m_connectAction = action;
    m_userName = userName ? userName : "";
    m_password = password ? password : "";
    m_newPassword = newPassword ? newPassword : "";
    m_mailAddress = mail ? mail : "";
    switch (m_connectStatus) {
    case 0: ConnectGateServer(); break;
    case 1: tipText("STR_CONNECT_GATE_SERVER"); break;
    case 4:
        // Only a login with a user id already set skips the request; registering and the password
        // actions are sent even then.
        if (action == 0 && m_userId != 0) {
            const int scene = UIMgr::GetInstance()->GetCurrentSceneType();
            if (scene == kLoginScene || scene == kServerSelectScene) {
                // The role is in already: straight to the loading screen.
                CFightMgr::GetInstance()->LoadKeyValue();
                UIMgr::GetInstance()->ReplaceScene(kLoadingScene, 0, 0, true);
            } else {
                tipText("STR_WARNING_CONNECT_GAME_SERVER_READY");
            }
        } else {
            ConnectGameServerFinAction(false);
        }
        break;
    case 5: ConnectGameServer(true); break;
    default: break;
    }
}

// Without a gate host the status stays as it was, so the next TryAction can start over once a
// server is chosen.
void GameSingleton::ConnectGateServer() {
    if (m_gateHost.empty()) {
        tipText("STR_SELECT_SERVER");
        return;
    }
    // Set before dialling, so a second TryAction shows the waiting tip instead of starting another
    // gate query.
    m_connectStatus = 1;
    qk::qkNetManager::shareNetManager()->reconnect(m_gateHost, m_gatePort, true);
    if (NetInGame* net = getNetInGame()) net->requestHostAndPort(m_userName.c_str(), m_password.c_str());
}

// Dials the game server and leaves the status at 4 for a first link, or 6 for a renewed one. In
// status 6 TryAction stores its request but sends nothing.
void GameSingleton::ConnectGameServer(bool reconnect) {
    m_connectStatus = 4;
    if (reconnect) {
        tipText("STR_RECONNECT");
        m_connectStatus = 6;
    }
    qk::qkNetManager::shareNetManager()->reconnect(m_host, m_port, false);
}

// Turns the action stored by TryAction into its request: 0 login, 1 register, 2 reset password, 3
// find password. The reconnect flag matters only to the login.
void GameSingleton::ConnectGameServerFinAction(bool reconnect) {
    switch (m_connectAction) {
    case 0: EntryGame(reconnect); break;
    case 1: Register(); break;
    case 2: ResetPwd(); break;
    case 3: FindPwd(); break;
    default: break;
    }
}

// A first login sends the name and password given to TryAction. A reconnect sends the saved
// account instead, and the last argument tells the two apart.
void GameSingleton::EntryGame(bool reconnect) {
    NetInGame* net = getNetInGame();
    if (!net) return;
    if (!reconnect) {
        net->requestEntryGame(m_userName.c_str(), m_password.c_str(), false);
        return;
    }
    // The account of the last login: the name in the user defaults, the
    // password sealed in the credential store (none when it cannot be opened).
    const std::string user = engine::UserDefault::shared().getStringForKey("userName", "");
    std::string password;
    CredentialStore::Shared().Get("userPwd", password);
    net->requestEntryGame(user.c_str(), password.c_str(), true);
}

void GameSingleton::Register() {
    if (NetInGame* net = getNetInGame())
        net->requesetRegister(m_userName.c_str(), m_password.c_str(), m_mailAddress.c_str());
}

void GameSingleton::ResetPwd() {
    if (NetInGame* net = getNetInGame())
        net->requestResetPwd(m_userName.c_str(), m_password.c_str(), m_newPassword.c_str());
}

void GameSingleton::FindPwd() {
    if (NetInGame* net = getNetInGame()) net->requestFindPwd(m_userName.c_str(), m_mailAddress.c_str());
}

}  // namespace kelvo
