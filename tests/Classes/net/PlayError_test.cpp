/*
 * Feeds literal JSON replies to the error readers and checks three results for each: the answer,
 * the tips on the running scene, and the stub journal, which must stay empty. The first tests take
 * a reply's own error text; the fixture derived from theirs adds a string file, so numeric codes
 * can be looked up as ERROR_<code>. Table rows clear the tips and open a fresh journal before the
 * call, since both would otherwise carry over. The route flag test at the end needs no scene and
 * compares plain return values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <json/reader.h>
#include <json/value.h>

#include "Classes/net/NetJson.h"
#include "Classes/shell/ShellTestSupport.h"
#include "Classes/shell/ui/TipTestSupport.h"
#include "net/NetSendFlags.h"
#include "net/PlayError.h"
#include "shell/text/StringMgr.h"
#include "stubs/StubJournal.h"
#include "support/EngineTest.h"

namespace {

using netjson::parse;

// The tips land on a running scene.
class PlayErrorTest : public enginetest::RunningSceneFixture {
protected:
    tiptest::TipStage m_tips;
};

TEST_F(PlayErrorTest, ErrorRuleReadsEveryKind) {
    struct Row {
        const char* reply;
        const char* text;
    };
    // Strings pass as they are, numbers become decimal text, and objects and lists become compact
    // JSON. A missing, null or empty error gives no text, and so does a reply that is no object.
    // "100%s%n" must come out unchanged: used as a printf format it would read arguments that were
    // not passed.
    const Row rows[] = {
        {R"({"success":1})", ""},
        {R"({"error":null})", ""},
        {R"({"error":""})", ""},
        {R"({"error":"x"})", "x"},
        {R"({"error":"100%s%n"})", "100%s%n"},
        {R"({"error":1})", "1"},
        {R"({"error":-12})", "-12"},
        {R"({"error":{}})", "{}"},
        {R"({"error":{"a":[1,"b"]}})", R"({"a":[1,"b"]})"},
        {R"({"error":[1,2]})", "[1,2]"},
        {R"("not an object")", ""},
        {R"([1,2])", ""},
    };
    for (const Row& row : rows) {
        stubs::ScopedJournal journal;
        tiptest::clear();
        const Json::Value reply = parse(row.reply);
        EXPECT_EQ(kelvo::replyErrorText(reply), row.text) << row.reply;
        const bool shown = kelvo::replyErrorTip(reply);
        EXPECT_EQ(shown, *row.text != '\0') << row.reply;
        // Built from the answer just checked, so the tip list must agree with it: true with "x"
        // needs exactly "Tip x", false needs an empty list.
        const std::vector<std::string> expected =
            shown ? std::vector<std::string>{std::string("Tip ") + row.text} : std::vector<std::string>{};
        EXPECT_EQ(tiptest::shown(), expected) << row.reply;
        EXPECT_EQ(stubs::journal(), std::vector<std::string>{}) << row.reply << ": nothing but the tip";
    }
}

// With false as the second argument the answer is still true and the tip still appears; the table
// test above leaves that argument at its default.
TEST_F(PlayErrorTest, TipFlagIsTheCallersChoice) {
    stubs::ScopedJournal journal;
    EXPECT_TRUE(kelvo::replyErrorTip(parse(R"({"error":"busy"})"), false));
    EXPECT_EQ(tiptest::shown(), std::vector<std::string>{"Tip busy"});
    EXPECT_EQ(stubs::journal(), std::vector<std::string>{});
}

class ErrorServerTest : public PlayErrorTest {
protected:
    void SetUp() override {
        PlayErrorTest::SetUp();
        // Released before the file is written and again in TearDown, so strings held by the shared
        // manager do not pass from one test to the next.
        kelvo::CStringMgr::Release();
        shelltest::putFile(m_folders.resources(), "ini/strRes.ini",
                           "header line\n"
                           "ERROR_7=Seven %s %d\n"
                           "ERROR_-1=Minus one\n"
                           "ERROR_1=One\n");
    }
    void TearDown() override {
        kelvo::CStringMgr::Release();
        PlayErrorTest::TearDown();
    }
    // Constructed before SetUp and destroyed after TearDown, so the folders outlast both releases
    // of the string manager.
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(ErrorServerTest, CodeTable) {
    struct Row {
        const char* reply;
        const char* tip;  // null: nothing shown, false answered
    };
    // Code 7 looks up ERROR_7, and its %s %d reach the tip unfilled. 1.5 is cut to 1 and finds
    // "One". The string "7", an object and 1e300, which no int can hold, count as no error.
    const Row rows[] = {
        {R"({})", nullptr},
        {R"({"error_code":0})", nullptr},
        {R"({"error_code":7})", "Tip Seven %s %d"},
        {R"({"error_code":-1})", "Tip Minus one"},
        {R"({"error_code":"7"})", nullptr},
        {R"({"error_code":1.5})", "Tip One"},
        {R"({"error_code":{"code":7}})", nullptr},
        {R"({"error_code":1e300})", nullptr},
        {R"({"error_code":42})", "Tip "},  // no text for the code: an empty tip
        {R"(null)", nullptr},
    };
    for (const Row& row : rows) {
        stubs::ScopedJournal journal;
        tiptest::clear();
        EXPECT_EQ(kelvo::PlayError::error_server(parse(row.reply)), row.tip != nullptr) << row.reply;
        const std::vector<std::string> expected =
            row.tip ? std::vector<std::string>{row.tip} : std::vector<std::string>{};
        EXPECT_EQ(tiptest::shown(), expected) << row.reply;
        EXPECT_EQ(stubs::journal(), std::vector<std::string>{}) << row.reply << ": nothing but the tip";
    }
}

// Routes match in full: accountCheckX begins with a listed route yet gets 2, the value the other
// unlisted routes and the empty one get.
TEST(NetSendFlagsTest, FlagsTable) {
    struct Row {
        const char* route;
        int flags;
    };
    const Row rows[] = {
        {"gate.gateWay.queryEntry", 1},
        {"connector.main.accountCheck", 1},
        {"connector.main.register", 1},
        {"connector.main.findPwd", 1},
        {"connector.main.resetPwd", 1},
        {"connector.main.createPlayer", 1},
        {"gamelogic.fight.pve_result_save", 4},
        {"gamelogic.fight.rebirth", 4},
        {"passWorld.pass.setRolePassWorld", 4},
        {"gamelogic.role.getEndlessFight", 8},
        {"gamelogic.main.update", 2},
        {"gamelogic.set.signatrue", 2},
        {"hall.hall.location", 2},
        {"connector.main.accountCheckX", 2},
        {"", 2},
    };
    for (const Row& row : rows) EXPECT_EQ(kelvo::netSendFlags(row.route), row.flags) << row.route;
}

}  // namespace
