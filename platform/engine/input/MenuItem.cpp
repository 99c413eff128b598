/*
 * Implements the items a menu can hold: a base that calls a selector on its target, and variants
 * that show state images, a zooming label or one of a cycling set of sub-items. The factories
 * allocate an item, run its init method and hand the result to autoreleasedIf. The init methods go
 * through MenuItem::initWithTarget, which stores the callback and enables the item, before they
 * attach the visuals as child nodes. After that selected, unselected, setEnabled and activate
 * drive those children, sharing the flags m_bEnabled and m_bSelected. Items made from text also
 * read a font size and name shared by the whole process.
 */
#include "engine/input/MenuItem.h"

#include <cstdarg>
#include <climits>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/scene/NodeFactory.h"

namespace engine {

namespace {
constexpr int kNormalTag = 0x8001;
constexpr int kSelectedTag = 0x8002;
constexpr int kDisabledTag = 0x8003;
constexpr int kCurrentItemTag = static_cast<int>(0xC0C05001);
// Read once per item, when MenuItemFont::initWithString makes the label, so a change affects only
// items initialised later.
unsigned int s_fontSize = 32;
// The string is built on first use and never deleted, so it can be used during static
// initialisation and shutdown whatever the order in which other globals are built or destroyed.
std::string& fontNameStore() {
    static std::string* name = new std::string("Marker Felt");
    return *name;
}
}  // namespace

// ---- MenuItem ----

MenuItem::MenuItem() : m_pListener(nullptr), m_pfnSelector(nullptr), m_bSelected(false), m_bEnabled(false) {}

MenuItem* MenuItem::create(Object* target, SEL_MenuHandler selector) {
    MenuItem* m = new MenuItem();
    return autoreleasedIf(m, m->initWithTarget(target, selector));
}

// Sets m_bEnabled directly and not through the virtual setEnabled, so no subclass override runs
// before the subclass has its images, label or list. The constructor leaves the item disabled.
bool MenuItem::initWithTarget(Object* target, SEL_MenuHandler selector) {
    if (!NodeRGBA::init()) return false;
    setAnchorPoint(Point(0.5f, 0.5f));
    setTarget(target, selector);
    m_bEnabled = true;
    m_bSelected = false;
    return true;
}

void MenuItem::setTarget(Object* target, SEL_MenuHandler selector) {
    // Kept as a plain pointer: the target must outlive the item or be replaced here before it goes
    // away.
    m_pListener = target;
    m_pfnSelector = selector;
}

// Uses the content size without the node's scale, so a label item zoomed to 1.2 keeps the same
// rectangle. With position (100, 50), size 40 x 20 and anchor 0.5 the origin is (80, 40).
Rect MenuItem::rect() const {
    return Rect(m_obPosition.x - m_obContentSize.width * m_obAnchorPoint.x,
                m_obPosition.y - m_obContentSize.height * m_obAnchorPoint.y, m_obContentSize.width,
                m_obContentSize.height);
}

void MenuItem::activate() {
    // The item passes itself as the argument, which lets one handler serve several items and tell
    // them apart.
    if (m_bEnabled && m_pListener && m_pfnSelector) (m_pListener->*m_pfnSelector)(this);
}

// ---- MenuItemSprite ----

MenuItemSprite::MenuItemSprite() : m_pNormalImage(nullptr), m_pSelectedImage(nullptr), m_pDisabledImage(nullptr) {}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Object* target, SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemSprite* MenuItemSprite::create(Node* normal, Node* selected, Node* disabled, Object* target,
                                       SEL_MenuHandler selector) {
    MenuItemSprite* m = new MenuItemSprite();
    return autoreleasedIf(m, m->initWithNormalSprite(normal, selected, disabled, target, selector));
}

bool MenuItemSprite::initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Object* target,
                                          SEL_MenuHandler selector) {
    if (!MenuItem::initWithTarget(target, selector)) return false;
    // Each setter ends in updateImagesVisibility while the later slots are still null, which is
    // why that method tests every pointer.
    setNormalImage(normal);
    setSelectedImage(selected);
    setDisabledImage(disabled);
    if (m_pNormalImage) setContentSize(m_pNormalImage->getContentSize());
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Serves all three slots by taking the member pointer by reference. A null image empties the slot,
// and passing the node already held does nothing, so a node is not added to the item twice.
void MenuItemSprite::replaceImage(Node*& slot, Node* image, int tag) {
    if (image == slot) return;
    if (image) {
        addChild(image, 0, tag);
        // With the anchor at its lower-left corner, an image left at position (0, 0) starts at the
        // item's own origin.
        image->setAnchorPoint(Point(0, 0));
    }
    // The old and new nodes share a tag at this moment, so the old one is removed by pointer and
    // not by tag.
    if (slot) removeChild(slot, true);
    slot = image;
    // The update looks at m_bEnabled only, so replacing an image while the item is selected brings
    // the normal image back until selected() is called again.
    updateImagesVisibility();
}

void MenuItemSprite::setNormalImage(Node* image) {
    replaceImage(m_pNormalImage, image, kNormalTag);
    // Only the normal image decides the size, and with it rect(). A null image leaves the last
    // size in place.
    if (image) setContentSize(image->getContentSize());
}

void MenuItemSprite::setSelectedImage(Node* image) { replaceImage(m_pSelectedImage, image, kSelectedTag); }

void MenuItemSprite::setDisabledImage(Node* image) { replaceImage(m_pDisabledImage, image, kDisabledTag); }

// Swaps to the selected image if there is one and otherwise keeps the normal image on show.
// Without a normal image only the flag changes.
void MenuItemSprite::selected() {
    MenuItem::selected();
    if (!m_pNormalImage) return;
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
    if (m_pSelectedImage) {
        m_pNormalImage->setVisible(false);
        m_pSelectedImage->setVisible(true);
    } else {
        m_pNormalImage->setVisible(true);
    }
}

void MenuItemSprite::unselected() {
    MenuItem::unselected();
    if (!m_pNormalImage) return;
    m_pNormalImage->setVisible(true);
    if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
}

void MenuItemSprite::setEnabled(bool enabled) {
    // An unchanged state must not reach updateImagesVisibility: setEnabled(true) on an enabled
    // item that is being pressed would put the normal image back.
    if (m_bEnabled == enabled) return;
    MenuItem::setEnabled(enabled);
    updateImagesVisibility();
}

// Shows one image for the enabled state. When disabled, the disabled image is used if present;
// otherwise the normal image stands in, and the item looks the same as an enabled one.
void MenuItemSprite::updateImagesVisibility() {
    if (m_bEnabled) {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        if (m_pDisabledImage) m_pDisabledImage->setVisible(false);
        return;
    }
    if (m_pDisabledImage) {
        if (m_pNormalImage) m_pNormalImage->setVisible(false);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
        m_pDisabledImage->setVisible(true);
    } else {
        if (m_pNormalImage) m_pNormalImage->setVisible(true);
        if (m_pSelectedImage) m_pSelectedImage->setVisible(false);
    }
}

// ---- MenuItemImage ----

MenuItemImage* MenuItemImage::create() {
    MenuItemImage* m = new MenuItemImage();
    return autoreleasedIf(m, m->init());
}

MenuItemImage* MenuItemImage::create(const char* normal, const char* selected) {
    return create(normal, selected, nullptr, nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const char* normal, const char* selected, const char* disabled) {
    return create(normal, selected, disabled, nullptr, nullptr);
}

MenuItemImage* MenuItemImage::create(const char* normal, const char* selected, Object* target,
                                     SEL_MenuHandler selector) {
    return create(normal, selected, nullptr, target, selector);
}

MenuItemImage* MenuItemImage::create(const char* normal, const char* selected, const char* disabled, Object* target,
                                     SEL_MenuHandler selector) {
    MenuItemImage* m = new MenuItemImage();
    return autoreleasedIf(m, m->initWithNormalImage(normal, selected, disabled, target, selector));
}

// Makes an item with no images; it takes its size when setNormalImage is first given a node.
bool MenuItemImage::init() { return initWithNormalSprite(nullptr, nullptr, nullptr, nullptr, nullptr); }

bool MenuItemImage::initWithNormalImage(const char* normal, const char* selected, const char* disabled, Object* target,
                                        SEL_MenuHandler selector) {
    Node* normalNode = normal ? createImageNode(normal) : nullptr;
    // Only a normal picture that was asked for and could not be made is an error. A null normal
    // path is allowed, and a missing selected or disabled picture leaves a null slot, for which
    // the normal image is shown instead.
    if (normal && !normalNode) {
        ENGINE_LOG("MenuItemImage: cannot show \"%s\"", normal);
        return false;
    }
    return initWithNormalSprite(normalNode, selected ? createImageNode(selected) : nullptr,
                                disabled ? createImageNode(disabled) : nullptr, target, selector);
}

// ---- MenuItemLabel ----

MenuItemLabel::MenuItemLabel()
    : m_pLabel(nullptr), m_tColorBackup(kColorWhite), m_tDisabledColor(126, 126, 126), m_fOriginalScale(1) {}

MenuItemLabel* MenuItemLabel::create(Node* label, Object* target, SEL_MenuHandler selector) {
    MenuItemLabel* m = new MenuItemLabel();
    return autoreleasedIf(m, m->initWithLabel(label, target, selector));
}

bool MenuItemLabel::initWithLabel(Node* label, Object* target, SEL_MenuHandler selector) {
    ENGINE_ASSERT(label != nullptr, "MenuItemLabel: a label is needed");
    // Repeats the asserted condition so that init still fails on a null label if execution
    // continues past the assertion. The factories for text items rely on this when no label node
    // could be made.
    if (!label || !MenuItem::initWithTarget(target, selector)) return false;
    m_fOriginalScale = 1.0f;
    m_tColorBackup = kColorWhite;
    setDisabledColor(Color3B(126, 126, 126));
    setLabel(label);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Attaches the new label before removing the old one and takes over its size. A null label empties
// the item but leaves its size as it was.
void MenuItemLabel::setLabel(Node* label) {
    if (label == m_pLabel) return;
    if (label) {
        addChild(label);
        label->setAnchorPoint(Point(0, 0));
        setContentSize(label->getContentSize());
    }
    if (m_pLabel) removeChild(m_pLabel, true);
    m_pLabel = label;
}

void MenuItemLabel::setString(const char* text) {
    if (auto* l = dynamic_cast<LabelProtocol*>(m_pLabel)) l->setString(text);
    // New text can change the label's size, and rect() would go on using the old one without this.
    // A label that is not a LabelProtocol keeps its text.
    if (m_pLabel) setContentSize(m_pLabel->getContentSize());
}

void MenuItemLabel::activate() {
    if (!m_bEnabled) return;
    // A zoom still running would overwrite the scale set on the next line. This stops every action
    // on the item, not just the zoom. The callback comes last, when the item is back at its
    // original scale.
    stopAllActions();
    setScale(m_fOriginalScale);
    MenuItem::activate();
}

void MenuItemLabel::selected() {
    if (!m_bEnabled) return;
    MenuItem::selected();
    // A running zoom means the present scale is an in-between value, so the saved one is kept.
    // Pressing again at 1.1 during a zoom out would otherwise save 1.1 and grow to 1.32 instead of
    // 1.2. With no zoom running the present scale is taken as the original, so unselected() or
    // activate() must come between two calls.
    if (Action* zoom = getActionByTag(kZoomActionTag))
        stopAction(zoom);
    else
        m_fOriginalScale = getScale();
    Action* zoomIn = ScaleTo::create(0.1f, m_fOriginalScale * 1.2f);
    zoomIn->setTag(kZoomActionTag);
    runAction(zoomIn);
}

void MenuItemLabel::unselected() {
    if (!m_bEnabled) return;
    MenuItem::unselected();
    // Ends an unfinished zoom in, so that two scale actions do not compete. The way back goes to
    // the saved scale, from whatever scale was reached.
    stopActionByTag(kZoomActionTag);
    Action* zoomOut = ScaleTo::create(0.1f, m_fOriginalScale);
    zoomOut->setTag(kZoomActionTag);
    runAction(zoomOut);
}

void MenuItemLabel::setEnabled(bool enabled) {
    // Only a real change may touch the colours: a second setEnabled(false) would save the disabled
    // colour as the backup and lose the label's own.
    if (m_bEnabled != enabled) {
        if (auto* rgba = dynamic_cast<RGBAProtocol*>(m_pLabel)) {
            if (!enabled) {
                m_tColorBackup = rgba->getColor();
                rgba->setColor(m_tDisabledColor);
            } else {
                // Brings back the colour saved on disabling, so a colour given to the label in the
                // meantime is overwritten.
                rgba->setColor(m_tColorBackup);
            }
        }
    }
    // Must follow the block above, which compares the new state with the old flag.
    MenuItem::setEnabled(enabled);
}

// ---- MenuItemFont ----

MenuItemFont* MenuItemFont::create(const char* text, Object* target, SEL_MenuHandler selector) {
    MenuItemFont* m = new MenuItemFont();
    return autoreleasedIf(m, m->initWithString(text, target, selector));
}

bool MenuItemFont::initWithString(const char* text, Object* target, SEL_MenuHandler selector) {
    ENGINE_ASSERT(text != nullptr, "MenuItemFont: a text is needed");
    if (!text) return false;
    return initWithLabel(createLabelNode(text, fontName(), static_cast<float>(s_fontSize)), target, selector);
}

void MenuItemFont::setFontSize(unsigned int size) { s_fontSize = size; }

unsigned int MenuItemFont::fontSize() { return s_fontSize; }

// Null becomes an empty string, because assigning a null character pointer to a std::string is
// undefined.
void MenuItemFont::setFontName(const char* name) { fontNameStore() = name ? name : ""; }

// The pointer belongs to the shared string and can become invalid at the next setFontName, so
// callers that keep the name must copy it.
const char* MenuItemFont::fontName() { return fontNameStore().c_str(); }

// ---- MenuItemAtlasFont ----

MenuItemAtlasFont* MenuItemAtlasFont::create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                             char startChar) {
    return create(text, charMapFile, itemWidth, itemHeight, startChar, nullptr, nullptr);
}

MenuItemAtlasFont* MenuItemAtlasFont::create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                             char startChar, Object* target, SEL_MenuHandler selector) {
    MenuItemAtlasFont* m = new MenuItemAtlasFont();
    return autoreleasedIf(m, m->initWithString(text, charMapFile, itemWidth, itemHeight, startChar, target, selector));
}

bool MenuItemAtlasFont::initWithString(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                       char startChar, Object* target, SEL_MenuHandler selector) {
    ENGINE_ASSERT(text != nullptr && charMapFile != nullptr,
                  "MenuItemAtlasFont: a text and a character map are needed");
    if (!text || !charMapFile) return false;
    // Where char is signed, a code above 127 would turn negative when widened; the cast makes 0xE9
    // arrive as 233 and not as -23.
    Node* label = createAtlasLabelNode(text, charMapFile, itemWidth, itemHeight, static_cast<unsigned char>(startChar));
    return initWithLabel(label, target, selector);
}

// ---- MenuItemToggle ----

MenuItemToggle::MenuItemToggle() : m_pSubItems(nullptr), m_uSelectedIndex(UINT_MAX) {}

MenuItemToggle::~MenuItemToggle() {
    // Gives up the reference that initWithItems obtained with new.
    if (m_pSubItems) m_pSubItems->release();
}

MenuItemToggle* MenuItemToggle::createWithTarget(Object* target, SEL_MenuHandler selector, MenuItem* item, ...) {
    Array* items = Array::create();
    va_list args;
    va_start(args, item);
    // Reads arguments until a null pointer; without one va_arg would run past the end of the list.
    // A null first item gives an empty toggle.
    for (MenuItem* i = item; i; i = va_arg(args, MenuItem*)) items->addObject(i);
    va_end(args);
    MenuItemToggle* m = new MenuItemToggle();
    return autoreleasedIf(m, m->initWithItems(target, selector, items));
}

MenuItemToggle* MenuItemToggle::create(MenuItem* item) {
    Array* items = Array::create();
    if (item) items->addObject(item);
    MenuItemToggle* m = new MenuItemToggle();
    return autoreleasedIf(m, m->initWithItems(nullptr, nullptr, items));
}

bool MenuItemToggle::initWithItems(Object* target, SEL_MenuHandler selector, Array* items) {
    if (!MenuItem::initWithTarget(target, selector)) return false;
    if (m_pSubItems) m_pSubItems->release();
    // Keeps a list of its own, so later changes to the caller's array do not affect the toggle.
    m_pSubItems = new Array();
    for (unsigned int i = 0; items && i < items->count(); ++i) m_pSubItems->addObject(items->objectAtIndex(i));
    // UINT_MAX stands for no selection. On a repeated init the reset is needed, as
    // setSelectedIndex(0) would return early if index 0 were still selected.
    m_uSelectedIndex = UINT_MAX;
    if (m_pSubItems->count() > 0) setSelectedIndex(0);
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// Needs a toggle that has been initialised, since the list is created there. Only the first item
// added to an empty toggle is shown at once; others wait for their turn.
void MenuItemToggle::addSubItem(MenuItem* item) {
    if (!item) return;
    m_pSubItems->addObject(item);
    if (m_uSelectedIndex == UINT_MAX) setSelectedIndex(0);
}

MenuItem* MenuItemToggle::selectedItem() const {
    // The range test also covers UINT_MAX, the value for no selection.
    if (!m_pSubItems || m_uSelectedIndex >= m_pSubItems->count()) return nullptr;
    return static_cast<MenuItem*>(m_pSubItems->objectAtIndex(m_uSelectedIndex));
}

void MenuItemToggle::setSelectedIndex(unsigned int index) {
    if (index == m_uSelectedIndex || index >= m_pSubItems->count()) return;
    m_uSelectedIndex = index;
    // The outgoing item stays in m_pSubItems and can be shown again, so it is detached without
    // cleanup. The shared tag finds it, as just one sub-item at a time is attached by this method.
    if (Node* current = getChildByTag(kCurrentItemTag)) current->removeFromParentAndCleanup(false);
    MenuItem* item = selectedItem();
    addChild(item, 0, kCurrentItemTag);
    const Size s = item->getContentSize();
    setContentSize(s);
    // Menu items have a centred anchor from initWithTarget, so half the size makes the sub-item
    // fill the toggle: 80 x 30 goes to (40, 15).
    item->setPosition(Point(s.width / 2, s.height / 2));
}

void MenuItemToggle::activate() {
    // Moves on before the callback, so the handler already sees the new selection. With three
    // items index 2 gives (2 + 1) % 3 = 0. The count test avoids a modulo by zero.
    if (m_bEnabled && m_pSubItems->count() > 0) setSelectedIndex((m_uSelectedIndex + 1) % m_pSubItems->count());
    MenuItem::activate();
}

void MenuItemToggle::selected() {
    MenuItem::selected();
    if (MenuItem* i = selectedItem()) i->selected();
}

void MenuItemToggle::unselected() {
    MenuItem::unselected();
    if (MenuItem* i = selectedItem()) i->unselected();
}

void MenuItemToggle::setEnabled(bool enabled) {
    if (m_bEnabled == enabled) return;
    MenuItem::setEnabled(enabled);
    // Covers the hidden sub-items too, since each may be shown later by setSelectedIndex, which
    // does not adjust their state.
    for (unsigned int i = 0; m_pSubItems && i < m_pSubItems->count(); ++i)
        static_cast<MenuItem*>(m_pSubItems->objectAtIndex(i))->setEnabled(enabled);
}

}  // namespace engine
