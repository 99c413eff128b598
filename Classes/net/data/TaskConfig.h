// A task of the task list and an attribute item of the hero screens: plain
// records whose copies are field by field.
#pragma once

#include <string>

#include "net/data/RecordObject.h"

namespace Json {
class Value;
}

namespace kelvo {

// One task of the task list, stored in the game's task table under its id
// written in decimal.
class TaskConfig : public RecordObject {
public:
    // Autoreleased.
    static TaskConfig* create();
    virtual bool init() { return true; }
    // A task of "missions" or of an "onMission" change; absent or wrong-kind
    // members read as 0 or the empty text.
    static TaskConfig* fromReply(const Json::Value& task);
    // Tasks read from one list at most; the rest is logged and dropped.
    static constexpr int kMaxTasks = 1000;

    // Its key in the task table.
    std::string key() const { return std::to_string(id); }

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
