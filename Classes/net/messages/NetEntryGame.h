// "connector.main.accountCheck": the account check that enters the game.
// Its reply fills the singleton and the managers, then opens the game (a
// first login) or resumes it where it stands (a reconnect).
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/qkNetManager.h"

namespace kelvo {

class NetEntryGame : public engine::Object, public qk::qkNetRequestDelegate {
public:
    static constexpr const char* kRoute = "connector.main.accountCheck";

    // Registers the route.
    NetEntryGame();
    // Sends nothing while no channel user is logged in. Null texts are sent
    // empty; the account, password and flag are kept for the reply.
    void request(const char* account, const char* password, bool reconnect);
    // An error code or text is one tip and the end of the link; otherwise
    // the account is stored (the password only sealed) and the role applied.
    void netReceiveHandle(Json::Value& message) override;

private:
    // The role's values, limits and feature data (the steps after role creation).
    void applyRole(Json::Value& message);
    void applyTimeZone(const Json::Value& message);
    void applyLoginTimes(const Json::Value& message);
    void applyFirstPurchase(const Json::Value& message);
    // Where a reconnect resumes and a first login starts.
    void resume(const Json::Value& message, bool firstLogin);

    bool m_reconnect = false;
    std::string m_account;
    std::string m_password;
};

}  // namespace kelvo
