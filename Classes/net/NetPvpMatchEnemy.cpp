/*
 * Becomes the delegate for kRoute when init runs, not on construction, and passes messages to the
 * base handler.
 */
#include "net/NetPvpMatchEnemy.h"

namespace kelvo {

void NetPvpMatchEnemy::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPvpMatchEnemy::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
