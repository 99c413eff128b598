/*
 * Builds the game's menus and image buttons and decides how the menu takes touches. The menu
 * factories end in createWithArray and the item factories in the three-node create; both return an
 * autoreleased object, or null when the engine's set-up fails. A released touch reaches
 * ccTouchEnded, which calls the selected item's activate, and that runs the engine's activation
 * before the click sound.
 */
#include "shell/ui/QMyMenu.h"

#include <cstdarg>

#include "draw/qkShaderSprite.h"
#include "engine/base/Array.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Macros.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "shell/platform/GameSound.h"
#include "shell/text/Utility.h"

namespace kelvo {

QMyMenu* QMyMenu::createWithArray(engine::Array* items) {
    auto* menu = new QMyMenu();
    if (!menu->initWithArray(items)) {
        menu->release();
        return nullptr;
    }
    menu->autorelease();
    return menu;
}

// The arguments are read up to the first null, so a call must end with nullptr, as createWithItem
// does; without it va_arg would read past them.
QMyMenu* QMyMenu::create(engine::MenuItem* item, ...) {
    engine::Array* items = engine::Array::create();
    va_list args;
    va_start(args, item);
    for (engine::MenuItem* i = item; i; i = va_arg(args, engine::MenuItem*)) items->addObject(i);
    va_end(args);
    return createWithArray(items);
}

QMyMenu* QMyMenu::create() { return createWithArray(nullptr); }

QMyMenu* QMyMenu::createWithItem(engine::MenuItem* item) { return create(item, nullptr); }

void QMyMenu::registerWithTouchDispatcher() {
    engine::TouchDispatcher* dispatcher = engine::Director::getInstance()->getTouchDispatcher();
    // A script entry wins over the menu's own settings: its priority and swallowing are used, and
    // m_bSwallowTouches is not read.
    if (engine::ScriptTouchHandlerEntry* entry = getScriptTouchHandlerEntry()) {
        if (entry->isMultiTouches())
            dispatcher->addStandardDelegate(this, 0);
        else
            dispatcher->addTargetedDelegate(this, entry->getPriority(), entry->getSwallowsTouches());
        return;
    }
    // The swallow setting is read here, so a later setSwallowTouches counts from the next
    // registration on.
    if (getTouchMode() == engine::TouchMode::OneByOne)
        dispatcher->addTargetedDelegate(this, getTouchPriority(), m_bSwallowTouches);
    else
        dispatcher->addStandardDelegate(this, 0);
}

void QMyMenu::ccTouchEnded(engine::Touch*, engine::Event*) {
    ENGINE_ASSERT(m_eState == engine::MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    if (engine::MenuItem* item = m_pSelectedItem) {
        // Lives to the end of the frame: its callback may remove it.
        item->retain();
        item->autorelease();
        item->unselected();
        item->activate();
    }
    m_eState = engine::MenuState::Waiting;
}

QMyMenuItemSprite* QMyMenuItemSprite::create(engine::Node* normal, engine::Node* selected, engine::Node* disabled) {
    auto* item = new QMyMenuItemSprite();
    if (!item->initWithNormalSprite(normal, selected, disabled, nullptr, nullptr)) {
        item->release();
        return nullptr;
    }
    item->autorelease();
    return item;
}

QMyMenuItemSprite* QMyMenuItemSprite::create(const char* normal, const char* selected, const char* disabled) {
    return create(SpriteCreate(normal), SpriteCreate(selected), SpriteCreate(disabled));
}

// The cast picks the node overload; a bare nullptr would fit the const char* one equally well.
QMyMenuItemSprite* QMyMenuItemSprite::create() { return create(static_cast<engine::Node*>(nullptr), nullptr, nullptr); }

void QMyMenuItemSprite::activate() {
    retain();  // the callback may remove the item
    engine::MenuItemSprite::activate();
    // m_clickSound belongs to the item, so this read needs the retain above.
    GameSound::PlayGameSound(m_clickSound.c_str(), false);
    release();
}

}  // namespace kelvo
