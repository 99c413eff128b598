#include "net/messages/NetCreatePlayer.h"

namespace kelvo {

NetCreatePlayer::NetCreatePlayer() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetCreatePlayer::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
