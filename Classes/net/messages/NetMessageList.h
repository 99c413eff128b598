// "gamelogic.message.list": the inbox.
#pragma once

#include "shop/MailMgr.h"
#include "net/NetFamily.h"

namespace kelvo {

// A list entry from a server mail element (a fresh entry for what the
// element lacks). A combat report's enemy name comes from the JSON its
// "message" text holds, another player's upload: read with the depth limit,
// and empty when it does not parse or is no object.
CMailMgr::MAIL_LIST_INFO mailListEntry(const Json::Value& element);

class NetMessageList : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.message.list";

    // Registers the route.
    NetMessageList();
    void request(int fromId);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
