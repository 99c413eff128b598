// A sprite that plays the frame animation a section of the layout file
// describes, optionally after a delay and removing itself at the end.
#pragma once

#include <string>

#include "engine/sprites/Sprite.h"

namespace engine {
class Action;
}

namespace kelvo {

class QMyFrameAnimationNode : public engine::Sprite {
public:
    // Null when the initialisation fails.
    static QMyFrameAnimationNode* create(const char* name);
    ~QMyFrameAnimationNode() override;
    virtual bool initWithConfig(const char* name);
    // Stops the remembered animation while it is still this node's action
    // with tag 0; otherwise nothing.
    virtual void StopAnimation();
    // Shows the first frame and runs the section's animation (own section
    // when null) as action tag 0: delay (hidden unless ShowFirst), show,
    // animation, then removal (RemoveAfterAct, default on) or nothing.
    virtual void RunAnimation(float delay, const char* name);
    const std::string& GetConfigName() const { return m_name; }
    engine::Action* GetRunningAnimation() const { return m_pAnimation; }

private:
    std::string m_name;
    engine::Action* m_pAnimation = nullptr;  // retained while remembered
};

}  // namespace kelvo
