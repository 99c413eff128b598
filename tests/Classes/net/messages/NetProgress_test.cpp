// Task messages through the facade on a loopback link: the task table the
// list and its changes leave, and the task screen told only while it runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/messages/FacadeLink.h"
#include "base/qkAvlTree.h"
#include "engine/scene/Director.h"
#include "net/TaskDelegate.h"
#include "net/data/TaskConfig.h"
#include "support/TestSupport.h"

namespace {

using namespace facadetest;

struct TaskScreen : engine::Node, kelvo::loadTaskListDelegate {
    void loadTaskList() override { stubs::record("TaskUiLayer::loadTaskList"); }
};

std::string task(int id, int schedule, const std::string& name = "Win") {
    return "{\"id\":" + std::to_string(id) + ",\"mission_id\":" + std::to_string(id + 100) +
           ",\"mission_type\":2,\"view_type\":1,\"schedule\":" + std::to_string(schedule) +
           ",\"target\":5,\"reward\":\"1|50\",\"mission_reward_des\":\"50 gems\",\"mission_name\":\"" + name + "\"}";
}

class TaskMessagesTest : public FacadeLinkTest {
protected:
    void SetUp() override {
        FacadeLinkTest::SetUp();
        table = qk::qkAVLTree::create();
        table->retain();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frame(0);
        screen = new TaskScreen();
        scene->addChild(screen);
        c = open();
    }
    void TearDown() override {
        screen->release();
        table->release();
        FacadeLinkTest::TearDown();
    }
    void answers() override {
        stubs::setAnswer("GameSingleton::getTaskTree", static_cast<void*>(withTable ? table : nullptr));
    }
    // "id schedule name" of each task in table order.
    std::vector<std::string> tasks() const {
        std::vector<std::string> out;
        for (int p = table->getFirstProxyId(); p != -1; p = table->getNextProxyId(p)) {
            auto* t = static_cast<kelvo::TaskConfig*>(table->getObjectByProxyId(p));
            out.push_back(std::to_string(t->id) + " " + std::to_string(t->schedule) + " " + t->name);
        }
        return out;
    }
    void list(const std::string& reply) {
        facade->setTaskDelegate(screen);
        run(c, {"list", [&] { facade->requestGetMission(); }, "gamelogic.mission.getMission", "{}", reply.c_str(),
                listEffects});
    }
    void change(const std::string& body, const std::string& doneLine) {
        resetEffects();
        answers();
        facade->setOnMissionDelegate(screen);
        push(c, "onMission", body, doneLine);
    }

    qk::qkAVLTree* table = nullptr;
    bool withTable = true;
    std::vector<std::string> listEffects{"TaskUiLayer::loadTaskList"};
    engine::Scene* scene = nullptr;
    TaskScreen* screen = nullptr;
    ServerConn c;
};

TEST_F(TaskMessagesTest, TheListReplacesTheTableInItsOrder) {
    list("{\"missions\":[" + task(12, 1) + "," + task(3, 4, "Gather") + "]}");
    EXPECT_EQ((std::vector<std::string>{"12 1 Win", "3 4 Gather"}), tasks());
    auto* gather = static_cast<kelvo::TaskConfig*>(table->searchObject(std::string("3")));
    ASSERT_NE(nullptr, gather);
    EXPECT_EQ(103, gather->missionId);
    EXPECT_EQ(2, gather->missionType);
    EXPECT_EQ(1, gather->viewType);
    EXPECT_EQ(5, gather->target);
    EXPECT_EQ("1|50", gather->reward);
    EXPECT_EQ("50 gems", gather->rewardDescription);
    EXPECT_EQ(0, gather->sortKey);
    list(R"({"missions":[]})");
    EXPECT_TRUE(tasks().empty()) << "an empty list empties the table";
    list("{\"missions\":[" + task(7, 0) + "]}");
    listEffects = {"Tip busy"};
    list(R"({"error":"busy","missions":[]})");
    EXPECT_EQ(std::vector<std::string>{"7 0 Win"}, tasks()) << "an error keeps the old table";
    withTable = false;
    listEffects = {};
    list("{\"missions\":[" + task(8, 0) + "]}");
    EXPECT_EQ(std::vector<std::string>{"7 0 Win"}, tasks()) << "no table: nothing stored, no screen call";
}

TEST_F(TaskMessagesTest, ChangesAddReplaceAndRemove) {
    list("{\"missions\":[" + task(1, 0) + "," + task(2, 0) + "," + task(3, 0) + "," + task(4, 0) + "]}");
    change("{\"type\":2,\"data\":[" + task(2, 3) + "," + task(5, 0) + "," + task(1, 1) + "]}",
           "TaskUiLayer::loadTaskList");
    ASSERT_TRUE(pumpUntil(*mgr, [&] { return lines("TaskUiLayer::loadTaskList") == 3; }));
    EXPECT_EQ((std::vector<std::string>{"1 1 Win", "2 3 Win", "3 0 Win", "4 0 Win", "5 0 Win"}), tasks());
    change(R"({"type":1,"data":[1,3,99]})", "TaskUiLayer::loadTaskList");
    EXPECT_EQ(1, lines("TaskUiLayer::loadTaskList"));
    EXPECT_EQ((std::vector<std::string>{"2 3 Win", "4 0 Win", "5 0 Win"}), tasks());
    change("{\"type\":0,\"data\":[" + task(6, 0) + "]}", "TaskUiLayer::loadTaskList");
    EXPECT_EQ(4u, tasks().size());
    // Type 3 changes nothing, yet lets the screen go like any change.
    resetEffects();
    answers();
    facade->setOnMissionDelegate(screen);
    ASSERT_TRUE(c.send(pushPackage("onMission", "{\"type\":3,\"data\":[" + task(9, 0) + "]}")));
    pushUntil(c, "onMission", "{\"type\":0,\"data\":[" + task(6, 2) + "]}", [&] {
        auto* six = static_cast<kelvo::TaskConfig*>(table->searchObject(std::string("6")));
        return six && six->schedule == 2;
    });
    EXPECT_EQ(0, lines("TaskUiLayer::loadTaskList"));
    EXPECT_EQ(nullptr, table->searchObject(std::string("9")));
}

TEST_F(TaskMessagesTest, AScreenGoneBeforeTheChangeHearsNothing) {
    testsupport::LogRecorder log;
    list("{\"missions\":[" + task(1, 0) + "]}");
    facade->setOnMissionDelegate(screen);
    screen->removeFromParent();
    resetEffects();
    answers();
    pushUntil(c, "onMission", "{\"type\":2,\"data\":[" + task(1, 4) + "]}",
              [&] { return log.contains("onMission: the waiting screen left the stage; its reply is dropped"); });
    EXPECT_EQ(0, lines("TaskUiLayer::loadTaskList"));
    EXPECT_EQ(std::vector<std::string>{"1 4 Win"}, tasks()) << "the table is updated all the same";
}

TEST_F(TaskMessagesTest, HostileTaskRepliesReadAsDefaults) {
    list(R"({"missions":"12"})");
    EXPECT_TRUE(tasks().empty());
    list(R"({"missions":[null,{"id":"x","schedule":[1],"mission_name":"%n%s","target":1e300}]})");
    EXPECT_EQ((std::vector<std::string>{"0 0 %n%s"}), tasks()) << "two tasks of id 0: the second replaces";
    change(R"({"type":1,"data":{"id":0}})", "TaskUiLayer::loadTaskList");
    EXPECT_EQ(1u, tasks().size()) << "data of another kind removes nothing";
}

TEST_F(TaskMessagesTest, ARewardShowsOnlyItsError) {
    const ExchangeCase cases[] = {
        {"taken",
         [&] { facade->requestGetMissionReward(12); },
         "gamelogic.mission.getReward",
         R"({"id":12})",
         R"({"reward":"1|50"})",
         {}},
        {"refused",
         [&] { facade->requestGetMissionReward(12); },
         "gamelogic.mission.getReward",
         R"({"id":12})",
         R"({"error":"%s done"})",
         {"Tip %s done"}},
    };
    for (const ExchangeCase& k : cases) run(c, k);
}

}  // namespace
