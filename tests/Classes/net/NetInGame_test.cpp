/*
 * Checks that NetInGame builds its messages in a fixed order, passes each operation on to the
 * right one, and fills the screen and delegate slots they keep until a reply. Sent requests are
 * read as journal lines holding route, JSON body and, for login routes, the flags. Slots are
 * checked through getters and through the retain count of one shared screen object. The fixture
 * clears the report settings before any facade is built, so construction makes no HTTP request.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <json/value.h>

#include "Classes/shop/ChannelTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/ShellTestSupport.h"
#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "net/DeviceReport.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetHeroUpgrade.h"
#include "net/NetInGame.h"
#include "net/messages/NetLockCard.h"
#include "net/messages/NetMissionGetMission.h"
#include "net/messages/NetOnMission.h"
#include "net/messages/NetPvpMatchEnemy.h"
#include "net/messages/NetResetSlot.h"
#include "net/messages/NetSendLocation.h"
#include "net/messages/NetSetUserIcon.h"
#include "net/NetSendFlags.h"
#include "net/qkNetManager.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using kelvo::NetInGame;

// The members in construction order with their routes.
const std::vector<std::string> kRoutes = {
    "connector.main.register",
    "gamelogic.main.enterPass",
    "connector.main.accountCheck",
    "gamelogic.help.clear",
    "gamelogic.main.setHeroPos",
    "gamelogic.main.lock",
    "gamelogic.set.signatrue",
    "gamelogic.main.update",
    "gamelogic.main.getHeroLib",
    "hall.hall.buildRoom",
    "hall.hall.joinRoom",
    "roomInfoChange",
    "hall.hall.roomList",
    "hall.hall.kick",
    "hall.hall.startFight",
    "hall.hall.leaveRoom",
    "gate.gateWay.queryEntry",
    "onFCMtip",
    "gamelogic.main.checkfcm",
    "connector.main.resetPwd",
    "gamelogic.main.resolve",
    "gamelogic.main.sell",
    "gamelogic.main.upgrade",
    "gamelogic.main.setUserIcon",
    "connector.main.createPlayer",
    "onResource",
    "gamelogic.shop.buyHeroBag",
    "gamelogic.shop.useItem",
    "hall.hall.location",
    "onPVPMatchEnemy",
    "hall.hall.matchLeave",
    "gamelogic.mission.getMission",
    "onMission",
    "gamelogic.mission.getReward",
    "gamelogic.main.guideHandle",
    "gamelogic.role.exchange",
    "connector.main.findPwd",
};

std::string address(const void* pointer) {
    std::ostringstream out;
    out << pointer;
    return out.str();
}

// A fresh shared network manager and a facade without a report endpoint.
class NetInGameTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // Before any facade exists, so the delegate lists start empty and can be compared whole.
        qk::qkNetManager::purgeShareNetManager();
        m_savedSettings = kelvo::deviceReportSettings();
        // Default settings have no endpoint, which makes the constructor's report end in a log
        // line.
        kelvo::setDeviceReportSettings(kelvo::DeviceReportSettings{});
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override {
        // Tests that release the facade themselves set the pointer to null, so it is not released
        // twice here.
        if (m_facade) m_facade->release();
        // The manager borrows the members: it goes with them.
        qk::qkNetManager::purgeShareNetManager();
        kelvo::setDeviceReportSettings(m_savedSettings);
        engine::UserDefault::destroyInstance();
        EngineFixture::TearDown();
    }
    testsupport::ScopedFileFolders m_folders;
    kelvo::DeviceReportSettings m_savedSettings;
    NetInGame* m_facade = nullptr;
};

// The order matters beyond the list itself: the manager's receive, connect and disconnect lists
// must all match it, so moving a member in the facade changes the order of delivery too.
TEST_F(NetInGameTest, ConstructionRegistersTheMembersInOrderThenChecksTheReport) {
    testsupport::LogRecorder log;
    m_facade = new NetInGame();
    const std::vector<qk::qkNetRequestDelegate*> members = m_facade->members();
    // An assert, so that a missing or extra member is reported by count before the lists are
    // compared.
    ASSERT_EQ(members.size(), 37u);
    std::vector<std::string> routes;
    for (qk::qkNetRequestDelegate* member : members) routes.push_back(member->m_route);
    EXPECT_EQ(routes, kRoutes);

    qk::qkNetManager* manager = qk::qkNetManager::shareNetManager();
    // Converts each pointer to the base type the manager stores, so that the comparisons below are
    // between pointers of the same type.
    const std::vector<qk::qkNetResponseDelegate<Json::Value>*> expected(members.begin(), members.end());
    EXPECT_EQ(manager->receiveDelegates(), expected);
    EXPECT_EQ(manager->connectDelegates(), expected);
    EXPECT_EQ(manager->disconnectDelegates(), expected);
    // The report ran last: with no endpoint it only says so.
    EXPECT_EQ(shelltest::countLines(log, "device report off: no endpoint set"), 1);
    // A report that was switched off must not be remembered as sent.
    EXPECT_FALSE(engine::UserDefault::shared().getBoolForKey("IdfaSend", false));
}

// Needs no facade, since the flags depend on the route text alone. The six login routes give 1 and
// the other 31 give 2.
TEST_F(NetInGameTest, RouteFlagsOfTheMembers) {
    const std::vector<std::string> login = {"connector.main.register",     "connector.main.accountCheck",
                                            "gate.gateWay.queryEntry",     "connector.main.resetPwd",
                                            "connector.main.createPlayer", "connector.main.findPwd"};
    for (const std::string& route : kRoutes) {
        const bool isLogin = std::find(login.begin(), login.end(), route) != login.end();
        // The route is added to the message because the loop would otherwise not tell which one
        // failed.
        EXPECT_EQ(kelvo::netSendFlags(route), isLogin ? 1 : 2) << route;
    }
}

// Calls one operation per row and compares the whole journal, so an extra send or a changed key
// name fails the row. This pins down both the argument order and the exact body sent.
TEST_F(NetInGameTest, OperationsForwardToTheirMembers) {
    m_facade = new NetInGame();
    auto* screen = new engine::Object();
    const std::string s = address(screen);
    kelvo::CFightMgr::GetInstance();  // made before a row reads the journal
    // The join request sends the chosen room's id.
    kelvo::PVPListDB* room = kelvo::PVPListDB::create();
    room->room_id = 4;
    NetInGame& f = *m_facade;
    // The call is kept as a function so that it runs inside the row's own journal and not while
    // the table is built.
    struct Row {
        std::function<void()> call;
        std::vector<std::string> lines;
    };
    // Argument order is easy to get wrong here: requestResetPwd("u", "a", "b") sends a as oldPwd
    // and b as newPwd. Keys appear sorted, as JsonCpp keeps object members by name. An operation
    // without data sends null, except getMission, which sends an empty object. The room operations
    // that carry fightData must have it generated before the send, so that line comes first.
    const Row rows[] = {
        {[&] { f.requestHostAndPort("u", "p"); },
         {R"(send gate.gateWay.queryEntry {"password":"p","userName":"u"} flags 1)"}},
        {[&] { f.requesetRegister("u", "p", "m@x"); },
         {R"(send connector.main.register {"device":{"idfa":"","idfv":""},"mail":"m@x","package":"",)"
          R"("password":"p","phoneType":0,"userName":"u"} flags 1)"}},
        {[&] { f.requestFindPwd("u", "m"); }, {R"(send connector.main.findPwd {"account":"u","email":"m"} flags 1)"}},
        {[&] { f.requestResetPwd("u", "a", "b"); },
         {R"(send connector.main.resetPwd {"email":"u","newPwd":"b","oldPwd":"a"} flags 1)"}},
        {[&] { f.requestEntryGame("acc", "pw", true); },
         {R"(send connector.main.accountCheck {"app_version":"","channel":"ch","device":{"idfa":"","idfv":""},)"
          R"("package":"","password":"pw","phoneType":0,"plat_id":2,"platform":"user","reconnect":1,"token":"tk",)"
          R"("uid":"id","userName":"acc"} flags 1)"}},
        {[&] { f.requestCreateRole("Role", "user", 1); },
         {R"(send connector.main.createPlayer {"account":"user","gender":1,"username":"Role"} flags 1)"}},
        {[&] { f.requestCheckIdCard("n", "id"); }, {R"(send gamelogic.main.checkfcm {"id":"id","userName":"n"})"}},
        {[&] { f.requestGateMonster(1011, 1); }, {R"(send gamelogic.main.enterPass {"pass_id":1011})"}},
        {[&] { f.requestCustomizeMonster(1011, 0, 3); },
         {R"(send gamelogic.main.enterPass {"pass_id":1011,"pass_schedule":3})"}},
        {[&] { f.requestSendOwnLocation("1.5", "2.5", 1); },
         {R"(send hall.hall.location {"areaInfo":"2.5","latitude":"1.5","type":1})"}},
        {[&] { f.requestLeaveRelaxPvp(); }, {"send hall.hall.matchLeave null"}},
        {[&] { f.requestPVPBuildRoom("room", "pw"); },
         {"CFightMgr::GenerateMyFightInfo",
          R"(send hall.hall.buildRoom {"fightData":{"id":0},"password":"pw","roomname":"room"})"}},
        {[&] { f.requestPVPRoomList(); }, {"send hall.hall.roomList null"}},
        {[&] { f.requestJoinFriendRoom(room, "pw"); },
         {"CFightMgr::GenerateMyFightInfo",
          "send hall.hall.joinRoom {\"fightData\":{\"id\":0},\"password\":\"pw\",\"roomId\":" +
              std::to_string(room->room_id) + "}"}},
        {[&] { f.requestKickRole(88); }, {R"(send hall.hall.kick {"roleId":88})"}},
        {[&] { f.requestPVPStartFight(); }, {"send hall.hall.startFight null"}},
        {[&] { f.requestLeaveRoom(6); }, {R"(send hall.hall.leaveRoom {"roomId":6})"}},
        {[&] { f.requestGetMission(); }, {"send gamelogic.mission.getMission {}"}},
        {[&] { f.requestGetMissionReward(12); }, {R"(send gamelogic.mission.getReward {"id":12})"}},
    };
    // Lives for the whole loop, so every row's send ends up in the journal and can be compared.
    senttest::RecordSends sends;
    for (const Row& row : rows) {
        stubs::ScopedJournal journal;
        // Supplies the values the accountCheck row expects: "id" as uid, "tk" as token and "ch" as
        // channel. It runs for each row, so no row relies on an earlier one.
        channeltest::logIn("id", "tk", "ch");
        row.call();
        // The channel's answers are no effects.
        std::vector<std::string> lines;
        // Only lines that begin with the channel's prefix are left out; the order of the others is
        // kept.
        for (const std::string& line : stubs::journal())
            if (line.rfind("PluginChannel::", 0) != 0) lines.push_back(line);
        // The first expected line names the row on failure; the empty check keeps front() from
        // being called on an empty list.
        EXPECT_EQ(lines, row.lines) << (row.lines.empty() ? "" : row.lines.front());
    }
    m_facade->release();
    // Tells TearDown that the facade is already gone.
    m_facade = nullptr;
    screen->release();
}

// Finds a member by its type, since members() returns only base pointers. The first match wins and
// null means none. The pointer is borrowed and ends with the facade, so take it again for each new
// facade.
template <class Member>
Member* member(NetInGame* facade) {
    for (qk::qkNetRequestDelegate* m : facade->members())
        if (auto* found = dynamic_cast<Member*>(m)) return found;
    return nullptr;
}

// Does nothing when called; only its address matters. One object is set in two different slots to
// show that they are cleared separately.
struct Task : kelvo::loadTaskListDelegate {
    void loadTaskList() override {}
};
struct Relax : kelvo::readyToRelaxPvp {
    void entryToReady() override {}
};
struct Wins : kelvo::ReloadWinCount {
    void reloadWinInfo(int, int) override {}
};

// Counts references to follow the slots: each of the first six calls puts the same screen into one
// more slot, and the four delegates are compared by address. Replies are then given to single
// members to see which slots empty.
TEST_F(NetInGameTest, SettersFillTheMembersSlotsUntilTheReply) {
    m_facade = new NetInGame();
    NetInGame& f = *m_facade;
    auto* screen = new engine::Object();
    Task task;
    Relax relax;
    Wins wins;
    f.requesetResetSlot(screen);
    f.requesetLock(5, 1, 0, screen);
    f.setUpgrade(screen);
    f.setHeroAdvancedLayer(screen);
    f.setUpdateSkill(screen);
    f.setIconBtnLayer(screen);
    f.setReloadWinCountDelegate(&wins);
    f.setPvpRelaxDelegate(&relax);
    f.setTaskDelegate(&task);
    f.setOnMissionDelegate(&task);
    EXPECT_EQ(screen->retainCount(), 7u);  // the creator and six slots
    // Fetched once because this member has three of the six screen slots.
    auto* upgrade = member<kelvo::NetHeroUpgrade>(m_facade);
    EXPECT_EQ(member<kelvo::NetResetSlot>(m_facade)->getTempLayer(), screen);
    EXPECT_EQ(member<kelvo::NetLockCard>(m_facade)->getTempLayer(), screen);
    EXPECT_EQ(upgrade->getUpgrade(), screen);
    EXPECT_EQ(upgrade->getHeroAdvancedLayer(), screen);
    EXPECT_EQ(upgrade->getUpdateSkill(), screen);
    EXPECT_EQ(member<kelvo::NetSetUserIcon>(m_facade)->getIconBtnLayer(), screen);
    EXPECT_EQ(member<kelvo::NetSendLocation>(m_facade)->getReloadWinCountDelegate(), &wins);
    EXPECT_EQ(member<kelvo::NetPvpMatchEnemy>(m_facade)->getPvpRelaxDelegate(), &relax);
    EXPECT_EQ(member<kelvo::NetMissionGetMission>(m_facade)->getTaskDelegate(), &task);
    EXPECT_EQ(member<kelvo::NetOnMission>(m_facade)->getOnMissionDelegate(), &task);

    // A reply ends the wait of its own member only.
    Json::Value reply(Json::objectValue);
    upgrade->netReceiveHandle(reply);
    EXPECT_EQ(upgrade->getUpgrade(), nullptr);
    // From 7 to 4: one reply emptied all three slots of the upgrade message, though only one
    // getter is checked above.
    EXPECT_EQ(screen->retainCount(), 4u);
    member<kelvo::NetResetSlot>(m_facade)->netReceiveHandle(reply);
    member<kelvo::NetOnMission>(m_facade)->netReceiveHandle(reply);
    // Both mission members were given the same task, but only the one that got a reply has lost
    // it.
    EXPECT_EQ(member<kelvo::NetOnMission>(m_facade)->getOnMissionDelegate(), nullptr);
    EXPECT_EQ(member<kelvo::NetMissionGetMission>(m_facade)->getTaskDelegate(), &task);
    // The creator, the lock message and the icon message are left.
    EXPECT_EQ(screen->retainCount(), 3u);
    // The facade's end lets the rest go.
    m_facade->release();
    m_facade = nullptr;
    // The lock and icon messages never got a reply, so it is their destruction that returns the
    // last two references.
    EXPECT_EQ(screen->retainCount(), 1u);
    screen->release();
}

}  // namespace
