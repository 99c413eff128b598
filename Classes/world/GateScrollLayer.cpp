/*
 * Fills a caller's gate record from one section of the tutorial map file, through the shared
 * CIniMgr. loadPassInfo builds on loadGuideGate and adds the monster groups; both leave the record
 * alone when it or the section name is null.
 */
#include "world/GateScrollLayer.h"

#include <string>

#include "engine/base/Array.h"
#include "net/data/IntegerObject.h"
#include "shell/text/IniMgr.h"
#include "shell/text/Utility.h"
#include "world/GatePointConfig.h"

namespace kelvo {

namespace {
constexpr const char* kFile = "ini/guideMapInfo.ini";
}  // namespace

void GateScrollLayer::loadGuideGate(GatePointConfig* gate, const char* section) {
    if (!gate || !section) return;
    CIniMgr* ini = CIniMgr::GetInstance();
    gate->pass_id = ini->GetValue(kFile, section, "pass_id", 0);
    gate->pass_type = ini->GetValue(kFile, section, "pass_type", 0);
    gate->pass_name = ini->GetValue(kFile, section, "pass_name", "");
    gate->background_pic = ini->GetValue(kFile, section, "background_pic", "scene_bg_newplayer.png");
    gate->energy_cost = ini->GetValue(kFile, section, "energy_cost", 0);
    gate->monster_face = ini->GetValue(kFile, section, "pass_icon", "hero_20012.png");
}

void GateScrollLayer::loadPassInfo(GatePointConfig* gate, const char* section) {
    if (!gate || !section) return;
    loadGuideGate(gate, section);
    const std::string groups = CIniMgr::GetInstance()->GetValue(kFile, section, "monster_group", "");
    // Ids are appended without clearing the list, so filling one record twice doubles its groups.
    // A value of "3,7" adds two integer objects, 3 and then 7.
    for (int group : StringSplitInt(groups.c_str(), ",")) gate->monster_group->addObject(IntegerObject::create(group));
}

}  // namespace kelvo
