/*
 * Applies pushed mission changes to the player's task table and tells the waiting screen to
 * reload. The change runs inside the base handler and the delegate slot is emptied after it, so a
 * screen must be set again to hear of the next push.
 */
#include "net/messages/NetOnMission.h"

#include <string>

#include <json/value.h>

#include "base/qkAvlTree.h"
#include "net/ReplyRead.h"
#include "net/data/TaskConfig.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kPushShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
enum : int { kAdded = 0, kRemoved = 1, kChanged = 2 };
}  // namespace

NetOnMission::NetOnMission() : NetFamily(kRoute, kPushShape) {}

void NetOnMission::setOnMissionDelegate(loadTaskListDelegate* delegate) { m_task.set(delegate); }

loadTaskListDelegate* NetOnMission::getOnMissionDelegate() const { return m_task.running(kRoute); }

void NetOnMission::netReceiveHandle(Json::Value& message) {
    NetFamily::netReceiveHandle(message);
    // Cleared only after the base call, since onSuccess still asks the slot for the screen.
    m_task.set(nullptr);
}

void NetOnMission::onSuccess(Json::Value& reply) {
    const int type = replyInt(reply, "type");
    // Another type, such as 3, changes no task and tells no screen.
    if (type != kAdded && type != kRemoved && type != kChanged) return;
    qk::qkAVLTree* table = GameSingleton::shareGameSingleton()->getTaskTree();
    const Json::Value& data = replyList(reply, "data");
    // Both loops below run to this count, not to the size of the list.
    const int read = replyReadCount(data, TaskConfig::kMaxTasks, kRoute, "tasks");
    if (type == kRemoved) {
        if (table)
            for (int i = 0; i < read; ++i) table->removeObject(std::to_string(replyAsInt(data[i])));
        // Told once after the whole batch, even without a table: removing ids 5 and 9 gives one
        // reload.
        if (loadTaskListDelegate* screen = getOnMissionDelegate()) screen->loadTaskList();
        return;
    }
    // The screen hears once per task, as it always has.
    for (int i = 0; i < read; ++i) {
        TaskConfig* task = TaskConfig::fromReply(data[i]);
        // Removal looks tasks up by the id as decimal text, so key() has to give the same form,
        // "12" for id 12.
        if (table) table->setObject(task->key(), task);
        if (loadTaskListDelegate* screen = getOnMissionDelegate()) screen->loadTaskList();
    }
}

}  // namespace kelvo
