/*
 * Calls the gate query's connect, disconnect and reply callbacks directly and checks the tips,
 * message boxes, connect status and stored address they leave behind. The fixture logs in, picks
 * the live query out of the facade's members and leaves two distinguishable accounts, one saved
 * and one typed. Each table row then clears the recorded effects, sets the singleton's state,
 * makes one callback and compares the outcome. That state outlives a row, so a row has to set
 * whatever its expectations rest on.
 */
#include <gtest/gtest.h>

#include <json/reader.h>
#include <json/value.h>

#include <string>

#include "Classes/shell/LoginTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "engine/services/UserDefault.h"
#include "fight/model/FightMgr.h"
#include "net/messages/NetRequestQueryEntry.h"
#include "shell/GameSingleton.h"
#include "shell/platform/CredentialStore.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace {

using logintest::kDeadPort;
using logintest::Lines;

// The gate query's callbacks driven as the dispatcher drives them.
class GateQueryTest : public logintest::LoginFixture {
protected:
    void SetUp() override {
        startLogin(
            "STR_CONNECT_GATE_SERVER_ERROR=no gate\nSTR_CONNECT_GAME_SERVER_ERROR=no game\n"
            "STR_RECONNECT_GAME_SERVER_FAIL=reconnect failed\nSTR_DISCONNECT=link lost\n"
            "STR_RECONNECT=reconnecting\nSTR_LOGIN_ERROR_007=banned\nSTR_LOGIN_ERROR_UNKONWN=unknown error %d\n");
        // The query is looked up by route, so the tests drive the object registered with the
        // facade rather than a second copy. The static_cast is valid only while that route belongs
        // to this class.
        for (qk::qkNetRequestDelegate* member : m_facade->members())
            if (member->m_route == kelvo::NetRequestQueryEntry::kRoute)
                m_query = static_cast<kelvo::NetRequestQueryEntry*>(member);
        ASSERT_NE(nullptr, m_query);
        // The saved pair differs from the typed ann and pw, so the expected account check shows
        // which one was sent: a connect at status 4 sends the typed pair, one at status 6 the
        // saved pair.
        engine::UserDefault::shared().setStringForKey("userName", "last");
        ASSERT_TRUE(kelvo::CredentialStore::Shared().Put("userPwd", "sealed-pw"));
        game()->setHost("127.0.0.1");
        game()->setPort(kDeadPort);
        game()->TryAction(0, "ann", "pw", nullptr, nullptr);  // no gate server: only a tip
        // The attempt above leaves a tip, which would otherwise count among the first row's
        // effects.
        fresh();
    }
    void TearDown() override {
        // The fight manager is a singleton that outlives the fixture, and the disconnect test
        // changes both values.
        kelvo::CFightMgr::GetInstance()->SetFightMode(1);
        kelvo::CFightMgr::GetInstance()->SetFightResultType(0);
        LoginFixture::TearDown();
    }
    static Json::Value parse(const std::string& text) {
        Json::Value value;
        Json::Reader().parse(text, value);
        return value;
    }

    kelvo::NetRequestQueryEntry* m_query = nullptr;
};

TEST_F(GateQueryTest, ConnectEventsByResultAndStatus) {
    struct Case {
        bool connected;
        int status;
        Lines effects;
        int statusAfter;
        bool reconnectAfter;
    };
    // A connect sends an account check only at status 4 or 6, and 6 then drops to 4 with the
    // reconnect flag set. A failure at 1 or 4 gives a tip and status 0, while one at 6 opens a box
    // and stays at 6.
    const Case cases[] = {
        {true, 4, {logintest::sentAccountCheck("ann", "pw", false)}, 4, false},
        {true, 6, {logintest::sentAccountCheck("last", "sealed-pw", true)}, 4, true},
        {true, 1, {}, 1, false},
        {true, 0, {}, 0, false},
        {true, 5, {}, 5, false},
        {false, 1, {"Tip no gate"}, 0, true},
        {false, 4, {"Tip no game"}, 0, true},
        {false, 6, {"MsgBox SingleBtn, 22, reconnect failed, , 0, null, false"}, 6, true},
        {false, 0, {}, 0, true},
    };
    for (const Case& c : cases) {
        fresh();
        game()->SetConnectStatus(c.status);
        // A connect sets the flag (preset to the other value); a failure leaves it.
        game()->setReconnect(c.connected ? !c.reconnectAfter : true);
        Json::Value event(c.connected);
        EXPECT_TRUE(m_query->connectCb(event));
        const std::string label = std::string(c.connected ? "connected " : "failed ") + std::to_string(c.status);
        EXPECT_EQ(c.effects, effects()) << label;
        EXPECT_EQ(c.statusAfter, game()->GetConnectStatus()) << label;
        EXPECT_EQ(c.reconnectAfter, game()->isReconnect()) << label;
    }
}

TEST_F(GateQueryTest, DisconnectByReasonSceneStatusAndFight) {
    struct Case {
        const char* reason;  // null: a plain loss
        int status, scene, fightMode;
        bool box;
        int statusAfter;
    };
    // The reason decides the status: at scene 17 with status 4, "detect" shows the box and keeps
    // 4, while a plain loss shows it and goes to 0. Scenes 37 and 31 end at 0 without a box, even
    // for "detect". At scene 38 a plain loss shows the box in fight mode 3 but not in mode 1.
    const Case cases[] = {
        {nullptr, 4, 37, 1, false, 0}, {"detect", 4, 31, 1, false, 0}, {"detect", 4, 17, 1, true, 4},
        {"detect", 6, 17, 1, true, 6}, {nullptr, 4, 17, 1, true, 0},   {nullptr, 1, 17, 1, true, 0},
        {nullptr, 6, 17, 1, false, 0}, {nullptr, 0, 17, 1, false, 0},  {nullptr, 4, 38, 1, false, 0},
        {nullptr, 4, 38, 3, true, 0},  {"detect", 4, 38, 1, true, 4},
    };
    kelvo::CFightMgr* fight = kelvo::CFightMgr::GetInstance();
    for (const Case& c : cases) {
        fresh();
        testsupport::LogRecorder log;
        navtest::start({c.scene});
        fight->SetFightMode(c.fightMode);
        fight->SetFightResultType(-1);  // under way
        game()->SetConnectStatus(c.status);
        // A nonzero id beforehand makes the later check for 0 meaningful; it is cleared even in
        // rows that keep their status.
        game()->SetUserId(7);
        Json::Value event = c.reason ? Json::Value(c.reason) : Json::Value();
        EXPECT_TRUE(m_query->disconnectCb(event));
        const std::string label = std::string(c.reason ? c.reason : "null") + " " + std::to_string(c.status) + " " +
                                  std::to_string(c.scene) + " mode " + std::to_string(c.fightMode);
        EXPECT_EQ(c.box ? Lines{"MsgBox SingleBtn, 22, link lost, , 0, null, false"} : Lines{}, effects()) << label;
        EXPECT_EQ(c.statusAfter, game()->GetConnectStatus()) << label;
        EXPECT_EQ(0, game()->GetUserId()) << label;
        // The recorder is new for each row, so the count starts at zero. A null reason is logged
        // as empty text, which leaves two spaces before the bracketed status, and the status is
        // the one held before the callback changed it.
        EXPECT_EQ(1, shelltest::countLines(log, "NetRequestQueryEntry::disconnectCb " +
                                                    std::string(c.reason ? c.reason : "") + " (" +
                                                    std::to_string(c.status) + ")"))
            << label;
    }
}

TEST_F(GateQueryTest, GateReplies) {
    struct Case {
        const char* reply;
        Lines effects;
        int statusAfter;
        const char* host;
        int port;
    };
    // A nonzero code wins over the error text, so code 7 with "busy" still reads "banned"; code 8
    // has no text of its own and fills the %d of the unknown error. With code 0 the error text is
    // shown and the address beside it ignored. An address is stored only as a whole: port 70000
    // lies above 65535, so the valid host next to it is dropped too.
    const Case cases[] = {
        {R"({"code": 7})", {"Tip banned"}, 0, "127.0.0.1", kDeadPort},
        {R"({"code": 8})", {"Tip unknown error 8"}, 0, "127.0.0.1", kDeadPort},
        {R"({"code": 7, "error": "busy"})", {"Tip banned"}, 0, "127.0.0.1", kDeadPort},
        {R"({"code": 0, "error": "busy", "host": "10.0.0.9", "port": 3000})", {"Tip busy"}, 0, "127.0.0.1", kDeadPort},
        {R"({"host": "127.0.0.2", "port": 2222})", {}, 4, "127.0.0.2", 2222},
        {R"({"host": "127.0.0.2", "port": 70000})", {"Tip no game"}, 0, "127.0.0.1", kDeadPort},
        {R"({"host": "", "port": 2222})", {"Tip no game"}, 0, "127.0.0.1", kDeadPort},
        {R"({"host": 5, "port": "2222"})", {"Tip no game"}, 0, "127.0.0.1", kDeadPort},
    };
    for (const Case& c : cases) {
        fresh();
        game()->setHost("127.0.0.1");
        game()->setPort(kDeadPort);
        game()->SetConnectStatus(1);
        Json::Value reply = parse(c.reply);
        m_query->netReceiveHandle(reply);
        EXPECT_EQ(c.effects, effects()) << c.reply;
        EXPECT_EQ(c.statusAfter, game()->GetConnectStatus()) << c.reply;
        EXPECT_EQ(c.host, game()->getHost()) << c.reply;
        EXPECT_EQ(c.port, game()->getPort()) << c.reply;
    }
}

TEST_F(GateQueryTest, TheUnknownErrorTextIsNeverAFreeFormat) {
    shelltest::putFile(m_folders.resources(), "ini/strRes.ini", "header\nSTR_LOGIN_ERROR_UNKONWN=bad %s%n\n");
    // Releasing the string manager makes the next lookup read the file just written instead of
    // texts already loaded.
    kelvo::CStringMgr::Release();
    testsupport::LogRecorder log;
    Json::Value reply = parse(R"({"code": 12})");
    m_query->netReceiveHandle(reply);
    EXPECT_EQ((Lines{"Tip bad %s%n"}), effects()) << "the text as it stands";
    EXPECT_EQ(0, game()->GetConnectStatus());
}

}  // namespace
