#include "net/messages/NetSellCard.h"

namespace kelvo {

NetSellCard::NetSellCard() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSellCard::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
