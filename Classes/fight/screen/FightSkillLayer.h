// The skill cut-in: for 1.6 s a band, particles, the caster's picture, the
// skill's name and description fly in along key frames (24 a second) over
// a full-screen mask that takes every touch, then the layer closes itself.
// Main thread only.
#pragma once

#include <string>

#include "shell/ui/QMyLayer.h"

namespace kelvo {

class CFightSkillLayerEx : public QMyLayer {
public:
    // side 0 the player's, 1 the enemy's (the layout entries end in it).
    static CFightSkillLayerEx* create(int skillId, const char* picture, int side);
    bool init() override;
    // The show; nothing but the mask without the skill's row.
    void onEnter() override;
    void CloseMe();
    // Whether the caster's picture is mirrored on that side: "SkillFlip" of
    // "ini/info.ini", "enemy:own", default "0:0".
    static bool IsFlipped(const std::string& picture, int side);

    engine::Node* GetBackground() const { return m_background; }
    engine::Node* GetCaster() const { return m_caster; }
    engine::Node* GetName() const { return m_name; }
    engine::Node* GetDescription() const { return m_description; }
    engine::Node* GetSuffix() const { return m_suffix; }

private:
    int m_skillId = 0;
    int m_side = 0;
    std::string m_picture;
    // Children of the layer, null until shown.
    engine::Node* m_background = nullptr;
    engine::Node* m_caster = nullptr;
    engine::Node* m_name = nullptr;
    engine::Node* m_description = nullptr;
    engine::Node* m_suffix = nullptr;
};

}  // namespace kelvo
