/*
 * Drives menus and menu items by injecting touches into the GL view or calling item methods
 * directly, then checks menu state, pictures and callbacks. The fixture puts a two-item menu into
 * the running scene, and its selector target records the sender of each activation, so the
 * recorded list shows what fired and in which order. The later tests also install an image loader
 * and an atlas label factory, which are shared settings and are put back to null before the test
 * ends.
 */
#include "support/EngineTest.h"

#include "engine/actions/ActionInterval.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/scene/NodeFactory.h"
#include "engine/input/TouchDispatcher.h"

using namespace engine;
using namespace enginetest;

namespace {

class Clicks : public Object {
public:
    void clicked(Object* sender) { senders.push_back(sender); }
    std::vector<Object*> senders;
};

// A 100 × 40 picture stand-in.
Node* box() {
    NodeRGBA* n = NodeRGBA::create();
    n->setContentSize(Size(100, 40));
    return n;
}

class MenuTest : public RunningSceneFixture {
protected:
    void SetUp() override {
        RunningSceneFixture::SetUp();
        clicks = new Clicks();
    }
    // The fixture's own reference to clicks is dropped last, so the selector target stays alive
    // while the engine is being torn down.
    void TearDown() override {
        EngineFixture::TearDown();
        clicks->release();
    }
    // Two items: a at (100, 100) and b at (100, 200) in GL space (centres), 100 × 40 each.
    Menu* twoItems() {
        // Item a gets a third picture for its disabled state and b does not, so tests that look at
        // the disabled image must use a.
        a = MenuItemSprite::create(box(), box(), box(), clicks, ENGINE_MENU_SELECTOR(Clicks::clicked));
        b = MenuItemSprite::create(box(), box(), clicks, ENGINE_MENU_SELECTOR(Clicks::clicked));
        Menu* menu = Menu::create(a, b, nullptr);
        // With the menu at the origin, item positions equal GL touch coordinates. Item a then
        // covers x 50 to 150 and y 80 to 120, and b covers the same x range and y 180 to 220.
        menu->setPosition(Point(0, 0));
        a->setPosition(Point(100, 100));
        b->setPosition(Point(100, 200));
        scene->addChild(menu);
        return menu;
    }
    // GL point to the view's y-down space.
    void touch(int id, float x, float glY, TouchPhase phase) {
        // The flip assumes a view 960 high: GL y 80 is injected as view y 880.
        director()->getOpenGLView()->injectTouch(id, x, 960 - glY, phase);
    }
    Clicks* clicks = nullptr;
    MenuItemSprite* a = nullptr;
    MenuItemSprite* b = nullptr;
};

TEST_F(MenuTest, PressSelectsReleaseActivatesAndEdgesAreInclusive) {
    Menu* menu = twoItems();
    // Half of 100 × 40 taken from the centre (100, 100) gives (50, 80), so this press lies exactly
    // on two edges and must still hit.
    touch(1, 50, 80, TouchPhase::Began);  // bottom-left corner of a
    EXPECT_EQ(MenuState::TrackingTouch, menu->getState());
    EXPECT_EQ(a, menu->getSelectedItem());
    EXPECT_TRUE(a->isSelected());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    EXPECT_TRUE(a->getSelectedImage()->isVisible());
    touch(1, 50, 80, TouchPhase::Ended);
    EXPECT_EQ(MenuState::Waiting, menu->getState());
    EXPECT_FALSE(a->isSelected());
    EXPECT_TRUE(a->getNormalImage()->isVisible());
    EXPECT_EQ((std::vector<Object*>{a}), clicks->senders);
}

TEST_F(MenuTest, MovingTracksTheItemUnderTheFinger) {
    Menu* menu = twoItems();
    touch(1, 100, 100, TouchPhase::Began);
    touch(1, 100, 150, TouchPhase::Moved);  // between the items
    EXPECT_EQ(nullptr, menu->getSelectedItem());
    EXPECT_FALSE(a->isSelected());
    // y 210 is inside b's 180 to 220, so the selection passes to b although the press began on a.
    touch(1, 100, 210, TouchPhase::Moved);
    EXPECT_EQ(b, menu->getSelectedItem());
    touch(1, 100, 210, TouchPhase::Ended);
    EXPECT_EQ((std::vector<Object*>{b}), clicks->senders);
    // Slide off and release over nothing: nothing fires.
    touch(2, 100, 100, TouchPhase::Began);
    touch(2, 400, 400, TouchPhase::Moved);
    touch(2, 400, 400, TouchPhase::Ended);
    // The count is still the one click from b, because the second finger was lifted with no item
    // selected.
    EXPECT_EQ(1u, clicks->senders.size());
}

TEST_F(MenuTest, RefusesWhenHiddenDisabledOrOffEveryItem) {
    Menu* menu = twoItems();
    struct Below : Object, TouchDelegate {
        int began = 0;
        // The comma expression counts the call and then refuses the touch, so this delegate never
        // claims a finger.
        bool ccTouchBegan(Touch*, Event*) override { return ++began, false; }
    };
    Below* below = new Below();
    // Priority 0 comes after the menu's negative priority, so below hears a press only if the menu
    // lets it through.
    director()->getTouchDispatcher()->addTargetedDelegate(below, 0, true);
    // The dispatcher keeps its own reference, which is why below can still be read until
    // removeDelegate at the end of the test.
    below->release();
    touch(1, 100, 100, TouchPhase::Began);  // swallowed by the menu
    touch(1, 100, 100, TouchPhase::Ended);
    EXPECT_EQ(0, below->began);
    a->setEnabled(false);
    EXPECT_TRUE(a->getDisabledImage()->isVisible());
    EXPECT_FALSE(a->getNormalImage()->isVisible());
    // Each refused press uses a new finger id, since a second begin for a finger that is still
    // down would be ignored and prove nothing.
    touch(2, 100, 100, TouchPhase::Began);
    EXPECT_EQ(MenuState::Waiting, menu->getState());
    EXPECT_EQ(1, below->began);
    a->setEnabled(true);
    scene->setVisible(false);  // an ancestor hidden
    touch(3, 100, 200, TouchPhase::Began);
    EXPECT_EQ(MenuState::Waiting, menu->getState());
    scene->setVisible(true);
    menu->setEnabled(false);
    touch(4, 100, 200, TouchPhase::Began);
    EXPECT_EQ(MenuState::Waiting, menu->getState());
    EXPECT_EQ(1u, clicks->senders.size());  // only the first, swallowed press activated
    director()->getTouchDispatcher()->removeDelegate(below);
}

TEST_F(MenuTest, MenuSitsAtPriorityMinus128AboveDefaultLayers) {
    Menu* menu = twoItems();
    EXPECT_EQ(kMenuHandlerPriority, menu->getTouchPriority());
    EXPECT_TRUE(director()->getTouchDispatcher()->isRegistered(menu));
    testsupport::AssertRecorder asserts;
    // No press came first, so the menu is still waiting and the call must trip the state
    // assertion, which the recorder captures for the check below.
    menu->ccTouchEnded(nullptr, nullptr);
    EXPECT_TRUE(asserts.saw("[Menu ccTouchEnded] -- invalid state"));
}

TEST_F(MenuTest, ItemSelectorMayRemoveTheMenu) {
    struct Remover : Object {
        Node* menu = nullptr;
        // This runs while the menu is still handling the touch end, so the menu has to survive
        // being taken out of its parent by its own item's callback.
        void clicked(Object*) { menu->removeFromParent(); }
    };
    Remover* r = new Remover();
    MenuItemSprite* item = MenuItemSprite::create(box(), nullptr, r, ENGINE_MENU_SELECTOR(Remover::clicked));
    item->setPosition(Point(100, 100));
    Menu* menu = Menu::create(item, nullptr);
    menu->setPosition(Point(0, 0));
    // The target holds a plain pointer that must be set before the first touch, because clicked
    // uses it unchecked.
    r->menu = menu;
    scene->addChild(menu);
    touch(1, 100, 100, TouchPhase::Began);
    touch(1, 100, 100, TouchPhase::Ended);
    EXPECT_EQ(0u, scene->getChildrenCount());
    r->release();
}

TEST_F(MenuTest, LabelFontAndToggleItems) {
    MenuItemFont::setFontSize(20);
    MenuItemFont* font = MenuItemFont::create("Start", clicks, ENGINE_MENU_SELECTOR(Clicks::clicked));
    ASSERT_NE(nullptr, font);
    EXPECT_STREQ("Start", dynamic_cast<LabelProtocol*>(font->getLabel())->getString());
    // The item is put in the scene so that the scaling started by selected() and unselected()
    // advances while run() passes time.
    scene->addChild(font);
    font->selected();
    run(0.2f);
    EXPECT_FLOAT_EQ(1.2f, font->getScale());
    font->unselected();
    run(0.2f);
    EXPECT_FLOAT_EQ(1.0f, font->getScale());
    font->setEnabled(false);
    EXPECT_EQ(Color3B(126, 126, 126), dynamic_cast<RGBAProtocol*>(font->getLabel())->getColor());
    // Activating a disabled item must not reach the target. The empty list also shows that
    // selected() and unselected() fire nothing.
    font->activate();
    EXPECT_TRUE(clicks->senders.empty());

    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(clicks, ENGINE_MENU_SELECTOR(Clicks::clicked),
                                                              MenuItemLabel::create(TextNode::create("on")),
                                                              MenuItemLabel::create(TextNode::create("off")), nullptr);
    EXPECT_EQ(0u, toggle->getSelectedIndex());
    // Each activation steps to the next of the two sub-items and wraps round, 0 to 1 to 0, and
    // reports the toggle itself as sender, not the sub-item.
    toggle->activate();
    EXPECT_EQ(1u, toggle->getSelectedIndex());
    toggle->activate();
    EXPECT_EQ(0u, toggle->getSelectedIndex());
    EXPECT_EQ(2u, clicks->senders.size());
    EXPECT_EQ(toggle, clicks->senders[0]);

    // Without an image loader a picture item cannot be made.
    EXPECT_EQ(nullptr, MenuItemImage::create("a.png", "b.png"));
    // The loader ignores the path and returns a 100 × 40 box, the size the item is then expected
    // to take on.
    setImageLoader([](const char*) { return box(); });
    MenuItemImage* image = MenuItemImage::create("a.png", "b.png");
    ASSERT_NE(nullptr, image);
    EXPECT_EQ(Size(100, 40), image->getContentSize());
    setImageLoader(nullptr);
}

TEST_F(MenuTest, AtlasFontItemAsksTheAtlasFactoryForItsLabel) {
    std::string seen;
    // The lambda captures seen by reference, so the factory must be cleared before this test
    // returns.
    setAtlasLabelFactory([&](const char* text, const char* map, int w, int h, int start) -> Node* {
        seen = std::string(text) + "|" + map + "|" + std::to_string(w) + "x" + std::to_string(h) + "|" +
               std::to_string(start);
        Node* n = box();
        return n;
    });
    MenuItemAtlasFont* item =
        MenuItemAtlasFont::create("0123", "digits.png", 16, 24, '.', clicks, ENGINE_MENU_SELECTOR(Clicks::clicked));
    ASSERT_NE(nullptr, item);
    // The start character arrives as an int, and '.' is 46 in ASCII.
    EXPECT_EQ("0123|digits.png|16x24|46", seen);
    EXPECT_EQ(Size(100, 40), item->getContentSize());  // the label's size
    item->activate();
    EXPECT_EQ(1u, clicks->senders.size());
    setAtlasLabelFactory(nullptr);

    // Headless: the text is kept in a plain text node.
    MenuItemAtlasFont* plain = MenuItemAtlasFont::create("42", "digits.png", 16, 24, '0');
    ASSERT_NE(nullptr, plain);
    EXPECT_STREQ("42", dynamic_cast<LabelProtocol*>(plain->getLabel())->getString());
    testsupport::AssertRecorder asserts;
    // A null map file makes create return null rather than an item with a plain text label.
    EXPECT_EQ(nullptr, MenuItemAtlasFont::create("42", nullptr, 16, 24, '0'));
}

}  // namespace
