// Scene 17's screen: the world layer with its sky, the paged map and the
// guide arrows over it. Main thread only.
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

private:
    WorldScrollLayer* m_scroll = nullptr;
    ToolbarWithScene* m_toolbar = nullptr;
};

class WorldScene : public QMyScene {
public:
    static WorldScene* create();
    // Storage state 16, then the world layer.
    bool OnInit() override;
};

}  // namespace kelvo
