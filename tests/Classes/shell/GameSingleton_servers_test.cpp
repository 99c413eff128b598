/*
 * Checks how the game singleton turns the server list in ini/Ip.ini into numbered rows, a gate
 * address and a chosen server. Each test writes its list into the fixture's folders, calls
 * loadIpConfig and reads the result back through entries() and gate(). The singleton and
 * UserDefault are shared by the whole process, so the fixture drops them around the tests. Files,
 * saved keys and a picked key have to be in place before the load that should see them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "base/qkAvlTree.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "shell/GameSingleton.h"
#include "shell/IpConfig.h"
#include "support/TestSupport.h"

namespace {

using kelvo::GameSingleton;

constexpr const char* kThree =
    "[IpInfo]\n"
    "a1 = North:10.0.0.1:3001\n"
    "b2 = South:10.0.0.2:3002\n"
    "c3 = East:10.0.0.3:3003\n";

class ServerListTest : public ::testing::Test {
protected:
    void SetUp() override { GameSingleton::purgeGameSingleton(); }
    // Runs before m_folders is destroyed, so both instances go while their folders still stand.
    // Without the second call a saved serverKey or TestVersion could steer a later test.
    void TearDown() override {
        GameSingleton::purgeGameSingleton();
        engine::UserDefault::destroyInstance();
    }
    static GameSingleton* game() { return GameSingleton::shareGameSingleton(); }
    void put(const char* file, const std::string& text) { shelltest::putFile(m_folders.resources(), file, text); }
    // "key name host:port" per entry, by place in the file (the lists here
    // are shorter than 10).
    static std::vector<std::string> entries() {
        std::vector<std::string> out;
        qk::qkAVLTree* list = game()->getIpConfig();
        // Rows are looked up by their number as text, "0" to "9". A number without a row is passed
        // over, so a gap in the numbering does not show in the result.
        for (int n = 0; n < 10; ++n) {
            auto* entry = static_cast<kelvo::IpConfig*>(list->searchObject(std::to_string(n)));
            if (!entry) continue;
            out.push_back(entry->key + " " + entry->name + " " + entry->host + ":" + std::to_string(entry->port));
        }
        return out;
    }
    static std::string gate() { return game()->getGateHost() + ":" + std::to_string(game()->getGatePort()); }

    testsupport::ScopedFileFolders m_folders;
};

TEST_F(ServerListTest, TheGateIsTheChosenServerElseTheFirst) {
    put("ini/Ip.ini", kThree);
    struct Case {
        const char* saved;   // the last login's key
        const char* picked;  // picked in this run
        const char* key;
        const char* gate;
        const char* name;
    };
    // A picked key beats the saved one, and the saved one beats the first row. An unknown key such
    // as "zz" stays the server key and leaves the name empty, while the gate still falls back to
    // the first row.
    const Case cases[] = {
        {"b2", "", "b2", "10.0.0.2:3002", "South"},
        {"zz", "", "zz", "10.0.0.1:3001", ""},
        {"", "", "a1", "10.0.0.1:3001", "North"},
        {"b2", "c3", "c3", "10.0.0.3:3003", "East"},
    };
    for (const Case& c : cases) {
        GameSingleton::purgeGameSingleton();
        engine::UserDefault::shared().setStringForKey("serverKey", c.saved);
        game()->setChosenServerKey(c.picked);
        game()->loadIpConfig();
        EXPECT_EQ(
            (std::vector<std::string>{"a1 North 10.0.0.1:3001", "b2 South 10.0.0.2:3002", "c3 East 10.0.0.3:3003"}),
            entries());
        EXPECT_EQ(c.gate, gate()) << c.saved << "/" << c.picked;
        EXPECT_EQ(c.key, game()->getServerKey()) << c.saved << "/" << c.picked;
        EXPECT_EQ(c.name, game()->getServerName()) << c.saved << "/" << c.picked;
    }
}

TEST_F(ServerListTest, AMissingFileOrSectionGivesNoGate) {
    // Sets a gate beforehand, so that ":0" (empty host, port 0) proves the load cleared it.
    game()->setGateServer("10.9.9.9", 77);
    game()->loadIpConfig();
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(":0", gate());
    EXPECT_EQ("", game()->getServerKey());
    EXPECT_EQ("", game()->getServerName());
    put("ini/Ip.ini", "[Other]\na1 = North:10.0.0.1:3001\n");
    game()->loadIpConfig();
    EXPECT_TRUE(entries().empty());
    EXPECT_EQ(":0", gate());
}

TEST_F(ServerListTest, BadEntriesAreSkippedWithALine) {
    // Each bad entry breaks the form differently: no port, a port above 65535, a port that is no
    // number, and an empty name with port 0. The good one comes fourth, to tell its row from its
    // place.
    put("ini/Ip.ini",
        "[IpInfo]\n"
        "a1 = North:10.0.0.1\n"
        "b2 = South:10.0.0.2:70000\n"
        "c3 = East:10.0.0.3:x\n"
        "d4 = West:10.0.0.4:3004\n"
        "e5 = :10.0.0.5:0\n");
    testsupport::LogRecorder log;
    game()->loadIpConfig();
    EXPECT_EQ((std::vector<std::string>{"d4 West 10.0.0.4:3004"}), entries());
    // Under the first row, not its place in the file: the list's rows are
    // 0 to n - 1, so every kept entry can be chosen.
    ASSERT_NE(nullptr, game()->getIpConfig()->searchObject("0"));
    EXPECT_EQ("10.0.0.4:3004", gate());
    for (const char* key : {"a1", "b2", "c3", "e5"})
        EXPECT_EQ(1, shelltest::countLines(log, std::string("Server list: entry ") + key + " is not name:host:port"))
            << key;
}

TEST_F(ServerListTest, TheTestListWhenTheTestVersionIsSet) {
    put("ini/Ip.ini", kThree);
    put("ini/IpTest.ini", "[IpInfo]\nt1 = Lab:127.0.0.1:2222\n");
    // Both files exist, so the flag alone decides which one is read.
    engine::UserDefault::shared().setBoolForKey("TestVersion", true);
    game()->loadIpConfig();
    EXPECT_EQ((std::vector<std::string>{"t1 Lab 127.0.0.1:2222"}), entries());
    EXPECT_EQ("127.0.0.1:2222", gate());
    EXPECT_EQ("Lab", game()->getServerName());
}

TEST_F(ServerListTest, AListDownloadedBetweenTwoLoadsIsRead) {
    put("ini/Ip.ini", kThree);
    game()->loadIpConfig();
    EXPECT_EQ(3u, entries().size());
    // The update writes its list into the writable folder, searched first.
    engine::FileUtils::shared().addSearchPath(m_folders.writable(), true);
    shelltest::putFile(m_folders.writable(), "ini/Ip.ini", "[IpInfo]\nn9 = New:10.0.0.9:3009\n");
    // The second load replaces the three old rows instead of adding to them. The name shows that
    // the first load's choice does not stick: an a1 kept as chosen would give an empty name, as
    // "zz" does above.
    game()->loadIpConfig();
    EXPECT_EQ((std::vector<std::string>{"n9 New 10.0.0.9:3009"}), entries());
    EXPECT_EQ("10.0.0.9:3009", gate());
    EXPECT_EQ("New", game()->getServerName());
}

}  // namespace
