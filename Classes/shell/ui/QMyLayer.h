// The base of every game layer: a modal dialog layer with a background
// sprite, a menu for its buttons and a front sprite, builders of configured
// nodes into that skeleton, a name map, the back-key path, a refresh hook on
// entry and a safe way to open as a dialog once no scene transition runs.
// The static helpers are used by the layout builder. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Selectors.h"
#include "ui/qkModuleDialog.h"

namespace engine {
class EditBox;
class EditBoxDelegate;
class Menu;
class MenuItem;
class MenuItemSprite;
class ScrollView;
class ScrollViewDelegate;
class Sprite;
class Touch;
class Event;
}  // namespace engine
namespace qk {
class qkCString;
class qkShaderSprite;
class qkTextLabel;
class qkTableView;
class qkTableViewDataSource;
class qkTableViewDelegate;
class qkFlashActor;
}  // namespace qk

namespace kelvo {

class QMyMenu;
class MyEditBox;
class MyEditBoxDelegate;

class QMyLayer : public qk::qkModuleDialog {
public:
    QMyLayer();
    ~QMyLayer() override;

    bool init() override;
    void setContentSize(const engine::Size& size) override;
    void onEnter() override;
    void onEnterTransitionDidFinish() override;
    void onExit() override;
    void onExitTransitionDidStart() override;
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    void keyBackClicked() override;
    void runOpenAction() override;
    void runCloseAction() override;
    virtual void OnBtnBack(engine::Object* sender);
    virtual void OnOperBack();
    virtual void UpdateView();

    // Closing also cancels a pending show.
    void close(bool immediate) override;

    // ---- showing ----
    // A top layer moves into the running scene at z 1; otherwise opens now
    // when the scene is stable (with force: at once onto the scene being
    // entered), else polls once per frame until it is (one poll however
    // often asked). Not modal over a stacked dialog: onto that dialog.
    bool MakeSureShowMe(bool modal, bool force);
    void AddMeProperlyTime(float elapsed);
    bool IsShowPending() const { return m_bShowPending; }
    void EnabledUpdateOnEnter(bool enabled) { m_bUpdateOnEnter = enabled; }
    void setSwallowTouches(bool swallows);
    bool getSwallowTouches() const { return m_bSwallowTouches; }

    // ---- configuration ----
    void ApplyConfig(const char* name);
    void SetAddFrontMode(bool front);
    void SetImage(const char* picture);
    void ClearFrontSprite();
    QMyMenu* GetMenu() const { return m_pMenu; }

    engine::Node* AddConfigNode(const char* name, engine::SEL_MenuHandler selector = nullptr);
    engine::Node* AddConfigNode(engine::Node* parent, const char* name, engine::SEL_MenuHandler selector = nullptr);
    std::vector<engine::Node*> AddConfigChild(engine::Node* parent, const char* list);
    std::vector<engine::Node*> AddConfigChild(const char* list);
    engine::Node* AddConfigNodeWithChild(const char* name, const char* childList);
    engine::Node* AddConfigNodeWithChild(const char* name, engine::Node* child);
    engine::MenuItem* AddConfigMenuItem(engine::Menu* menu, const char* name, engine::SEL_MenuHandler selector);
    engine::MenuItem* AddConfigMenuItem(const char* name, engine::SEL_MenuHandler selector);
    qk::qkShaderSprite* AddConfigSprite(engine::Node* parent, const char* name, const char* picture = nullptr);
    qk::qkShaderSprite* AddConfigSprite(const char* name, const char* picture = nullptr);
    qk::qkTextLabel* AddConfigTextLabel(engine::Node* parent, const char* name, const char* text = nullptr,
                                        int width = -1);
    qk::qkTextLabel* AddConfigTextLabel(const char* name, const char* text = nullptr, int width = -1);
    qk::qkFlashActor* AddConfigFlashActor(engine::Node* parent, const char* name);
    qk::qkFlashActor* AddConfigFlashActor(const char* name);
    engine::Node* AddConfigDictImage(engine::Node* parent, const char* name, const char* text);
    engine::EditBox* AddConfigEditBox(const char* name, engine::EditBoxDelegate* delegate);
    MyEditBox* AddConfigEditBox(const char* name, MyEditBoxDelegate* delegate);
    engine::ScrollView* AddToConfigScrollViewWithNoDelegate(const char* name);
    engine::ScrollView* AddToConfigScrollView(const char* name, engine::ScrollViewDelegate* delegate);
    qk::qkTableView* AddConfigTableView(const char* name, qk::qkTableViewDataSource* source,
                                        qk::qkTableViewDelegate* delegate, bool rgba);
    // The map retains its nodes (never the layer itself) until the next
    // MapConfigNode or the layer's end, so a find never answers a freed node.
    void MapConfigNode();
    engine::Node* FindConfigNode(const char* name) const;

    // ---- plain building ----
    engine::Sprite* AddSprite(engine::Node* parent, engine::Sprite* sprite);
    engine::Sprite* AddSprite(engine::Sprite* sprite);
    engine::Sprite* AddImage(engine::Node* parent, const char* picture, const engine::Point& position,
                             const engine::Point& anchor);
    engine::Sprite* AddImage(const char* picture, const engine::Point& position, const engine::Point& anchor);
    engine::Sprite* AddImageToCenter(engine::Node* parent, const char* picture);
    qk::qkTextLabel* AddTextLabel(engine::Node* parent, const char* text, const engine::Point& position,
                                  const engine::Point& anchor, float width);
    qk::qkTextLabel* AddTextLabel(const char* text, const engine::Point& position, const engine::Point& anchor,
                                  float width);
    engine::MenuItemSprite* AddBtn(engine::Menu* menu, const char* text, const engine::Point& position,
                                   engine::SEL_MenuHandler selector, bool isPicture, const engine::Point& anchor);
    engine::MenuItemSprite* AddBtn(const char* text, const engine::Point& position, engine::SEL_MenuHandler selector,
                                   bool isPicture, const engine::Point& anchor);
    engine::MenuItem* AddCheckBox(engine::Menu* menu, const engine::Point& position, engine::SEL_MenuHandler selector,
                                  const engine::Point& anchor);
    engine::MenuItem* AddCheckBox(const engine::Point& position, engine::SEL_MenuHandler selector,
                                  const engine::Point& anchor);
    engine::MenuItem* AddMenuItemSprite(engine::Menu* menu, engine::MenuItem* item, engine::SEL_MenuHandler selector);
    engine::MenuItem* AddMenuItemSprite(engine::MenuItem* item, engine::SEL_MenuHandler selector);
    void setCascadeAllChildrenOpacityEnabled(bool enabled);

    // ---- static helpers ----
    // Re-initialises the sprite from the picture file, keeping its anchor.
    static void SpriteSetImage(engine::Sprite* sprite, const char* picture);
    // Adds the offset to the position through the UI manager's recording move.
    static void NodePositionMove(engine::Node* node, const engine::Point& offset);
    // "fonts/DFYuanW7-GB2312.ttf" for every style.
    static const char* GetFontName(int style);
    // Label: a size of at least 1 is set; boxes: 0 or less becomes 24. The
    // font becomes GetFontName(style). Nothing for null.
    static void ChangeFont(qk::qkTextLabel* label, int size, int style);
    static void ChangeFont(engine::EditBox* box, int size, int style);
    static void ChangeFont(MyEditBox* box, int size, int style);
    // The digit-picture text: one sprite per character cut from the strip
    // (cells advance wide, first occurrence in the set decides; others an
    // empty rectangle). Nothing for null or empty arguments or a strip that
    // does not load.
    static void SetDictImage(engine::Node* node, const char* text, const char* picture, float advance,
                             const char* characters, const engine::Point& anchor);
    static qk::qkShaderSprite* CreateDictImage(const char* text, const char* picture, float advance,
                                               const char* characters, const engine::Point& anchor);
    // Adds the glyph sprites of a digit-picture text to node: character k of
    // text (both as qk::qkSplitUtf8 cuts them) shows its cell of the loaded
    // strip at k x advance, centred in the advance.
    static void AddDictGlyphs(engine::Node* node, qk::qkShaderSprite* strip, const std::vector<qk::qkCString>& cells,
                              const std::vector<qk::qkCString>& text, float advance);
    // The first occurrence replaced; the source when find is null or absent,
    // "" for a null source, a null replacement counts as empty.
    static std::string ReplaceOnce(const char* source, const char* find, const char* replacement);

protected:
    void clearConfigMap();
    void openNow(bool modal);
    static bool sceneSettled();

    bool m_bShowModal = false;
    bool m_bShowPending = false;
    bool m_bSwallowTouches = false;
    bool m_bUpdateOnEnter = true;
    engine::Rect m_rcLayout;
    QMyMenu* m_pMenu = nullptr;
    engine::Point m_ptCenter;
    engine::Point m_ptSkeletonAnchor{0.5f, 0.5f};
    qk::qkShaderSprite* m_pBgSprite = nullptr;
    qk::qkShaderSprite* m_pFrontSprite = nullptr;
    engine::Node* m_pContainer = nullptr;
    std::string m_strBgImage;
    std::map<std::string, engine::Node*> m_mapConfigNode;
};

}  // namespace kelvo
