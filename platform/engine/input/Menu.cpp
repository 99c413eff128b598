/*
 * Runs a group of items as a small state machine driven by touches. A press is accepted only in
 * Waiting and moves the menu to TrackingTouch; moves then change the selected item, and release,
 * cancel or leaving the scene returns it to Waiting. All of them share m_eState and
 * m_pSelectedItem, and the end, cancel and move handlers assert that a press was accepted first.
 * Layout is centred on the menu's own origin, which initWithArray puts in the middle of the
 * window.
 */
#include "engine/input/Menu.h"

#include <cstdarg>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/base/Macros.h"
#include "engine/input/MenuItem.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

Menu::Menu() : m_eState(MenuState::Waiting), m_pSelectedItem(nullptr), m_bEnabled(false) {}

Menu* Menu::create() { return createWithArray(nullptr); }

Menu* Menu::create(MenuItem* item, ...) {
    Array* items = Array::create();
    va_list args;
    va_start(args, item);
    // The null that ends the list is what stops the loop; without it va_arg would read past the
    // arguments. A null first item gives an empty menu.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items->addObject(i);
    va_end(args);
    return createWithArray(items);
}

Menu* Menu::createWithItem(MenuItem* item) { return create(item, nullptr); }

Menu* Menu::createWithArray(Array* items) {
    Menu* m = new Menu();
    return autoreleasedIf(m, m->initWithArray(items));
}

bool Menu::init() { return initWithArray(nullptr); }

bool Menu::initWithArray(Array* items) {
    if (!LayerRGBA::init()) return false;
    setTouchPriority(kMenuHandlerPriority);
    setTouchMode(TouchMode::OneByOne);
    setTouchEnabled(true);
    m_bEnabled = true;
    const Size s = Director::getInstance()->getWinSize();
    ignoreAnchorPointForPosition(true);
    setAnchorPoint(Point(0.5f, 0.5f));
    setContentSize(s);
    // With the anchor ignored, the origin itself lands here. In a 960 by 640 window that is (480,
    // 320), so an item at (0, 0) sits in the middle of the window.
    setPosition(Point(s.width / 2, s.height / 2));
    for (unsigned int i = 0; items && i < items->count(); ++i)
        addChild(static_cast<Node*>(items->objectAtIndex(i)), static_cast<int>(i));
    m_pSelectedItem = nullptr;
    m_eState = MenuState::Waiting;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

void Menu::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(dynamic_cast<MenuItem*>(child) != nullptr, "Menu only supports MenuItem objects as children");
    // Refuses the child even where the assertion does not stop the program. Null fails the cast
    // too.
    if (!dynamic_cast<MenuItem*>(child)) return;
    LayerRGBA::addChild(child, zOrder, tag);
}

void Menu::alignItemsVertically(float padding) {
    if (!m_pChildren) return;
    // Starts at minus one padding because n items have only n - 1 gaps. Three items 40 high with
    // padding 5 give -5 + 3 * 45 = 130.
    float height = -padding;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        Node* n = static_cast<Node*>(m_pChildren->objectAtIndex(i));
        height += n->getContentSize().height * n->getScaleY() + padding;
    }
    // Goes down from the top edge, placing each item by its middle. In the same example y starts
    // at 65 and the items land at 45, 0 and -45.
    float y = height / 2;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        Node* n = static_cast<Node*>(m_pChildren->objectAtIndex(i));
        const float h = n->getContentSize().height * n->getScaleY();
        n->setPosition(Point(0, y - h / 2));
        y -= h + padding;
    }
}

void Menu::alignItemsHorizontally(float padding) {
    if (!m_pChildren) return;
    // Works as the vertical layout does, from left to right. Widths 100 and 60 with padding 10
    // make 170, so x starts at -85 and the items land at -35 and 55.
    float width = -padding;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        Node* n = static_cast<Node*>(m_pChildren->objectAtIndex(i));
        width += n->getContentSize().width * n->getScaleX() + padding;
    }
    float x = -width / 2;
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        Node* n = static_cast<Node*>(m_pChildren->objectAtIndex(i));
        const float w = n->getContentSize().width * n->getScaleX();
        n->setPosition(Point(x + w / 2, 0));
        x += w + padding;
    }
}

void Menu::registerWithTouchDispatcher() {
    Director::getInstance()->getTouchDispatcher()->addTargetedDelegate(this, getTouchPriority(), true);
}

void Menu::setHandlerPriority(int priority) {
    // Stored as well as sent to the dispatcher, so the field and the live registration agree.
    m_nTouchPriority = priority;
    Director::getInstance()->getTouchDispatcher()->setPriority(priority, this);
}

bool Menu::isShownAllTheWayUp() const {
    for (const Node* n = this; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

MenuItem* Menu::itemForTouch(Touch* touch) {
    const Point location = touch->getLocation();
    if (!m_pChildren) return nullptr;
    // The first match in child order wins where items overlap.
    for (unsigned int i = 0; i < m_pChildren->count(); ++i) {
        MenuItem* item = dynamic_cast<MenuItem*>(m_pChildren->objectAtIndex(i));
        if (!item || !item->isVisible() || !item->isEnabled()) continue;
        const Point local = item->convertToNodeSpace(location);
        Rect r = item->rect();
        // The touch was converted to the item's own space, so the rectangle must start at zero
        // too, not at the item's place in the menu.
        r.origin = Point();
        if (r.containsPoint(local)) return item;
    }
    return nullptr;
}

bool Menu::ccTouchBegan(Touch* touch, Event*) {
    // A second finger is refused while one is tracked, since the state is no longer Waiting.
    if (m_eState != MenuState::Waiting || !m_bEnabled || !isShownAllTheWayUp()) return false;
    m_pSelectedItem = itemForTouch(touch);
    if (!m_pSelectedItem) return false;
    m_eState = MenuState::TrackingTouch;
    m_pSelectedItem->selected();
    return true;
}

void Menu::ccTouchEnded(Touch*, Event*) {
    ENGINE_ASSERT(m_eState == MenuState::TrackingTouch, "[Menu ccTouchEnded] -- invalid state");
    retain();  // the item's selector may remove the menu
    // Uses the item kept by the last press or move, not the place of release. It is null when the
    // finger has slid off every item, and then nothing is activated.
    if (MenuItem* item = m_pSelectedItem) {
        // Activation may drop the item, or lead to onExit, which clears m_pSelectedItem; the local
        // pointer and this retain keep it valid until the release below.
        item->retain();
        item->unselected();
        item->activate();
        item->release();
    }
    // Reset only after activation, so a press arriving while the item's action runs is refused.
    m_eState = MenuState::Waiting;
    release();
}

void Menu::ccTouchCancelled(Touch*, Event*) {
    ENGINE_ASSERT(m_eState == MenuState::TrackingTouch, "[Menu ccTouchCancelled] -- invalid state");
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_eState = MenuState::Waiting;
}

void Menu::ccTouchMoved(Touch* touch, Event*) {
    ENGINE_ASSERT(m_eState == MenuState::TrackingTouch, "[Menu ccTouchMoved] -- invalid state");
    MenuItem* current = itemForTouch(touch);
    // Without this, every small move within one item would unselect and select it again.
    if (current == m_pSelectedItem) return;
    if (m_pSelectedItem) m_pSelectedItem->unselected();
    m_pSelectedItem = current;
    if (m_pSelectedItem) m_pSelectedItem->selected();
}

void Menu::onExit() {
    // A menu left in TrackingTouch would refuse every press after it is entered again.
    if (m_eState == MenuState::TrackingTouch) {
        if (m_pSelectedItem) {
            m_pSelectedItem->unselected();
            m_pSelectedItem = nullptr;
        }
        m_eState = MenuState::Waiting;
    }
    LayerRGBA::onExit();
}

}  // namespace engine
