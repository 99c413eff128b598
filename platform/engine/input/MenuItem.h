// Menu items: a node with a target and a selector that a menu selects while
// a finger is on it and activates on release.
#pragma once

#include <string>

#include "engine/base/Array.h"
#include "engine/scene/Node.h"
#include "engine/base/Selectors.h"

namespace engine {

class MenuItem : public NodeRGBA {
public:
    MenuItem();
    // Autoreleased; the target is not retained.
    static MenuItem* create(Object* target = nullptr, SEL_MenuHandler selector = nullptr);
    bool initWithTarget(Object* target, SEL_MenuHandler selector);
    void setTarget(Object* target, SEL_MenuHandler selector);

    // The item's rectangle in its parent's space.
    Rect rect() const;
    // Calls the selector with the item (when enabled).
    virtual void activate();
    virtual void selected() { m_bSelected = true; }
    virtual void unselected() { m_bSelected = false; }
    virtual bool isEnabled() const { return m_bEnabled; }
    virtual void setEnabled(bool enabled) { m_bEnabled = enabled; }
    virtual bool isSelected() const { return m_bSelected; }

protected:
    Object* m_pListener;
    SEL_MenuHandler m_pfnSelector;
    bool m_bSelected;
    bool m_bEnabled;
};

// Normal, selected and disabled nodes (children of the item); the one that
// fits the state is visible.
class MenuItemSprite : public MenuItem {
public:
    MenuItemSprite();
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled = nullptr);
    static MenuItemSprite* create(Node* normal, Node* selected, Object* target, SEL_MenuHandler selector);
    static MenuItemSprite* create(Node* normal, Node* selected, Node* disabled, Object* target,
                                  SEL_MenuHandler selector);
    bool initWithNormalSprite(Node* normal, Node* selected, Node* disabled, Object* target, SEL_MenuHandler selector);

    Node* getNormalImage() const { return m_pNormalImage; }
    Node* getSelectedImage() const { return m_pSelectedImage; }
    Node* getDisabledImage() const { return m_pDisabledImage; }
    // Replace the child; the item takes the normal image's size.
    void setNormalImage(Node* image);
    void setSelectedImage(Node* image);
    void setDisabledImage(Node* image);

    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    virtual void updateImagesVisibility();
    void replaceImage(Node*& slot, Node* image, int tag);
    Node* m_pNormalImage;
    Node* m_pSelectedImage;
    Node* m_pDisabledImage;
};

// A sprite item made from picture files through the installed image loader.
class MenuItemImage : public MenuItemSprite {
public:
    static MenuItemImage* create();
    static MenuItemImage* create(const char* normal, const char* selected);
    static MenuItemImage* create(const char* normal, const char* selected, const char* disabled);
    static MenuItemImage* create(const char* normal, const char* selected, Object* target, SEL_MenuHandler selector);
    static MenuItemImage* create(const char* normal, const char* selected, const char* disabled, Object* target,
                                 SEL_MenuHandler selector);
    bool init() override;
    // False when the normal picture cannot be made.
    bool initWithNormalImage(const char* normal, const char* selected, const char* disabled, Object* target,
                             SEL_MenuHandler selector);
};

// An item showing a label node; it grows to 1.2 × while selected (0.1 s).
class MenuItemLabel : public MenuItem {
public:
    MenuItemLabel();
    static MenuItemLabel* create(Node* label, Object* target = nullptr, SEL_MenuHandler selector = nullptr);
    bool initWithLabel(Node* label, Object* target, SEL_MenuHandler selector);
    Node* getLabel() const { return m_pLabel; }
    void setLabel(Node* label);
    void setString(const char* text);
    const Color3B& getDisabledColor() const { return m_tDisabledColor; }
    void setDisabledColor(const Color3B& color) { m_tDisabledColor = color; }

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

    static constexpr int kZoomActionTag = static_cast<int>(0xC0C05002);

protected:
    Node* m_pLabel;
    Color3B m_tColorBackup;
    Color3B m_tDisabledColor;
    float m_fOriginalScale;
};

// A label item made with the installed label factory and the shared font.
class MenuItemFont : public MenuItemLabel {
public:
    static MenuItemFont* create(const char* text, Object* target = nullptr, SEL_MenuHandler selector = nullptr);
    bool initWithString(const char* text, Object* target, SEL_MenuHandler selector);
    static void setFontSize(unsigned int size);
    static unsigned int fontSize();
    static void setFontName(const char* name);
    static const char* fontName();
};

// A label item showing its text from a character map (made with the
// installed atlas label factory).
class MenuItemAtlasFont : public MenuItemLabel {
public:
    // Autoreleased; null for a null text or character map.
    static MenuItemAtlasFont* create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                     char startChar);
    static MenuItemAtlasFont* create(const char* text, const char* charMapFile, int itemWidth, int itemHeight,
                                     char startChar, Object* target, SEL_MenuHandler selector);
    bool initWithString(const char* text, const char* charMapFile, int itemWidth, int itemHeight, char startChar,
                        Object* target, SEL_MenuHandler selector);
};

// Cycles through its items on every activation.
class MenuItemToggle : public MenuItem {
public:
    MenuItemToggle();
    ~MenuItemToggle() override;
    // Items end with null.
    static MenuItemToggle* createWithTarget(Object* target, SEL_MenuHandler selector, MenuItem* item, ...);
    static MenuItemToggle* create(MenuItem* item = nullptr);
    bool initWithItems(Object* target, SEL_MenuHandler selector, Array* items);
    void addSubItem(MenuItem* item);
    Array* getSubItems() const { return m_pSubItems; }
    unsigned int getSelectedIndex() const { return m_uSelectedIndex; }
    void setSelectedIndex(unsigned int index);
    MenuItem* selectedItem() const;

    void activate() override;
    void selected() override;
    void unselected() override;
    void setEnabled(bool enabled) override;

protected:
    Array* m_pSubItems;
    unsigned int m_uSelectedIndex;
};

}  // namespace engine
