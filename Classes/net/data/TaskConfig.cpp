/*
 * Makes task records, blank or filled from one server row. The sort_key and extra members are not
 * read from the row and keep their defaults, 0 and the empty text.
 */
#include "net/data/TaskConfig.h"

#include <json/value.h>

#include "net/ReplyRead.h"

namespace kelvo {

TaskConfig* TaskConfig::create() {
    auto* task = new TaskConfig();
    task->init();
    // The caller gets a record it does not own: to keep it beyond the autorelease pool it must
    // retain it.
    task->autorelease();
    return task;
}

TaskConfig* TaskConfig::fromReply(const Json::Value& row) {
    TaskConfig* task = create();
    task->id = replyInt(row, "id");
    task->mission_id = replyInt(row, "mission_id");
    task->mission_type = replyInt(row, "mission_type");
    task->view_type = replyInt(row, "view_type");
    task->schedule = replyInt(row, "schedule");
    task->target = replyInt(row, "target");
    task->reward = replyText(row, "reward");
    task->mission_reward_des = replyText(row, "mission_reward_des");
    task->mission_name = replyText(row, "mission_name");
    return task;
}

}  // namespace kelvo
