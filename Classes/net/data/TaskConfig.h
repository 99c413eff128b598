// A task of the task list and an attribute item of the hero screens: plain
// records whose copies are field by field.
#pragma once

#include <string>

#include "net/data/RecordObject.h"

namespace kelvo {

class TaskConfig : public RecordObject {
public:
    virtual bool init() { return true; }

    int id = 0;
    int mission_id = 0;
    int mission_type = 0;
    int schedule = 0;
    int target = 0;
    int view_type = 0;
    int sort_key = 0;  // set by the task screen for its order
    std::string mission_name;
    std::string reward;
    std::string mission_reward_des;
    std::string extra;
};

// One attribute line of a hero: six numbers.
struct tAttrItem {
    int type = 0;
    int value = 0;
    int add_value = 0;
    int level = 0;
    int max_level = 0;
    int state = 0;
};

}  // namespace kelvo
