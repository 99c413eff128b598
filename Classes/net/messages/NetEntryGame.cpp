#include "net/messages/NetEntryGame.h"

namespace kelvo {

NetEntryGame::NetEntryGame() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetEntryGame::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
