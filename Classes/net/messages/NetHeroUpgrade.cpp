#include "net/messages/NetHeroUpgrade.h"

namespace kelvo {

NetHeroUpgrade::NetHeroUpgrade() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetHeroUpgrade::setUpgrade(engine::Object* levelUpScreen) { m_levelUpScreen.set(levelUpScreen); }

engine::Object* NetHeroUpgrade::getUpgrade() const { return m_levelUpScreen.running(kRoute); }

void NetHeroUpgrade::setHeroAdvancedLayer(engine::Object* advanceScreen) { m_advanceScreen.set(advanceScreen); }

engine::Object* NetHeroUpgrade::getHeroAdvancedLayer() const { return m_advanceScreen.running(kRoute); }

void NetHeroUpgrade::setUpdateSkill(engine::Object* skillScreen) { m_skillScreen.set(skillScreen); }

engine::Object* NetHeroUpgrade::getUpdateSkill() const { return m_skillScreen.running(kRoute); }

void NetHeroUpgrade::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    m_levelUpScreen.set(nullptr);
    m_advanceScreen.set(nullptr);
    m_skillScreen.set(nullptr);
}

}  // namespace kelvo
