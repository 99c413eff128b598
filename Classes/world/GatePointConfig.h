// Plain records of the world map: one gate's full configuration and the
// layout of one world or area screen, filled from the scene tree.
#pragma once

#include <string>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {
class Array;
}

namespace kelvo {

struct GatePointConfig : public engine::Object {
    GatePointConfig();
    ~GatePointConfig() override;
    // Copies share the group objects (retained) in a list of their own.
    GatePointConfig(const GatePointConfig& other);
    GatePointConfig& operator=(const GatePointConfig& other);
    // An empty configuration, autoreleased.
    static GatePointConfig* create();

    int pass_id = 0;
    int pass_type = 0;
    std::string pass_name;
    std::string background_pic;
    std::string monster_face;
    std::string monster_info;
    std::string pass_info;
    int energy_cost = 0;
    engine::Array* monster_group;  // integer objects, in the order of "monster_group"
    int last_group = 0;
    // Normal gates: "pass_condition".
    int condition_number = 0;
    bool condition_flag = false;
    // Timed gates.
    std::string time;       // "start hour:end hour"
    std::string date;       // "y:m:d:h:min|y:m:d:h:min"
    std::string weekstart;  // seven "x:hour:minute" entries by weekday, from Sunday, joined by "|"
    std::string weekend;    // likewise
    int area_id = 0;
    // Set by the gate list: 1 locked, 2 playable, 3 passed.
    int state = 0;
    // A pass-gift gate whose time window is open.
    bool activity = false;
};

class CommonSceneConfig : public engine::Object {
public:
    static CommonSceneConfig* create();

    engine::Point position;
    engine::Point icon_position;
    std::string rim_pic;
    engine::Point rim_position;
    int scene_id = 0;
    std::string scene_description;
    std::string scene_music;
    std::string scene_name;
    float scale = 0;
    engine::Size range_size;
    engine::Point range_origin;
    engine::Point clouds_position;
    int clouds_type = 0;
    int clouds_fly = 0;
    std::string clouds;
    engine::Point way_first;
    engine::Point way_second;
    // Set by the map screens: 1 locked, 2 current, 3 passed.
    int state = 0;
    bool enterable = false;
    bool hide_name = false;
};

}  // namespace kelvo
