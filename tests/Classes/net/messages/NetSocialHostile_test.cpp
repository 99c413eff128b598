// Hostile messages on every route of the world-boss, friend, mail, chat and
// invitation objects: wrong kinds, nested nulls, numbers out of range, a
// report text of 100,000 brackets and format directives in texts. Nothing
// throws, defaults apply and texts stay literal.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "Classes/net/messages/SocialLink.h"
#include "net/data/FriendInfo.h"
#include "net/messages/NetChatSendWorldMsg.h"
#include "net/messages/NetCombatReport.h"
#include "net/messages/NetFriendDelete.h"
#include "net/messages/NetFriendFindById.h"
#include "net/messages/NetFriendFindByName.h"
#include "net/messages/NetFriendGetRandom.h"
#include "net/messages/NetFriendInvite.h"
#include "net/messages/NetFriendListFriend.h"
#include "net/messages/NetFriendListInvite.h"
#include "net/messages/NetFriendRefuseAll.h"
#include "net/messages/NetFriendReply.h"
#include "net/messages/NetGetInvited.h"
#include "net/messages/NetGoddessTestedFight.h"
#include "net/messages/NetGoddessTestedLineup.h"
#include "net/messages/NetGoddessTestedRank.h"
#include "net/messages/NetGoddessTestedRole.h"
#include "net/messages/NetInvitationAward.h"
#include "net/messages/NetInvitationAwardList.h"
#include "net/messages/NetMessageCollection.h"
#include "net/messages/NetMessageDelete.h"
#include "net/messages/NetMessageGetAllItems.h"
#include "net/messages/NetMessageGetItem.h"
#include "net/messages/NetMessageList.h"
#include "net/messages/NetMessageRead.h"
#include "net/messages/NetMessageSend.h"
#include "net/messages/NetOnAddFriend.h"
#include "net/messages/NetOnDeleteFriend.h"
#include "net/messages/NetOnFriendUpdate.h"
#include "net/messages/NetOnInvite.h"
#include "net/messages/NetOnInviteSuccess.h"
#include "net/messages/NetOnMessages.h"
#include "net/messages/NetOnPassWorldUp.h"
#include "net/messages/NetOnServerMsg.h"
#include "net/messages/NetOnWorldBoss.h"
#include "net/messages/NetOnWorldMsg.h"
#include "net/messages/NetPassWorldPassEnter.h"
#include "net/messages/NetPassWorldRanks.h"
#include "net/messages/NetRolePassWorld.h"
#include "net/messages/NetScrollMessage.h"
#include "net/messages/NetSetRolePassWorld.h"
#include "net/messages/NetWorldBoss.h"
#include "shell/text/KeywordMgr.h"
#include "shop/ChatMgr.h"
#include "shop/FriendLib.h"
#include "shop/InvitationMgr.h"
#include "shop/MailMgr.h"
#include "support/TestSupport.h"

namespace {

using sociallink::PushRow;

// Fixture that registers the message objects under test and remembers the route of each, so a test
// can send one body to the whole set. The base class supplies the link, the effect journal and the
// run helper; this class adds the list of routes and the stub answer for a friend lookup.
class SocialHostileTest : public sociallink::SocialLinkTest {
protected:
    // The base set-up comes first, because make and the managers work on what it prepares. The
    // GetInstance results are dropped: the calls are there to have the three managers in place
    // before a message object can reach for them.
    void SetUp() override {
        SocialLinkTest::SetUp();
        kelvo::CMailMgr::GetInstance();
        kelvo::ChatMgr::GetInstance();
        kelvo::InvitationMgr::GetInstance();
        // A route missing from this list is not covered by the loop over routes, so a new social
        // message has to be added here to get the hostile bodies.
        addAll<kelvo::NetWorldBoss, kelvo::NetPassWorldPassEnter, kelvo::NetSetRolePassWorld, kelvo::NetPassWorldRanks,
               kelvo::NetRolePassWorld, kelvo::NetOnWorldBoss, kelvo::NetOnPassWorldUp, kelvo::NetGoddessTestedRole,
               kelvo::NetGoddessTestedRank, kelvo::NetGoddessTestedLineup, kelvo::NetGoddessTestedFight,
               kelvo::NetFriendListFriend, kelvo::NetFriendListInvite, kelvo::NetFriendFindById,
               kelvo::NetFriendFindByName, kelvo::NetFriendGetRandom, kelvo::NetFriendInvite, kelvo::NetFriendReply,
               kelvo::NetFriendRefuseAll, kelvo::NetFriendDelete, kelvo::NetOnAddFriend, kelvo::NetOnDeleteFriend,
               kelvo::NetOnFriendUpdate, kelvo::NetOnInvite, kelvo::NetMessageList, kelvo::NetMessageRead,
               kelvo::NetMessageGetItem, kelvo::NetMessageGetAllItems, kelvo::NetMessageDelete,
               kelvo::NetMessageCollection, kelvo::NetMessageSend, kelvo::NetOnMessages, kelvo::NetChatSendWorldMsg,
               kelvo::NetOnWorldMsg, kelvo::NetOnServerMsg, kelvo::NetScrollMessage, kelvo::NetGetInvited,
               kelvo::NetInvitationAward, kelvo::NetInvitationAwardList, kelvo::NetOnInviteSuccess,
               kelvo::NetCombatReport>();
    }
    // The comma fold runs left to right: for each type it stores the route and then makes the
    // object, so routes keeps the order of the template arguments. With no types it expands to
    // nothing.
    template <class... Messages>
    void addAll() {
        ((routes.push_back(Messages::kRoute), make<Messages>()), ...);
    }
    // The cast hands over a plain pointer value, taken at the moment this runs. A later change to
    // fetched therefore does not reach the stub until answers() runs again.
    void answers() override { stubs::setAnswer("FriendLib::FetchFriendInfo", static_cast<void*>(fetched)); }

    // Stays null in these tests, so a lookup through the stub yields no friend and handlers have
    // to cope with that.
    kelvo::FriendInfo* fetched = nullptr;
    // Holds the kRoute pointers themselves, not copies of the text.
    std::vector<const char*> routes;
};

// Sends each body to each route, so an object also gets bodies shaped for quite different
// messages. The check is that handling completes; which effects appear is left to the next test.
TEST_F(SocialHostileTest, EveryRouteTakesEveryHostileBody) {
    // Inside the JSON string these brackets are plain characters, so parsing the body itself stays
    // shallow. They turn into 100,000 nested arrays only for code that parses the message text a
    // second time, where a parser that recurses per bracket would use up the stack.
    const std::string brackets(100000, '[');
    // The first body gives known keys values of another kind, the second nests nulls and holds
    // numbers such as 1e12, beyond 32 bits, and 1e30, beyond 64 bits. The third fills texts with
    // format directives. The next three are no objects at all: an array, null and a bare string,
    // which break code that looks up a key without checking the kind first. The last mixes
    // objects, arrays and texts under keys that usually hold simple values.
    const std::vector<std::string> bodies = {
        R"({"friend":"Ann","message":{"id":1},"serach":[1,2],"invite":{"id":3},"last_logout":-1,"role":"r",)"
        R"("boss":7,"friend_pass":"p","total_pass":true,"invited":"x","_request":"forged","ids":"1,2"})",
        R"({"friend":[{"last_logout":1e12,"userName":null}],"message":[null,{"type":2,"message":")" + brackets +
            R"("}],"serach":{"user_id":{"a":1}},"_request":{"ids":[null,"x",1e30],"id":null}})",
        R"({"error":"%n%s%s%s","msg":"%n%s","userName":"%n","signatrue":"%s","send_name":"%n","code":2})",
        R"([null,[],{},"%n",1e300,-1])",
        "null",
        R"("text")",
        R"({"type":2,"message":null,"item_info":{"a":[]},"success":"%n","result":[1],"showType":{}})",
    };
    for (const std::string& body : bodies) {
        for (const char* route : routes) {
            SCOPED_TRACE(route);
            // Drops the effects of the previous push, so they neither pile up over the whole
            // product of bodies and routes nor mix with those of this one.
            clearEffects();
            // A fatal assertion inside the helper leaves only the helper. The macro reports it
            // here under the traced route and the loop goes on with the next one.
            EXPECT_NO_FATAL_FAILURE(pushAndWait(route, body));
            // Runs a frame of zero length, so work a handler left for the scene is done while the
            // trace still names its route.
            frame(0);
        }
    }
}

TEST_F(SocialHostileTest, DefaultsAndLiteralTexts) {
    // Each row holds a label, a route, a body and the exact effects expected in order. In the
    // friend list, 1e12 does not fit an int and the limit becomes 0, while "Ann" is no list and
    // adds nobody, yet the clearing and the redraw still happen. In the search, nulls inside an
    // object still make one hit, with zeros and empty texts. The forged echo is a text that merely
    // looks like JSON, so its ids are not used and the empty list demands no effect, despite the
    // success of 1.
    const PushRow rows[] = {
        {"a friend list of the wrong kinds",
         "gamelogic.friend.listFriend",
         R"({"friend":"Ann","friend_pass":"p","total_pass":true,"max_friend":1e12})",
         {"FriendLib::ClearFriendList", "FriendLib::SetMaxFriend 0", "FriendLib::UpdateFriendSceneView"}},
        {"a search of nested nulls",
         "gamelogic.friend.findById",
         R"({"serach":{"user_id":null,"userName":null,"user_level":[null]}})",
         {"FriendLib::ClearFriendQuery", "FriendLib::addFriendQuery 0 0 0 0 0 off  []",
          "FriendLib::UpdateFriendSceneView"}},
        {"a forged request echo is no request",
         "gamelogic.message.delete",
         R"({"success":1,"_request":"{\"ids\":[1]}"})",
         {}},
        {"a format in an error is a text", "gamelogic.friend.findByName", R"({"error":"%n%s%s"})", {"Tip %n%s%s"}},
        {"a format in a notice is a text", "onServerMsg", R"({"showType":1,"msg":"%n%s%s"})", {"Tip %n%s%s"}},
        {"a boss list of the wrong kinds",
         "passWorld.pass.worldBoss",
         R"({"role":[1],"boss":"b"})",
         {"WorldBossMgr::OnRecevieMyInfo {}", "WorldBossMgr::OnReceiveBossInfo {}", "at 21, 0, 0 back 17"}},
    };
    for (const PushRow& row : rows) run(row);
}

// Signatures pass the keyword filter, names and mail texts do not.
TEST_F(SocialHostileTest, SignaturesAreFilteredNamesAreNot) {
    {
        // The inner block closes the stream, which writes the buffered word to disk. Without it
        // Reload could read an empty file.
        std::ofstream words(m_folders.writable() + "ini/keywords.ini");
        words << "bad\n";
    }
    // The manager is a singleton that may have read its words before this file existed, so it has
    // to load again before the filter is switched on.
    CKeywordMgr::GetInstance()->Reload();
    CKeywordMgr::GetInstance()->SetEnabled(true);
    // Longer than the 1023 characters that are kept, and free of the listed word, so the second
    // row shows the cut alone.
    const std::string longSignature(1500, 'a');
    // The same word stands in both fields: "so bad" becomes "so ***", one star per letter, while
    // "bad name" arrives unchanged.
    run(PushRow{"a new friend",
                "onAddFriend",
                R"({"friend_id":1,"userName":"bad name","signatrue":"so bad"})",
                {"FriendLib::addFriendList 1 0 0 0 0 off bad name [so ***]", "FriendLib::UpdateFriendSceneView"}});
    // Of the 1500 letters 1023 remain and 477 are dropped. The name is absent from the body, hence
    // the two spaces between "off" and the bracket.
    run(PushRow{"a long signature is cut",
                "onInvite",
                R"({"id":2,"signatrue":")" + longSignature + "\"}",
                {"FriendLib::addFriendRequest 2 0 0 0 0 off  [" + std::string(1023, 'a') + "]",
                 "FriendLib::AddToolBarWarningStatus 1", "FriendLib::UpdateFriendSceneView"}});
    // The word comes through unmasked in the sender and in the text. Fields the body leaves out
    // show their defaults, among them 2147483647, the largest 32-bit int.
    run(PushRow{
        "mail texts stay",
        "onMessages",
        R"([{"id":3,"read_flag":1,"send_name":"bad","message":"bad"}])",
        {"CMailMgr::AddMaliListInfo 3, 2147483647, 0, 0, true, false, false, , bad, ",
         "CMailMgr::AddMailDetailInfo 3, , bad", "FriendLib::AddToolBarWarningStatus 2", "CMailMgr::UpdateSceneView"}});
    // The singleton outlives this test, so the filter is turned off again to keep it from masking
    // texts in later ones.
    CKeywordMgr::GetInstance()->SetEnabled(false);
}

}  // namespace
