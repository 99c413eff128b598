// One task of the task list, stored in the game's task table under its id
// written in decimal.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace Json {
class Value;
}

namespace kelvo {

class TaskConfig : public engine::Object {
public:
    // Autoreleased.
    static TaskConfig* create();
    bool init() { return true; }
    // A task of "missions" or of an "onMission" change; absent or wrong-kind
    // members read as 0 or the empty text.
    static TaskConfig* fromReply(const Json::Value& task);
    // Tasks read from one list at most; the rest is logged and dropped.
    static constexpr int kMaxTasks = 1000;

    // Its key in the task table.
    std::string key() const { return std::to_string(id); }

    int id = 0;
    int missionId = 0;
    int missionType = 0;
    int schedule = 0;
    int target = 0;  // finished when the schedule reaches it
    int viewType = 0;
    int sortKey = 0;  // set by the task screen
    std::string name;
    std::string reward;
    std::string rewardDescription;
    std::string fourth;
};

}  // namespace kelvo
