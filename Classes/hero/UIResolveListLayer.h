// The resolve's result list (scene 29): the soul gained and the materials,
// six per row in a scroll view, each telling what it is on a touch. Main
// thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class MaterialConfig;
class showMaterialInfo;

class UIResolveListScrollLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr int kPerRow = 6;
    static constexpr float kColumn = 104;
    static constexpr float kRow = 132;
    static constexpr float kTopGap = 130;
    static constexpr float kSoulScale = 0.8f;
    // The reply sizes the list: more than this many materials are left out
    // (logged) rather than building an endless view.
    static constexpr size_t kMaxMaterials = 300;

    // The content's size for a number of materials in a window: one screen
    // less the top, and a row more for each full six (integer division).
    static engine::Size ViewSize(const engine::Size& window, int materials);

    ~UIResolveListScrollLayer() override;
    static UIResolveListScrollLayer* create();
    bool init() override;
    void onExit() override;
    // A touch on a material closes the tip shown and opens its own; the
    // touch is never claimed, so the view still scrolls.
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;

    engine::Size getViewSize() const { return m_viewSize; }
    engine::Node* getContent() const { return m_content; }
    // The resource node of each gained material, in the list's order.
    const std::vector<engine::Node*>& resourceNodes() const { return m_nodes; }
    showMaterialInfo* getTip() const { return m_tip; }

private:
    void closeTip();

    std::vector<MaterialConfig*> m_materials;  // retained copies
    std::vector<engine::Node*> m_nodes;        // children of the content
    engine::Node* m_content = nullptr;
    showMaterialInfo* m_tip = nullptr;  // retained
    engine::Size m_viewSize;
};

class UIResolveListLayer : public QMyLayer, public GameCommonFun {
public:
    static UIResolveListLayer* create();
    bool init() override;
    UIResolveListScrollLayer* getList() const { return m_list; }
    // Pops the scene once, however often tapped.
    void clickOk(engine::Object* sender);

private:
    UIResolveListScrollLayer* m_list = nullptr;  // the view's container
    bool m_done = false;
};

class UIResolveListScene : public QMyScene {
public:
    static UIResolveListScene* create();
    // The list with the waiting indicator.
    bool OnInit() override;
};

}  // namespace kelvo
