// The gesture menu and its items: the engine's menu taught a long press
// (1.0 s), a double tap (the second press ending within 450 ms of the first
// press's start) and a radio mode in which the chosen item stays highlighted.
//
// A short tap (at most 450 ms) on a gesture-aware item is confirmed 0.5 s
// after release unless a second press begins within 450 ms of the first
// press's start; a longer press activates at release; plain engine items
// activate at release. A pending confirmation always activates the item that
// was pressed: a later press that does not cancel it delivers it at once.
// Leaving the stage ends a press as a cancel and drops a pending
// confirmation. Durations are monotonic milliseconds. Main thread only.
#pragma once

#include <cstdarg>

#include "engine/base/Clock.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"

namespace qk {

using SEL_LongTouchHandler = void (engine::Object::*)(engine::Object* sender, bool released);
using SEL_DoubleTapHandler = void (engine::Object::*)(engine::Object* sender);

constexpr float kMenuLongPressDelay = 1.0f;
constexpr float kMenuClickConfirmDelay = 0.5f;
constexpr int64_t kMenuDoubleTapMillis = 450;
// The press effect: x 1.2 over 0.1 s, back over 0.1 s, under this action tag.
constexpr int kMenuPressEffectTag = static_cast<int>(0xC0C05002);
constexpr float kMenuPressEffectScale = 1.2f;
constexpr float kMenuPressEffectDuration = 0.1f;

// An item that takes long presses and double taps.
class qkMenuItemTouchDelegate {
public:
    virtual ~qkMenuItemTouchDelegate() = default;
    // False when recognised, true when that finger lets go or leaves the item;
    // answers whether the item took the long press.
    virtual bool longTouchHandle(bool released) = 0;
    // Answers whether the item took the double tap.
    virtual bool doubleTapHandle() = 0;
};

// Any value but normal behaves as radio (the fixed type makes every int a valid value).
enum qkMenuMode : int { qkMenuModeRadio = 0, qkMenuModeNormal = 1 };

class qkMenu : public engine::Menu {
public:
    qkMenu();
    ~qkMenu() override;
    static qkMenu* create();
    // Items end with null.
    static qkMenu* create(engine::MenuItem* item, ...);
    static qkMenu* createWithItem(engine::MenuItem* item);
    static qkMenu* createWithItems(engine::MenuItem* item, va_list rest);
    // Null gives an empty menu.
    static qkMenu* createWithArray(engine::Array* items);

    void setMode(qkMenuMode mode) { m_eMode = mode; }
    qkMenuMode getMode() const { return m_eMode; }
    // Radio mode; the previous radio item is unselected, this one selected
    // (null clears).
    virtual void setRadioItem(engine::MenuItem* item);
    engine::MenuItem* getRadioItem() const { return m_pRadioItem; }
    // The item a pending single-click confirmation will activate, or null.
    engine::MenuItem* getPendingItem() const { return m_pPendingItem; }
    bool isWaitingForSecondPress() const { return m_bWaitSecond; }

    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    // Both timers off, the pending confirmation dropped, a press cancelled.
    void onExit() override;

protected:
    bool isRadio() const { return m_eMode != qkMenuModeNormal; }
    qkMenuItemTouchDelegate* gestureItem() const;
    int64_t millisSinceFirstPress() const;
    void longPressUpdate(float dt);
    // The timer's confirmation: for the pending item.
    void touchEndUpdate(float dt);
    // The single-click confirmation for item.
    void confirm(engine::MenuItem* item);
    void setPendingItem(engine::MenuItem* item);

    engine::MenuItem* m_pEndItem;
    engine::TimeValue m_tFirstPress;
    bool m_bTouchEnded;
    bool m_bLongHandled;
    bool m_bWaitSecond;
    engine::MenuItem* m_pRadioItem;
    qkMenuMode m_eMode;
    engine::MenuItem* m_pPendingItem;  // retained while a confirmation waits
};

// A sprite item that grows while pressed.
class qkMenuItemSpriteOld : public engine::MenuItemSprite {
public:
    qkMenuItemSpriteOld();
    static qkMenuItemSpriteOld* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                       engine::Object* target, engine::SEL_MenuHandler selector);
    static qkMenuItemSpriteOld* create(engine::Node* normal, engine::Node* selected, engine::Object* target,
                                       engine::SEL_MenuHandler selector);
    static qkMenuItemSpriteOld* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    static qkMenuItemSpriteOld* create(engine::Node* normal);
    void setTouchEffectEnable(bool enable) { m_bTouchEffect = enable; }
    bool getTouchEffectEnable() const { return m_bTouchEffect; }
    float getOriginScale() const { return m_fOriginScale; }

    // A disabled item ignores all three.
    void selected() override;
    void unselected() override;
    void activate() override;

protected:
    bool m_bTouchEffect;
    float m_fOriginScale;
};

// The long and double-tap selectors of a gesture item, called on its target.
template <class Base>
class qkGestureItem : public Base, public qkMenuItemTouchDelegate {
public:
    bool longTouchHandle(bool released) override {
        if (!this->isEnabled() || !this->m_pListener || !m_longTouchSelector) return false;
        (this->m_pListener->*m_longTouchSelector)(this, released);
        return true;
    }
    bool doubleTapHandle() override {
        if (!this->isEnabled() || !this->m_pListener || !m_doubleTapSelector) return false;
        (this->m_pListener->*m_doubleTapSelector)(this);
        return true;
    }
    void setGestureSelectors(SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap) {
        m_longTouchSelector = longTouch;
        m_doubleTapSelector = doubleTap;
    }

protected:
    SEL_LongTouchHandler m_longTouchSelector = nullptr;
    SEL_DoubleTapHandler m_doubleTapSelector = nullptr;
};

class qkMenuItemSprite : public qkGestureItem<qkMenuItemSpriteOld> {
public:
    static qkMenuItemSprite* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled,
                                    engine::Object* target, engine::SEL_MenuHandler click,
                                    SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap);
    static qkMenuItemSprite* create(engine::Node* normal, engine::Node* selected, engine::Object* target,
                                    engine::SEL_MenuHandler click, SEL_LongTouchHandler longTouch,
                                    SEL_DoubleTapHandler doubleTap);
    static qkMenuItemSprite* create(engine::Node* normal, engine::Node* selected, engine::Node* disabled);
    static qkMenuItemSprite* create(engine::Node* normal);
};

class qkMenuItemLabel : public qkGestureItem<engine::MenuItemLabel> {
public:
    static qkMenuItemLabel* create(engine::Node* label, engine::Object* target, engine::SEL_MenuHandler click,
                                   SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap);
    static qkMenuItemLabel* create(engine::Node* label);
};

class qkMenuItemAtlasFont : public qkGestureItem<engine::MenuItemAtlasFont> {
public:
    static qkMenuItemAtlasFont* create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startChar, engine::Object* target, engine::SEL_MenuHandler click,
                                       SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap);
    static qkMenuItemAtlasFont* create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startChar);
};

// setFontSize, fontSize, setFontName and fontName are the engine font item's.
class qkMenuItemFont : public qkGestureItem<engine::MenuItemFont> {
public:
    static qkMenuItemFont* create(const char* text, engine::Object* target, engine::SEL_MenuHandler click,
                                  SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap);
    static qkMenuItemFont* create(const char* text);
};

class qkMenuItemImage : public qkGestureItem<engine::MenuItemImage> {
public:
    static qkMenuItemImage* create(const char* normal, const char* selected, const char* disabled,
                                   engine::Object* target, engine::SEL_MenuHandler click,
                                   SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap);
    static qkMenuItemImage* create(const char* normal, const char* selected, engine::Object* target,
                                   engine::SEL_MenuHandler click, SEL_LongTouchHandler longTouch,
                                   SEL_DoubleTapHandler doubleTap);
    static qkMenuItemImage* create(const char* normal, const char* selected, const char* disabled);
    static qkMenuItemImage* create(const char* normal, const char* selected);
    static qkMenuItemImage* create();
    // The image init with nothing.
    bool init() override;
};

class qkMenuItemToggle : public qkGestureItem<engine::MenuItemToggle> {
public:
    // Items end with null.
    static qkMenuItemToggle* createWithTarget(engine::Object* target, engine::SEL_MenuHandler click,
                                              SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap,
                                              engine::MenuItem* item, ...);
    static qkMenuItemToggle* create(engine::MenuItem* item);
    static qkMenuItemToggle* create();
};

}  // namespace qk

#define QK_LONGTOUCH_SELECTOR(m) static_cast<::qk::SEL_LongTouchHandler>(&m)
#define QK_DOUBLETAP_SELECTOR(m) static_cast<::qk::SEL_DoubleTapHandler>(&m)
