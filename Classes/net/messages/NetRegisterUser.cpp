#include "net/messages/NetRegisterUser.h"

namespace kelvo {

NetRegisterUser::NetRegisterUser() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetRegisterUser::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
