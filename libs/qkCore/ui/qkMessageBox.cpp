/*
 * Builds a modal layer over the whole window and routes its touches by hand. The shorter inits
 * lead to the four-argument init, which puts the frame, title strip, content view and menu inside
 * one box node, so a single scale animates them together while onEnter fades the layer behind.
 * ccTouchBegan picks the menu or the content view as the target, and later events of that touch go
 * to it alone. Title setters end in layoutTitle and button setters use placeButton; both measure
 * against the frame, so init has to succeed before they are called.
 */
#include "ui/qkMessageBox.h"

#include "engine/actions/ActionEase.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/input/Menu.h"
#include "engine/input/MenuItem.h"
#include "engine/input/Touch.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/sprites/Sprite.h"
#include "engine/text/LabelTTF.h"
#include "ui/qkAutoScrollView.h"
#include "ui/qkKeepAlive.h"
#include "ui/qkZoomScrollView.h"

using engine::Color4B;
using engine::LabelTTF;
using engine::Layer;
using engine::Menu;
using engine::MenuItem;
using engine::Node;
using engine::Point;
using engine::Scale9Sprite;
using engine::Size;

namespace qk {

// A const at namespace scope would be internal to this file but for the extern declaration in the
// included header.
const char* const kMessageBoxFont = "fonts/DFYuanW7-GB2312.ttf";

namespace {

// x is taken off both sides of the text width, y only raises the title strip: a 400-wide frame
// leaves 400 - 2 * 4 = 392 for text.
const Point kDefaultMargin(4, 8);

qkMessageBox* made(qkMessageBox* box, bool ok) { return engine::autoreleasedIf(box, ok); }

// Color3B has no alpha, so the colour's alpha goes in separately as the label's opacity.
void applyColor(LabelTTF* label, const Color4B& color) {
    label->setColor(engine::Color3B(color.r, color.g, color.b));
    label->setOpacity(color.a);
}

}  // namespace

qkMessageBox::qkMessageBox()
    : m_pBoxNode(nullptr),
      m_pTouchTarget(nullptr),
      m_pTitleView(nullptr),
      m_pContentView(nullptr),
      m_pTitle(nullptr),
      m_pContent(nullptr),
      m_pFrame(nullptr),
      m_pMenu(nullptr),
      m_pOkButton(nullptr),
      m_pNormalButton(nullptr),
      m_pCancelButton(nullptr),
      m_margin(kDefaultMargin) {}

qkMessageBox::~qkMessageBox() {
    // A touch may still be in progress; this gives back the reference held on its layer.
    setTouchTarget(nullptr, nullptr);
    if (m_pTitle) m_pTitle->release();
}

qkMessageBox* qkMessageBox::create(Scale9Sprite* frame, const Size& size) {
    // Sized before init, which derives the text width, strip height and positions from the frame's
    // content size. Resizing the frame later does not by itself move them.
    if (frame) frame->setContentSize(size);
    qkMessageBox* box = new qkMessageBox();
    return made(box, box->init(frame));
}

qkMessageBox* qkMessageBox::createWithFile(const char* frameFile, const Size& size) {
    return createWithFile(frameFile, size, "", "", kDefaultMargin);
}

qkMessageBox* qkMessageBox::create(Scale9Sprite* frame, const Size& size, const char* title, const char* content,
                                   const Point& margin) {
    if (frame) frame->setContentSize(size);
    qkMessageBox* box = new qkMessageBox();
    return made(box, box->init(frame, title, content, margin));
}

qkMessageBox* qkMessageBox::createWithFile(const char* frameFile, const Size& size, const char* title,
                                           const char* content, const Point& margin) {
    // A null file name leaves the frame null, which init rejects, so the caller gets null.
    Scale9Sprite* frame = frameFile ? Scale9Sprite::create(frameFile) : nullptr;
    return create(frame, size, title, content, margin);
}

bool qkMessageBox::init(Scale9Sprite* frame) { return init(frame, "", "", kDefaultMargin); }

bool qkMessageBox::initWithFile(const char* frameFile, const char* title, const char* content, const Point& margin) {
    // No size is applied on this path: the layout follows the size the new frame already has.
    return init(frameFile ? Scale9Sprite::create(frameFile) : nullptr, title, content, margin);
}

bool qkMessageBox::init(Scale9Sprite* frame, const char* title, const char* content, const Point& margin) {
    if (!LayerColor::initWithColor(Color4B(0, 0, 0, 0))) return false;
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriorityFirst);
    setTouchEnabled(true);
    ENGINE_ASSERT(frame != nullptr, "frame is nil");
    if (!frame) return false;
    m_margin = margin;
    const Size win = engine::Director::getInstance()->getWinSize();

    // Window-sized and anchored at its centre, so scaling grows the box from the middle of the
    // screen. Scale 0 hides it until onEnter springs it open.
    m_pBoxNode = Node::create();
    m_pBoxNode->setContentSize(win);
    m_pBoxNode->setAnchorPoint(Point(0.5f, 0.5f));
    m_pBoxNode->setPosition(Point(win.width / 2, win.height / 2));
    m_pBoxNode->setScale(0);
    addChild(m_pBoxNode);

    m_pMenu = Menu::create();
    m_pTitle = LabelTTF::create(title ? title : "", kMessageBoxFont, kMessageBoxFontSize, Size(),
                                engine::TextAlignment::Center, engine::VerticalTextAlignment::Center);
    ENGINE_ASSERT(m_pTitle != nullptr, "m_pTitle is nil");
    m_pContent = LabelTTF::create(content ? content : "", kMessageBoxFont, kMessageBoxFontSize, Size(),
                                  engine::TextAlignment::Left, engine::VerticalTextAlignment::Top);
    ENGINE_ASSERT(m_pContent != nullptr, "m_pContent is nil");
    if (!m_pMenu || !m_pTitle || !m_pContent) return false;
    // Without this reference the title could be freed when layoutTitle takes it out of its strip.
    // The content label needs none, as it stays in one view.
    m_pTitle->retain();  // moves between title strips

    m_pFrame = frame;
    m_pFrame->setPosition(Point(win.width / 2, win.height / 2));
    const Size frameSize = frame->getContentSize();
    const float w = frameSize.width - 2 * m_margin.x;

    // A fixed width with height 0 wraps the text at w and lets the label grow as tall as the text
    // needs.
    m_pContent->setDimensions(Size(w, 0));
    m_pContentView = qkScrollView::create(Size(w, frameSize.height * 0.5f), nullptr);
    if (!m_pContentView) return false;
    m_pContentView->setDirection(kZoomScrollViewDirectionVertical);
    m_pContentView->setBounceable(false);
    m_pContentView->setContentOffset(Point(0, 0));
    // The view covers the middle half of the frame. In a 600-high window a 200-high frame spans
    // 200 to 400, so y is 400 - 150 = 250 and the view spans 250 to 350.
    m_pContentView->setPosition(
        Point((win.width - w) / 2, (win.height + frameSize.height) / 2 - frameSize.height * 0.75f));
    m_pContentView->addChild(m_pContent);
    m_pContent->setPosition(Point(0, frameSize.height * 0.3f));

    // Siblings of equal z draw in the order added, so the frame goes in first, behind the rest.
    // layoutTitle reads the frame and adds to the box node, so both must be set by now.
    m_pBoxNode->addChild(m_pFrame);
    layoutTitle();
    m_pBoxNode->addChild(m_pContentView);
    m_pBoxNode->addChild(m_pMenu);
    return true;
}

// Measures the title, then builds a fresh strip in one of two forms. With a 400-wide frame and a
// margin of 4 the limit is 392: a title 392 wide is still centred in place, one 393 wide scrolls.
void qkMessageBox::layoutTitle() {
    const Size win = engine::Director::getInstance()->getWinSize();
    const Size frameSize = m_pFrame->getContentSize();
    const float w = frameSize.width - 2 * m_margin.x;
    const Size strip(w, frameSize.height * 0.25f);
    // An empty size lifts the wrap width, so the label reports its natural width. Under the old
    // wrap width a long title would still seem to fit.
    m_pTitle->setDimensions(Size());
    m_bTitleScrolls = m_pTitle->getContentSize().width > w;
    if (!m_bTitleScrolls) m_pTitle->setDimensions(Size(w, 0));
    // The title has to leave its old strip before it can join the new one.
    if (m_pTitle->getParent()) m_pTitle->removeFromParentAndCleanup(true);
    int z = 1;
    if (m_pTitleView) {
        // The new strip takes over the old one's z, so a rebuild keeps its place among the
        // siblings.
        z = m_pTitleView->getZOrder();
        m_pTitleView->removeFromParentAndCleanup(true);
    }
    m_pTitleView = qkAutoScrollView::create();
    if (m_bTitleScrolls) {
        // Kept in the strip: it scrolls through again and again.
        m_pTitleView->pushBack(strip, m_pTitle, 0, 1);
    } else {
        m_pTitleView->setViewSize(strip);
        m_pTitleView->addChild(m_pTitle);
        // Centres the label vertically: a 24-high label in a 50-high strip sits at y = 13.
        m_pTitle->setPosition(Point(0, (strip.height - m_pTitle->getContentSize().height) / 2));
    }
    m_pTitleView->setPosition(
        Point((win.width - w) / 2, (win.height + frameSize.height) / 2 - strip.height + m_margin.y));
    m_pBoxNode->addChild(m_pTitleView, z);
}

void qkMessageBox::setTitle(const char* text) {
    if (!m_pTitle) return;
    m_pTitle->setDimensions(Size());
    m_pTitle->setString(text ? text : "");
    layoutTitle();
}

void qkMessageBox::setTitle(const char* text, const Color4B& color) {
    if (!m_pTitle) return;
    applyColor(m_pTitle, color);
    setTitle(text);
}

// Font and size go in before the text because the last step is layoutTitle, which measures with
// them; set afterwards, the choice between wrapping and scrolling would rest on the old glyph
// widths. A null font keeps the current one.
void qkMessageBox::setTitle(const char* text, const char* font, float size, const Color4B& color) {
    if (!m_pTitle) return;
    if (font) m_pTitle->setFontName(font);
    m_pTitle->setFontSize(size);
    setTitle(text, color);
}

void qkMessageBox::setTextContent(const char* text) {
    // No new layout is needed: the wrap width stays, and the label's height follows the text.
    if (m_pContent) m_pContent->setString(text ? text : "");
}

void qkMessageBox::setTextContent(const char* text, const Color4B& color) {
    if (!m_pContent) return;
    applyColor(m_pContent, color);
    setTextContent(text);
}

void qkMessageBox::setTextContent(const char* text, const char* font, float size, const Color4B& color) {
    if (!m_pContent) return;
    if (font) m_pContent->setFontName(font);
    m_pContent->setFontSize(size);
    setTextContent(text, color);
}

// ---- buttons ----

MenuItem*& qkMessageBox::slot(Role role) {
    // Returned by reference, so that setButton can write the field through it.
    switch (role) {
    case Role::Ok: return m_pOkButton;
    case Role::Normal: return m_pNormalButton;
    default: return m_pCancelButton;
    }
}

// Positions are offsets from the frame's centre. For a 400 x 200 frame and a 100 x 40 item, y is
// (40 - 200) / 2 + 5 = -75, which leaves 5 below the item; x is -145 for Ok, 0 for Normal and 145
// for Cancel.
void qkMessageBox::placeButton(Role role) {
    MenuItem* item = slot(role);
    if (!item || !m_pFrame) return;
    const Size frame = m_pFrame->getContentSize();
    // Measured at the scale the item has now; scaling it later needs another placement.
    const float iw = item->getContentSize().width * item->getScaleX();
    const float ih = item->getContentSize().height * item->getScaleY();
    const float y = (ih - frame.height) / 2 + kMessageBoxButtonInset;
    switch (role) {
    case Role::Ok: item->setPosition(Point((iw - frame.width) / 2 + kMessageBoxButtonInset, y)); break;
    case Role::Normal: item->setPosition(Point(0, y)); break;
    case Role::Cancel: item->setPosition(Point((frame.width - iw) / 2 - kMessageBoxButtonInset, y)); break;
    }
}

void qkMessageBox::setButton(Role role, MenuItem* item) {
    if (!m_pMenu) return;
    MenuItem*& current = slot(role);
    // Removing and re-adding the same item could destroy it in between, since the menu may hold
    // its last reference.
    if (item == current) return;
    if (current) m_pMenu->removeChild(current, true);
    // The field itself holds no reference; the item lives as the menu's child. Null just empties
    // the slot.
    current = item;
    if (item) {
        m_pMenu->addChild(item);
        placeButton(role);
    }
}

void qkMessageBox::setButtonImage(Role role, const char* image, engine::Object* target,
                                  engine::SEL_MenuHandler selector) {
    engine::Sprite* sprite = image ? engine::Sprite::create(image) : nullptr;
    ENGINE_ASSERT(sprite != nullptr, "button image is nil");
    // The button already in the slot, if any, stays as it was.
    if (!sprite) return;
    setButton(role, engine::MenuItemLabel::create(sprite, target, selector));
}

// An existing image item is set up again in place, so it stays the same child of the menu. An item
// of another kind, such as the label item from setButtonImage, is left untouched.
void qkMessageBox::setButtonImages(Role role, const char* normal, const char* selected, engine::Object* target,
                                   engine::SEL_MenuHandler selector) {
    MenuItem* current = slot(role);
    if (current) {
        engine::MenuItemImage* image = dynamic_cast<engine::MenuItemImage*>(current);
        ENGINE_ASSERT(image != nullptr, "the button is not an image item");
        if (!image) return;
        image->initWithNormalImage(normal, selected, nullptr, target, selector);
        // The new images may differ in size, and the position depends on it.
        placeButton(role);
        return;
    }
    if (engine::MenuItemImage* item = engine::MenuItemImage::create(normal, selected, target, selector))
        setButton(role, item);
}

void qkMessageBox::addOkButton(MenuItem* item) { setButton(Role::Ok, item); }
void qkMessageBox::addOkButton(const char* image, engine::Object* target, engine::SEL_MenuHandler selector) {
    setButtonImage(Role::Ok, image, target, selector);
}
void qkMessageBox::addOkButton(const char* normal, const char* selected, engine::Object* target,
                               engine::SEL_MenuHandler selector) {
    setButtonImages(Role::Ok, normal, selected, target, selector);
}
void qkMessageBox::addNormalButton(MenuItem* item) { setButton(Role::Normal, item); }
void qkMessageBox::addNormalButton(const char* image, engine::Object* target, engine::SEL_MenuHandler selector) {
    setButtonImage(Role::Normal, image, target, selector);
}
void qkMessageBox::addNormalButton(const char* normal, const char* selected, engine::Object* target,
                                   engine::SEL_MenuHandler selector) {
    setButtonImages(Role::Normal, normal, selected, target, selector);
}
void qkMessageBox::addCancelButton(MenuItem* item) { setButton(Role::Cancel, item); }
void qkMessageBox::addCancelButton(const char* image, engine::Object* target, engine::SEL_MenuHandler selector) {
    setButtonImage(Role::Cancel, image, target, selector);
}
void qkMessageBox::addCancelButton(const char* normal, const char* selected, engine::Object* target,
                                   engine::SEL_MenuHandler selector) {
    setButtonImages(Role::Cancel, normal, selected, target, selector);
}
void qkMessageBox::addCancelButton(const char* image) {
    setButtonImage(Role::Cancel, image, this, ENGINE_MENU_SELECTOR(qkMessageBox::cancelHandle));
}
void qkMessageBox::addCancelButton(const char* normal, const char* selected) {
    setButtonImages(Role::Cancel, normal, selected, this, ENGINE_MENU_SELECTOR(qkMessageBox::cancelHandle));
}

void qkMessageBox::cancelHandle(engine::Object*) { removeFromParent(); }

// ---- stage and touches ----

void qkMessageBox::onEnter() {
    LayerColor::onEnter();
    // A second entry must not leave two fades or two scalings running on one node.
    stopAllActions();
    if (!m_pBoxNode) return;
    m_pBoxNode->stopAllActions();
    m_pBoxNode->runAction(engine::EaseElasticInOut::create(engine::ScaleTo::create(kMessageBoxOpenSeconds, 1.0f)));
    // The fade runs on the layer and the scaling on the box node, so the dimming covers the window
    // at full size from the start.
    setOpacity(0);
    runAction(engine::FadeTo::create(kMessageBoxFadeSeconds, kMessageBoxDimOpacity));
}

void qkMessageBox::onExit() {
    // The box can leave the stage in mid-touch; later events of that touch then find no target.
    setTouchTarget(nullptr, nullptr);
    LayerColor::onExit();
}

// Retains before releasing, so passing the layer already held cannot destroy it. The delegate
// pointer is not retained itself; it stays valid because both arguments are the same object.
void qkMessageBox::setTouchTarget(engine::TouchDelegate* target, Layer* layer) {
    if (layer) layer->retain();
    if (m_pTouchLayer) m_pTouchLayer->release();
    m_pTouchLayer = layer;
    m_pTouchTarget = target;
}

bool qkMessageBox::ccTouchBegan(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);
    // Drops a target left from an earlier touch. If neither child takes this one, the target stays
    // null and the rest of the touch goes nowhere.
    setTouchTarget(nullptr, nullptr);
    if (m_pMenu && m_pMenu->ccTouchBegan(touch, event))
        setTouchTarget(m_pMenu, m_pMenu);
    else if (m_pContentView && m_pContentView->ccTouchBegan(touch, event))
        setTouchTarget(m_pContentView, m_pContentView);
    return true;
}

void qkMessageBox::ccTouchMoved(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);
    // A handler may take the box off the stage, and onExit then releases the layer while its
    // method is still running; this reference outlasts the call.
    qkKeepAlive hold(m_pTouchLayer);
    if (m_pTouchTarget) m_pTouchTarget->ccTouchMoved(touch, event);
}

void qkMessageBox::ccTouchEnded(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);  // the cancel button removes the box during the call
    // Copied out and cleared before the call, so a handler that re-enters the box finds no touch
    // in progress. The hold must precede the clear, which may drop the layer's last reference.
    engine::TouchDelegate* target = m_pTouchTarget;
    Layer* layer = m_pTouchLayer;
    qkKeepAlive hold(layer);
    setTouchTarget(nullptr, nullptr);
    if (target) target->ccTouchEnded(touch, event);
}

void qkMessageBox::ccTouchCancelled(engine::Touch* touch, engine::Event* event) {
    qkKeepAlive keep(this);
    // Same order as in ccTouchEnded, for the same reasons.
    engine::TouchDelegate* target = m_pTouchTarget;
    Layer* layer = m_pTouchLayer;
    qkKeepAlive hold(layer);
    setTouchTarget(nullptr, nullptr);
    if (target) target->ccTouchCancelled(touch, event);
}

}  // namespace qk
