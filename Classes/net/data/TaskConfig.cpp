#include "net/data/TaskConfig.h"

#include <json/value.h>

#include "net/ReplyRead.h"

namespace kelvo {

TaskConfig* TaskConfig::create() {
    auto* task = new TaskConfig();
    task->init();
    task->autorelease();
    return task;
}

TaskConfig* TaskConfig::fromReply(const Json::Value& row) {
    TaskConfig* task = create();
    task->id = replyInt(row, "id");
    task->missionId = replyInt(row, "mission_id");
    task->missionType = replyInt(row, "mission_type");
    task->viewType = replyInt(row, "view_type");
    task->schedule = replyInt(row, "schedule");
    task->target = replyInt(row, "target");
    task->reward = replyText(row, "reward");
    task->rewardDescription = replyText(row, "mission_reward_des");
    task->name = replyText(row, "mission_name");
    return task;
}

}  // namespace kelvo
