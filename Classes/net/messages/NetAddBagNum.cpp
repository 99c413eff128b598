#include "net/messages/NetAddBagNum.h"

namespace kelvo {

NetAddBagNum::NetAddBagNum() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetAddBagNum::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
