// Friend messages on a loopback link: the bodies, the records the replies
// and pushes hand to the friend library (field by field), the error rule and
// its log-only forms, and replies that act on the request they answer.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "net/data/FriendInfo.h"
#include "net/messages/NetFriendDelete.h"
#include "net/messages/NetFriendFindById.h"
#include "net/messages/NetFriendFindByName.h"
#include "net/messages/NetFriendGetRandom.h"
#include "net/messages/NetFriendInvite.h"
#include "net/messages/NetFriendListFriend.h"
#include "net/messages/NetFriendListInvite.h"
#include "net/messages/NetFriendRefuseAll.h"
#include "net/messages/NetFriendReply.h"
#include "net/messages/NetOnAddFriend.h"
#include "net/messages/NetOnDeleteFriend.h"
#include "net/messages/NetOnFriendUpdate.h"
#include "net/messages/NetOnInvite.h"
#include "shop/FriendLib.h"
#include "support/TestSupport.h"
#include "world/DungeonInfoMgr.h"

namespace {

using nettest::ClientMessage;
using sociallink::PushRow;
using sociallink::Row;

// Keeps a pointer to each message object a test calls directly. The objects for the server's
// pushes are made but not kept, because the tests reach them through their routes.
class FriendTest : public sociallink::SocialLinkTest {
protected:
    void SetUp() override {
        SocialLinkTest::SetUp();
        listFriend = make<kelvo::NetFriendListFriend>();
        listInvite = make<kelvo::NetFriendListInvite>();
        byId = make<kelvo::NetFriendFindById>();
        byName = make<kelvo::NetFriendFindByName>();
        random = make<kelvo::NetFriendGetRandom>();
        invite = make<kelvo::NetFriendInvite>();
        reply = make<kelvo::NetFriendReply>();
        refuseAll = make<kelvo::NetFriendRefuseAll>();
        remove = make<kelvo::NetFriendDelete>();
        // These four are made so that their routes have a listener. Without them the rows in
        // Pushes would find nobody to act on the message.
        make<kelvo::NetOnAddFriend>();
        make<kelvo::NetOnDeleteFriend>();
        make<kelvo::NetOnFriendUpdate>();
        make<kelvo::NetOnInvite>();
    }
    // Hands out whatever fetched holds when the hook runs, so a test that wants an update to find
    // a friend must set fetched before it calls run().
    void answers() override { stubs::setAnswer("FriendLib::FetchFriendInfo", static_cast<void*>(fetched)); }

    // Null means the friend library knows no such friend, which the onFriendUpdate row for user 99
    // relies on. The fixture does not own the record: the test that sets it keeps the reference.
    kelvo::FriendInfo* fetched = nullptr;
    kelvo::NetFriendListFriend* listFriend = nullptr;
    kelvo::NetFriendListInvite* listInvite = nullptr;
    kelvo::NetFriendFindById* byId = nullptr;
    kelvo::NetFriendFindByName* byName = nullptr;
    kelvo::NetFriendGetRandom* random = nullptr;
    kelvo::NetFriendInvite* invite = nullptr;
    kelvo::NetFriendReply* reply = nullptr;
    kelvo::NetFriendRefuseAll* refuseAll = nullptr;
    kelvo::NetFriendDelete* remove = nullptr;
};

// In the expected lines a record reads id, level, icon, a second id, last logout, on or off, name,
// and the signature in brackets. Friend 5 with user_level 9, icon_id 2 and last_logout 100 gives
// "5 9 2 0 100 on Ann [hi]". The fourth number is 0 for friends and query results; for a listed
// request it is invite_id, as in "7 3 1 42 0 off Bo [x]". Fields absent from the reply read as 0,
// off or empty.
TEST_F(FriendTest, RequestsAndReplies) {
    // A request without parameters is journalled with null in the place of its body.
    const char* kList = "send gamelogic.friend.listFriend null";
    const char* kInvites = "send gamelogic.friend.listInvite null";
    // A row holds a name, the call, the lines the call itself leaves, the server's reply and the
    // lines that reply leaves, in order. The keys signatrue and serach are spelled as the messages
    // read them; changing them here would leave the fields empty. An array entry of another kind
    // still makes a record, so null in the friend array gives one with id 0, while a friend value
    // that is no array gives none.
    const Row rows[] = {
        {"friend list",
         [&] { listFriend->request(); },
         {kList},
         R"({"friend":[{"friend_id":5,"icon_id":2,"last_logout":100,"online":true,"userName":"Ann",)"
         R"("signatrue":"hi","user_level":9},{"friend_id":6,"userName":"%n%s"}],)"
         R"("friend_pass":[{"id":5}],"total_pass":{"5":3},"max_friend":50,"error":"not read"})",
         {"FriendLib::ClearFriendList", "FriendLib::addFriendList 5 9 2 0 100 on Ann [hi]",
          "FriendLib::addFriendList 6 0 0 0 0 off %n%s []", "FriendLib::SetMaxFriend 50",
          "FriendLib::UpdateFriendSceneView"}},
        {"friend list of other kinds: no friends, empty score lists, logout bounded",
         [&] { listFriend->request(); },
         {kList},
         R"({"friend":"Ann","friend_pass":7,"total_pass":null,"max_friend":"x"})",
         {"FriendLib::ClearFriendList", "FriendLib::SetMaxFriend 0", "FriendLib::UpdateFriendSceneView"}},
        {"last logout out of range reads 0",
         [&] { listFriend->request(); },
         {kList},
         R"({"friend":[{"friend_id":1,"last_logout":-1},{"friend_id":2,"last_logout":1e12},null]})",
         {"FriendLib::ClearFriendList", "FriendLib::addFriendList 1 0 0 0 0 off  []",
          "FriendLib::addFriendList 2 0 0 0 0 off  []", "FriendLib::addFriendList 0 0 0 0 0 off  []",
          "FriendLib::SetMaxFriend 0", "FriendLib::UpdateFriendSceneView"}},
        {"request list",
         [&] { listInvite->request(); },
         {kInvites},
         R"({"invite":[{"id":7,"icon_id":1,"userName":"Bo","signatrue":"x","invite_id":42,"user_level":3}]})",
         {"FriendLib::ClearFriendRequest", "FriendLib::addFriendRequest 7 3 1 42 0 off Bo [x]",
          "FriendLib::AddToolBarWarningStatus 1", "FriendLib::UpdateFriendSceneView"}},
        {"empty request list: no bit, no redraw",
         [&] { listInvite->request(); },
         {kInvites},
         R"({"invite":[]})",
         {"FriendLib::ClearFriendRequest"}},
        {"find by id",
         [&] { byId->request(42); },
         {"send gamelogic.friend.findById {\"id\":42}"},
         R"({"serach":{"user_id":42,"icon_id":4,"userName":"Cy","signatrue":"yo","user_level":8}})",
         {"FriendLib::ClearFriendQuery", "FriendLib::addFriendQuery 42 8 4 0 0 off Cy [yo]",
          "FriendLib::UpdateFriendSceneView"}},
        {"find refused keeps the results",
         [&] { byId->request(1); },
         {"send gamelogic.friend.findById {\"id\":1}"},
         R"({"error":"%n%s none"})",
         {"Tip %n%s none"}},
        {"find by name, a result of another kind",
         [&] { byName->request("Cy"); },
         {"send gamelogic.friend.findByName {\"name\":\"Cy\"}"},
         R"({"serach":[1,2]})",
         {"FriendLib::ClearFriendQuery", "FriendLib::addFriendQuery 0 0 0 0 0 off  []",
          "FriendLib::UpdateFriendSceneView"}},
        {"random players",
         [&] { random->request(); },
         {"send gamelogic.friend.getRandom null"},
         R"({"serach":[{"user_id":3,"user_level":2,"icon_id":1,"userName":"D","signatrue":""},{"user_id":4}]})",
         {"FriendLib::ClearFriendQuery", "FriendLib::addFriendQuery 3 2 1 0 0 off D []",
          "FriendLib::addFriendQuery 4 0 0 0 0 off  []", "FriendLib::UpdateFriendSceneView"}},
        {"random refused: logged only",
         [&] { random->request(); },
         {"send gamelogic.friend.getRandom null"},
         R"({"error":"busy"})",
         {}},
        {"invite leaves the results at once, redraws before the error rule",
         [&] { invite->request(9); },
         {"send gamelogic.friend.invite {\"invite_id\":9}", "FriendLib::DeleteFriendQuery 9"},
         R"({"error":"full"})",
         {"Tip full", "FriendLib::UpdateFriendSceneView"}},
        {"accepting drops the request it answers",
         [&] { reply->request(3, true); },
         {"send gamelogic.friend.reply {\"id\":3,\"reply\":1}"},
         R"({"success":1})",
         {"FriendLib::DeleteFriendRequest 3", "FriendLib::UpdateFriendSceneView"}},
        {"a refused answer changes nothing",
         [&] { reply->request(3, false); },
         {"send gamelogic.friend.reply {\"id\":3,\"reply\":0}"},
         R"({"success":0})",
         {}},
        {"an answer's error is logged and shown",
         [&] { reply->request(3, true); },
         {"send gamelogic.friend.reply {\"id\":3,\"reply\":1}"},
         R"({"error":"gone","success":1})",
         {"Tip gone"}},
        {"refuse all",
         [&] { refuseAll->request(); },
         {"send gamelogic.friend.refuseAll null"},
         R"({"success":1})",
         {"FriendLib::ClearFriendRequest", "FriendLib::UpdateFriendSceneView"}},
        {"refuse all refused: logged only",
         [&] { refuseAll->request(); },
         {"send gamelogic.friend.refuseAll null"},
         R"({"error":"no","success":1})",
         {}},
        {"delete",
         [&] { remove->request(8); },
         {"send gamelogic.friend.delete {\"friend_id\":8}"},
         R"({"success":1})",
         {"FriendLib::DeleteFriend 8", "FriendLib::SaveFriendTableViewPos"}},
        {"delete not done",
         [&] { remove->request(8); },
         {"send gamelogic.friend.delete {\"friend_id\":8}"},
         R"({"success":0})",
         {}},
    };
    // The rows share one link and the same message objects, so something a row leaves behind would
    // show up in the next one. The three answers to request 3 follow one another for that reason
    // too: a refusal must not act on the id an earlier acceptance used.
    for (const Row& row : rows) run(row);
}

// A delete reply carries no friend id, so the message has to remember which friend each request
// named. Both requests are out before the first reply arrives: with one remembered id, the second
// call would overwrite 8 with 9 and both replies would remove friend 9.
TEST_F(FriendTest, TwoDeletesInFlightEachRemoveTheirOwnFriend) {
    clearEffects();
    remove->request(8);
    remove->request(9);
    std::vector<ClientMessage> wire = written(c, 2);
    ASSERT_EQ(2u, wire.size());
    // Drops the two send lines, so that seen() below holds just what the replies did.
    clearEffects();
    // The message id is what ties the reply to its request; the two bodies are identical.
    answer(c, wire[0].id, R"({"success":1})");
    answer(c, wire[1].id, R"({"success":1})");
    EXPECT_EQ((std::vector<std::string>{"FriendLib::DeleteFriend 8", "FriendLib::SaveFriendTableViewPos",
                                        "FriendLib::DeleteFriend 9", "FriendLib::SaveFriendTableViewPos"}),
              seen());
}

// "<role> <score>" per total, then per gate "<pass>: <role> <score> ...".
std::vector<std::string> gateScores() {
    std::vector<std::string> out;
    kelvo::DungeonInfoMgr* scores = kelvo::DungeonInfoMgr::GetInstance();
    // Keeps the manager's own order, so the comparison checks the ranking as well as the values.
    for (const kelvo::DUNGEONINFO& e : scores->getFriendRank())
        out.push_back(std::to_string(e.role_id) + " " + std::to_string(e.score));
    for (const auto& gate : scores->getDungeonInfo()) {
        std::string line = std::to_string(gate.first) + ":";
        for (const kelvo::DUNGEONINFO& e : gate.second)
            line += " " + std::to_string(e.role_id) + " " + std::to_string(e.score);
        out.push_back(line);
    }
    return out;
}

// Follows the scores from a friend list reply into the gate manager, then checks which later
// replies may change them. The steps build on each other, so their order matters.
TEST_F(FriendTest, TheScoresReachTheGateManagerAndADeleteLeavesThem) {
    // The manager is one instance for the whole process, and scores from another test would appear
    // in gateScores(). Resetting here as well as at the end also covers a test that stopped early
    // at an ASSERT.
    kelvo::DungeonInfoMgr::GetInstance()->reset();
    // The reply names role 8 with 30 before role 9 with 40, yet the total ranking comes back as "9
    // 40", "8 30": it is ordered by score, highest first. Gate 1002 holds 8 with 20 ahead of 9
    // with 10.
    const std::vector<std::string> stored = {"9 40", "8 30", "1002: 8 20 9 10"};
    struct Step {
        std::function<void()> call;
        const char* reply;
        std::vector<std::string> scores;
    };
    // The second step shows that score values of another kind leave the stored scores alone
    // instead of emptying them. A delete with success 0 also changes nothing. Success 1 takes role
    // 8 out of the totals and out of gate 1002, leaving "9 40" and "1002: 9 10".
    const Step steps[] = {
        {[&] { listFriend->request(); },
         R"({"friend_pass":{"1002":[{"role_id":8,"score":20},{"role_id":9,"score":10}]},)"
         R"("total_pass":[{"role_id":8,"score":30},{"role_id":9,"score":40}]})",
         stored},
        {[&] { listFriend->request(); }, R"({"friend_pass":7,"total_pass":null})", stored},
        {[&] { remove->request(8); }, R"({"success":0})", stored},
        {[&] { remove->request(8); }, R"({"success":1})", {"9 40", "1002: 9 10"}},
    };
    for (const Step& s : steps) {
        clearEffects();
        s.call();
        std::vector<ClientMessage> wire = written(c, 1);
        ASSERT_EQ(1u, wire.size());
        answer(c, wire[0].id, s.reply);
        // Compared after every step, so a change made too early is pinned to the reply that caused
        // it.
        EXPECT_EQ(s.scores, gateScores()) << s.reply;
    }
    kelvo::DungeonInfoMgr::GetInstance()->reset();
}

// The log-only error forms write the route and the text as arguments.
TEST_F(FriendTest, LoggedErrors) {
    // The replies to these calls carry both an error and success 1, and the error must win. The
    // text contains %n%s and has to reach the log unchanged, which works only if it is passed as
    // an argument and not as part of the format.
    const struct {
        std::function<void()> call;
        const char* line;
    } cases[] = {
        {[&] { random->request(); }, "gamelogic.friend.getRandom error %n%s busy"},
        {[&] { refuseAll->request(); }, "gamelogic.friend.refuseAll error %n%s busy"},
        {[&] { remove->request(8); }, "gamelogic.friend.delete error %n%s busy"},
        {[&] { reply->request(3, true); }, "gamelogic.friend.reply error %n%s busy"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.line);
        // A new recorder per case, so a line logged for an earlier route cannot satisfy the check.
        testsupport::LogRecorder log;
        clearEffects();
        k.call();
        std::vector<ClientMessage> wire = written(c, 1);
        ASSERT_EQ(1u, wire.size());
        answer(c, wire[0].id, R"({"error":"%n%s busy","success":1})");
        EXPECT_TRUE(log.contains(k.line));
    }
}

// On an open link the invite is followed at once by "FriendLib::DeleteFriendQuery 9". Here the
// manager is shut down first, so the attempt is still journalled but the player must stay among
// the search results, since no invitation went out.
TEST_F(FriendTest, AnInviteTheClosedLinkRefusesKeepsThePlayer) {
    mgr->shutdown();
    clearEffects();
    invite->request(9);
    EXPECT_EQ(std::vector<std::string>{"send gamelogic.friend.invite {\"invite_id\":9}"}, journalLines());
}

// The delete and reply routes act on the id remembered from the request, and a push has no request
// behind it. The body carries success 1 and both ids on purpose: a handler that took the id from
// the body would remove friend 8 or request 3.
TEST_F(FriendTest, PushesOnAnswerRoutesCountNothing) {
    testsupport::LogRecorder log;
    for (const char* route : {"gamelogic.friend.delete", "gamelogic.friend.reply"}) {
        SCOPED_TRACE(route);
        clearEffects();
        pushAndWait(route, R"({"success":1,"friend_id":8,"id":3})");
        EXPECT_EQ(std::vector<std::string>{}, seen());
        EXPECT_TRUE(log.contains(std::string(route) + ": a message that answers no request of ours is ignored"));
    }
}

TEST_F(FriendTest, Pushes) {
    // Here online arrives as the number 1, where the friend list has true, and both read as on. A
    // pushed request puts id 70 first and user_id 12 in the fourth place. For an unknown friend
    // the lookup is the single effect: without a record there is nothing to redraw.
    const PushRow rows[] = {
        {"a new friend",
         "onAddFriend",
         R"({"icon_id":3,"friend_id":11,"last_logout":7,"online":1,"userName":"E","signatrue":"s","user_level":4})",
         {"FriendLib::addFriendList 11 4 3 0 7 on E [s]", "FriendLib::UpdateFriendSceneView"}},
        {"a friend gone",
         "onDeleteFriend",
         R"({"id":11})",
         {"FriendLib::DeleteFriend 11", "FriendLib::UpdateFriendSceneView"}},
        {"a request",
         "onInvite",
         R"({"icon_id":1,"id":70,"userName":"F","signatrue":"","user_id":12,"user_level":2})",
         {"FriendLib::addFriendRequest 70 2 1 12 0 off F []", "FriendLib::AddToolBarWarningStatus 1",
          "FriendLib::UpdateFriendSceneView"}},
        {"an update for no friend",
         "onFriendUpdate",
         R"({"user_id":99,"online":1})",
         {"FriendLib::FetchFriendInfo 99"}},
    };
    for (const PushRow& row : rows) run(row);
}

TEST_F(FriendTest, AnUpdateChangesTheFriendsRecord) {
    kelvo::FriendInfo* info = kelvo::FriendInfo::create();
    // The test holds its own reference until the end, because it reads the record after run() has
    // returned.
    info->retain();
    info->signature = "old";
    fetched = info;
    // The value 2 counts as online too, and the signature is replaced by the pushed text as it
    // stands.
    run(PushRow{"online 2",
                "onFriendUpdate",
                R"({"user_id":5,"online":2,"signatrue":"%s new"})",
                {"FriendLib::FetchFriendInfo 5", "FriendLib::UpdateFriendSceneView"}});
    EXPECT_TRUE(info->online);
    EXPECT_EQ("%s new", info->signature);
    // This update has no signatrue, and the signature goes from "%s new" to empty: an update
    // writes both fields and does not keep the old value of an absent one.
    run(PushRow{"offline",
                "onFriendUpdate",
                R"({"user_id":5,"online":0})",
                {"FriendLib::FetchFriendInfo 5", "FriendLib::UpdateFriendSceneView"}});
    EXPECT_FALSE(info->online);
    EXPECT_EQ("", info->signature);
    info->release();
}

}  // namespace
