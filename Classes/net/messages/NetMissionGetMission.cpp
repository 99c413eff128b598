/*
 * Fetches the mission list, rebuilds the shared task table from it and tells the waiting screen to
 * reload. The delegate must be set before the reply arrives, and it serves for one reply.
 */
#include "net/messages/NetMissionGetMission.h"

#include <string>

#include <json/value.h>

#include "base/qkAvlTree.h"
#include "net/ReplyRead.h"
#include "net/data/TaskConfig.h"
#include "shell/GameSingleton.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kListShape{NetErrorPolicy::TipStop, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetMissionGetMission::NetMissionGetMission() : NetFamily(kRoute, kListShape) {}

void NetMissionGetMission::request() { send(Json::Value(Json::objectValue)); }

void NetMissionGetMission::setTaskDelegate(loadTaskListDelegate* delegate) { m_task.set(delegate); }

loadTaskListDelegate* NetMissionGetMission::getTaskDelegate() const { return m_task.running(kRoute); }

void NetMissionGetMission::netReceiveHandle(Json::Value& message) {
    NetFamily::netReceiveHandle(message);
    // Released after the handling, since onSuccess still needs it, and released on an error reply
    // too.
    m_task.set(nullptr);
}

void NetMissionGetMission::onSuccess(Json::Value& reply) {
    // Before the singleton made its table the list has nowhere to go.
    qk::qkAVLTree* table = GameSingleton::shareGameSingleton()->getTaskTree();
    if (!table) return;
    // Clearing first makes the reply a replacement, so missions missing from it do not linger. An
    // empty list leaves an empty table and still reloads the screen.
    table->clear();
    const Json::Value& missions = replyList(reply, "missions");
    const int read = replyReadCount(missions, TaskConfig::kMaxTasks, kRoute, "tasks");
    for (int i = 0; i < read; ++i) {
        TaskConfig* task = TaskConfig::fromReply(missions[i]);
        table->setObject(task->key(), task);
    }
    if (loadTaskListDelegate* screen = getTaskDelegate()) screen->loadTaskList();
}

}  // namespace kelvo
