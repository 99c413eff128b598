#include "net/messages/NetUseItem.h"

namespace kelvo {

NetUseItem::NetUseItem() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetUseItem::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
