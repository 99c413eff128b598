#include "net/messages/NetResetSlot.h"

namespace kelvo {

NetResetSlot::NetResetSlot() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetResetSlot::setTempLayer(engine::Object* teamScreen) { m_teamScreen.set(teamScreen); }

engine::Object* NetResetSlot::getTempLayer() const { return m_teamScreen.running(kRoute); }

void NetResetSlot::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_teamScreen.set(nullptr);
}

}  // namespace kelvo
