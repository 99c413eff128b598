#include "net/messages/NetMissionGetMission.h"

#include <string>

#include <json/value.h>

#include "base/qkAvlTree.h"
#include "net/ReplyRead.h"
#include "net/data/TaskConfig.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"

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
    m_task.set(nullptr);
}

void NetMissionGetMission::onSuccess(Json::Value& reply) {
    // Before the singleton made its table the list has nowhere to go.
    qk::qkAVLTree* table = GameSingleton::shareGameSingleton()->getTaskTree();
    if (!table) return;
    table->clear();
    const Json::Value& missions = replyList(reply, "missions");
    const int count = static_cast<int>(missions.size());
    if (count > TaskConfig::kMaxTasks)
        LogLineToAll((std::string(kRoute) + ": " + std::to_string(count) + " tasks, only the first " +
                      std::to_string(TaskConfig::kMaxTasks) + " kept")
                         .c_str());
    for (int i = 0; i < count && i < TaskConfig::kMaxTasks; ++i) {
        TaskConfig* task = TaskConfig::fromReply(missions[i]);
        table->setObject(task->key(), task);
    }
    if (loadTaskListDelegate* screen = getTaskDelegate()) screen->loadTaskList();
}

}  // namespace kelvo
