#include "net/messages/NetSetUserIcon.h"

namespace kelvo {

NetSetUserIcon::NetSetUserIcon() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetSetUserIcon::setIconBtnLayer(engine::Object* iconPicker) { m_iconPicker.set(iconPicker); }

engine::Object* NetSetUserIcon::getIconBtnLayer() const { return m_iconPicker.running(kRoute); }

void NetSetUserIcon::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_iconPicker.set(nullptr);
}

}  // namespace kelvo
