// The login road's fixture: a string table of the test's texts, a fresh
// game singleton answering a real message facade, the recording boxes and
// scenes. Links go to port 1 of the loopback, where nothing listens; no
// test dispatches their events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shop/ChannelTestSupport.h"
#include "Classes/net/SentRequests.h"
#include "Classes/shell/ui/BoxTestSupport.h"
#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "engine/services/UserDefault.h"
#include "net/NetInGame.h"
#include "net/qkNetManager.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"

namespace logintest {

constexpr int kDeadPort = 1;
using Lines = std::vector<std::string>;

// The lines of the login requests as the journal shows them with no channel
// ids and no device (plain texts only: nothing is escaped).
inline std::string sentGateQuery(const std::string& user, const std::string& password) {
    return "send gate.gateWay.queryEntry {\"password\":\"" + password + "\",\"userName\":\"" + user + "\"} flags 1";
}
inline std::string sentAccountCheck(const std::string& user, const std::string& password, bool reconnect) {
    return "send connector.main.accountCheck {\"app_version\":\"\",\"channel\":\"\",\"device\":{\"idfa\":\"\","
           "\"idfv\":\"\"},\"package\":\"\",\"password\":\"" +
           password +
           "\",\"phoneType\":0,\"plat_id\":2,\"platform\":\"user\",\"reconnect\":" + (reconnect ? "1" : "0") +
           ",\"token\":\"\",\"uid\":\"\",\"userName\":\"" + user + "\"} flags 1";
}
inline std::string sentRegister(const std::string& user, const std::string& password, const std::string& mail) {
    return "send connector.main.register {\"device\":{\"idfa\":\"\",\"idfv\":\"\"},\"mail\":\"" + mail +
           "\",\"package\":\"\",\"password\":\"" + password + "\",\"phoneType\":0,\"userName\":\"" + user +
           "\"} flags 1";
}

class LoginFixture : public ::testing::Test {
protected:
    // texts: the string table's lines after its header.
    void startLogin(const std::string& texts) {
        shelltest::putFile(m_folders.resources(), "ini/strRes.ini", "header\n" + texts);
        kelvo::CStringMgr::Release();
        kelvo::GameSingleton::purgeGameSingleton();
        m_facade = game()->getNetInGame();
        fresh();
    }
    void TearDown() override {
        stubs::resetJournal();
        m_facade = nullptr;
        kelvo::GameSingleton::purgeGameSingleton();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::CStringMgr::Release();
        engine::UserDefault::destroyInstance();
    }
    // An empty journal, a channel user logged in and the world map with an
    // empty back stack; the facade stays the singleton's.
    void fresh() {
        stubs::resetJournal();
        channeltest::logIn("", "");
        navtest::start({17});
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // The tips shown, the requests in order, the boxes opened ("MsgBox " and
    // the box; closed once read), then where the game stands when a screen
    // was entered ("at 25, 0, 0 back 31").
    static Lines effects() {
        Lines out = tiptest::shown();
        for (const std::string& line : stubs::journal())
            if (senttest::isSend(line)) out.push_back(line);
        for (const std::string& box : boxtest::boxes()) out.push_back("MsgBox " + box);
        boxtest::closeAll();
        for (const std::string& line : navtest::entered()) out.push_back(line);
        return out;
    }

    testsupport::ScopedFileFolders m_folders;
    // The login screens are real; the road's rules look at their numbers
    // only (their own work, such as reading the server list, stays out).
    navtest::StandIns<30, 31, 32, 37, 50, 51, 52, 53> m_loginScreens;
    senttest::RecordSends m_sends;
    tiptest::TipStage m_tips;
    kelvo::NetInGame* m_facade = nullptr;
};

}  // namespace logintest
