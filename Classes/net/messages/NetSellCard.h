// "gamelogic.main.sell" and "gamelogic.main.resolve": sell cards for coins,
// or resolve them into soul and materials.
#pragma once

#include <vector>

#include "net/NetFamily.h"

namespace kelvo {

// The card ids of a selection in its order: an array of ids, or of cards
// with an "id"; anything else, and ids that are not positive, are left out.
std::vector<int> selectedCardIds(const Json::Value& cards);
// A message that sends a selection of cards and removes them on its reply.
class NetCardSelection : public NetFamily<std::vector<int>> {
public:
    using NetFamily::NetFamily;

    // From the manager's acceptance of a request to its reply, whatever it
    // says, or a disconnect.
    bool isAwaited() const { return m_awaited; }
    void netReceiveHandle(Json::Value& message) override;
    bool disconnectCb(Json::Value& message) override;

protected:
    // {"ids": [...]} in the selection's order; an empty selection, or one
    // while a request is awaited (a second tap or box OK), sends nothing.
    void sendSelection(const Json::Value& cards);
    // The cards of the last selection leave the storage.
    void removeSelected();

private:
    bool m_awaited = false;
};

class NetSellCard : public NetCardSelection {
public:
    static constexpr const char* kRoute = "gamelogic.main.sell";

    // Registers the route.
    NetSellCard();
    // An empty selection sends nothing.
    void request(const Json::Value& cards);

protected:
    void onSuccess(Json::Value& reply) override;
};

}  // namespace kelvo
