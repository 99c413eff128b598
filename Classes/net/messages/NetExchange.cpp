#include "net/messages/NetExchange.h"

namespace kelvo {

NetExchange::NetExchange() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetExchange::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
