#include "net/messages/NetLockCard.h"

namespace kelvo {

NetLockCard::NetLockCard() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetLockCard::setTempLayer(engine::Object* detailScreen) { m_detailScreen.set(detailScreen); }

engine::Object* NetLockCard::getTempLayer() const { return m_detailScreen.running(kRoute); }

void NetLockCard::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_detailScreen.set(nullptr);
}

}  // namespace kelvo
