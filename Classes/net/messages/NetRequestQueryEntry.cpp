#include "net/messages/NetRequestQueryEntry.h"

namespace kelvo {

NetRequestQueryEntry::NetRequestQueryEntry() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetRequestQueryEntry::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
}

}  // namespace kelvo
