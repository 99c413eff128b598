#include "net/messages/NetResetPwd.h"

namespace kelvo {

NetResetPwd::NetResetPwd() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetResetPwd::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
