#include "world/GatePointConfig.h"

#include "engine/base/Array.h"

namespace kelvo {

GatePointConfig::GatePointConfig() : monster_group(new engine::Array()) {}

GatePointConfig::~GatePointConfig() { monster_group->release(); }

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
