// The tutorial map's gate records, read from "ini/guideMapInfo.ini"
// ("GuidePassId_<n>" sections). Static readers; no layer is built.
#pragma once

namespace kelvo {

struct GatePointConfig;

class GateScrollLayer {
public:
    // "pass_id", "pass_type", "pass_name", "background_pic" (default
    // "scene_bg_newplayer.png"), "energy_cost" and "pass_icon" (default
    // "hero_20012.png", the monster face). A missing section gives pass id 0
    // and the defaults.
    static void loadGuideGate(GatePointConfig* gate, const char* section);
    // The same plus "monster_group": comma-separated group ids appended as
    // integer objects (for the fight manager's tutorial data).
    static void loadPassInfo(GatePointConfig* gate, const char* section);
};

}  // namespace kelvo
