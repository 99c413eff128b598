// The launch scene: the splash picture while the shell finishes starting,
// then a fade to the server and login selection scene (37).
#pragma once

#include "engine/scene/Layer.h"

namespace kelvo {

class LaunchLayer : public engine::Layer {
public:
    static constexpr const char* kSplashPicture = "Default@2x.png";
    static constexpr float kDelay = 0.03f;
    static constexpr float kFadeSeconds = 0.5f;
    static constexpr int kNextScene = 37;

    // A new autoreleased scene holding one launch layer.
    static engine::Scene* scene();
    static LaunchLayer* create();
    // The splash centred and stretched over the visible area, at z 0.
    bool init() override;
    // Waits kDelay, then DelayAction.
    void onEnter() override;
    void onExit() override;
    // The launch-finished step, scene 37 from the factory and its OnInit,
    // recorded as the UI manager's current scene, then the fade to it.
    void DelayAction();
};

}  // namespace kelvo
