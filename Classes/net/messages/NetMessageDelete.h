// "gamelogic.message.delete": deletes mails.
#pragma once

#include <vector>

#include "net/NetFamily.h"

namespace kelvo {

// Holds no ids itself: onSuccess reads them from the request echoed with the reply, so two
// overlapping deletions cannot swap their lists.
class NetMessageDelete : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.delete";

    // Registers the route.
    NetMessageDelete();
    void request(const std::vector<int>& ids);
    void netReceiveHandle(Json::Value& message) override;

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
