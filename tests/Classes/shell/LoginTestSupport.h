// The login road's fixture: a string table of the test's texts, a fresh
// game singleton answering a real message facade, the recording boxes and
// scenes. Links go to port 1 of the loopback, where nothing listens; no
// test dispatches their events.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/NavigationTestSupport.h"
#include "Classes/shell/ShellTestSupport.h"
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
    // An empty journal and the world map with an empty back stack; the
    // facade stays the singleton's.
    void fresh() {
        stubs::resetJournal();
        navtest::start({17});
    }
    static kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }
    // The tips, boxes and requests in order, then where the game stands
    // when a screen was entered ("at 25, 0, 0 back 31").
    static Lines effects() {
        Lines out;
        for (const std::string& line : stubs::journal())
            if (line.rfind("TipBox", 0) == 0 || line.rfind("MsgBox", 0) == 0 || line.rfind("Net", 0) == 0)
                out.push_back(line);
        for (const std::string& line : navtest::entered()) out.push_back(line);
        return out;
    }

    testsupport::ScopedFileFolders m_folders;
    kelvo::NetInGame* m_facade = nullptr;
};

}  // namespace logintest
