#include "net/messages/NetPvpMatchEnemy.h"

namespace kelvo {

void NetPvpMatchEnemy::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPvpMatchEnemy::setPvpRelaxDelegate(readyToRelaxPvp* delegate) { m_relax.set(delegate); }

readyToRelaxPvp* NetPvpMatchEnemy::getPvpRelaxDelegate() const { return m_relax.running(kRoute); }

void NetPvpMatchEnemy::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_relax.set(nullptr);
}

}  // namespace kelvo
