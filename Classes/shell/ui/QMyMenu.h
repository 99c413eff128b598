// The game's menu and button: the menu's swallowing is a setting, a released
// button lives through its callback (which may remove it or close its
// layer), and every button plays its click sound after its callback.
#pragma once

#include <string>

#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"

namespace engine {
class Array;
}

namespace kelvo {

class QMyMenu : public engine::Menu {
public:
    // Swallowing on; null when the engine's menu cannot be initialised.
    static QMyMenu* createWithArray(engine::Array* items);
    static QMyMenu* create(engine::MenuItem* item, ...);
    static QMyMenu* create();
    static QMyMenu* createWithItem(engine::MenuItem* item);

    void setSwallowTouches(bool swallows) { m_bSwallowTouches = swallows; }
    bool getSwallowTouches() const { return m_bSwallowTouches; }

    void registerWithTouchDispatcher() override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;

private:
    bool m_bSwallowTouches = true;
};

class QMyMenuItemSprite : public engine::MenuItemSprite {
public:
    // No callback target, empty click sound.
    static QMyMenuItemSprite* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    // Sprites from the game's sprite factory.
    static QMyMenuItemSprite* create(const char* normal, const char* selected, const char* disabled);
    static QMyMenuItemSprite* create();

    void SetClickSound(const char* key) { m_clickSound = key ? key : ""; }
    const std::string& GetClickSound() const { return m_clickSound; }

    // The engine's activation, then the click sound by its key.
    void activate() override;

private:
    std::string m_clickSound;
};

}  // namespace kelvo
