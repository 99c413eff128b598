/*
 * Feeds small scripts to kelvohost::ParseScript and checks the commands or the error text that
 * come back, with no engine run and no frames read. Two helpers split the work: one expects a line
 * to parse into a single command, the other expects a failure and hands back its message. Two
 * tables drive them, one of accepted lines and one of refused ones. The last two tests call the
 * parser directly, for what survives a failure and for the real start script on disk.
 */
#include "HostScript.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using kelvohost::Command;
using kelvohost::Op;

// The EXPECT checks record a failure and carry on, so an empty result must be guarded before
// indexing. A default Command goes back instead, and the caller's table runs on to its next row.
Command one(const std::string& line) {
    std::vector<Command> commands;
    std::string error;
    EXPECT_TRUE(kelvohost::ParseScript(line, commands, error)) << line << ": " << error;
    EXPECT_EQ(1u, commands.size()) << line;
    return commands.empty() ? Command() : commands[0];
}

// The message is returned even if the parse wrongly succeeds, so the caller's comparison then
// fails as well. Commands parsed before the bad line are dropped here.
std::string errorOf(const std::string& script) {
    std::vector<Command> commands;
    std::string error;
    EXPECT_FALSE(kelvohost::ParseScript(script, commands, error)) << script;
    return error;
}

}  // namespace

TEST(HostScript, EveryCommandWithItsArguments) {
    // A row gives a value for each field, also those its command does not use, so a number landing
    // in the wrong field fails: "wait 2.5" must leave count at 0 and put 2.5 in seconds.
    struct Row {
        const char* line;
        Op op;
        long count;
        int scene;
        double seconds;
        float x1, y1, x2, y2;
        const char* text;
    };
    // C++ and the script each take a layer of backslashes: the text row's script holds \" and \\,
    // which must come out as a plain quote and one backslash. For "default" only the value is
    // compared, not the key.
    const Row rows[] = {
        {"frames 12", Op::Frames, 12, 0, 0, 0, 0, 0, 0, ""},
        {"frames 0", Op::Frames, 0, 0, 0, 0, 0, 0, 0, ""},
        {"wait 2.5", Op::Wait, 0, 0, 2.5, 0, 0, 0, 0, ""},
        {"until scene 37", Op::UntilScene, 0, 37, kelvohost::kDefaultUntilTimeout, 0, 0, 0, 0, ""},
        {"until scene 25 timeout 7", Op::UntilScene, 0, 25, 7, 0, 0, 0, 0, ""},
        {"touch 320 480", Op::Touch, 0, 0, 0, 320, 480, 0, 0, ""},
        {"drag 10 20 300.5 40 0.25", Op::Drag, 0, 0, 0.25, 10, 20, 300.5f, 40, ""},
        {"key back", Op::KeyBack, 0, 0, 0, 0, 0, 0, 0, ""},
        {"text \"say \\\"hi\\\" \\\\ there\"", Op::Text, 0, 0, 0, 0, 0, 0, 0, "say \"hi\" \\ there"},
        {"text \"\"", Op::Text, 0, 0, 0, 0, 0, 0, 0, ""},
        {"background", Op::Background, 0, 0, 0, 0, 0, 0, 0, ""},
        {"foreground", Op::Foreground, 0, 0, 0, 0, 0, 0, 0, ""},
        {"lose-context", Op::LoseContext, 0, 0, 0, 0, 0, 0, 0, ""},
        {"shot after_fade-2", Op::Shot, 0, 0, 0, 0, 0, 0, 0, "after_fade-2"},
        {"  frames 3  \r", Op::Frames, 3, 0, 0, 0, 0, 0, 0, ""},
        {"scene 53", Op::OpenScene, 0, 53, 0, 0, 0, 0, 0, ""},
        {"movie start", Op::MovieStart, 0, 0, 0, 0, 0, 0, 0, ""},
        {"movie end", Op::MovieEnd, 0, 0, 0, 0, 0, 0, 0, ""},
        {"default userName \"ann b\"", Op::SetDefault, 0, 0, 0, 0, 0, 0, 0, "ann b"},
        {"layer agreement", Op::OpenLayer, 0, 0, 0, 0, 0, 0, 0, "agreement"},
        {"heroes", Op::LoadHeroes, 0, 0, 0, 0, 0, 0, 0, ""},
        {"hold 140.5 700", Op::Hold, 0, 0, 0, 140.5f, 700, 0, 0, ""},
        {"release", Op::Release, 0, 0, 0, 0, 0, 0, 0, ""},
    };
    for (const Row& row : rows) {
        const Command c = one(row.line);
        EXPECT_EQ(row.op, c.op) << row.line;
        EXPECT_EQ(row.count, c.count) << row.line;
        EXPECT_EQ(row.scene, c.scene) << row.line;
        // Seconds are doubles, compared with a few units of rounding allowed. The coordinates
        // below are compared exactly, which works because values such as 300.5 and 140.5 have
        // exact binary forms.
        EXPECT_DOUBLE_EQ(row.seconds, c.seconds) << row.line;
        EXPECT_EQ(row.x1, c.x1) << row.line;
        EXPECT_EQ(row.y1, c.y1) << row.line;
        EXPECT_EQ(row.x2, c.x2) << row.line;
        EXPECT_EQ(row.y2, c.y2) << row.line;
        EXPECT_EQ(row.text, c.text) << row.line;
    }
}

TEST(HostScript, BadLinesNameTheirLineAndWhy) {
    struct Row {
        const char* script;
        const char* error;
    };
    // The number rows pin upper limits: 1000001 frames, 3601 seconds of wait, 61 seconds of drag
    // and scene 1001 are all refused. The userPwd row has the same form as the accepted userName
    // one, so the key itself decides. A new command or a wider limit needs its rows changed here.
    const Row rows[] = {
        {"frames 1\n\n# a comment\njump 3\n", "line 4: unknown command 'jump'"},
        {"frames\n", "line 1: bad arguments for 'frames'"},
        {"heroes other.json\n", "line 1: bad arguments for 'heroes'"},
        {"frames -1\n", "line 1: bad arguments for 'frames'"},
        {"frames 1000001\n", "line 1: bad arguments for 'frames'"},
        {"frames 2x\n", "line 1: bad arguments for 'frames'"},
        {"frames 2 3\n", "line 1: bad arguments for 'frames'"},
        {"wait nan\n", "line 1: bad arguments for 'wait'"},
        {"wait 3601\n", "line 1: bad arguments for 'wait'"},
        {"until 37\n", "line 1: bad arguments for 'until'"},
        {"until scene 37 timeout\n", "line 1: bad arguments for 'until'"},
        {"until scene 37 after 3\n", "line 1: bad arguments for 'until'"},
        {"touch 10\n", "line 1: bad arguments for 'touch'"},
        {"hold 10\n", "line 1: bad arguments for 'hold'"},
        {"release 10 20\n", "line 1: bad arguments for 'release'"},
        {"drag 1 2 3 4\n", "line 1: bad arguments for 'drag'"},
        {"drag 1 2 3 4 61\n", "line 1: bad arguments for 'drag'"},
        {"key home\n", "line 1: bad arguments for 'key'"},
        {"text hello\n", "line 1: bad arguments for 'text'"},
        {"text \"open\n", "line 1: bad arguments for 'text'"},
        {"text \"a\" b\n", "line 1: bad arguments for 'text'"},
        {"text \"\\n\"\n", "line 1: bad arguments for 'text'"},
        {"background now\n", "line 1: bad arguments for 'background'"},
        {"shot ../up\n", "line 1: bad arguments for 'shot'"},
        {"shot a/b\n", "line 1: bad arguments for 'shot'"},
        {"shot\n", "line 1: bad arguments for 'shot'"},
        {"scene\n", "line 1: bad arguments for 'scene'"},
        {"scene 1001\n", "line 1: bad arguments for 'scene'"},
        {"movie\n", "line 1: bad arguments for 'movie'"},
        {"movie pause\n", "line 1: bad arguments for 'movie'"},
        {"movie end now\n", "line 1: bad arguments for 'movie'"},
        {"default userName ann\n", "line 1: bad arguments for 'default'"},
        {"default user.Name \"ann\"\n", "line 1: bad arguments for 'default'"},
        {"default\n", "line 1: bad arguments for 'default'"},
        {"layer menu\n", "line 1: bad arguments for 'layer'"},
        {"layer notice 2\n", "line 1: bad arguments for 'layer'"},
        {"default userPwd \"secret\"\n", "line 1: bad arguments for 'default'"},
        {"shot aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa\n",
         "line 1: bad arguments for 'shot'"},
    };
    for (const Row& row : rows) EXPECT_EQ(row.error, errorOf(row.script)) << row.script;
}

TEST(HostScript, KeepsTheLineNumbersAndStopsAtTheFirstBadLine) {
    std::vector<Command> commands;
    std::string error;
    EXPECT_FALSE(kelvohost::ParseScript("# start\nframes 1\n\nshot a\nnope\nframes 2\n", commands, error));
    EXPECT_EQ("line 5: unknown command 'nope'", error);
    // Must be an ASSERT, since the next checks index both elements.
    ASSERT_EQ(2u, commands.size());
    EXPECT_EQ(2, commands[0].line);
    EXPECT_EQ(4, commands[1].line);
}

TEST(HostScript, TheDefaultScriptParses) {
    std::vector<Command> commands;
    std::string error;
    std::string text;
    {
        FILE* file = std::fopen(KELVO_SOURCE_DIR "/res/host/start.txt", "rb");
        // Leaves the test at once when the file is missing, before fread could get a null pointer.
        ASSERT_NE(nullptr, file);
        char buffer[4096];
        size_t n;
        while ((n = std::fread(buffer, 1, sizeof buffer, file)) > 0) text.append(buffer, n);
        std::fclose(file);
    }
    ASSERT_TRUE(kelvohost::ParseScript(text, commands, error)) << error;
    std::vector<std::string> shots;
    for (const Command& c : commands)
        if (c.op == Op::Shot) shots.push_back(c.text);
    // Names and order both matter: HostRun expects the same eight shots from its run, so a shot
    // added to the start script or moved in it must change in both tests.
    EXPECT_EQ((std::vector<std::string>{"launch", "fade", "update_box", "download", "login_select", "login", "loading",
                                        "world_map"}),
              shots);
}
