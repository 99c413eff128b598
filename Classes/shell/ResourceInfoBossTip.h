// The boss information tip of the gate screens: hidden until a touch begins
// inside the focus rectangle, hidden again when it ends.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/scene/Node.h"

namespace engine {
class Touch;
}

namespace kelvo {

struct MONSTER_TIP_INFO {
    int def = 0;
    int skillId = 0;
    std::string name;
};

class MONSTER_INFO_TIP : public engine::Node {
public:
    // New, set up and autoreleased; null when init fails.
    static MONSTER_INFO_TIP* create();
    // The focus rectangle := the node's origin in world coordinates and its
    // content size; nothing for a null node.
    void BindFocusNode(engine::Node* node);
    // Builds the content of "SelectGate_BossInfoBg" with the boss's name,
    // defence, skill name and skill description, and hides the tip.
    void BindInfo(const MONSTER_TIP_INFO& info);
    // Shows the tip when the touch's world location lies in the focus
    // rectangle; false (nothing shown) for a null touch or one outside.
    bool OnTouchBegan(engine::Touch* touch);
    void OnTouchEnded();
    const engine::Rect& GetFocusRect() const { return m_focus; }

private:
    engine::Rect m_focus;
};

}  // namespace kelvo
