/*
 * Builds, copies and frees gate records and hands out autoreleased instances of both record types.
 * A gate record owns one group array from construction to destruction, which is why this code uses
 * monster_group without a null check.
 */
#include "world/GatePointConfig.h"

#include "engine/base/Array.h"

namespace kelvo {

GatePointConfig::GatePointConfig() : monster_group(new engine::Array()) {}

GatePointConfig::~GatePointConfig() { monster_group->release(); }

// The base starts fresh instead of being copied, and the array has to exist before the assignment
// fills it.
GatePointConfig::GatePointConfig(const GatePointConfig& other) : engine::Object(), monster_group(new engine::Array()) {
    *this = other;
}

GatePointConfig& GatePointConfig::operator=(const GatePointConfig& other) {
    // Without this test, assigning a record to itself would empty its group list before reading
    // it.
    if (this == &other) return *this;
    // Members are copied by hand, so a new one in the struct needs a line here too.
    pass_id = other.pass_id;
    pass_type = other.pass_type;
    pass_name = other.pass_name;
    background_pic = other.background_pic;
    monster_face = other.monster_face;
    monster_info = other.monster_info;
    pass_info = other.pass_info;
    energy_cost = other.energy_cost;
    monster_group->removeAllObjects();
    for (unsigned int i = 0; i < other.monster_group->count(); ++i)
        monster_group->addObject(other.monster_group->objectAtIndex(i));
    last_group = other.last_group;
    condition_number = other.condition_number;
    condition_flag = other.condition_flag;
    time = other.time;
    date = other.date;
    weekstart = other.weekstart;
    weekend = other.weekend;
    area_id = other.area_id;
    state = other.state;
    activity = other.activity;
    return *this;
}

GatePointConfig* GatePointConfig::create() {
    GatePointConfig* config = new GatePointConfig();
    config->autorelease();
    return config;
}

CommonSceneConfig* CommonSceneConfig::create() {
    CommonSceneConfig* config = new CommonSceneConfig();
    config->autorelease();
    return config;
}

}  // namespace kelvo
