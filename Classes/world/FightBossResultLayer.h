// The world-boss result dialog of the fight screens: the boss's state and
// the damage the report carried, counted or too late; leave goes back to
// the scene before the fight. Main thread only.
#pragma once

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class FightBossResultLayer : public QMyLayer {
public:
    explicit FightBossResultLayer(int damage) : m_damage(damage) {}
    // Autoreleased, or null when it could not be built.
    static FightBossResultLayer* create(int damage);
    bool init() override;
    void OnBtnQuit(engine::Object* sender);
    int GetDamage() const { return m_damage; }

private:
    int m_damage;
};

}  // namespace kelvo
