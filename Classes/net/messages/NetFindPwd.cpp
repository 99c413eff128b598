#include "net/messages/NetFindPwd.h"

namespace kelvo {

NetFindPwd::NetFindPwd() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetFindPwd::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
