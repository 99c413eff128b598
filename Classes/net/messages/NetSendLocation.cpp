#include "net/messages/NetSendLocation.h"

namespace kelvo {

void NetSendLocation::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSendLocation::setReloadWinCountDelegate(ReloadWinCount* delegate) { m_winCount.set(delegate); }

ReloadWinCount* NetSendLocation::getReloadWinCountDelegate() const { return m_winCount.running(kRoute); }

void NetSendLocation::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_winCount.set(nullptr);
}

}  // namespace kelvo
