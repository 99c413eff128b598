// "connector.main.createPlayer": creates the account's role.
#pragma once

#include <string>

#include "net/NetFamily.h"

namespace kelvo {

struct CreatePlayerArgs {
    std::string roleName;
};

class NetCreatePlayer : public NetFamily<CreatePlayerArgs> {
public:
    static constexpr const char* kRoute = "connector.main.createPlayer";

    // Registers the route.
    NetCreatePlayer();
    // The name is kept as typed (never a format); null texts are sent empty.
    void request(const char* roleName, const char* userName, int sex);

protected:
    // The role's name is stored and the opening movie starts.
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
