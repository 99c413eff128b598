#include "net/messages/NetCheckIdCard.h"

namespace kelvo {

NetCheckIdCard::NetCheckIdCard() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetCheckIdCard::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
