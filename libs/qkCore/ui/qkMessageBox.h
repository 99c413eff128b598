// The engine layer's own modal message box: a dimming colour layer that
// swallows every touch (priority -4096), a nine-slice frame that springs
// open, a title strip that scrolls sideways when the title is too long, the
// content in a vertical scroll view, and up to three buttons (OK, normal,
// cancel). Touches go to the menu when it takes them, else to the content
// view. The game shows its own boxes and does not create this one.
// Main thread only.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "engine/scene/Layer.h"

namespace engine {
class LabelTTF;
class Menu;
class MenuItem;
class Scale9Sprite;
}  // namespace engine

namespace qk {

class qkAutoScrollView;
class qkScrollView;

extern const char* const kMessageBoxFont;  // "fonts/DFYuanW7-GB2312.ttf"
constexpr float kMessageBoxFontSize = 20.0f;
constexpr float kMessageBoxButtonInset = 5.0f;
constexpr float kMessageBoxOpenSeconds = 1.0f;
constexpr float kMessageBoxFadeSeconds = 0.3f;
constexpr uint8_t kMessageBoxDimOpacity = 128;

class qkMessageBox : public engine::LayerColor {
public:
    qkMessageBox();
    ~qkMessageBox() override;
    // The size is applied to the frame. Autoreleased; null when init fails.
    static qkMessageBox* create(engine::Scale9Sprite* frame, const engine::Size& size);
    static qkMessageBox* createWithFile(const char* frameFile, const engine::Size& size);
    static qkMessageBox* create(engine::Scale9Sprite* frame, const engine::Size& size, const char* title,
                                const char* content, const engine::Point& margin);
    static qkMessageBox* createWithFile(const char* frameFile, const engine::Size& size, const char* title,
                                        const char* content, const engine::Point& margin);
    using engine::LayerColor::init;
    // Empty texts, margin (4, 8).
    bool init(engine::Scale9Sprite* frame);
    bool init(engine::Scale9Sprite* frame, const char* title, const char* content, const engine::Point& margin);
    bool initWithFile(const char* frameFile, const char* title, const char* content, const engine::Point& margin);

    // A title that fits is wrapped to the frame width less the margins; a
    // longer one scrolls in its strip.
    void setTitle(const char* text);
    void setTitle(const char* text, const engine::Color4B& color);
    void setTitle(const char* text, const char* font, float size, const engine::Color4B& color);
    void setTextContent(const char* text);
    void setTextContent(const char* text, const engine::Color4B& color);
    void setTextContent(const char* text, const char* font, float size, const engine::Color4B& color);

    // (item): replaces the item of that role unless it is the same.
    // (image, target, selector): a label item showing a sprite of the image.
    // (normal, selected, target, selector): an image item, or the existing
    // image item of that role initialised again.
    void addOkButton(engine::MenuItem* item);
    void addOkButton(const char* image, engine::Object* target, engine::SEL_MenuHandler selector);
    void addOkButton(const char* normal, const char* selected, engine::Object* target,
                     engine::SEL_MenuHandler selector);
    void addNormalButton(engine::MenuItem* item);
    void addNormalButton(const char* image, engine::Object* target, engine::SEL_MenuHandler selector);
    void addNormalButton(const char* normal, const char* selected, engine::Object* target,
                         engine::SEL_MenuHandler selector);
    void addCancelButton(engine::MenuItem* item);
    void addCancelButton(const char* image, engine::Object* target, engine::SEL_MenuHandler selector);
    void addCancelButton(const char* normal, const char* selected, engine::Object* target,
                         engine::SEL_MenuHandler selector);
    // With cancelHandle as the selector.
    void addCancelButton(const char* image);
    void addCancelButton(const char* normal, const char* selected);
    // Removes the box from its parent.
    void cancelHandle(engine::Object* sender);

    // Scale 0 to 1 over 1 s (elastic in-out), dimming from 0 to 128 over 0.3 s.
    void onEnter() override;
    // Always accepts: the box swallows every touch.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void ccTouchMoved(engine::Touch* touch, engine::Event* event) override;
    void ccTouchEnded(engine::Touch* touch, engine::Event* event) override;
    void ccTouchCancelled(engine::Touch* touch, engine::Event* event) override;
    void onExit() override;

    engine::Node* getBoxNode() const { return m_pBoxNode; }
    qkAutoScrollView* getTitleView() const { return m_pTitleView; }
    qkScrollView* getContentView() const { return m_pContentView; }
    engine::LabelTTF* getTitle() const { return m_pTitle; }
    engine::LabelTTF* getContent() const { return m_pContent; }
    engine::Scale9Sprite* getFrame() const { return m_pFrame; }
    engine::Menu* getMenu() const { return m_pMenu; }
    engine::MenuItem* getOkButton() const { return m_pOkButton; }
    engine::MenuItem* getNormalButton() const { return m_pNormalButton; }
    engine::MenuItem* getCancelButton() const { return m_pCancelButton; }
    engine::TouchDelegate* getTouchTarget() const { return m_pTouchTarget; }
    const engine::Point& getMargin() const { return m_margin; }
    // The title strip scrolls its title.
    bool isTitleScrolling() const { return m_bTitleScrolls; }

protected:
    enum class Role { Ok, Normal, Cancel };
    engine::MenuItem*& slot(Role role);
    void setButton(Role role, engine::MenuItem* item);
    void setButtonImage(Role role, const char* image, engine::Object* target, engine::SEL_MenuHandler selector);
    void setButtonImages(Role role, const char* normal, const char* selected, engine::Object* target,
                         engine::SEL_MenuHandler selector);
    void placeButton(Role role);
    // Rebuilds the title strip for the title now set.
    void layoutTitle();
    void setTouchTarget(engine::TouchDelegate* target, engine::Layer* layer);

    engine::Node* m_pBoxNode;
    engine::TouchDelegate* m_pTouchTarget;
    engine::Layer* m_pTouchLayer = nullptr;  // the target as a node, retained while it has the touch
    qkAutoScrollView* m_pTitleView;
    qkScrollView* m_pContentView;
    engine::LabelTTF* m_pTitle;
    engine::LabelTTF* m_pContent;
    engine::Scale9Sprite* m_pFrame;
    engine::Menu* m_pMenu;
    engine::MenuItem* m_pOkButton;
    engine::MenuItem* m_pNormalButton;
    engine::MenuItem* m_pCancelButton;
    engine::Point m_margin;
    bool m_bTitleScrolls = false;
};

}  // namespace qk
