// The tutorial map that stands in for the world on scene 17 while the player
// is new: three points from "ini/guideMapInfo.ini", each locked, current or
// passed by the highest cleared tutorial gate. The current point plays its
// unlock (or its circle); an open point leads to the gate dialog in tutorial
// mode. Its timers run on its own action node and end when it leaves. Main
// thread only.
#pragma once

#include <vector>

#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"

namespace qk {
class qkAVLTree;
class qkFlashActorLib;
}  // namespace qk

namespace kelvo {

class CommonSceneConfig;
class ToolbarWithScene;

class NewGuideWorldLayer : public QMyLayer, public GameCommonFun {
public:
    static constexpr int kPoints = 3;

    // Autoreleased; null when it cannot be built.
    static NewGuideWorldLayer* create();
    NewGuideWorldLayer();
    ~NewGuideWorldLayer() override;
    bool init() override;
    void onExit() override;

    virtual bool getIsRunAction() const { return m_runAction; }
    virtual void setIsRunAction(bool run) { m_runAction = run; }
    // Null when it could not be built.
    virtual ToolbarWithScene* getToolbar() const { return m_toolbar; }
    virtual qk::qkFlashActorLib* getLibGreyToYellow() const { return m_greyToYellow; }
    virtual void setLibGreyToYellow(qk::qkFlashActorLib* lib);
    virtual qk::qkFlashActorLib* getLibYellowToGreen() const { return m_yellowToGreen; }
    virtual void setLibYellowToGreen(qk::qkFlashActorLib* lib);
    virtual qk::qkFlashActorLib* getLibAreaCircle() const { return m_areaCircle; }
    virtual void setLibAreaCircle(qk::qkFlashActorLib* lib);

    // Section "GuideMapId_<n>": "scene_pos" ("x:y"), "scene_id", "scene_des",
    // "scene_music", "scene_name".
    static void LoadGuideData(CommonSceneConfig* config, int n);
    // A point's button in the picture of its state.
    void loadConfig(CommonSceneConfig* config);
    void pressButton(engine::Object* sender);
    // The looping area circle on the item.
    void hideCircle(engine::Node* item);
    // The guide of the tutorial gate cleared last (10001 to 10003).
    void setGuideAreaPass();
    void setGuideAreaId(int point);

    // Gate number ("%d") to point id (integer objects).
    qk::qkAVLTree* getPassTree() const { return m_passTree; }
    // The points' buttons in section order.
    const std::vector<engine::Node*>& getItems() const { return m_items; }
    engine::Node* getActionNode() const { return m_actions; }

private:
    bool m_runAction = true;
    ToolbarWithScene* m_toolbar = nullptr;
    qk::qkFlashActorLib* m_greyToYellow = nullptr;   // retained
    qk::qkFlashActorLib* m_yellowToGreen = nullptr;  // retained
    qk::qkFlashActorLib* m_areaCircle = nullptr;     // retained
    qk::qkAVLTree* m_passTree = nullptr;             // retained
    engine::Node* m_actions = nullptr;
    std::vector<engine::Node*> m_items;
};

}  // namespace kelvo
