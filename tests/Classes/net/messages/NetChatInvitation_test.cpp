// Chat, notices, news, invitation and report messages on a loopback link:
// bodies, the managers' calls, tips and boxes with the texts as they came,
// the invitation events and the analytics count.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "analytics/MobClickCpp.h"
#include "engine/services/UserDefault.h"
#include "net/messages/NetChatSendWorldMsg.h"
#include "net/messages/NetCombatReport.h"
#include "net/messages/NetGetInvited.h"
#include "net/messages/NetInvitationAward.h"
#include "net/messages/NetInvitationAwardList.h"
#include "net/messages/NetOnInviteSuccess.h"
#include "net/messages/NetOnServerMsg.h"
#include "net/messages/NetOnWorldMsg.h"
#include "net/messages/NetScrollMessage.h"
#include "shop/ChatMgr.h"
#include "shop/InvitationMgr.h"
#include "support/TestSupport.h"

namespace {

using sociallink::PushRow;
using sociallink::Row;

// The invitation manager's events, into the journal among its calls.
struct EventLine : Observer {
    // Writes to the journal that the managers' stubs write to, so a row's list of effects also
    // fixes where an event falls among the calls. An entry reads as the id, then the argument:
    // "event 50, 0".
    void OnNotify(int id, long arg) override { stubs::record("event", id, arg); }
};

// Pointers are kept for the messages whose request a test calls. The messages that are reached by
// a push alone are made without one.
class ChatInvitationTest : public sociallink::SocialLinkTest {
protected:
    void SetUp() override {
        SocialLinkTest::SetUp();
        chat = make<kelvo::NetChatSendWorldMsg>();
        make<kelvo::NetOnWorldMsg>();
        make<kelvo::NetOnServerMsg>();
        scroll = make<kelvo::NetScrollMessage>();
        invited = make<kelvo::NetGetInvited>();
        award = make<kelvo::NetInvitationAward>();
        awardList = make<kelvo::NetInvitationAwardList>();
        make<kelvo::NetOnInviteSuccess>();
        report = make<kelvo::NetCombatReport>();
        // The result is dropped: the call makes sure the manager exists before a row's journal is
        // compared.
        kelvo::ChatMgr::GetInstance();
        // The manager is a singleton and outlives the fixture, while the observer is a fixture
        // member. TearDown has to take it off again, or a later event would reach a destroyed
        // object.
        kelvo::InvitationMgr::GetInstance()->AddObserver(&events);
    }
    void TearDown() override {
        kelvo::InvitationMgr::GetInstance()->DelObserver(&events);
        SocialLinkTest::TearDown();
    }
    // The flag is read when the hook runs and not in SetUp, so a test can set it in its body
    // before calling run.
    void answers() override { stubs::setAnswer("InvitationMgr::getIsReplaceScene", replaceScene ? 1LL : 0LL); }

    EventLine events;
    bool replaceScene = false;
    kelvo::NetChatSendWorldMsg* chat = nullptr;
    kelvo::NetGetInvited* invited = nullptr;
    kelvo::NetInvitationAward* award = nullptr;
    kelvo::NetInvitationAwardList* awardList = nullptr;
    kelvo::NetCombatReport* report = nullptr;
    kelvo::NetScrollMessage* scroll = nullptr;
};

TEST_F(ChatInvitationTest, RequestsAndReplies) {
    // The lambdas below hold this value by reference, so it has to stay alive until the last row
    // has run.
    const Json::Value battle = netjson::parse(R"({"combat_report":{"r":1},"role_id":[3,4]})");
    // A row holds its name, the call, the line sent, the reply and the effects in order. The %n
    // and %s in the texts show that they pass through as data and not as a format. An error wins
    // over the msg beside it: "bad code" gives one tip and no event. The award reply says 9 and 9,
    // yet the manager gets 2 and 5, the values of the request. The award list is loaded even with
    // an error in it.
    const Row rows[] = {
        {"invitation code: the note, the inviter, event 50",
         [&] { invited->request("AB12"); },
         {"send gamelogic.role.invitePolite {\"code\":\"AB12\"}"},
         R"({"error":"","msg":"%n%s welcome","invited":{"invite_name":"%s Kim"}})",
         {"Tip %n%s welcome", "InvitationMgr::updateInviteData %s Kim", "event 50, 0"}},
        {"invitation code refused",
         [&] { invited->request(nullptr); },
         {"send gamelogic.role.invitePolite {\"code\":\"\"}"},
         R"({"error":"bad code","msg":"m"})",
         {"Tip bad code"}},
        {"invitation code, invited of another kind",
         [&] { invited->request("AB12"); },
         {"send gamelogic.role.invitePolite {\"code\":\"AB12\"}"},
         R"({"invited":"Kim"})",
         {"InvitationMgr::updateInviteData ", "event 50, 0"}},
        {"award: the row sent, event 49",
         [&] { award->request(2, 5); },
         {"send gamelogic.role.getPoliteRew {\"condition\":5,\"type\":2}"},
         R"({"type":9,"condition":9})",
         {"InvitationMgr::updateInvitationAwardData 2, 5", "event 49, 0"}},
        {"award refused",
         [&] { award->request(2, 5); },
         {"send gamelogic.role.getPoliteRew {\"condition\":5,\"type\":2}"},
         R"({"error":"taken"})",
         {"Tip taken"}},
        {"award list stays",
         [&] { awardList->request(); },
         {"send gamelogic.role.invitePoliteRew null"},
         R"({"list":[1],"error":"x"})",
         {"InvitationMgr::loadInvitationListInfo {\"error\":\"x\",\"list\":[1]}", "InvitationMgr::getIsReplaceScene"}},
        {"combat report upload: the body as it is, the reply does nothing",
         [&] { report->request(battle); },
         {"send gamelogic.message.sendBattleReport {\"combat_report\":{\"r\":1},\"role_id\":[3,4]}"},
         R"({"error":"x"})",
         {}},
        {"the news ticker's request goes on its push route",
         [&] { scroll->request(); },
         {"send onRollMsg null"},
         R"({"msg":"n"})",
         {"ScrollMessageMgr::s2c_msg {\"msg\":\"n\"}"}},
    };
    for (const Row& row : rows) run(row);
}

// Same request as the "award list stays" row, with the manager's answer turned to 1. The list is
// loaded first, then the question is put, and the scene change comes last.
TEST_F(ChatInvitationTest, TheAwardListOpensTheScreenWhenAskedFor) {
    replaceScene = true;
    run(Row{"asked",
            [&] { awardList->request(); },
            {"send gamelogic.role.invitePoliteRew null"},
            R"({})",
            {"InvitationMgr::loadInvitationListInfo {}", "InvitationMgr::getIsReplaceScene",
             "InvitationMgr::goToInvitationScene"}});
}

// A line counts when the result is the number 1. Both 0 and the text "x" are replies that leave
// the analytics journal empty, and no case shows a tip.
TEST_F(ChatInvitationTest, ChatCountsOnlyAcceptedLines) {
    testsupport::LogRecorder log;
    for (const char* result : {R"({"result":1})", R"({"result":0})", R"({"result":"x"})"}) {
        SCOPED_TRACE(result);
        // Without this the entry from the first round would still be there when the refused
        // results are counted.
        analytics::MobClickCpp::reset();
        run(Row{"line",
                [&] { chat->request("hello %n there"); },
                {"send chat.chat.sendWorldMsg {\"msg\":\"hello %n there\"}"},
                result,
                {}});
        // Compares the literal itself, so a change to the accepted case in the loop's list has to
        // be made here too.
        const bool counted = std::string(result) == R"({"result":1})";
        EXPECT_EQ(counted ? 1u : 0u, analytics::MobClickCpp::journal().size());
    }
    // The recorder lives through all three rounds, so this covers sending and each reply: the
    // player's words stay out of the log.
    EXPECT_FALSE(log.contains("hello %n there"));
}

TEST_F(ChatInvitationTest, Pushes) {
    // A push row holds its name, the route, the body and the effects. Values of another kind read
    // as an empty text or 0. Code 2 is tested before the show type: with showType 1 it still gives
    // a request and a box, where code 0 gives a tip.
    const PushRow rows[] = {
        {"world chat",
         "onWorldMsg",
         R"({"msg":"%n%s hi","send_name":"Lu","send_id":31})",
         {"ChatMgr::AddMsg Lu, %n%s hi, 31, 0"}},
        {"world chat of other kinds",
         "onWorldMsg",
         R"({"msg":null,"send_name":[1],"send_id":"x"})",
         {"ChatMgr::AddMsg , , 0, 0"}},
        {"rating notice, whatever the show type",
         "onServerMsg",
         R"({"showType":1,"code":2,"msg":"rate %s"})",
         {"send gamelogic.role.rate {}", "MsgBox built-in, 30, rate %s, , 0, null, true"}},
        {"notice as a tip", "onServerMsg", R"({"showType":1,"code":0,"msg":"%n tip"})", {"Tip %n tip"}},
        {"notice in a box",
         "onServerMsg",
         R"({"showType":0,"code":0,"msg":"%n box"})",
         {"MsgBox SingleBtn, 21, %n box, , 0, null, false"}},
        {"news", "onRollMsg", R"({"msg":"n","times":2})", {"ScrollMessageMgr::s2c_msg {\"msg\":\"n\",\"times\":2}"}},
        {"code used", "onInvitePolite", R"({})", {"event 51, 0"}},
    };
    for (const PushRow& row : rows) run(row);
}

TEST_F(ChatInvitationTest, ACodeUsedMarksTheInvitedListUnread) {
    // Starts from true, so that a false left by an earlier push cannot pass the test.
    engine::UserDefault::shared().setBoolForKey("isReadInvitedList", true);
    run(PushRow{"code used", "onInvitePolite", "null", {"event 51, 0"}});
    // The default is true as well: a missing key would fail here, so the push must have stored
    // false.
    EXPECT_FALSE(engine::UserDefault::shared().getBoolForKey("isReadInvitedList", true));
}

// The route belongs to a request, but a push carries no request to answer. It must change no award
// and raise no event, and the log line tells why it was dropped.
TEST_F(ChatInvitationTest, APushOnTheAwardRouteCountsNothing) {
    testsupport::LogRecorder log;
    run(PushRow{"forged", "gamelogic.role.getPoliteRew", R"({"type":1,"condition":1})", {}});
    EXPECT_TRUE(log.contains("gamelogic.role.getPoliteRew: a message that answers no request of ours is ignored"));
}

}  // namespace
