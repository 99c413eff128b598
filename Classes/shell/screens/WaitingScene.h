// Scene 16: the full-screen loading scene before a fight, without top
// layers; its layer preloads the fight's pictures and then opens the fight.
#pragma once

#include "shell/ui/QMyScene.h"

namespace kelvo {

class WaitingLayerEx;

class WaitingScene : public QMyScene {
public:
    // A new autoreleased scene; null when it could not be made.
    static QMyScene* createScene();
    // Shows no top layers and adds a WaitingLayerEx of the init value's kind.
    bool OnInit() override;
    WaitingLayerEx* GetLayer() const { return m_pLayer; }

private:
    WaitingLayerEx* m_pLayer = nullptr;  // held by the layout node
};

}  // namespace kelvo
