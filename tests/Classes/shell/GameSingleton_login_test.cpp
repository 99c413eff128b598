/*
 * Checks how the singleton takes a user's login action through the gate query, the connection and
 * the account check into the game. A test sets the connect status, the user id and the scene,
 * makes one call and compares the tips, sent messages and scene changes gathered by effects() with
 * the expected lines. TryAction also keeps the action and the typed account, which
 * ConnectGameServerFinAction uses later, so the order of those two calls matters. fresh() between
 * steps keeps earlier effects out of the next comparison.
 */
#include <gtest/gtest.h>

#include <string>

#include "Classes/shell/LoginTestSupport.h"
#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "io/qkDocument.h"
#include "shell/GameSingleton.h"
#include "shell/platform/CredentialStore.h"
#include "stubs/StubJournal.h"

namespace {

using logintest::kDeadPort;
using logintest::Lines;

class LoginDriverTest : public logintest::LoginFixture {
protected:
    void SetUp() override {
        // The texts differ from one another, so a line such as "Tip gate busy" tells which branch
        // was taken.
        startLogin(
            "STR_SELECT_SERVER=choose a server\nSTR_CONNECT_GATE_SERVER=gate busy\n"
            "STR_WARNING_CONNECT_GAME_SERVER_READY=ready\nSTR_RECONNECT=reconnecting\n");
        // Gate and game server are both on the loopback address, so a connect started by a test
        // stays on this machine.
        game()->setGateServer("127.0.0.1", kDeadPort);
        game()->setHost("127.0.0.1");
        game()->setPort(kDeadPort);
    }
};

TEST_F(LoginDriverTest, TryActionByStatusActionRoleAndScene) {
    struct Case {
        int status, action, userId, scene;
        Lines effects;
        int statusAfter;
    };
    // Status 0 asks the gate and moves to 1, and status 1 answers with a tip. In status 4 the
    // action decides. Action 0 without a user id checks the account; with one it enters the game
    // from scenes 31 and 37 but gives only a tip on scene 17. The unknown action 9 does nothing.
    // Status 5 tips and moves to 6, while 6 and 7 stay silent.
    const Case cases[] = {
        {0, 0, 0, 31, {logintest::sentGateQuery("ann", "pw")}, 1},
        {0, 3, 7, 17, {logintest::sentGateQuery("ann", "pw")}, 1},
        {1, 0, 0, 31, {"Tip gate busy"}, 1},
        {4, 0, 7, 31, {"send gamelogic.mission.getMission {}", "at 25, 0, 0 back 31"}, 4},
        {4, 0, 7, 37, {"send gamelogic.mission.getMission {}", "at 25, 0, 0 back 37"}, 4},
        {4, 0, 7, 17, {"Tip ready"}, 4},
        {4, 0, 0, 31, {logintest::sentAccountCheck("ann", "pw", false)}, 4},
        {4, 1, 7, 31, {logintest::sentRegister("ann", "pw", "ann@mail")}, 4},
        {4, 2, 0, 17, {R"(send connector.main.resetPwd {"email":"ann","newPwd":"pw2","oldPwd":"pw"} flags 1)"}, 4},
        {4, 3, 0, 17, {R"(send connector.main.findPwd {"account":"ann","email":"ann@mail"} flags 1)"}, 4},
        {4, 9, 0, 17, {}, 4},
        {5, 0, 7, 17, {"Tip reconnecting"}, 6},
        {6, 0, 0, 17, {}, 6},
        {7, 0, 0, 17, {}, 7},
    };
    for (const Case& c : cases) {
        fresh();
        // The number after "back" in the entering lines is this scene, the one the loading screen
        // was opened from.
        navtest::start({c.scene});
        game()->SetConnectStatus(c.status);
        game()->SetUserId(c.userId);
        game()->TryAction(c.action, "ann", "pw", "pw2", "ann@mail");
        const std::string label = std::to_string(c.status) + " " + std::to_string(c.action) + " " +
                                  std::to_string(c.userId) + " " + std::to_string(c.scene);
        EXPECT_EQ(c.effects, effects()) << label;
        EXPECT_EQ(c.statusAfter, game()->GetConnectStatus()) << label;
        // The action is kept even when it cannot run yet: action 3 in status 0 sends just the gate
        // query but is still remembered.
        EXPECT_EQ(c.action, game()->GetConnectAction()) << label;
    }
}

TEST_F(LoginDriverTest, WithoutAGateServerOnlyTheTip) {
    game()->setGateServer(nullptr, 0);
    game()->TryAction(0, "ann", "pw", nullptr, nullptr);
    EXPECT_EQ((Lines{"Tip choose a server"}), effects());
    // The status stays 0, so a later try with a gate server set begins with the gate query again.
    EXPECT_EQ(0, game()->GetConnectStatus());
}

TEST_F(LoginDriverTest, AbsentTextsAreSentEmpty) {
    // In status 4 the action is sent at once; from status 0 the call would stop at the gate query.
    game()->SetConnectStatus(4);
    game()->TryAction(1, nullptr, nullptr, nullptr, nullptr);
    game()->TryAction(3, "ann", nullptr, nullptr, nullptr);
    EXPECT_EQ((Lines{logintest::sentRegister("", "", ""),
                     R"(send connector.main.findPwd {"account":"ann","email":""} flags 1)"}),
              effects());
}

TEST_F(LoginDriverTest, EnteringWithARoleOnTheLoginSceneLoadsTheFightSave) {
    {
        // The save's name carries the user id set below, 7, and the gate footprint is read from
        // integer 13 of trunk 10. The document goes out of scope before the login opens the file.
        qk::qkDocument save("Fight");
        save.setVersion("3");
        save.getRoot()->addTrunk(10)->addInt(13, 305);
        ASSERT_TRUE(save.saveFile("Fight_7.data"));
    }
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    // With -1 set beforehand, the 305 can come only from the file. The fight manager is shared by
    // the whole program, so -1 is put back at the end.
    fight->SetGateFootPrint(-1);
    game()->SetConnectStatus(4);
    game()->SetUserId(7);
    navtest::start({31});
    game()->TryAction(0, "ann", "pw", nullptr, nullptr);
    EXPECT_EQ(305, fight->GetGateFootPrint()) << "the role's fight save is read";
    // The loading screen asks for the task list; no new account check.
    EXPECT_EQ((Lines{"send gamelogic.mission.getMission {}", "at 25, 0, 0 back 31"}), effects());
    fight->SetGateFootPrint(-1);
}

TEST_F(LoginDriverTest, AReconnectEntersWithTheStoredAccount) {
    engine::UserDefault::shared().setStringForKey("userName", "last");
    // The sealed password lies under "userPwd" in the user defaults, the same key that is
    // overwritten with unreadable text further down.
    ASSERT_TRUE(kelvo::CredentialStore::Shared().Put("userPwd", "sealed-pw"));
    game()->TryAction(0, "typed", "typed-pw", nullptr, nullptr);
    fresh();
    game()->ConnectGameServerFinAction(true);
    EXPECT_EQ((Lines{logintest::sentAccountCheck("last", "sealed-pw", true)}), effects());
    // A password that cannot be opened counts as none.
    engine::UserDefault::shared().setStringForKey("userPwd", "not a sealed text");
    fresh();
    game()->ConnectGameServerFinAction(true);
    EXPECT_EQ((Lines{logintest::sentAccountCheck("last", "", true)}), effects());
    fresh();
    // Without a reconnect the typed pair is used; it has outlasted both reconnects and the stored
    // account.
    game()->ConnectGameServerFinAction(false);
    EXPECT_EQ((Lines{logintest::sentAccountCheck("typed", "typed-pw", false)}), effects());
}

TEST_F(LoginDriverTest, ConnectingSetsTheStatusFirst) {
    game()->ConnectGameServer(false);
    EXPECT_EQ(0u, effects().size());
    // The status is read straight after the call, before a server could have answered.
    EXPECT_EQ(4, game()->GetConnectStatus());
    game()->ConnectGameServer(true);
    EXPECT_EQ((Lines{"Tip reconnecting"}), effects());
    EXPECT_EQ(6, game()->GetConnectStatus());
}

}  // namespace
