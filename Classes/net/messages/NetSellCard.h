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

protected:
    // {"ids": [...]} in the selection's order; an empty selection sends
    // nothing.
    void sendSelection(const Json::Value& cards);
    // The cards of the last selection leave the storage.
    void removeSelected();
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
