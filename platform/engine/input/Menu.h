// The menu: a layer of menu items that follows one finger at a time. A press
// on a visible, enabled item (hit in the item's own space) selects it and
// starts tracking; moving selects the item under the finger; releasing
// unselects and activates the item under the finger. Registered at priority
// -128 and swallowing.
#pragma once

#include "engine/scene/Layer.h"

namespace engine {

class MenuItem;

constexpr int kMenuHandlerPriority = -128;

enum class MenuState { Waiting, TrackingTouch };

class Menu : public LayerRGBA {
public:
    Menu();
    // Autoreleased. Items end with null.
    static Menu* create();
    static Menu* create(MenuItem* item, ...);
    static Menu* createWithItem(MenuItem* item);
    static Menu* createWithArray(Array* items);
    bool init() override;
    virtual bool initWithArray(Array* items);

    // Only menu items are accepted (others are refused with an assertion).
    void addChild(Node* child, int zOrder, int tag) override;
    using LayerRGBA::addChild;

    void alignItemsVertically(float padding = 5);
    void alignItemsHorizontally(float padding = 5);

    void registerWithTouchDispatcher() override;
    // Changes the priority of a registered menu.
    void setHandlerPriority(int priority);
    bool isEnabled() const { return m_bEnabled; }
    void setEnabled(bool enabled) { m_bEnabled = enabled; }
    MenuState getState() const { return m_eState; }
    MenuItem* getSelectedItem() const { return m_pSelectedItem; }

    bool ccTouchBegan(Touch* touch, Event* event) override;
    void ccTouchEnded(Touch* touch, Event* event) override;
    void ccTouchCancelled(Touch* touch, Event* event) override;
    void ccTouchMoved(Touch* touch, Event* event) override;
    // A tracked item is unselected and tracking ends.
    void onExit() override;

protected:
    // The visible, enabled item under the touch; null for none.
    virtual MenuItem* itemForTouch(Touch* touch);
    // False when the menu or any ancestor is hidden.
    bool isShownAllTheWayUp() const;

    MenuState m_eState;
    MenuItem* m_pSelectedItem;
    bool m_bEnabled;
};

}  // namespace engine
