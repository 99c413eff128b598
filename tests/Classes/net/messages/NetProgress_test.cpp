// Progress messages on a loopback link: the task table the list and its
// changes leave (the task screen told only while it runs), and what the
// activity, gallery, achievement, sign-in and questionnaire messages hand to
// their managers.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/net/SentRequests.h"
#include "Classes/net/messages/FacadeLink.h"
#include "base/qkAvlTree.h"
#include "engine/scene/Director.h"
#include "net/TaskDelegate.h"
#include "net/data/TaskConfig.h"
#include "net/messages/NetAchUpdate.h"
#include "net/messages/NetActivityBuy.h"
#include "net/messages/NetActivityData.h"
#include "net/messages/NetActivityPayBuy.h"
#include "net/messages/NetActivityReceive.h"
#include "net/messages/NetGalleryActiveCard.h"
#include "net/messages/NetGalleryGetInfo.h"
#include "net/messages/NetGalleryGetReward.h"
#include "net/messages/NetGetAch.h"
#include "net/messages/NetOnAch.h"
#include "net/messages/NetOnActivityFlush.h"
#include "net/messages/NetQuestionnaire.h"
#include "net/messages/NetSignConfirm.h"
#include "shell/GameSingleton.h"
#include "support/TestSupport.h"

namespace {

using namespace facadetest;

// A screen that is both a scene node and the receiver of the task list. It has to be a node
// because a change is reported only to a screen still on the stage. Each call leaves one journal
// line, which the tests count.
struct TaskScreen : engine::Node, kelvo::loadTaskListDelegate {
    void loadTaskList() override { stubs::record("TaskUiLayer::loadTaskList"); }
};

// Builds one task as JSON. The mission id is the id plus 100, so task(3, 4) carries id 3 and
// mission_id 103, and mixing up the two fields would show. The name is inserted without escaping,
// so it must not contain quotes or backslashes.
std::string task(int id, int schedule, const std::string& name = "Win") {
    return "{\"id\":" + std::to_string(id) + ",\"mission_id\":" + std::to_string(id + 100) +
           ",\"mission_type\":2,\"view_type\":1,\"schedule\":" + std::to_string(schedule) +
           ",\"target\":5,\"reward\":\"1|50\",\"mission_reward_des\":\"50 gems\",\"mission_name\":\"" + name + "\"}";
}

// Tests the task table together with a screen on a running scene. The table belongs to the game
// singleton, so tasks can outlast a test; tests that read it therefore begin with a list, which
// replaces the contents.
class TaskMessagesTest : public FacadeLinkTest {
protected:
    // The scene goes to the director and a frame passes before the screen is added, so the screen
    // joins a stage that is already set up. The connection is opened last.
    void SetUp() override {
        FacadeLinkTest::SetUp();
        table = kelvo::GameSingleton::shareGameSingleton()->getTaskTree();
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        frame(0);
        screen = new TaskScreen();
        scene->addChild(screen);
        c = open();
    }
    void TearDown() override {
        // Gives back the reference that new left with the fixture. Until then the pointer stays
        // valid even when a test takes the screen off the scene.
        screen->release();
        FacadeLinkTest::TearDown();
    }
    // "id schedule name" of each task in table order.
    std::vector<std::string> tasks() const {
        // Walks the table by proxy id from the first until -1 marks the end, which makes an empty
        // table an empty vector. The cast relies on the table holding nothing but TaskConfig
        // objects.
        std::vector<std::string> out;
        for (int p = table->getFirstProxyId(); p != -1; p = table->getNextProxyId(p)) {
            auto* t = static_cast<kelvo::TaskConfig*>(table->getObjectByProxyId(p));
            out.push_back(std::to_string(t->id) + " " + std::to_string(t->schedule) + " " + t->mission_name);
        }
        return out;
    }
    // Names the screen as receiver before each request and checks the effects against listEffects.
    // A test that expects something other than a reload must change that field first.
    void list(const std::string& reply) {
        facade->setTaskDelegate(screen);
        run(c, {"list", [&] { facade->requestGetMission(); }, "gamelogic.mission.getMission", "{}", reply.c_str(),
                listEffects});
    }
    // The receiver is set for each change because a change lets it go once handled. Since doneLine
    // is what the push waits for, this helper suits only changes that tell the screen.
    void change(const std::string& body, const std::string& doneLine) {
        resetEffects();
        facade->setOnMissionDelegate(screen);
        push(c, "onMission", body, doneLine);
    }

    qk::qkAVLTree* table = nullptr;  // the singleton's
    // What list() expects from its reply. It stays as set for the rest of the test.
    std::vector<std::string> listEffects{"TaskUiLayer::loadTaskList"};
    engine::Scene* scene = nullptr;
    TaskScreen* screen = nullptr;
    ServerConn c;
};

// Sending 12 before 3 matters: sorting by number would swap them, while the table must keep the
// server's order.
TEST_F(TaskMessagesTest, TheListReplacesTheTableInItsOrder) {
    list("{\"missions\":[" + task(12, 1) + "," + task(3, 4, "Gather") + "]}");
    EXPECT_EQ((std::vector<std::string>{"12 1 Win", "3 4 Gather"}), tasks());
    // Tasks are looked up by their id written as text, so the key is "3", not 3.
    auto* gather = static_cast<kelvo::TaskConfig*>(table->searchObject(std::string("3")));
    ASSERT_NE(nullptr, gather);
    EXPECT_EQ(103, gather->mission_id);
    EXPECT_EQ(2, gather->mission_type);
    EXPECT_EQ(1, gather->view_type);
    EXPECT_EQ(5, gather->target);
    EXPECT_EQ("1|50", gather->reward);
    EXPECT_EQ("50 gems", gather->mission_reward_des);
    // The reply has no such field, so it reads as 0.
    EXPECT_EQ(0, gather->sort_key);
    list(R"({"missions":[]})");
    EXPECT_TRUE(tasks().empty()) << "an empty list empties the table";
    list("{\"missions\":[" + task(7, 0) + "]}");
    // From here a list is expected to show the tip and no reload. The refused reply also carries
    // an empty missions array, which would clear the table if the error were not checked first.
    listEffects = {"Tip busy"};
    list(R"({"error":"busy","missions":[]})");
    EXPECT_EQ(std::vector<std::string>{"7 0 Win"}, tasks()) << "an error keeps the old table";
}

// The meaning of data depends on type: 0 and 2 bring whole tasks that are added or replace the one
// with the same id, 1 brings bare ids to remove, and 3 is ignored.
TEST_F(TaskMessagesTest, ChangesAddReplaceAndRemove) {
    list("{\"missions\":[" + task(1, 0) + "," + task(2, 0) + "," + task(3, 0) + "," + task(4, 0) + "]}");
    // Tasks 2 and 1 replace existing ones and keep their places, though they arrive in the other
    // order; 5 is new and goes to the end.
    change("{\"type\":2,\"data\":[" + task(2, 3) + "," + task(5, 0) + "," + task(1, 1) + "]}",
           "TaskUiLayer::loadTaskList");
    // The screen is told once for each of the three tasks. Waiting for the first line alone could
    // read the table too early.
    ASSERT_TRUE(pumpUntil(*mgr, [&] { return lines("TaskUiLayer::loadTaskList") == 3; }));
    EXPECT_EQ((std::vector<std::string>{"1 1 Win", "2 3 Win", "3 0 Win", "4 0 Win", "5 0 Win"}), tasks());
    // Ids 1 and 3 go, and the unknown 99 is passed over. Unlike additions, a removal tells the
    // screen once for the whole message.
    change(R"({"type":1,"data":[1,3,99]})", "TaskUiLayer::loadTaskList");
    EXPECT_EQ(1, lines("TaskUiLayer::loadTaskList"));
    EXPECT_EQ((std::vector<std::string>{"2 3 Win", "4 0 Win", "5 0 Win"}), tasks());
    // Three tasks are left by now, so adding 6 makes four.
    change("{\"type\":0,\"data\":[" + task(6, 0) + "]}", "TaskUiLayer::loadTaskList");
    EXPECT_EQ(4u, tasks().size());
    // Type 3 changes nothing, yet lets the screen go like any change.
    resetEffects();
    answers();
    facade->setOnMissionDelegate(screen);
    // Type 3 leaves no effect to wait for. A second push follows on the same connection, and once
    // task 6 shows schedule 2, the first has been handled as well.
    ASSERT_TRUE(c.send(pushPackage("onMission", "{\"type\":3,\"data\":[" + task(9, 0) + "]}")));
    pushUntil(c, "onMission", "{\"type\":0,\"data\":[" + task(6, 2) + "]}", [&] {
        auto* six = static_cast<kelvo::TaskConfig*>(table->searchObject(std::string("6")));
        return six && six->schedule == 2;
    });
    // The second change would have told a screen still waiting. Zero lines show that type 3 had
    // already let it go.
    EXPECT_EQ(0, lines("TaskUiLayer::loadTaskList"));
    EXPECT_EQ(nullptr, table->searchObject(std::string("9")));
}

// A screen may close between asking for changes and the arrival of one. The table must still take
// the change, since it outlives the screen.
TEST_F(TaskMessagesTest, AScreenGoneBeforeTheChangeHearsNothing) {
    testsupport::LogRecorder log;
    list("{\"missions\":[" + task(1, 0) + "]}");
    facade->setOnMissionDelegate(screen);
    // The scene drops its reference here, but the fixture's own keeps the object alive, so a
    // wrongly delivered call would be recorded and not touch freed memory.
    screen->removeFromParent();
    resetEffects();
    answers();
    // No reload line will come, so the test waits for the log line about the dropped reply.
    pushUntil(c, "onMission", "{\"type\":2,\"data\":[" + task(1, 4) + "]}",
              [&] { return log.contains("onMission: the waiting screen left the stage; its reply is dropped"); });
    EXPECT_EQ(0, lines("TaskUiLayer::loadTaskList"));
    EXPECT_EQ(std::vector<std::string>{"1 4 Win"}, tasks()) << "the table is updated all the same";
}

TEST_F(TaskMessagesTest, HostileTaskRepliesReadAsDefaults) {
    // A text where an array belongs counts as an empty list.
    list(R"({"missions":"12"})");
    EXPECT_TRUE(tasks().empty());
    // The null element and the one with a text as id both read as id 0, so one task remains. Its
    // schedule, an array, reads as 0, and 1e300 lies far outside what an int can hold. The percent
    // signs in the name stay as they are.
    list(R"({"missions":[null,{"id":"x","schedule":[1],"mission_name":"%n%s","target":1e300}]})");
    EXPECT_EQ((std::vector<std::string>{"0 0 %n%s"}), tasks()) << "two tasks of id 0: the second replaces";
    // The object does name id 0, but removal needs an array of ids, so the task stays. The screen
    // is told all the same.
    change(R"({"type":1,"data":{"id":0}})", "TaskUiLayer::loadTaskList");
    EXPECT_EQ(1u, tasks().size()) << "data of another kind removes nothing";
}

// Task lists are sized by the server: past 1,000 tasks the rest is dropped
// with one line, both in the list and in a change.
TEST_F(TaskMessagesTest, AtMostAThousandTasksPerMessage) {
    // The limit is tested one past its edge: 1001 tasks for the list, and for the removal 1000 ids
    // that match no task, followed by the real id 5 as number 1001. Each filler ends in a comma,
    // so the 5 closes the array properly.
    std::string tasks1001, ids;
    for (int i = 1; i <= 1001; ++i) tasks1001 += (i > 1 ? "," : "") + task(i, 0);
    for (int i = 1; i <= 1000; ++i) ids += "99999,";
    testsupport::LogRecorder log;
    list("{\"missions\":[" + tasks1001 + "]}");
    // Tasks 1 to 1000 are kept and 1001 is dropped; the list is shortened, not refused.
    EXPECT_EQ(1000u, tasks().size());
    EXPECT_EQ(nullptr, table->searchObject(std::string("1001")));
    EXPECT_TRUE(log.contains("gamelogic.mission.getMission: 1001 tasks, only the first 1000 read"));
    // Unknown ids count towards the limit too. If they did not, 5 would be read and removed.
    change("{\"type\":1,\"data\":[" + ids + "5]}", "TaskUiLayer::loadTaskList");
    EXPECT_NE(nullptr, table->searchObject(std::string("5"))) << "the 1001st id is not read";
    EXPECT_TRUE(log.contains("onMission: 1001 tasks, only the first 1000 read"));
}

// A granted reward has no effect here even though the reply names one; only a refusal is shown,
// with its "%s" unchanged.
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

// Holds the activity, gallery, achievement, sign-in and questionnaire messages, all made before
// the connection opens, so each is in place when the server first writes.
class ProgressMessagesTest : public FacadeLinkTest {
protected:
    // Supplies the text for error code 7. Its "%s" has no value to fill it and must appear in the
    // tip as written.
    std::string texts() const override { return "ERROR_7=Sold out %s\n"; }
    void SetUp() override {
        FacadeLinkTest::SetUp();
        data.reset(new kelvo::NetActivityData());
        buy.reset(new kelvo::NetActivityBuy());
        receive.reset(new kelvo::NetActivityReceive());
        payBuy.reset(new kelvo::NetActivityPayBuy());
        flush.reset(new kelvo::NetOnActivityFlush());
        galleryInfo.reset(new kelvo::NetGalleryGetInfo());
        galleryReward.reset(new kelvo::NetGalleryGetReward());
        activeCard.reset(new kelvo::NetGalleryActiveCard());
        getAch.reset(new kelvo::NetGetAch());
        achUpdate.reset(new kelvo::NetAchUpdate());
        onAch.reset(new kelvo::NetOnAch());
        sign.reset(new kelvo::NetSignConfirm());
        questionnaire.reset(new kelvo::NetQuestionnaire());
        faq.reset(new kelvo::NetFaq());
        c = open();
    }
    Held<kelvo::NetActivityData> data;
    Held<kelvo::NetActivityBuy> buy;
    Held<kelvo::NetActivityReceive> receive;
    Held<kelvo::NetActivityPayBuy> payBuy;
    Held<kelvo::NetOnActivityFlush> flush;
    Held<kelvo::NetGalleryGetInfo> galleryInfo;
    Held<kelvo::NetGalleryGetReward> galleryReward;
    Held<kelvo::NetGalleryActiveCard> activeCard;
    Held<kelvo::NetGetAch> getAch;
    Held<kelvo::NetAchUpdate> achUpdate;
    Held<kelvo::NetOnAch> onAch;
    Held<kelvo::NetSignConfirm> sign;
    Held<kelvo::NetQuestionnaire> questionnaire;
    Held<kelvo::NetFaq> faq;
    ServerConn c;
};

// The activity replies reach their manager with the request added under "_request", because the
// reply alone does not say which activity it concerns. A refusal by error_code shows the text
// ERROR_7 and not the reply's own "error", yet the pay-and-buy reply passes its error on to the
// manager. There a 0 argument is left out: request(0, 6) sends only buy, and request(0, 0) sends
// {} and adds no "_request".
TEST_F(ProgressMessagesTest, RequestsAndReplies) {
    const ExchangeCase cases[] = {
        {"activity shop",
         [&] { data->request(3); },
         "gamelogic.activity.actShop",
         R"({"act_id":3})",
         R"({"items":[1]})",
         {R"(CActivityMgr::s2c_purchase {"_request":{"act_id":3},"items":[1]})"}},
        {"activity shop refused",
         [&] { data->request(3); },
         "gamelogic.activity.actShop",
         R"({"act_id":3})",
         R"({"error_code":7,"error":"ignored"})",
         {"Tip Sold out %s"}},
        {"activity buy",
         [&] { buy->request(3, 2, 4); },
         "gamelogic.activity.buyActShop",
         R"({"act_id":3,"pos":2,"quantity":4})",
         R"({"success":1})",
         {R"(CActivityMgr::s2c_receive {"_request":{"act_id":3,"pos":2,"quantity":4},"success":1})"}},
        {"gem reward",
         [&] { receive->request(3, 1); },
         "gamelogic.activity.getGemsReward",
         R"({"act_id":3,"pos":1})",
         R"({"success":1})",
         {R"(CActivityMgr::s2c_receive {"_request":{"act_id":3,"pos":1},"success":1})"}},
        {"gem reward refused",
         [&] { receive->request(3, 1); },
         "gamelogic.activity.getGemsReward",
         R"({"act_id":3,"pos":1})",
         R"({"error_code":7})",
         {"Tip Sold out %s"}},
        {"pay and buy",
         [&] { payBuy->request(5, 6); },
         "gamelogic.activity.actGems",
         R"({"buy":6,"pay":5})",
         R"({"error":"kept"})",
         {R"(CActivityMgr::s2c_paybuy {"_request":{"buy":6,"pay":5},"error":"kept"})"}},
        {"only buy",
         [&] { payBuy->request(0, 6); },
         "gamelogic.activity.actGems",
         R"({"buy":6})",
         R"({})",
         {R"(CActivityMgr::s2c_paybuy {"_request":{"buy":6}})"}},
        {"no activity sends {}",
         [&] { payBuy->request(0, 0); },
         "gamelogic.activity.actGems",
         R"({})",
         R"({})",
         {R"(CActivityMgr::s2c_paybuy {})"}},
        {"gallery status",
         [&] { galleryInfo->request(); },
         "gamelogic.gallery.getInfo",
         "{}",
         R"({"status":[1]})",
         {R"(CGalleryMgr::OnReceiveCollectStatusInfo {"status":[1]})"}},
        {"gallery reward",
         [&] { galleryReward->request(9); },
         "gamelogic.gallery.getReward",
         R"({"id":9})",
         R"({"success":1})",
         {"CGalleryMgr::OnReceiveGetRewardSuccess 9"}},
        {"gallery reward refused",
         [&] { galleryReward->request(9); },
         "gamelogic.gallery.getReward",
         R"({"id":9})",
         R"({"error":"done","success":1})",
         {"Tip done"}},
        {"gallery reward success 0",
         [&] { galleryReward->request(9); },
         "gamelogic.gallery.getReward",
         R"({"id":9})",
         R"({"success":0})",
         {}},
        {"gallery card",
         [&] { activeCard->request(4, 9, 1007); },
         "gamelogic.gallery.activeCard",
         R"({"hero_id":1007,"id":9})",
         R"({"success":1})",
         {"CGalleryMgr::OnReceiveActiveCardSuccess 4"}},
        {"gallery card refused",
         [&] { activeCard->request(4, 9, 1007); },
         "gamelogic.gallery.activeCard",
         R"({"hero_id":1007,"id":9})",
         R"({"error":"no"})",
         {"Tip no"}},
        {"achievements",
         [&] { getAch->request(); },
         "gamelogic.ach.getAch",
         "{}",
         R"({"result":1,"ach":{"pass":3}})",
         {R"(CAchievementMgr::OnAchiFlush {"pass":3})"}},
        {"achievements result 0",
         [&] { getAch->request(); },
         "gamelogic.ach.getAch",
         "{}",
         R"({"result":0,"ach":{"pass":3}})",
         {}},
        {"sign-in reply ignored",
         [&] { sign->request(); },
         "gamelogic.role.entrySigned",
         "{}",
         R"({"error":"late"})",
         {}},
        {"questionnaire reply ignored",
         [&] { questionnaire->request(netjson::parse(R"({"type":5,"id":2})")); },
         "gamelogic.role.faqGameNames",
         R"({"id":2,"type":5})",
         R"({"error":"late","error_code":7})",
         {}},
    };
    // In the gallery cases the ids come from the request: the card success reports 4, which is
    // never sent, while 9 and 1007 are. An error wins over success 1 in the same reply, and
    // success 0 or result 0 leaves no effect at all.
    for (const ExchangeCase& k : cases) run(c, k);
}

TEST_F(ProgressMessagesTest, TheAchievementUpdateSendsNothing) {
    // Recording starts before the call and lasts to the end of the test, so an empty journal rules
    // out a message as well as an effect.
    senttest::RecordSends sends;
    resetEffects();
    achUpdate->request("pass", 3);
    EXPECT_TRUE(stubs::journal().empty());
}

// Each push is checked for what its manager receives and for the server clock, which only
// onActivityFlush may move.
TEST_F(ProgressMessagesTest, PushesReachTheManagers) {
    struct Case {
        const char* name;
        const char* route;
        const char* body;
        std::vector<std::string> effects;
        double serverMs;  // 0: the clock is left alone
    };
    // The clock takes only a positive number: a text, 0, -5 and true all leave it. Bodies of the
    // wrong kind become the empty form the manager expects, so acts that are no array give [] and
    // counters that are no object give {}. Both questionnaire flags are set on each push, so 6
    // also clears the flag that 5 had set, and the text "5" clears both.
    const Case cases[] = {
        {"activities and the clock",
         "onActivityFlush",
         R"({"server_time":1700000000123,"acts":[{"act_id":3}]})",
         {R"(CActivityMgr::OnReceiveActivityFlush [{"act_id":3}])"},
         1700000000123.0},
        {"time a text",
         "onActivityFlush",
         R"({"server_time":"x","acts":[]})",
         {"CActivityMgr::OnReceiveActivityFlush []"},
         0},
        {"time 0", "onActivityFlush", R"({"server_time":0,"acts":[]})", {"CActivityMgr::OnReceiveActivityFlush []"}, 0},
        {"time negative",
         "onActivityFlush",
         R"({"server_time":-5,"acts":{"act_id":3}})",
         {"CActivityMgr::OnReceiveActivityFlush []"},
         0},
        {"time true", "onActivityFlush", R"({"server_time":true})", {"CActivityMgr::OnReceiveActivityFlush []"}, 0},
        {"achievement counters", "onAch", R"({"combo":4})", {R"(CAchievementMgr::OnAchiFlush {"combo":4})"}, 0},
        {"achievement counters of another kind", "onAch", R"([1])", {"CAchievementMgr::OnAchiFlush {}"}, 0},
        {"honing questionnaire",
         "onFaq",
         R"({"faq":5})",
         {"SignMgr::setQuestHone true", "SignMgr::setQuestPvp false"},
         0},
        {"PvP questionnaire", "onFaq", R"({"faq":6})", {"SignMgr::setQuestHone false", "SignMgr::setQuestPvp true"}, 0},
        {"no questionnaire",
         "onFaq",
         R"({"faq":"5"})",
         {"SignMgr::setQuestHone false", "SignMgr::setQuestPvp false"},
         0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // Puts the clock back to a known value, or the time set by the first case would still
        // stand and hide a change in the later ones.
        game()->SetServerTimeMsSync(1000.0);
        resetEffects();
        // Waits for the last expected effect, so a case must list at least one.
        push(c, k.route, k.body, k.effects.back());
        EXPECT_EQ(k.effects, effects());
        // A serverMs of 0 means the 1000 set above must still hold.
        EXPECT_DOUBLE_EQ(k.serverMs != 0 ? k.serverMs : 1000.0, game()->GetCurrentServerTimeMs());
    }
}

// The body has the success 1 that these routes take as a granted award. Sent without a request it
// must grant nothing, as there is no request to say what was bought or claimed.
TEST_F(ProgressMessagesTest, APushOnAnAwardRouteIsNoAnswer) {
    for (const char* route : {"gamelogic.activity.buyActShop", "gamelogic.activity.getGemsReward",
                              "gamelogic.gallery.getReward", "gamelogic.gallery.activeCard"})
        expectNoAnswer(c, route, R"({"success":1})");
}

// The two calls must return the same object, so callers share one handler for the route. No link
// is needed, since nothing is sent.
TEST(QuestionnaireMessages, MadeOnceAtTheFirstCall) {
    kelvo::NetQuestionnaire* first = kelvo::questionnaireMessages();
    ASSERT_NE(nullptr, first);
    EXPECT_EQ(first, kelvo::questionnaireMessages());
    EXPECT_EQ("gamelogic.role.faqGameNames", first->routeText());
}

}  // namespace
