#include "net/messages/NetSetSignature.h"

namespace kelvo {

NetSetSignature::NetSetSignature() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSetSignature::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
