/*
 * Registers its route on construction, with no init; replies get just the base handling.
 */
#include "net/NetHeroUpgrade.h"

namespace kelvo {

NetHeroUpgrade::NetHeroUpgrade() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetHeroUpgrade::netReceiveHandle(Json::Value& message) { qk::qkNetRequestDelegate::netReceiveHandle(message); }

}  // namespace kelvo
