// The PvP hall's room and rank messages on a loopback link: the bodies on
// the wire, the room places the replies and pushes leave, the scene they
// end on, and what the rank manager is handed.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/net/SentRequests.h"
#include "Classes/net/messages/FacadeLink.h"
#include "base/qkAvlTree.h"
#include "engine/scene/Director.h"
#include "engine/services/UserDefault.h"
#include "net/PvpRelaxDelegates.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetPVPRoomInfoChange.h"
#include "net/messages/NetPvpMatchEnemy.h"
#include "net/messages/NetPvpChangeReward.h"
#include "net/messages/NetPvpRankList.h"
#include "net/messages/NetPvpScoreTips.h"
#include "net/messages/NetPvpSelfRank.h"
#include "shell/text/KeywordMgr.h"
#include "support/TestSupport.h"
#include "world/WorldRecords.h"

namespace {

using namespace facadetest;

// Runs the hall's requests and pushes against the room records of the game object. The place and
// inRoom fields describe the player's situation and take effect through answers(); places(),
// room() and listed() turn the records into text that a test can compare.
class PvpHallTest : public FacadeLinkTest {
protected:
    void SetUp() override {
        FacadeLinkTest::SetUp();
        // Both are borrowed from the game object; the fixture does not own them.
        members = game()->getPVPRoomMember();
        rooms = game()->getPVPRoomListData();
        // The four messages were built with the fixture, before FacadeLinkTest::SetUp() ran, so
        // their init() waits until here. The common base pointer lets one loop serve four types.
        for (auto* m :
             std::initializer_list<kelvo::NetFamily<>*>{rankList.get(), selfRank.get(), tips.get(), changeReward.get()})
            m->init();
        c = open();
    }
    // The 11 comes back in the build and join bodies as "fightData":{"id":11}. With inRoom set,
    // scene 44 is put on top of scene 17, so going back one scene ends on 17.
    void answers() override {
        stubs::setAnswer("CFightMgr::GenerateMyFightInfo", 11LL);
        game()->setIsLandlord(place);
        if (inRoom) navtest::start({17, 44});
    }
    // "place: role id, name, level, icon" of the two places ("-" when free).
    std::string places() const {
        // A record whose role id is 0 prints as free, just like a missing one. After a build the
        // player's own record is such a case: places() shows "-", while room() still finds it.
        std::string out;
        for (const char* name : {"landlord", "lodger"}) {
            const kelvo::PVPListDB* r = members->getMember(name);
            out += std::string(name) + ": ";
            out += (!r || r->role_id == 0) ? "-"
                                           : std::to_string(r->role_id) + " " + r->role_name + " " +
                                                 std::to_string(r->level) + " " + std::to_string(r->icon_id);
            out += "; ";
        }
        return out;
    }
    // Puts both places back to a known state, since a kick or a departure in one case empties a
    // place. Level and icon are left unset and print as 0, giving "5 Owner 0 0".
    void fill() {
        auto* owner = kelvo::PVPListDB::create();
        owner->role_id = 5;
        owner->role_name = "Owner";
        members->addMemberConfig("landlord", owner);
        auto* guest = kelvo::PVPListDB::create();
        guest->role_id = 6;
        guest->role_name = "Guest";
        members->addMemberConfig("lodger", guest);
    }

    // "room id name password: role id, name, level, icon" of each listed room.
    std::vector<std::string> listed() const {
        std::vector<std::string> out;
        qk::qkAVLTree* tree = rooms->getPvpRoomListTree();
        // A proxy id of -1 ends the walk. The rooms come out in the tree's order, which the
        // expected lists rely on.
        for (int p = tree->getFirstProxyId(); p != -1; p = tree->getNextProxyId(p)) {
            // The tree hands out plain objects; the cast holds only as long as the room list keeps
            // nothing but PVPListDB records in it.
            auto* r = static_cast<kelvo::PVPListDB*>(tree->getObjectByProxyId(p));
            out.push_back(std::to_string(r->room_id) + " " + r->room_name + " " + r->password + ": " +
                          std::to_string(r->role_id) + ", " + r->role_name + ", " + std::to_string(r->level) + ", " +
                          std::to_string(r->icon_id));
        }
        return out;
    }
    // Unlike places(), this shows a record even when its role id is 0; "-" means there is no
    // record at all.
    std::string room(const char* place) const {
        const kelvo::PVPListDB* r = members->getMember(place);
        return r ? std::to_string(r->room_id) + " " + r->room_name : "-";
    }

    kelvo::PVPRoomMember* members = nullptr;
    kelvo::PVPRoomListData* rooms = nullptr;
    bool inRoom = false;  // the waiting room on show, the hall behind it
    // 1 is the room's owner and 2 the guest. Set it before answers() runs, as it is passed on from
    // there.
    int place = 1;
    Held<kelvo::NetPvpRankList> rankList{new kelvo::NetPvpRankList()};
    Held<kelvo::NetPvpSelfRank> selfRank{new kelvo::NetPvpSelfRank()};
    Held<kelvo::NetPvpScoreTips> tips{new kelvo::NetPvpScoreTips()};
    Held<kelvo::NetPvpChangeReward> changeReward{new kelvo::NetPvpChangeReward()};
    senttest::RecordSends sends;
    ServerConn c;
};

TEST_F(PvpHallTest, RoomRequestsAndReplies) {
    // An error wins over a result: the refused kick carries result 1 and still removes nobody.
    // Without an error, result 1 empties the guest's place and result 0 does nothing. The texts
    // with %s must come out in the tip unchanged.
    const ExchangeCase cases[] = {
        {"leaving the match queue",
         [&] { facade->requestLeaveRelaxPvp(); },
         "hall.hall.matchLeave",
         "{}",
         R"({"error":"ignored"})",
         {}},
        {"start refused",
         [&] { facade->requestPVPStartFight(); },
         "hall.hall.startFight",
         "{}",
         R"({"error":"%s not ready"})",
         {"Tip %s not ready"}},
        {"start", [&] { facade->requestPVPStartFight(); }, "hall.hall.startFight", "{}", R"({})", {}},
        {"guest kicked",
         [&] { facade->requestKickRole(6); },
         "hall.hall.kick",
         R"({"roleId":6})",
         R"({"result":1})",
         {"at 44, 0, 0 back 17"},
         {},
         [&] { EXPECT_EQ("landlord: 5 Owner 0 0; lodger: -; ", places()); }},
        {"kick refused",
         [&] { facade->requestKickRole(6); },
         "hall.hall.kick",
         R"({"roleId":6})",
         R"({"error":"no","result":1})",
         {"Tip no"}},
        {"kick result 0",
         [&] { facade->requestKickRole(6); },
         "hall.hall.kick",
         R"({"roleId":6})",
         R"({"result":0})",
         {}},
        // The scene first, then the tip on it.
        {"leave refused",
         [&] { facade->requestLeaveRoom(3); },
         "hall.hall.leaveRoom",
         R"({"roomId":3})",
         R"({"error":"busy"})",
         {"Tip busy", "at 42, 0, 0 back 17"}},
        {"leave result 0",
         [&] { facade->requestLeaveRoom(3); },
         "hall.hall.leaveRoom",
         R"({"roomId":3})",
         R"({"result":0})",
         {}},
    };
    for (const ExchangeCase& k : cases) {
        // The accepted kick empties the lodger's place, so the records are filled again for each
        // case.
        fill();
        run(c, k);
    }
    // The owner's way out depends on the scene stack: with the waiting room on top of the hall,
    // leaving drops one scene. The guest below asks for a fresh room list instead.
    inRoom = true;
    run(c, {"owner leaves",
            [&] { facade->requestLeaveRoom(3); },
            "hall.hall.leaveRoom",
            R"({"roomId":3})",
            R"({"result":1})",
            {},
            {},
            [] { EXPECT_EQ("at 17, 0, 0 back -", navtest::where()) << "back one scene"; }});
    inRoom = false;
    place = 2;
    run(c, {"guest leaves",
            [&] { facade->requestLeaveRoom(3); },
            "hall.hall.leaveRoom",
            R"({"roomId":3})",
            R"({"result":1})",
            {"send hall.hall.roomList null"}});
}

TEST_F(PvpHallTest, RoomChangesByTypeAndPlace) {
    struct Case {
        const char* name;
        int place;
        bool inRoom;
        const char* body;
        std::vector<std::string> effects;
        // The two places after the push; a case that must change nothing repeats the full text.
        const char* places;
        // Only the start of the scene line, so "at 44" also accepts the numbers that follow it.
        const char* scene;
    };
    const char* full = "landlord: 5 Owner 0 0; lodger: 6 Guest 0 0; ";
    // The newcomer's name holds format characters, which must land in the record as plain text.
    const char* came = R"({"type":2,"inRole":{"roleId":8,"level":12,"icon":1007,"roleName":"%n%s"}})";
    // For a guest in the room, types 1 and 4 keep the records, ask for the room list and move to
    // scene 45; for a guest elsewhere they only empty the landlord's place. Type 3 empties the
    // place opposite the player: the lodger's for the owner, the landlord's for the guest. For the
    // owner, type 4 works like type 3 and type 1 does nothing. A type sent as the text "2" is not
    // taken as 2.
    const Case cases[] = {
        {"owner, owner left", 1, true, R"({"type":1})", {}, full, "at 44"},
        {"guest in the room, owner left", 2, true, R"({"type":1})", {"send hall.hall.roomList null"}, full, "at 45"},
        {"guest elsewhere, owner left", 2, false, R"({"type":1})", {}, "landlord: -; lodger: 6 Guest 0 0; ", "at 17"},
        {"owner, a guest came", 1, false, came, {}, "landlord: 5 Owner 0 0; lodger: 8 %n%s 12 1007; ", "at 44"},
        {"guest, a guest came", 2, true, came, {}, "landlord: 5 Owner 0 0; lodger: 8 %n%s 12 1007; ", "at 44"},
        {"owner in the room, guest left", 1, true, R"({"type":3})", {}, "landlord: 5 Owner 0 0; lodger: -; ", "at 44"},
        {"owner elsewhere, guest left", 1, false, R"({"type":3})", {}, "landlord: 5 Owner 0 0; lodger: -; ", "at 17"},
        {"guest in the room, other left", 2, true, R"({"type":3})", {}, "landlord: -; lodger: 6 Guest 0 0; ", "at 45"},
        {"owner, kicked type", 1, true, R"({"type":4})", {}, "landlord: 5 Owner 0 0; lodger: -; ", "at 44"},
        {"guest in the room, kicked", 2, true, R"({"type":4})", {"send hall.hall.roomList null"}, full, "at 45"},
        {"guest elsewhere, kicked", 2, false, R"({"type":4})", {}, "landlord: -; lodger: 6 Guest 0 0; ", "at 17"},
        {"unknown type", 1, true, R"({"type":5})", {}, full, "at 44"},
        {"type of another kind", 1, true, R"({"type":"2","inRole":{"roleId":8}})", {}, full, "at 44"},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        fill();
        place = k.place;
        inRoom = k.inRoom;
        // The place and scene of the case must be set before answers() applies them.
        resetEffects();
        answers();
        // Pushes are handled in order: the marker's line shows the change was.
        ASSERT_TRUE(c.send(pushPackage("roomInfoChange", k.body)));
        // Several of these changes write no journal line, so there would be nothing of their own
        // to wait for.
        push(c, "onRaceRole_up", "{}", "PvpRankMgr::s2c_self {}");
        std::vector<std::string> got;
        // Reads the raw journal and leaves out the game object's own lines and the marker. The
        // scene is checked separately below.
        for (const std::string& line : stubs::journal())
            if (line.rfind("GameSingleton::", 0) != 0 && line != "PvpRankMgr::s2c_self {}") got.push_back(line);
        EXPECT_EQ(k.effects, got);
        EXPECT_EQ(k.places, places());
        // rfind with position 0 tests for a prefix and gives 0 on a match; the real scene line is
        // printed when it fails.
        EXPECT_EQ(0u, navtest::where().rfind(k.scene, 0)) << navtest::where();
    }
}

TEST_F(PvpHallTest, RankMessages) {
    // The rank list goes to the rank manager whole, even with an error in it, after the old data
    // is cleared. Own rank and score tips stop at an error and show it as a tip.
    const ExchangeCase cases[] = {
        {"rank list, no error test",
         [&] { rankList->request(); },
         "gamelogic.role.raceRank",
         "{}",
         R"({"error":"x","rank":[1]})",
         {"PvpRankMgr::clearRankData", R"(PvpRankMgr::s2c_rank {"error":"x","rank":[1]})"}},
        {"own rank",
         [&] { selfRank->request(); },
         "gamelogic.role.raceMyRank",
         "{}",
         R"({"score":3})",
         {R"(PvpRankMgr::s2c_self {"score":3})"}},
        {"own rank refused",
         [&] { selfRank->request(); },
         "gamelogic.role.raceMyRank",
         "{}",
         R"({"error":"no"})",
         {"Tip no"}},
        {"score tips",
         [&] { tips->request(); },
         "gamelogic.role.raceTip",
         "{}",
         R"({"tip":1})",
         {R"(PvpRankMgr::s2c_tips {"tip":1})"}},
        {"score tips refused",
         [&] { tips->request(); },
         "gamelogic.role.raceTip",
         "{}",
         R"({"error":"%d"})",
         {"Tip %d"}},
    };
    for (const ExchangeCase& k : cases) run(c, k);
    // The same handler is reached without a request: a pushed score goes to s2c_self just like the
    // reply to the own rank request.
    resetEffects();
    push(c, "onRaceRole_up", R"({"score":9})", R"(PvpRankMgr::s2c_self {"score":9})");
    EXPECT_EQ(std::vector<std::string>{R"(PvpRankMgr::s2c_self {"score":9})"}, effects());
}

TEST_F(PvpHallTest, BuildListAndJoin) {
    // The build and join replies carry no data about the player, so name and level in the own
    // record have to come from here: "Ann" and 12.
    engine::UserDefault::shared().setStringForKey("roleName", "Ann");
    game()->setUserLevel(12);
    run(c, {"built",
            [&] { facade->requestPVPBuildRoom("Ann's %s room", "secret"); },
            "hall.hall.buildRoom",
            R"({"fightData":{"id":11},"password":"secret","roomname":"Ann's %s room"})",
            R"({"result":1,"roomId":31})",
            {"at 44, 0, 0 back 17"},
            {},
            [&] {
                EXPECT_EQ("landlord: -; lodger: -; ", places()) << "the own record has no role id";
                EXPECT_EQ("31 Ann's %s room", room("landlord"));
                EXPECT_EQ("Ann", members->getMember("landlord")->role_name);
                EXPECT_EQ(12, members->getMember("landlord")->level);
            }});
    // The reply has both an error and result 1. The error decides, so there is a tip and no change
    // of scene.
    run(c, {"build refused",
            [&] { facade->requestPVPBuildRoom("r", "p"); },
            "hall.hall.buildRoom",
            R"({"fightData":{"id":11},"password":"p","roomname":"r"})",
            R"({"error":"taken","result":1})",
            {"Tip taken"}});
    // The second room shows how odd fields are read: a null role name becomes empty, the number 7
    // becomes the room name "7", and missing level, icon and password give 0, 0 and an empty text.
    run(c, {"listed",
            [&] { facade->requestPVPRoomList(); },
            "hall.hall.roomList",
            "{}",
            R"({"roomItem":[{"roleId":5,"roomId":31,"level":3,"icon":1007,"roleName":"%n","roomName":"A","pwd":"x"},)"
            R"({"roleId":6,"roomId":32,"roleName":null,"roomName":7}]})",
            {"at 45, 0, 0 back 17"},
            {},
            [&] {
                EXPECT_EQ((std::vector<std::string>{"31 A x: 5, %n, 3, 1007", "32 7 : 6, , 0, 0"}), listed());
            }});
    // The list still holds two rooms from the case before, so an empty list here proves that each
    // reply replaces it. A missing list, one that is not an array and an empty one all still open
    // the scene.
    for (const char* reply : {R"({})", R"({"roomItem":{"roomId":1}})", R"({"roomItem":[]})"})
        run(c, {reply,
                [&] { facade->requestPVPRoomList(); },
                "hall.hall.roomList",
                "{}",
                reply,
                {"at 45, 0, 0 back 17"},
                {},
                [&] { EXPECT_TRUE(listed().empty()); }});
    // The chosen room supplies the room id and the owner's record, while the password on the wire
    // is the one passed to the call. After joining, the owner stands in the landlord's place and
    // the player in the lodger's, with the room id but no room name: "31 ".
    kelvo::PVPListDB* chosen = kelvo::PVPListDB::create();
    chosen->room_id = 31;
    chosen->role_id = 5;
    chosen->role_name = "Owner";
    chosen->room_name = "A";
    run(c, {"joined",
            [&] { facade->requestJoinFriendRoom(chosen, "x"); },
            "hall.hall.joinRoom",
            R"({"fightData":{"id":11},"password":"x","roomId":31})",
            R"({"result":1})",
            {"at 44, 0, 0 back 17"},
            {},
            [&] {
                EXPECT_EQ("landlord: 5 Owner 0 0; lodger: -; ", places());
                EXPECT_EQ("31 A", room("landlord"));
                EXPECT_EQ("31 ", room("lodger"));
                EXPECT_EQ("Ann", members->getMember("lodger")->role_name);
            }});
}

// The hall shows other players' room names: forbidden words are masked
// there, while the player's own name from the build reply stands as typed.
TEST_F(PvpHallTest, ListedRoomNamesAreMaskedTheOwnIsNot) {
    // The word list has to be on disk before Reload() is called.
    testsupport::writeFile(m_folders.writable() + "ini/keywords.ini", "bad\n");
    // The keyword manager is shared by the whole program. Switching the filter off in the
    // destructor restores it however the test ends, so later tests see their texts unmasked.
    struct FilterOn {
        FilterOn() {
            CKeywordMgr::GetInstance()->Reload();
            CKeywordMgr::GetInstance()->SetEnabled(true);
        }
        ~FilterOn() { CKeywordMgr::GetInstance()->SetEnabled(false); }
    } filter;
    run(c, {"built",
            [&] { facade->requestPVPBuildRoom("my bad room", "k"); },
            "hall.hall.buildRoom",
            R"({"fightData":{"id":11},"password":"k","roomname":"my bad room"})",
            R"({"result":1,"roomId":31})",
            {"at 44, 0, 0 back 17"},
            {},
            [&] { EXPECT_EQ("31 my bad room", room("landlord")); }});
    // Both hits in the room name are masked, each with three stars for "bad". The role name is the
    // same word and stays as it was sent.
    run(c, {"listed",
            [&] { facade->requestPVPRoomList(); },
            "hall.hall.roomList",
            "{}",
            R"({"roomItem":[{"roleId":5,"roomId":31,"roleName":"bad","roomName":"a bad bad room","pwd":""}]})",
            {"at 45, 0, 0 back 17"},
            {},
            [&] { EXPECT_EQ(std::vector<std::string>{"31 a *** *** room : 5, bad, 0, 0"}, listed()); }});
}

// Room passwords, ours and the listed ones, are never in the log, even with
// every body traced.
TEST_F(PvpHallTest, RoomPasswordsStayOutOfTheLog) {
    // Recording starts before tracing is switched on, so no traced line is missed.
    testsupport::LogRecorder log;
    mgr->setTraceMask(0xff);
    run(c, {"built",
            [&] { facade->requestPVPBuildRoom("r", "OWN-SECRET"); },
            "hall.hall.buildRoom",
            R"({"fightData":{"id":11},"password":"OWN-SECRET","roomname":"r"})",
            R"({"result":1,"roomId":31})",
            {"at 44, 0, 0 back 17"}});
    run(c, {"listed",
            [&] { facade->requestPVPRoomList(); },
            "hall.hall.roomList",
            "{}",
            R"({"roomItem":[{"roleId":5,"roomId":32,"roomName":"A","pwd":"LISTED-SECRET"}]})",
            {"at 45, 0, 0 back 17"}});
    // Rooms are looked up by their id as text. This record came from the list reply and holds the
    // listed password, so a join with a different one brings a third secret into play.
    kelvo::PVPListDB* chosen = rooms->getListData("32");
    ASSERT_NE(nullptr, chosen);
    run(c, {"joined",
            [&] { facade->requestJoinFriendRoom(chosen, "JOIN-SECRET"); },
            "hall.hall.joinRoom",
            R"({"fightData":{"id":11},"password":"JOIN-SECRET","roomId":32})",
            R"({"result":0,"error":"wrong"})",
            {"Tip wrong"}});
    mgr->setTraceMask(0);
    // Shows that bodies were really logged, with something masked in them. Without this line the
    // checks below would also pass on an empty log.
    EXPECT_TRUE(log.contains("\"***\""));
    for (const char* secret : {"OWN-SECRET", "LISTED-SECRET", "JOIN-SECRET"})
        EXPECT_FALSE(log.contains(secret)) << secret;
}

// A room list is sized by the server: past 500 rooms the rest is dropped
// with one line, the scene still opens.
TEST_F(PvpHallTest, AtMostFiveHundredRoomsListed) {
    std::string items;
    // The rooms carry nothing but an id, from 1 to 501, so the one left out can be named.
    for (int i = 1; i <= 501; ++i) items += (i > 1 ? "," : "") + std::string(R"({"roomId":)") + std::to_string(i) + "}";
    // Kept in a variable because the case below holds only a pointer to its text.
    const std::string reply = R"({"roomItem":[)" + items + "]}";
    testsupport::LogRecorder log;
    run(c, {"501 rooms",
            [&] { facade->requestPVPRoomList(); },
            "hall.hall.roomList",
            "{}",
            reply.c_str(),
            {"at 45, 0, 0 back 17"},
            {},
            [&] {
                EXPECT_EQ(500u, listed().size());
                // The cut is at the end of the list: 500 rooms stay, and the last one sent is the
                // one not found.
                EXPECT_EQ(nullptr, rooms->getListData("501"));
            }});
    EXPECT_TRUE(log.contains("hall.hall.roomList: 501 rooms, only the first 500 read"));
}

TEST_F(PvpHallTest, JoiningNoRoomSendsNothing) {
    senttest::RecordSends sends;
    testsupport::LogRecorder log;
    resetEffects();
#ifdef NDEBUG
    // With NDEBUG the call returns normally, so the empty journal and the log line can be checked.
    facade->requestJoinFriendRoom(nullptr, "x");
    EXPECT_TRUE(stubs::journal().empty());
    EXPECT_TRUE(log.contains("hall.hall.joinRoom: no room to join; nothing sent"));
#else
    // In a debug build the call ends the process. The death test runs it in a child process, and
    // the empty pattern accepts whatever message it leaves.
    EXPECT_DEATH(facade->requestJoinFriendRoom(nullptr, "x"), "");
#endif
}

// A screen that is a scene node and the win count delegate at once, so the test can put it on show
// and have the reply call it.
struct WinCounts : engine::Node, kelvo::ReloadWinCount {
    void reloadWinInfo(int wins, int mostWins) override { stubs::record("reloadWinInfo", wins, mostWins); }
};

TEST_F(PvpHallTest, PositionReplies) {
    auto* screen = new WinCounts();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frame(0);
    scene->addChild(screen);
    // Gives up the test's own reference; from here on the scene keeps the screen alive for the
    // cases below.
    screen->release();
    // The calls below pass the same arguments, so one expected body serves them all. The two
    // coordinates travel as one text under "latitude".
    const char* body = R"({"areaInfo":"Shanghai","latitude":"31.2|121.5","type":1})";
    // The type in the reply picks the path, not the one in the request, which stays 1: a reply of
    // type 2 goes to the rank manager with the request attached as "_request", and type 3 does
    // nothing. The delegate is called for one reply only, so the second case has no reloadWinInfo
    // line. Missing counts, or a race that is not an object, read as 0. An error comes before any
    // type.
    const ExchangeCase cases[] = {
        {"relaxed",
         [&] {
             facade->setReloadWinCountDelegate(screen);
             facade->requestSendOwnLocation("31.2|121.5", "Shanghai", 1);
         },
         "hall.hall.location",
         body,
         R"({"type":1,"win_num":4,"max_count_win_num":9,"race":{"win_num":2,"cur_count_win_num":1}})",
         {"reloadWinInfo 4, 9", "CombatReportMgr::setSelfVictory 4, 9", "CombatReportMgr::setEnemyVictory 2, 1"}},
        {"relaxed, the screen let go",
         [&] { facade->requestSendOwnLocation("31.2|121.5", "Shanghai", 1); },
         "hall.hall.location",
         body,
         R"({"type":1,"race":"x"})",
         {"CombatReportMgr::setSelfVictory 0, 0", "CombatReportMgr::setEnemyVictory 0, 0"}},
        {"qualifying",
         [&] { facade->requestSendOwnLocation("31.2|121.5", "Shanghai", 1); },
         "hall.hall.location",
         body,
         R"({"type":2,"score":5})",
         {R"(PvpRankMgr::s2c_match {"_request":{"areaInfo":"Shanghai","latitude":"31.2|121.5","type":1},"score":5,"type":2})"}},
        {"type 3",
         [&] { facade->requestSendOwnLocation("31.2|121.5", "Shanghai", 1); },
         "hall.hall.location",
         body,
         R"({"type":3,"win_num":4})",
         {}},
        {"refused",
         [&] { facade->requestSendOwnLocation("31.2|121.5", "Shanghai", 1); },
         "hall.hall.location",
         body,
         R"({"type":1,"error":"%s far"})",
         {"Tip %s far"}},
    };
    for (const ExchangeCase& k : cases) run(c, k);
}

}  // namespace

// Stands in for the waiting screen and leaves a journal line when a relaxed match wakes it.
struct MatchScreen : engine::Node, kelvo::readyToRelaxPvp {
    void entryToReady() override { stubs::record("entryToReady"); }
};

// "name level lat area: slot hero element level skill, ..." of the rival.
std::string rival() {
    // This is a free function without the fixture's game(), so it fetches the singleton itself.
    kelvo::EnemyInfo* enemy = kelvo::GameSingleton::shareGameSingleton()->getEnemyInfo();
    std::string out =
        enemy->getEnemyName() + " " + enemy->getEnemyLevel() + " " + enemy->getLat() + " " + enemy->getAreaInfo() + ":";
    qk::qkAVLTree* tree = enemy->getEnemyTree();
    for (int p = tree->getFirstProxyId(); p != -1; p = tree->getNextProxyId(p)) {
        auto* card = static_cast<kelvo::BagDB*>(tree->getObjectByProxyId(p));
        // Prints the hero id from the card and again from its heroDB, since both have to be filled
        // from the one "hero_id" sent: "1 203 203/0 7 0" is slot 1, hero 203 in both, element 0,
        // level 7, skill 0.
        out += " " + std::to_string(card->slot_id) + " " + std::to_string(card->hero_id) + " " +
               std::to_string(card->heroDB.id) + "/" + std::to_string(card->heroDB.element_type) + " " +
               std::to_string(card->level) + " " + std::to_string(card->active_skill_level) + ",";
    }
    return out;
}

TEST_F(PvpHallTest, AMatchedRivalFillsTheRecordAndWakesTheWaitingScreen) {
    auto* screen = new MatchScreen();
    engine::Scene* scene = engine::Scene::create();
    engine::Director::getInstance()->runWithScene(scene);
    frame(0);
    scene->addChild(screen);
    screen->release();
    // Slot 1 is sent twice. The later hero takes the place of the earlier one, so 203 is expected
    // there and 201 with its element and skill is gone.
    const std::string heroes =
        R"("hero":[{"hero_id":201,"slot_id":1,"level":9,"active_skill_level":2,"element_type":3},)"
        R"({"hero_id":202,"slot_id":2,"level":5},{"hero_id":203,"slot_id":1,"level":7}])";
    const struct {
        const char* name;
        std::string body;
        // Whether the screen is set as delegate before the push.
        bool waiting;
        std::vector<std::string> effects;
        std::vector<std::string> analytics;
        // The text rival() should give; empty means that the push must leave the record untouched.
        std::string rival;
    } cases[] = {
        {"relaxed",
         R"({"type":1,"enemyName":"Rin","latitudeMatch":"1.5|2.5","areaInfoMatch":"Hill","race":{"level":31},)" +
             heroes + "}",
         true,
         {"entryToReady"},
         {"event pvp_aimlessly null"},
         "Rin 31 1.5|2.5 Hill: 1 203 203/0 7 0, 2 202 202/0 5 0,"},
        {"qualifying, nobody waiting",
         R"({"type":2,"enemyName":"Kai","race":{"level":"x"},"hero":[{"hero_id":201,"slot_id":3,"element_type":3}]})",
         false,
         {"PvpRankMgr::setPreRankInfo",
          R"(PvpRankMgr::s2c_start {"enemyName":"Kai","hero":[{"element_type":3,"hero_id":201,"slot_id":3}],)"
          R"("race":{"level":"x"},"type":2})"},
         {"eventWithAttributesString pvp_king_wait  0", "event pvp_king null"},
         "Kai 0  : 3 201 201/3 0 0,"},
        {"refused", R"({"type":1,"error":"%s gone","enemyName":"Zed"})", true, {"Tip %s gone"}, {}, ""},
        {"hostile: text slots and names stay literal",
         R"({"type":"1","enemyName":"%n%s","race":null,"hero":[{"hero_id":"7","slot_id":"2"},null,3]})",
         true,
         {"entryToReady"},
         {"event pvp_aimlessly null"},
         "%n%s 0  : 0 0 0/0 0 0,"},
        {"hostile: no hero list",
         R"({"type":1,"enemyName":"Ash","hero":{"slot_id":1}})",
         true,
         {"entryToReady"},
         {"event pvp_aimlessly null"},
         "Ash 0  :"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        resetEffects();
        analytics::MobClickCpp::reset();
        kelvo::EnemyInfo* enemy = game()->getEnemyInfo();
        // A name no case sends, and an empty hero tree, so that whatever is found afterwards was
        // written by this push or not at all.
        enemy->setEnemyName("-");
        enemy->getEnemyTree()->clear();
        if (k.waiting) facade->setPvpRelaxDelegate(screen);
        // A case may expect lines in two journals, so the wait is for enough entries in both. The
        // exact comparison after it catches a wrong or surplus line.
        pushUntil(c, "onPVPMatchEnemy", k.body, [&] {
            return effects().size() >= k.effects.size() &&
                   analytics::MobClickCpp::journal().size() >= k.analytics.size();
        });
        EXPECT_EQ(k.effects, effects());
        EXPECT_EQ(k.analytics, analytics::MobClickCpp::journal());
        if (!k.rival.empty()) {
            EXPECT_EQ(k.rival, rival());
        } else {
            EXPECT_EQ("-", enemy->getEnemyName()) << "an error changes nothing";
        }
    }
}

TEST_F(PvpHallTest, AMatchPushReadsAtMostTwentyHeroes) {
    std::string heroes;
    // The slots run from 1 to 30 without repeats; a repeated slot would replace a hero and lower
    // the count for another reason than the limit.
    for (int slot = 1; slot <= 30; ++slot)
        heroes += (slot > 1 ? "," : "") + std::string(R"({"hero_id":1,"slot_id":)") + std::to_string(slot) + "}";
    testsupport::LogRecorder log;
    resetEffects();
    // No screen is set as delegate here, so the wait watches the rival's name instead of a journal
    // line.
    pushUntil(c, "onPVPMatchEnemy", R"({"type":1,"enemyName":"Many","hero":[)" + heroes + "]}",
              [&] { return game()->getEnemyInfo()->getEnemyName() == "Many"; });
    // The count follows the constant, but the log text below spells out 20, so a change of the
    // limit needs that text changed too.
    EXPECT_EQ(kelvo::NetPvpMatchEnemy::kMaxHeroes, game()->getEnemyInfo()->getEnemyTree()->count());
    EXPECT_TRUE(log.contains("onPVPMatchEnemy: 30 heroes, only the first 20 read"));
}
