#include "net/messages/NetResolve.h"

namespace kelvo {

NetResolve::NetResolve() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetResolve::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
