// Mail messages on a loopback link: list entries from mail elements (field
// by field), the warning bits, the mail manager's calls, and replies that act
// on the request they answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "net/messages/NetMessageCollection.h"
#include "net/messages/NetMessageDelete.h"
#include "net/messages/NetMessageGetAllItems.h"
#include "net/messages/NetMessageGetItem.h"
#include "net/messages/NetMessageList.h"
#include "net/messages/NetMessageRead.h"
#include "net/messages/NetMessageSend.h"
#include "net/messages/NetOnMessages.h"
#include "shop/FriendLib.h"
#include "support/TestSupport.h"

namespace {

using nettest::ClientMessage;
using sociallink::PushRow;
using sociallink::Row;

// An entry as the mail manager's stub writes it.
const char* kUnreadWithItem = "CMailMgr::AddMaliListInfo 4, 2147483647, 1, 9, false, true, false, 2026-12-01, Ann, ";
// A mail whose fields surface at different places. The list entry takes its id 4, type 1, sender
// 9, date and name from here, and turns read_flag 0 into false, item_info "1:2" into true and
// collection 0 into false. The message text stays out of the entry, whose last value is empty
// because type 1 is no combat report. The text shows up only in the detail that a push adds, with
// its "%n" unchanged.
const char* kMailElement =
    R"({"id":4,"date":"2026-12-01","item_info":"1:2","read_flag":0,"collection":0,"send_id":9,"type":1,)"
    R"("send_name":"Ann","message":"hello %n"})";

// Holds one object for each mail request, made anew for each test. The tests use them through
// plain pointers and delete none of them.
class MailTest : public sociallink::SocialLinkTest {
protected:
    // The base goes first, since make and the connection c come from it. NetOnMessages is made
    // without keeping a pointer: no test calls it, as it is reached only by messages the server
    // pushes.
    void SetUp() override {
        SocialLinkTest::SetUp();
        list = make<kelvo::NetMessageList>();
        read = make<kelvo::NetMessageRead>();
        getItem = make<kelvo::NetMessageGetItem>();
        getAll = make<kelvo::NetMessageGetAllItems>();
        remove = make<kelvo::NetMessageDelete>();
        keep = make<kelvo::NetMessageCollection>();
        sendMail = make<kelvo::NetMessageSend>();
        make<kelvo::NetOnMessages>();
        kelvo::CMailMgr::GetInstance();  // made before the journals the rows read
    }

    kelvo::NetMessageList* list = nullptr;
    kelvo::NetMessageRead* read = nullptr;
    kelvo::NetMessageGetItem* getItem = nullptr;
    kelvo::NetMessageGetAllItems* getAll = nullptr;
    kelvo::NetMessageDelete* remove = nullptr;
    kelvo::NetMessageCollection* keep = nullptr;
    kelvo::NetMessageSend* sendMail = nullptr;
};

// A row names the call, the line it must send, the server's reply and the effects expected from
// that reply. The requests treat replies differently, so a rule seen in one row does not carry
// over to another: "error" stops a read with a tip, while a list that carries one is still shown.
TEST_F(MailTest, RequestsAndReplies) {
    const char* kList = "send gamelogic.message.list {\"id\":0}";
    // The brackets sit inside a JSON string, so the reply around them stays flat and readable. The
    // depth of 100,000 is met only when the report text is parsed as JSON itself, and then it must
    // yield an entry with no name, not exhaust the stack.
    const std::string deepReport = "\"" + std::string(100000, '[') + "\"";
    // For type 2 the message is JSON text within the JSON reply, and a leading comment in it is
    // accepted. Only an object parsed from text gives a name: in the fourth row id 10 carries a
    // real object with enemy_name, yet its name stays empty. One bad report does not stop the
    // entries after it, and the scene is redrawn once, after the last.
    const Row rows[] = {
        {"list: an unread mail with an attachment sets bits 4 and 2",
         [&] { list->request(0); },
         {kList},
         std::string(R"({"message":[)") + kMailElement + "]}",
         {"FriendLib::AddToolBarWarningStatus 4", "FriendLib::AddToolBarWarningStatus 2", kUnreadWithItem,
          "CMailMgr::UpdateSceneView"}},
        {"list: read mails without attachments set no bit, still redraw",
         [&] { list->request(0); },
         {kList},
         R"({"message":[{"id":5,"read_flag":1,"item_info":""}],"error":"not read"})",
         {"CMailMgr::AddMaliListInfo 5, 2147483647, 0, 0, true, false, false, , , ", "CMailMgr::UpdateSceneView"}},
        {"list: a combat report names its enemy",
         [&] { list->request(0); },
         {kList},
         R"({"message":[{"id":6,"type":2,"read_flag":1,"collection":1,)"
         R"("message":"/* up */ {\"enemy_name\":\"%s Zed\"}"}]})",
         {"CMailMgr::AddMaliListInfo 6, 2147483647, 2, 0, true, false, true, , , %s Zed", "CMailMgr::UpdateSceneView"}},
        {"list: a report text that is no JSON, too deep or no object names nobody",
         [&] { list->request(0); },
         {kList},
         R"({"message":[{"id":7,"type":2,"read_flag":1,"message":"{oops"},)"
         R"({"id":8,"type":2,"read_flag":1,"message":)" +
             deepReport +
             R"(},{"id":9,"type":2,"read_flag":1,"message":"[\"enemy_name\"]"},)"
             R"({"id":10,"type":2,"read_flag":1,"message":{"enemy_name":"obj"}}]})",
         {"CMailMgr::AddMaliListInfo 7, 2147483647, 2, 0, true, false, false, , , ",
          "CMailMgr::AddMaliListInfo 8, 2147483647, 2, 0, true, false, false, , , ",
          "CMailMgr::AddMaliListInfo 9, 2147483647, 2, 0, true, false, false, , , ",
          "CMailMgr::AddMaliListInfo 10, 2147483647, 2, 0, true, false, false, , , ", "CMailMgr::UpdateSceneView"}},
        {"list: a message of another kind is an empty list",
         [&] { list->request(0); },
         {kList},
         R"({"message":{"id":4}})",
         {"CMailMgr::UpdateSceneView"}},
        {"read a mail: its detail, then the entry read without attachment",
         [&] { read->request(4); },
         {"send gamelogic.message.read {\"id\":4}"},
         R"({"type":1,"message":"hi %n","item_info":""})",
         {"CMailMgr::AddMailDetailInfo 4, , hi %n", "CMailMgr::UpdateMaiListInfo 4, true, false"}},
        {"read a combat report: shown, no detail",
         [&] { read->request(6); },
         {"send gamelogic.message.read {\"id\":6}"},
         R"({"type":2,"message":{"rounds":[]}})",
         {"CMailMgr::addCombatReportMailInfo 6, {\"rounds\":[]}", "CMailMgr::showCombatReportMail 6"}},
        {"read refused",
         [&] { read->request(4); },
         {"send gamelogic.message.read {\"id\":4}"},
         R"({"error":"%n%s gone"})",
         {"Tip %n%s gone"}},
        {"take one attachment",
         [&] { getItem->request(4); },
         {"send gamelogic.message.getItem {\"id\":4}"},
         R"({"success":0})",
         {"CMailMgr::OnGetMailItems 4"}},
        {"take all",
         [&] { getAll->request(); },
         {"send gamelogic.message.getAllItems null"},
         R"({"success":1})",
         {"CMailMgr::OnGetAllItems"}},
        {"take all not done",
         [&] { getAll->request(); },
         {"send gamelogic.message.getAllItems null"},
         R"({"success":0})",
         {}},
        {"delete",
         [&] {
             // Both ids travel in one request. The reply holds only success, so the [4,6] handed
             // to DelMails and DelCombatReport has to come from the request.
             remove->request({4, 6});
         },
         {"send gamelogic.message.delete {\"ids\":[4,6]}"},
         R"({"success":1})",
         {"CMailMgr::DelMails [4,6]", "CMailMgr::DelCombatReport [4,6]", "CMailMgr::UpdateSceneView"}},
        {"delete not done keeps them",
         [&] { remove->request({4}); },
         {"send gamelogic.message.delete {\"ids\":[4]}"},
         R"({"success":0})",
         {}},
        {"keep a report",
         [&] { keep->request(6, 1); },
         {"send gamelogic.message.collection {\"collection\":1,\"id\":6}"},
         R"({"id":99,"collection":0})",
         {"CMailMgr::UpdateCombatReportListInfo 6, true"}},
        {"keep refused",
         [&] { keep->request(6, 0); },
         {"send gamelogic.message.collection {\"collection\":0,\"id\":6}"},
         R"({"error":"no"})",
         {"Tip no"}},
        {"send a mail without text",
         [&] { sendMail->request(12, nullptr); },
         {"send gamelogic.message.send {\"msg\":\"\",\"user_id\":12}"},
         R"({"success":1})",
         {}},
        {"send refused: logged only",
         [&] { sendMail->request(12, "x"); },
         {"send gamelogic.message.send {\"msg\":\"x\",\"user_id\":12}"},
         R"({"error":"full"})",
         {}},
    };
    // The rows share the same message objects and run in order, so each also shows that the one
    // before left nothing that changes its result. Note the success rule: deleting and taking all
    // need success 1, whereas taking one attachment reaches the manager even with success 0.
    // Keeping a report uses the request's 6 and 1, not the reply's 99 and 0.
    for (const Row& row : rows) run(row);
}

// Server text such as "%n%s full" must reach the log as an argument. Used as the format itself, it
// would make the logger read, and with %n write through, arguments that were not passed.
TEST_F(MailTest, LogLinesTakeTextsAsArguments) {
    testsupport::LogRecorder log;
    run(Row{"refused",
            [&] { sendMail->request(12, "secret"); },
            {"send gamelogic.message.send {\"msg\":\"secret\",\"user_id\":12}"},
            R"({"error":"%n%s full"})",
            {}});
    // The text is found unchanged, so its percent signs were not interpreted.
    EXPECT_TRUE(log.contains("gamelogic.message.send error %n%s full"));
    run(Row{"sent",
            [&] { sendMail->request(12, "secret"); },
            {"send gamelogic.message.send {\"msg\":\"secret\",\"user_id\":12}"},
            R"({"success":1})",
            {}});
    EXPECT_TRUE(log.contains("reply result 1"));
    // The recorder has been listening since before the first send, so this covers the refused mail
    // and the sent one: the player's text appears in neither case.
    EXPECT_FALSE(log.contains("secret"));
}

// A push differs from a list reply in three ways: each entry is followed by its detail, the
// warning bits come after the entries, and bit 2 is set whatever the body holds. The list sets bit
// 2 only for an unread mail, while bit 4 depends on an attachment in both.
TEST_F(MailTest, Pushes) {
    const PushRow rows[] = {
        {"a read mail without attachment still sets bit 2",
         "onMessages",
         R"([{"id":3,"read_flag":1,"message":"m"}])",
         {"CMailMgr::AddMaliListInfo 3, 2147483647, 0, 0, true, false, false, , , ",
          "CMailMgr::AddMailDetailInfo 3, , m", "FriendLib::AddToolBarWarningStatus 2", "CMailMgr::UpdateSceneView"}},
        {"a mail with an attachment sets bit 4 too",
         "onMessages",
         std::string("[") + kMailElement + "]",
         {kUnreadWithItem, "CMailMgr::AddMailDetailInfo 4, , hello %n", "FriendLib::AddToolBarWarningStatus 4",
          "FriendLib::AddToolBarWarningStatus 2", "CMailMgr::UpdateSceneView"}},
        {"a body that is no array",
         "onMessages",
         R"({"id":3})",
         {"FriendLib::AddToolBarWarningStatus 2", "CMailMgr::UpdateSceneView"}},
    };
    for (const PushRow& row : rows) run(row);
}

// Replies in flight each act on the request they answer.
TEST_F(MailTest, TwoReadsAndTwoDeletesInFlight) {
    // All four requests go out before any is answered, so a message object that remembered only
    // its latest request would report 5 twice and [3] twice.
    clearEffects();
    read->request(4);
    read->request(5);
    remove->request({1, 2});
    remove->request({3});
    std::vector<ClientMessage> wire = written(c, 4);
    // Stops here if a request is absent, because wire[3] is read below.
    ASSERT_EQ(4u, wire.size());
    // Drops what sending recorded, leaving the replies' effects alone for the comparison.
    clearEffects();
    // The replies name no mail, so 4 and 5 can only come from the matching requests. The item_info
    // texts differ to show that the last flag follows the reply: "x" gives true, an empty text
    // gives false.
    answer(c, wire[0].id, R"({"type":1,"message":"a","item_info":"x"})");
    answer(c, wire[1].id, R"({"type":1,"message":"b","item_info":""})");
    answer(c, wire[2].id, R"({"success":1})");
    answer(c, wire[3].id, R"({"success":1})");
    EXPECT_EQ((std::vector<std::string>{
                  "CMailMgr::AddMailDetailInfo 4, x, a", "CMailMgr::UpdateMaiListInfo 4, true, true",
                  "CMailMgr::AddMailDetailInfo 5, , b", "CMailMgr::UpdateMaiListInfo 5, true, false",
                  "CMailMgr::DelMails [1,2]", "CMailMgr::DelCombatReport [1,2]", "CMailMgr::UpdateSceneView",
                  "CMailMgr::DelMails [3]", "CMailMgr::DelCombatReport [3]", "CMailMgr::UpdateSceneView"}),
              seen());
}

// A push on a route that normally brings answers must have no effect, or the server could mark,
// delete or hand out mails that were not asked for.
TEST_F(MailTest, PushesOnAnswerRoutesCountNothing) {
    testsupport::LogRecorder log;
    for (const char* route : {"gamelogic.message.read", "gamelogic.message.getItem", "gamelogic.message.delete",
                              "gamelogic.message.collection"}) {
        SCOPED_TRACE(route);
        clearEffects();
        // One body carries the fields of all four replies, so a handler that took it for an answer
        // would find what it needs and leave an effect.
        pushAndWait(route, R"({"success":1,"type":1,"id":4,"ids":[4],"collection":1})");
        EXPECT_EQ(std::vector<std::string>{}, seen());
        // The log grows over the loop, but the route is part of the line, so an earlier pass
        // cannot satisfy a later one.
        EXPECT_TRUE(log.contains(std::string(route) + ": a message that answers no request of ours is ignored"));
    }
    // The ignored body itself stays out of the log; only its route is named.
    EXPECT_FALSE(log.contains("\"ids\""));
}

}  // namespace
