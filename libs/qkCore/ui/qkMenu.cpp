/*
 * Turns touches on menu items into clicks, long presses, double taps and radio choices. A press
 * starts the long-press timer; the release then ends a handled long press, confirms a click, or
 * parks the first tap on a gesture item until touchEndUpdate confirms it or a second press cancels
 * it. Immediate and delayed clicks both pass through confirm, which applies the normal or the
 * radio rules. Handlers may remove the menu or the item, so references are held around them. The
 * item classes below add a scaling press effect and factories that attach gesture selectors.
 */
#include "ui/qkMenu.h"

#include "base/qkDateTime.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/input/Touch.h"
#include "ui/qkKeepAlive.h"

using engine::Array;
using engine::Event;
using engine::MenuItem;
using engine::MenuState;
using engine::Node;
using engine::Object;
using engine::SEL_MenuHandler;
using engine::Touch;

namespace qk {

namespace {

engine::TimeValue monotonicNow() {
    // Signed: the running ticks wrap below zero when a clock reading earlier is installed.
    const int64_t ms = static_cast<int64_t>(qkDateTime::getRunningTicks());
    // Division truncates toward zero, so both parts carry the sign: -1500 ms becomes -1 s and
    // -500000 us, which millisOf turns back into -1500.
    return engine::TimeValue{static_cast<int64_t>(ms / 1000), static_cast<int64_t>(ms % 1000) * 1000};
}

int64_t millisOf(const engine::TimeValue& t) { return t.tv_sec * 1000 + t.tv_usec / 1000; }

}  // namespace

// ---- qkMenu ----

qkMenu::qkMenu()
    : m_pEndItem(nullptr),
      m_tFirstPress{0, 0},
      m_bTouchEnded(false),
      m_bLongHandled(false),
      m_bWaitSecond(false),
      m_pRadioItem(nullptr),
      m_eMode(qkMenuModeNormal),
      m_pPendingItem(nullptr) {}

// Gives back the reference held on an item whose click was still waiting.
qkMenu::~qkMenu() { setPendingItem(nullptr); }

qkMenu* qkMenu::create() { return createWithArray(nullptr); }

qkMenu* qkMenu::create(MenuItem* item, ...) {
    va_list args;
    va_start(args, item);
    qkMenu* menu = createWithItems(item, args);
    va_end(args);
    return menu;
}

qkMenu* qkMenu::createWithItem(MenuItem* item) { return create(item, nullptr); }

qkMenu* qkMenu::createWithItems(MenuItem* item, va_list rest) {
    Array* items = Array::create();
    // The list must end with a null pointer, as nothing else stops the loop. A null first item
    // gives an empty array without reading the rest.
    for (MenuItem* i = item; i; i = va_arg(rest, MenuItem*)) items->addObject(i);
    return createWithArray(items);
}

qkMenu* qkMenu::createWithArray(Array* items) {
    qkMenu* menu = new qkMenu();
    return engine::autoreleasedIf(menu, menu->initWithArray(items));
}

// Switches the menu to radio mode even when item is null, which just clears the choice. The new
// item is shown as selected, but its click handler is not run from here.
void qkMenu::setRadioItem(MenuItem* item) {
    m_eMode = qkMenuModeRadio;
    if (m_pRadioItem && m_pRadioItem != item) m_pRadioItem->unselected();
    m_pRadioItem = item;
    if (item) item->selected();
}

void qkMenu::setPendingItem(MenuItem* item) {
    // Retaining before releasing keeps the item alive when the same one is set again and the menu
    // holds its last reference.
    if (item) item->retain();
    if (m_pPendingItem) m_pPendingItem->release();
    m_pPendingItem = item;
}

// Null both when no item is selected and when the selected one takes no gestures, so one test
// covers both cases for the callers.
qkMenuItemTouchDelegate* qkMenu::gestureItem() const { return dynamic_cast<qkMenuItemTouchDelegate*>(m_pSelectedItem); }

// Counted from the moment the first tap went down, not from its release. ccTouchBegan and
// ccTouchEnded both compare against it, so the second tap must also be released within the window
// to count as a double tap.
int64_t qkMenu::millisSinceFirstPress() const { return millisOf(monotonicNow()) - millisOf(m_tFirstPress); }

bool qkMenu::ccTouchBegan(Touch* touch, Event*) {
    m_bLongHandled = false;
    m_bTouchEnded = false;
    if (m_eState != MenuState::Waiting || !isVisible() || !m_bEnabled || !isShownAllTheWayUp()) return false;
    MenuItem* item = itemForTouch(touch);
    // The item already chosen in radio mode refuses the touch, so pressing it again does not run
    // its handler a second time.
    if (!item || (isRadio() && item == m_pRadioItem)) return false;
    // Delivering the earlier click below runs a handler that may remove this menu, and members are
    // still written after it.
    qkKeepAlive keep(this);
    const bool pending = isScheduled(ENGINE_SCHEDULE_SELECTOR(qkMenu::touchEndUpdate));
    const bool gesture = dynamic_cast<qkMenuItemTouchDelegate*>(item) != nullptr;
    // Read before the pending click is delivered, because confirm clears m_bWaitSecond and the
    // branches below need the earlier value.
    const bool waited = m_bWaitSecond;
    const bool cancels = gesture && waited && millisSinceFirstPress() <= kMenuDoubleTapMillis;
    // A later press that does not cancel the confirmation delivers it now, for
    // the item that was pressed, never for this one.
    if (pending && !cancels) {
        // A timer left running would find no pending item, yet its confirm would still clear the
        // m_bWaitSecond flag of a later press.
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::touchEndUpdate));
        touchEndUpdate(0);
    }
    // Started after the old click is out of the way. Leaving the item, lifting the finger, a
    // cancelled touch or onExit stops it.
    scheduleOnce(ENGINE_SCHEDULE_SELECTOR(qkMenu::longPressUpdate), kMenuLongPressDelay);
    m_pSelectedItem = item;
    item->selected();
    if (gesture) {
        if (waited) {
            // The flag is cleared on the second press, which is how ccTouchEnded tells a second
            // tap from a first. A press that comes too late also clears it and ends as a plain
            // click.
            m_bWaitSecond = false;
            if (cancels) {
                unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::touchEndUpdate));
                setPendingItem(nullptr);
            }
        } else {
            // First tap: the window opens here, and the set flag makes a quick release wait
            // instead of clicking at once.
            m_tFirstPress = monotonicNow();
            m_bWaitSecond = true;
        }
    }
    m_eState = MenuState::TrackingTouch;
    return true;
}

void qkMenu::ccTouchMoved(Touch* touch, Event*) {
    ENGINE_ASSERT(m_eState == MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    qkKeepAlive keep(this);
    MenuItem* current = itemForTouch(touch);
    if (current != m_pSelectedItem) {
        // Sliding off the item ends a long press already in progress. The handler gets true for
        // the end of a long press and false for its start.
        if (m_bLongHandled) {
            if (qkMenuItemTouchDelegate* g = gestureItem()) g->longTouchHandle(true);
            m_bLongHandled = false;
        }
        // The timer is not started again for the item the finger moves to, so a long press must
        // begin and stay on one item.
        unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::longPressUpdate));
    }
    if (!isRadio()) {
        // In normal mode the selection follows the finger, so a release acts on the item under it,
        // or on none when it is between items.
        if (current == m_pSelectedItem) return;
        if (m_pSelectedItem) m_pSelectedItem->unselected();
        m_pSelectedItem = current;
        if (m_pSelectedItem) m_pSelectedItem->selected();
        return;
    }
    // In radio mode m_pSelectedItem stays the pressed item. Only its highlight goes off and on as
    // the finger leaves and returns, and the release point is checked later in confirm.
    if (!m_pSelectedItem) return;
    if (current != m_pSelectedItem && m_pSelectedItem->isSelected())
        m_pSelectedItem->unselected();
    else if (current == m_pSelectedItem && !m_pSelectedItem->isSelected())
        m_pSelectedItem->selected();
}

void qkMenu::longPressUpdate(float) {
    m_bLongHandled = false;
    qkMenuItemTouchDelegate* g = gestureItem();
    // Plain items have no long press; they stay highlighted and are clicked on release.
    if (!g) return;
    // Both references must outlast the handler, since m_bLongHandled is written after it returns.
    qkKeepAlive keep(this);
    qkKeepAlive keepItem(m_pSelectedItem);
    m_pSelectedItem->unselected();
    // A handler that returns false declines the long press, and the release is then treated as a
    // tap.
    m_bLongHandled = g->longTouchHandle(false);
}

void qkMenu::ccTouchEnded(Touch* touch, Event*) {
    ENGINE_ASSERT(m_eState == MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    qkKeepAlive keep(this);
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::longPressUpdate));
    m_bTouchEnded = true;
    // Kept for confirm, which may run after a delay when the touch is gone.
    m_pEndItem = touch ? itemForTouch(touch) : nullptr;
    MenuItem* selected = m_pSelectedItem;
    qkKeepAlive keepItem(selected);
    // A handled long press gets its end call and no click, however soon the release comes.
    if (m_bLongHandled) {
        if (qkMenuItemTouchDelegate* g = gestureItem()) g->longTouchHandle(true);
    } else {
        const int64_t d = millisSinceFirstPress();
        if (d <= kMenuDoubleTapMillis && m_bWaitSecond) {
            // First tap of a possible double tap: the item is retained and its click waits for the
            // delay. A second press within the window drops it in ccTouchBegan.
            setPendingItem(selected);
            scheduleOnce(ENGINE_SCHEDULE_SELECTOR(qkMenu::touchEndUpdate), kMenuClickConfirmDelay);
            if (selected) selected->unselected();
        } else if (d <= kMenuDoubleTapMillis) {
            // Inside the window with the flag already cleared, this is normally the second tap. A
            // plain item pressed soon after a gesture item also lands here; g is null then and the
            // click goes out at once.
            qkMenuItemTouchDelegate* g = gestureItem();
            bool took = false;
            if (g) {
                took = g->doubleTapHandle();
                if (selected) selected->unselected();
            }
            // The first tap's click was cancelled by the second press, so a declined double tap
            // yields one click, not two.
            if (!took) confirm(selected);
        } else {
            // The press outlasted the window, so no double tap can follow and there is nothing to
            // wait for.
            confirm(selected);
        }
    }
    m_eState = MenuState::Waiting;
    m_bLongHandled = false;
}

void qkMenu::touchEndUpdate(float) {
    MenuItem* item = m_pPendingItem;
    qkKeepAlive keep(this);
    // Takes its own reference before the pending one is released on the next line, so the item
    // lives through confirm.
    qkKeepAlive keepItem(item);
    setPendingItem(nullptr);
    confirm(item);
}

// Carries out a click, at once or after the delay. A null item activates nothing but still ends
// the wait for a second tap.
void qkMenu::confirm(MenuItem* item) {
    m_bWaitSecond = false;
    qkKeepAlive keep(this);
    qkKeepAlive keepItem(item);
    if (!isRadio()) {
        if (item) {
            item->unselected();
            if (!m_bLongHandled) item->activate();
        }
    } else if (item && m_pEndItem == item) {
        // The choice changes when the finger was lifted over the pressed item; sliding off it
        // leaves the old choice in place.
        if (m_pRadioItem && m_pRadioItem != item) m_pRadioItem->unselected();
        m_pRadioItem = item;
        // A delayed click arrives with the item already unselected by ccTouchEnded, so the
        // highlight that marks the choice is put back.
        if (!item->isSelected()) item->selected();
        if (!m_bLongHandled) item->activate();
    }
    // When ccTouchBegan delivers an earlier click, m_bTouchEnded is already false and the state is
    // left for ccTouchBegan to set.
    if (m_bTouchEnded) m_eState = MenuState::Waiting;
}

// Neither argument is used, which lets onExit call this with nulls.
void qkMenu::ccTouchCancelled(Touch*, Event*) {
    ENGINE_ASSERT(m_eState == MenuState::TrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    qkKeepAlive keep(this);
    m_eState = MenuState::Waiting;
    // The next press on a gesture item counts as a first tap again.
    m_bWaitSecond = false;
    if (m_bLongHandled) {
        if (qkMenuItemTouchDelegate* g = gestureItem()) g->longTouchHandle(true);
        m_bLongHandled = false;
    }
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::longPressUpdate));
    if (!isRadio() && m_pSelectedItem) m_pSelectedItem->unselected();
}

void qkMenu::onExit() {
    // Both timers and the pending item go first, so a click still waiting is dropped and not
    // delivered after the menu has left the stage.
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::longPressUpdate));
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkMenu::touchEndUpdate));
    setPendingItem(nullptr);
    m_bWaitSecond = false;
    // The state test is needed because ccTouchCancelled asserts that a touch is being tracked. A
    // long press in progress gets its end call here.
    if (m_eState == MenuState::TrackingTouch) ccTouchCancelled(nullptr, nullptr);
    Menu::onExit();
}

// ---- qkMenuItemSpriteOld ----

qkMenuItemSpriteOld::qkMenuItemSpriteOld() : m_bTouchEffect(true), m_fOriginScale(1.0f) {}

qkMenuItemSpriteOld* qkMenuItemSpriteOld::create(Node* normal, Node* selected, Node* disabled, Object* target,
                                                 SEL_MenuHandler selector) {
    qkMenuItemSpriteOld* item = new qkMenuItemSpriteOld();
    return engine::autoreleasedIf(item, item->initWithNormalSprite(normal, selected, disabled, target, selector));
}

qkMenuItemSpriteOld* qkMenuItemSpriteOld::create(Node* normal, Node* selected, Object* target,
                                                 SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

qkMenuItemSpriteOld* qkMenuItemSpriteOld::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

qkMenuItemSpriteOld* qkMenuItemSpriteOld::create(Node* normal) {
    return create(normal, nullptr, nullptr, nullptr, nullptr);
}

void qkMenuItemSpriteOld::selected() {
    if (!isEnabled()) return;
    MenuItemSprite::selected();
    if (!m_bTouchEffect) return;
    // While an effect runs, the current scale is somewhere between the two ends, so the origin
    // saved earlier is kept. Reading it again on quick repeated presses would make the item grow
    // step by step.
    if (engine::Action* running = getActionByTag(kMenuPressEffectTag))
        stopAction(running);
    else
        m_fOriginScale = getScale();
    engine::Action* grow = engine::ScaleTo::create(kMenuPressEffectDuration, m_fOriginScale * kMenuPressEffectScale);
    grow->setTag(kMenuPressEffectTag);
    runAction(grow);
}

void qkMenuItemSpriteOld::unselected() {
    if (!isEnabled()) return;
    MenuItemSprite::unselected();
    if (!m_bTouchEffect) return;
    // The growing action is removed first, as two scale actions at once would both set the scale.
    stopActionByTag(kMenuPressEffectTag);
    engine::Action* back = engine::ScaleTo::create(kMenuPressEffectDuration, m_fOriginScale);
    // The way back carries the same tag, so a press during it is recognised in selected() and does
    // not save a half-shrunk scale as the origin.
    back->setTag(kMenuPressEffectTag);
    runAction(back);
}

void qkMenuItemSpriteOld::activate() {
    if (!isEnabled()) return;
    if (m_bTouchEffect) {
        // Stops every action on the item, not just the press effect, and restores the scale at
        // once so that the base class activates it at its normal size.
        stopAllActions();
        setScale(m_fOriginScale);
    }
    MenuItemSprite::activate();
}

// ---- gesture items ----

namespace {

// Shared end of the gesture factories. The init call is evaluated as the ok argument, so the
// selectors are set after init and just on an item whose init succeeded.
template <class T>
T* gestureCreated(T* item, bool ok, SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap) {
    if (ok) item->setGestureSelectors(longTouch, doubleTap);
    return engine::autoreleasedIf(item, ok);
}

}  // namespace

qkMenuItemSprite* qkMenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Object* target,
                                           SEL_MenuHandler click, SEL_LongTouchHandler longTouch,
                                           SEL_DoubleTapHandler doubleTap) {
    qkMenuItemSprite* item = new qkMenuItemSprite();
    // The target goes to the init call alone; the long-touch and double-tap selectors are attached
    // without a target of their own.
    return gestureCreated(item, item->initWithNormalSprite(normal, selected, disabled, target, click), longTouch,
                          doubleTap);
}

qkMenuItemSprite* qkMenuItemSprite::create(Node* normal, Node* selected, Object* target, SEL_MenuHandler click,
                                           SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap) {
    return create(normal, selected, nullptr, target, click, longTouch, doubleTap);
}

qkMenuItemSprite* qkMenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr, nullptr, nullptr);
}

qkMenuItemSprite* qkMenuItemSprite::create(Node* normal) {
    return create(normal, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr);
}

qkMenuItemLabel* qkMenuItemLabel::create(Node* label, Object* target, SEL_MenuHandler click,
                                         SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap) {
    qkMenuItemLabel* item = new qkMenuItemLabel();
    return gestureCreated(item, item->initWithLabel(label, target, click), longTouch, doubleTap);
}

qkMenuItemLabel* qkMenuItemLabel::create(Node* label) { return create(label, nullptr, nullptr, nullptr, nullptr); }

qkMenuItemAtlasFont* qkMenuItemAtlasFont::create(const char* text, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startChar, Object* target, SEL_MenuHandler click,
                                                 SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap) {
    // Tested before the item is allocated, so nothing has to be freed on this path.
    if (!text || !charMapFile) return nullptr;
    qkMenuItemAtlasFont* item = new qkMenuItemAtlasFont();
    return gestureCreated(item,
                          item->initWithString(text, charMapFile, itemWidth, itemHeight, startChar, target, click),
                          longTouch, doubleTap);
}

qkMenuItemAtlasFont* qkMenuItemAtlasFont::create(const char* text, const char* charMapFile, int itemWidth,
                                                 int itemHeight, char startChar) {
    return create(text, charMapFile, itemWidth, itemHeight, startChar, nullptr, nullptr, nullptr, nullptr);
}

qkMenuItemFont* qkMenuItemFont::create(const char* text, Object* target, SEL_MenuHandler click,
                                       SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap) {
    qkMenuItemFont* item = new qkMenuItemFont();
    return gestureCreated(item, item->initWithString(text, target, click), longTouch, doubleTap);
}

qkMenuItemFont* qkMenuItemFont::create(const char* text) { return create(text, nullptr, nullptr, nullptr, nullptr); }

qkMenuItemImage* qkMenuItemImage::create(const char* normal, const char* selected, const char* disabled, Object* target,
                                         SEL_MenuHandler click, SEL_LongTouchHandler longTouch,
                                         SEL_DoubleTapHandler doubleTap) {
    qkMenuItemImage* item = new qkMenuItemImage();
    return gestureCreated(item, item->initWithNormalImage(normal, selected, disabled, target, click), longTouch,
                          doubleTap);
}

qkMenuItemImage* qkMenuItemImage::create(const char* normal, const char* selected, Object* target,
                                         SEL_MenuHandler click, SEL_LongTouchHandler longTouch,
                                         SEL_DoubleTapHandler doubleTap) {
    return create(normal, selected, nullptr, target, click, longTouch, doubleTap);
}

qkMenuItemImage* qkMenuItemImage::create(const char* normal, const char* selected, const char* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr, nullptr, nullptr);
}

qkMenuItemImage* qkMenuItemImage::create(const char* normal, const char* selected) {
    return create(normal, selected, nullptr, nullptr, nullptr, nullptr, nullptr);
}

qkMenuItemImage* qkMenuItemImage::create() {
    qkMenuItemImage* item = new qkMenuItemImage();
    return engine::autoreleasedIf(item, item->init());
}

bool qkMenuItemImage::init() { return MenuItemImage::init(); }

qkMenuItemToggle* qkMenuItemToggle::createWithTarget(Object* target, SEL_MenuHandler click,
                                                     SEL_LongTouchHandler longTouch, SEL_DoubleTapHandler doubleTap,
                                                     MenuItem* item, ...) {
    Array* items = Array::create();
    va_list args;
    va_start(args, item);
    // As in createWithItems, the arguments must end with a null pointer.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items->addObject(i);
    va_end(args);
    qkMenuItemToggle* toggle = new qkMenuItemToggle();
    return gestureCreated(toggle, toggle->initWithItems(target, click, items), longTouch, doubleTap);
}

qkMenuItemToggle* qkMenuItemToggle::create(MenuItem* item) {
    Array* items = Array::create();
    // A null item is skipped, so create() without arguments builds the toggle from an empty array.
    if (item) items->addObject(item);
    qkMenuItemToggle* toggle = new qkMenuItemToggle();
    return gestureCreated(toggle, toggle->initWithItems(nullptr, nullptr, items), nullptr, nullptr);
}

qkMenuItemToggle* qkMenuItemToggle::create() { return create(nullptr); }

}  // namespace qk
