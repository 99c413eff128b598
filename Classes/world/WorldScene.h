// Scene 17's screen: the world layer with its sky, the paged map, the guide
// arrows, the bottom toolbar and the star-space button; the announcement or
// the sign-in panel on entry. Main thread only.
#pragma once

#include "shell/ui/QMyLayer.h"
#include "shell/ui/QMyScene.h"

namespace kelvo {

class ToolbarWithScene;
class WorldScrollLayer;

class WorldLayer : public QMyLayer {
public:
    // The sky, in the order drawn: bottom to top.
    static constexpr unsigned kSkyTop = 0x0E182F;
    static constexpr unsigned kSkyDeep = 0x191B42;
    static constexpr unsigned kSkyLight = 0x73C3EF;

    // Autoreleased; null when it cannot be built.
    static WorldLayer* create();
    bool init() override;
    WorldScrollLayer* getScrollLayer() const { return m_scroll; }
    // The bottom toolbar; null when it could not be built.
    ToolbarWithScene* getToolbar() const { return m_toolbar; }
    // The star-space button; null without its animation.
    engine::Node* getStarSpace() const { return m_starSpace; }
    void setStarSpaceVisible(bool visible);
    // The task tip: an invitation tip or any task at its target.
    static void updateStarSpaceTipStatus();
    bool ccTouchBegan(engine::Touch* touch, engine::Event* event) override;
    // The back key asks the channel kit to exit.
    void OnOperBack() override;

private:
    bool taskReached(engine::Object* task);

    WorldScrollLayer* m_scroll = nullptr;
    ToolbarWithScene* m_toolbar = nullptr;
    engine::Node* m_starSpace = nullptr;
};

class WorldScene : public QMyScene {
public:
    static WorldScene* create();
    // Storage state 16, then the world layer (the tutorial map's on the
    // new-map flag) and its music.
    bool OnInit() override;
    void onEnterTransitionDidFinish() override;
};

}  // namespace kelvo
