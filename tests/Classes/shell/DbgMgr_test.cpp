// The debug console in the form it was built with (KELVO_DEBUG_CONSOLE):
// commands from the chat input as one table, the kept notices, the log file
// and the notices of other threads.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/SingletonHolders.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "base/qkLogger.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "net/data/HeroLib.h"
#include "shell/DbgMgr.h"
#include "shell/GameSingleton.h"
#include "shell/text/IniMgr.h"
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"
#include "support/TestSupport.h"
#include "world/EditorLayer.h"

namespace {

using kelvo::CDbgMgr;
using Lines = std::vector<std::string>;

using shelltest::ScopedZone;

// The journal without the stubs' look-ups of the singleton and the
// managers' constructions.
Lines calls() {
    Lines out;
    for (const std::string& line : stubs::journal()) {
        // A construction is journalled as a name joined to itself, so the text before the first
        // "::" is compared with all the text after it: "ChatMgr::ChatMgr" would be dropped,
        // "ChatMgr::AddMsg local, ..." stays. The test for npos has to come first, because a line
        // without "::" has no name to cut out.
        const size_t colons = line.find("::");
        const bool made =
            colons != std::string::npos && line.compare(colons + 2, std::string::npos, line.substr(0, colons)) == 0;
        if (line.rfind("GameSingleton::", 0) != 0 && !made) out.push_back(line);
    }
    return out;
}

// The members are built before SetUp runs and destroyed after TearDown, so the zone, the clock,
// the folders and the running scene are in place for the whole life of the console a test uses.
// Tests read the journal for calls, the log for messages and the stage for tips.
class ConsoleTest : public ::testing::Test {
protected:
    // The console, the game singleton and the user defaults are shared by the whole process.
    // Releasing the console before GetInstance gives the test a new one, with no notices left from
    // the test before.
    void SetUp() override {
        CDbgMgr::Release();
        kelvo::GameSingleton::purgeGameSingleton();
        engine::UserDefault::shared().setBoolForKey("TestVersion", false);
        m_console = CDbgMgr::GetInstance();
    }
    void TearDown() override {
        CDbgMgr::Release();
        // Drops the sections that tests put into the layout with SetValue, which would otherwise
        // still be found by a later "/ui".
        CIniMgr::GetInstance()->Reload(tiptest::kLayoutFile);
        kelvo::GameSingleton::purgeGameSingleton();
    }
    kelvo::GameSingleton* game() { return kelvo::GameSingleton::shareGameSingleton(); }

    // Fixes the zone that the expected times are written in. The thread test changes it while
    // running and sets UTC again at its end.
    ScopedZone m_zone{"UTC"};
    testsupport::ScopedManualClock m_clock;
    testsupport::ScopedFileFolders m_folders;
    tiptest::TipStage m_stage{tiptest::kWithScene};
    stubs::ScopedJournal m_journal;
    testsupport::LogRecorder m_log;
    // Not owned. The pointer is stale once a test calls CDbgMgr::Release, which is why the thread
    // test asks GetInstance each time.
    CDbgMgr* m_console = nullptr;
};

// The kinds are single bits, and a title belongs to exactly one bit. A combination such as 3 = 1 +
// 2 gets the empty title, and so does 16, which is a kind in use: "/log" prints its notices with
// nothing before the comma.
TEST(ConsoleTitles, OneTitlePerKind) {
    const std::vector<std::pair<int, std::string>> cases = {{1, "c->s"}, {2, "s->c"}, {4, "C->S"}, {8, "S->C"},
                                                            {16, ""},    {0, ""},     {3, ""},     {-1, ""}};
    for (const auto& c : cases) EXPECT_EQ(c.second, kelvo::GetTypeTitle(c.first)) << c.first;
}

#if KELVO_DEBUG_CONSOLE

// State a row of the command table sets before its text is processed.
struct Setup {
    // With 1, "/test" may switch the stored "TestVersion" flag. With 2 the command is still taken
    // but the flag stays false.
    int accountType = 0;
    bool section = false;     // "DbgProbe" exists in the layout file
    bool paymentKey = false;  // payment.ini "Channel" 3 = "gem_pack_3"
    bool heroRow = false;     // hero rows 30013 and 7
    bool writable = true;     // the writable folder can take files
};

// One command, the state it starts from, the value ProcessCmd must return and the journal lines it
// must leave. The loop compares just the AddMsg, PayEnd and OnSelectHero lines, so an empty list
// says nothing about other calls.
struct Row {
    const char* text;
    Setup setup;
    bool taken;
    Lines journal;
};

// The rows run in order on one console. The loop therefore sets every field of Setup anew before
// each command, and a row can be added or moved without regard to its neighbours.
TEST_F(ConsoleTest, CommandsFromTheChatInput) {
    const std::string local = "2023.11.14 22:13:20 0000";
    // The 5000 ms given to SetServerTimeMsSync in the loop, as a date: five seconds after the
    // start of 1970. The local time comes from the manual clock instead.
    const std::string server = "1970.01.01 00:00:05 0000";
    const std::vector<Row> rows = {
        {"hello", {}, false, {}},
        {"/", {}, false, {}},
        {"/nothing", {}, false, {}},
        {"/time",
         {},
         true,
         {"ChatMgr::AddMsg local, " + local + ", 0, 0", "ChatMgr::AddMsg server, " + server + ", 0, 0"}},
        {"/feedback", {}, true, {}},
        {"/rate", {}, true, {}},
        {"/crash", {}, true, {}},
        {"/break", {}, true, {}},
        {"/time x", {}, false, {}},  // exact commands only
        {"/ui DbgProbe", {.section = true}, true, {}},
        {"/ui DbgProbe", {}, false, {}},  // no section: the next tests follow, none applies
        {"/ui", {.section = true}, false, {}},
        {"/music ui_x", {}, true, {"ChatMgr::AddMsg debug, music [1.000000], 0, 0"}},
        {"/sound hit", {}, true, {"ChatMgr::AddMsg debug, sound [1.000000], 0, 0"}},
        {"/sound", {}, false, {}},
        {"/test 1", {.accountType = 1}, true, {}},
        {"/test 1", {.accountType = 2}, true, {}},
        {"/gpend 3", {.paymentKey = true}, true, {"PaymentMgr::PayEnd gem_pack_3"}},
        {"/gpend 4", {.paymentKey = true}, true, {}},
        {"/gpend 3", {}, true, {}},
        {"/frag", {.heroRow = true}, true, {"CGalleryMgr::OnSelectHero 30013"}},
        {"/frag 7", {.heroRow = true}, true, {"CGalleryMgr::OnSelectHero 7"}},
        {"/frag 99999999999", {.heroRow = true}, true, {"CGalleryMgr::OnSelectHero 30013"}},
        {"/frag 8", {.heroRow = true}, true, {}},
        {"/frag", {}, true, {}},
        {"/log", {}, true, {}},
        {"/sav", {}, true, {}},
        {"/sav", {.writable = false}, false, {}},
        {"/clear", {}, true, {}},
        {"/clear", {.writable = false}, false, {}},
    };
    // Remembered here because the loop replaces the writable path, and needed again for the rows
    // that can write and for the line after the loop.
    const std::string writable = m_folders.writable();
    // "blocked" is a plain file, so a path below "blocked/" cannot be opened. This makes "/sav"
    // and "/clear" fail even for a user whom folder permissions would not stop.
    shelltest::putFile(writable, "blocked", "a file, not a folder");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        stubs::resetJournal();
        game()->setAccountType(row.setup.accountType);
        game()->SetServerTimeMsSync(5000);
        engine::UserDefault::shared().setBoolForKey("TestVersion", false);
        // Forgets the "DbgProbe" section of an earlier row. Without this the "/ui DbgProbe" row
        // that expects false would still find it.
        CIniMgr::GetInstance()->Reload(tiptest::kLayoutFile);
        if (row.setup.section) CIniMgr::GetInstance()->SetValue(tiptest::kLayoutFile, "DbgProbe", "NodeType", "1");
        // The file goes first and the cached look-ups after it, so that neither the text nor the
        // found path of an earlier row answers for this one. Removing a file that is not there is
        // no error.
        std::filesystem::remove(m_folders.resources() + "ini/payment.ini");
        engine::FileUtils::shared().purgeCachedEntries();
        if (row.setup.paymentKey)
            shelltest::putFile(m_folders.resources(), "ini/payment.ini", "[Channel]\n3=gem_pack_3\n");
        // The singleton's hero table, with or without the two rows.
        kelvo::HeroLib& heroes = shelltest::freshHeroLib();
        // With these rows "/frag" picks 30013 when no number is given, and also for 99999999999,
        // which does not fit in 32 bits. "/frag 8" is taken but selects nothing, as there is no
        // row 8.
        if (row.setup.heroRow) {
            heroes.AddHeroInfo(30013, kelvo::HeroDB::create());
            heroes.AddHeroInfo(7, kelvo::HeroDB::create());
        }
        engine::FileUtils::shared().setWritablePath(row.setup.writable ? writable : writable + "blocked/");
        engine::Node* scene = engine::Director::getInstance()->getRunningScene();
        // Counted just before the command, so a node added by an earlier "/ui" row is part of the
        // base and does not disturb the comparison.
        const size_t children = scene->getChildrenCount();

        EXPECT_EQ(row.taken, m_console->ProcessCmd(row.text));
        Lines seen;
        // Keeps the lines that the table describes and leaves out whatever else the command or the
        // set-up above wrote to the journal.
        for (const std::string& line : calls())
            if (line.rfind("ChatMgr::AddMsg", 0) == 0 || line.rfind("PaymentMgr::PayEnd", 0) == 0 ||
                line.rfind("CGalleryMgr::OnSelectHero", 0) == 0)
                seen.push_back(line);
        EXPECT_EQ(row.journal, seen);
        const bool probeAdded = scene->getChildrenCount() == children + 1;
        // A node is expected when the section exists and the command was taken. "/ui" without a
        // name has the section but is refused, so it must add nothing.
        EXPECT_EQ(row.setup.section && row.taken, probeAdded);
        // Holds for the whole table because the one row with account type 1 is "/test 1". The flag
        // was set to false before the command, so a true value comes from this row.
        EXPECT_EQ(row.setup.accountType == 1, engine::UserDefault::shared().getBoolForKey("TestVersion", false));
    }
    // The last row leaves the path below "blocked/", so the real folder is put back before the
    // fixture is taken down.
    engine::FileUtils::shared().setWritablePath(writable);
}

// The order of the cases matters. "/test 0" follows a true flag and so shows that it is cleared,
// and "/test" follows a false one and so shows that a missing number switches it on.
TEST_F(ConsoleTest, TheTestCommandFollowsTheNumber) {
    game()->setAccountType(1);
    for (const auto& c : std::vector<std::pair<const char*, bool>>{
             {"/test 1", true}, {"/test 0", false}, {"/test", true}, {"/test x", true}}) {
        EXPECT_TRUE(m_console->ProcessCmd(c.first));
        EXPECT_EQ(c.second, engine::UserDefault::shared().getBoolForKey("TestVersion", false)) << c.first;
    }
}

TEST_F(ConsoleTest, TheActivityCommandSwitchesTheServerTime) {
    game()->SetServerTimeMsSync(9000);
    ASSERT_TRUE(m_console->ProcessCmd("/activity 1"));  // may be the process's first use: remembers 9000
    // Read back instead of written as 9000: the remembered time outlives a test, and an earlier
    // "/activity" in the same process may have stored another value.
    const double remembered = game()->GetCurrentServerTimeMs();
    // Moves the server time away, so that "/activity 2" has something to undo and the equality
    // below cannot hold by chance.
    game()->SetServerTimeMsSync(123456);
    ASSERT_TRUE(m_console->ProcessCmd("/activity 2"));
    EXPECT_EQ(remembered, game()->GetCurrentServerTimeMs());
    ASSERT_TRUE(m_console->ProcessCmd("/activity"));
    EXPECT_EQ(0, game()->GetCurrentServerTimeMs());
    // One change is reported for each of the three commands, including the last, which sets the
    // time to 0.
    EXPECT_EQ((Lines{"CActivityMgr::OnActivityChanges", "CActivityMgr::OnActivityChanges",
                     "CActivityMgr::OnActivityChanges"}),
              calls());
}

// Both commands are checked by the text they leave in the log; their return value alone would not
// show which amounts were passed on.
TEST_F(ConsoleTest, AnalyticsTestPurchases) {
    EXPECT_TRUE(m_console->ProcessCmd("/payc"));
    EXPECT_TRUE(m_console->ProcessCmd("/payi"));
    EXPECT_TRUE(m_log.contains("Analytics_BuyECoinWithCash [0.99] [30.00]"));
    EXPECT_TRUE(m_log.contains("Analytics_BuyItemWithCash [9.99] [monthcard] [300.00]"));
}

TEST_F(ConsoleTest, KeepsTheLastTwentyNotices) {
    // The kinds go round 1, 2, 4, 8, 16, and the clock moves 1 ms after each notice, so notice i
    // carries the time 22:13:20 plus i ms. Of notices 0 to 24 the first five are pushed out, which
    // leaves 5 to 24.
    for (int i = 0; i < 25; ++i) {
        qk::qkDebug::Tag(1 << (i % 5), "notice %d", i);
        m_clock->advanceMillis(1);
    }
    // 31 = 1 + 2 + 4 + 8 + 16, so the filter lets all five kinds through.
    std::vector<kelvo::DEBUG_INFO> all = m_console->GetFilterInfo(31);
    ASSERT_EQ(20u, all.size());
    EXPECT_EQ("notice 5", all.front().message);
    EXPECT_EQ("22:13:20:005:000", all.front().time());
    EXPECT_EQ("notice 24", all.back().message);

    stubs::resetJournal();
    ASSERT_TRUE(m_console->ProcessCmd("/log"));  // mask 19: requests, responses, connections
    Lines seen = calls();
    // Mask 19 = 1 + 2 + 16 passes three kinds of five, which is 12 of the 20 kept notices. They
    // begin 5, 6, 9: notice 7 has kind 4 and notice 8 has kind 8, and notice 9 has kind 16 and
    // thus no title.
    ASSERT_EQ(12u, seen.size());
    EXPECT_EQ("ChatMgr::AddMsg c->s, 22:13:20:005:000 notice 5, 0, 0", seen[0]);
    EXPECT_EQ("ChatMgr::AddMsg , 22:13:20:009:000 notice 9, 0, 0", seen[2]);
    stubs::resetJournal();
    ASSERT_TRUE(m_console->ProcessCmd("/log 4"));
    // Kind 4 is given when i % 5 is 2. Notice 2 had that kind too but was pushed out, so the list
    // starts at 7.
    EXPECT_EQ((Lines{"ChatMgr::AddMsg C->S, 22:13:20:007:000 notice 7, 0, 0",
                     "ChatMgr::AddMsg C->S, 22:13:20:012:000 notice 12, 0, 0",
                     "ChatMgr::AddMsg C->S, 22:13:20:017:000 notice 17, 0, 0",
                     "ChatMgr::AddMsg C->S, 22:13:20:022:000 notice 22, 0, 0"}),
              calls());
}

TEST_F(ConsoleTest, SaveAppendsAndClearEmpties) {
    m_console->OnNotify(1, "entry.request");
    m_console->OnNotify(8, "{\"code\":200}");
    // A null text is kept as an empty notice. It shows up in the saved file as a title followed by
    // a space and nothing more.
    m_console->OnNotify(2, nullptr);
    const std::string path = m_folders.writable() + "debug.log";
    // Gives the file earlier content, so that the expected text starting with "before" proves that
    // "/sav" appends.
    shelltest::putFile(m_folders.writable(), "debug.log", "before");
    ASSERT_TRUE(m_console->ProcessCmd("/sav"));
    const std::string t = "22:13:20:000:000";
    // The clock stands still in this test, so one time serves for the header, the notices and the
    // footer. Without a number "/sav" writes all kinds, in the order they came.
    EXPECT_EQ("before\n\n-----------Cmd sav BEGIN Log Time: " + t + "-------------\n" + "\n" + t +
                  " c->s entry.request\n" + "\n" + t + " S->C {\"code\":200}\n" + "\n" + t + " s->c \n" +
                  "\n-----------Cmd sav End Log Time: " + t + "-----------\n\n",
              testsupport::readFile(path));
    EXPECT_EQ((Lines{"Tip sav: debug.log Saved Suc"}), tiptest::shown());
    ASSERT_TRUE(m_console->ProcessCmd("/sav 8"));
    // In the first save another notice stands between this one and the footer. The two can be
    // neighbours only in the second save, where mask 8 left out the kinds 1 and 2.
    EXPECT_NE(std::string::npos,
              testsupport::readFile(path).find(t + " S->C {\"code\":200}\n\n-----------Cmd sav End"));
    ASSERT_TRUE(m_console->ProcessCmd("/clear"));
    EXPECT_EQ("", testsupport::readFile(path));
    EXPECT_EQ("Tip clear: debug.log Clear Suc", tiptest::shown().back());
}

TEST_F(ConsoleTest, AFailedWriteIsNoSuccess) {
    // The file opens, but every write fails at the flush of the close.
    const std::string path = m_folders.writable() + "debug.log";
    // On Linux /dev/full can be opened for writing but answers writes with "no space left". The
    // link puts it where the console expects its log. A short text stays in the stream's buffer,
    // so success can be told only after the flush.
    std::filesystem::create_symlink("/dev/full", path);
    m_console->OnNotify(1, "entry.request");
    EXPECT_FALSE(m_console->ProcessCmd("/sav"));
    EXPECT_TRUE(tiptest::shown().empty());
    EXPECT_EQ(1, shelltest::countLines(m_log, "CDbgMgr: writing debug.log failed"));
}

TEST_F(ConsoleTest, ArgumentsAreCutOnACharacter) {
    // 1,022 ASCII bytes then a three-byte character: the cut drops it whole,
    // so the layout is asked for the ASCII part.
    const std::string section(1022, 'a');
    // Makes the cut name a real section. If one or two bytes of the split character stayed at its
    // end, the look-up would miss and "/ui" would return false.
    CIniMgr::GetInstance()->SetValue(tiptest::kLayoutFile, section.c_str(), "NodeType", "1");
    engine::Node* scene = engine::Director::getInstance()->getRunningScene();
    const size_t children = scene->getChildrenCount();
    EXPECT_TRUE(m_console->ProcessCmd(("/ui " + section + "\xe4\xb8\xad" + "tail").c_str()));
    EXPECT_EQ(children + 1, scene->getChildrenCount());
    // 1,023 ASCII bytes must pass uncut. Cut to 1,022 they would match the section above and the
    // command would be taken.
    EXPECT_FALSE(m_console->ProcessCmd(("/ui a" + section).c_str()));
}

TEST_F(ConsoleTest, TheEditorAnswersTheModes) {
    EXPECT_FALSE(m_console->TestEditorMode(2));
    kelvo::EditorLayer* editor = new kelvo::EditorLayer();
    m_console->SetEditorLayer(editor);
    // The test gives up the reference from new, so the editor now lives by the console's reference
    // alone, until SetEditorLayer(nullptr) below.
    editor->release();  // the console keeps it
    // The stub answers 2 whatever it is asked, so mode 2 agrees with the editor and mode 1 does
    // not.
    stubs::setAnswer("EditorLayer::TestMode", 2LL);
    EXPECT_TRUE(m_console->TestEditorMode(2));
    EXPECT_FALSE(m_console->TestEditorMode(1));
    m_console->SetEditorLayer(nullptr);
    EXPECT_FALSE(m_console->TestEditorMode(2));
}

TEST_F(ConsoleTest, NoticesFromAnotherThread) {
    std::atomic<bool> done{false};
    // Sends notices while the main thread lists them, switches the time zone and releases the
    // console, so Tag may run while there is no instance or a new one is being made.
    std::thread socket([&done] {
        for (int i = 0; i < 10000; ++i) qk::qkDebug::Tag(qk::qkDebugResponse, "notice %d", i);
        done = true;
    });
    int rounds = 0;
    // Runs as long as the sender does, and at least three rounds even if the sender has finished
    // before the first.
    while (!done || rounds < 3) {
        stubs::resetJournal();
        CDbgMgr::GetInstance()->ProcessCmd("/log 2");
        ScopedZone::set(rounds % 2 ? "UTC" : "Asia/Shanghai");
        // Happens in rounds 4, 9, 14 and so on. The next round's GetInstance makes a new console,
        // which has to receive the notices from then on.
        if (rounds % 5 == 4) CDbgMgr::Release();
        ++rounds;
    }
    // Joined before the captured flag goes out of scope, and before the final count, so nothing is
    // added while it is taken.
    socket.join();
    ScopedZone::set("UTC");
    // How many notices are left depends on the timing and on the last release, so the upper limit
    // is all that can be checked.
    EXPECT_LE(CDbgMgr::GetInstance()->GetFilterInfo(2).size(), CDbgMgr::kMaxEntries);
}

#else  // the console left out of the build

TEST_F(ConsoleTest, TheOffFormTakesNothing) {
    for (const char* text : {"/time", "/log", "/sav", "/crash", "hello"}) EXPECT_FALSE(m_console->ProcessCmd(text));
    qk::qkDebug::Tag(qk::qkDebugRequest, "entry.request");
    EXPECT_TRUE(m_console->GetFilterInfo(31).empty());
    kelvo::EditorLayer* editor = new kelvo::EditorLayer();
    // If the question reached the editor the answer would be 2 and TestEditorMode(2) true. The
    // false below shows that the editor is not asked.
    stubs::setAnswer("EditorLayer::TestMode", 2LL);
    m_console->SetEditorLayer(editor);
    EXPECT_FALSE(m_console->TestEditorMode(2));
    editor->release();
    // The journal must hold no call from any of the commands above; calls() has already dropped
    // constructions and singleton look-ups.
    EXPECT_TRUE(calls().empty());
    EXPECT_FALSE(std::filesystem::exists(m_folders.writable() + "debug.log"));
}

#endif

}  // namespace
