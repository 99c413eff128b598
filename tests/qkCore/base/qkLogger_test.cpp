/*
 * Checks where formatted log lines end up, how long they may be, and what happens when threads log
 * together. A LineKeeper can stand in as receiver for both the logger and the tagged debug
 * channel, recording lines, kinds and the scratch stack's entry count at delivery. The receivers
 * are process-wide, so the fixture removes them after each test.
 */
#include <gtest/gtest.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/qkLogger.h"
#include "base/qkStackAllocator.h"
#include "support/TestSupport.h"

namespace {

using qk::qkDebug;
using qk::qkLogger;
using qk::qkStackAllocator;

// Keeps every line it is given, guarded for use from several threads.
class LineKeeper : public qk::qkLogDelegate, public qk::qkDebugDelegate {
public:
    void log(const char* text) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        lines.push_back(text);
        scratchEntries.push_back(qkStackAllocator::shareStackAllocator()->getEntryCount());
        // The callback runs with the mutex held, so it must not log back into this keeper: the
        // mutex is not recursive and the thread would block on itself.
        if (onLine) onLine();
    }
    void OnNotify(int kind, const char* text) override {
        std::lock_guard<std::mutex> lock(m_mutex);
        kinds.push_back(kind);
        lines.push_back(text);
    }
    std::vector<std::string> lines;
    std::vector<int> kinds;
    std::vector<int> scratchEntries;
    std::function<void()> onLine;

private:
    std::mutex m_mutex;
};

// Installs a receiver for the life of a test.
class LoggerTest : public ::testing::Test {
protected:
    void TearDown() override {
        // The keeper dies with the fixture, so both static pointers must be cleared first or later
        // log calls would reach a destroyed object.
        qkLogger::setDelegate(nullptr);
        qkDebug::setDelegate(nullptr);
    }
    LineKeeper keeper;
};

TEST_F(LoggerTest, LinesGoToTheDelegateOrTheEngineLog) {
    testsupport::LogRecorder engineLog;
    qkLogger::log("---Msg--- C->S reqId %u %s", 7u, "gamelogic.main.upgrade");
    EXPECT_EQ(std::vector<std::string>({"---Msg--- C->S reqId 7 gamelogic.main.upgrade"}), engineLog.lines());

    qkLogger::setDelegate(&keeper);
    qkLogger::log("%d%%", 50);
    EXPECT_EQ(std::vector<std::string>({"50%"}), keeper.lines);
    // Still one line: a delegate takes the output instead of the engine log, not in addition to
    // it.
    EXPECT_EQ(1u, engineLog.lines().size());

    qkLogger::setDelegate(nullptr);
    qkLogger::log("back");
    EXPECT_EQ("back", engineLog.lines().back());
}

TEST_F(LoggerTest, LongLinesAreCutAt16383Characters) {
    qkLogger::setDelegate(&keeper);
    qkDebug::setDelegate(&keeper);
    const std::string longLine(20000, 'x');
    qkLogger::log("%s", longLine.c_str());
    qkDebug::Tag(4, "%s", longLine.c_str());
    // A line of exactly the limit must arrive uncut, which pins the boundary from below, while the
    // 20000-character line loses its last 3617 characters.
    const std::string exact(16383, 'y');
    qkLogger::log("%s", exact.c_str());
    ASSERT_EQ(3u, keeper.lines.size());
    EXPECT_EQ(longLine.substr(0, 16383), keeper.lines[0]);
    EXPECT_EQ(longLine.substr(0, 16383), keeper.lines[1]);
    EXPECT_EQ(exact, keeper.lines[2]);
}

TEST_F(LoggerTest, TheDelegateRunsAfterTheScratchIsPopped) {
    qkLogger::setDelegate(&keeper);
    // A delegate that hands work to another thread which needs the scratch
    // stack would deadlock if the logger still held it.
    keeper.onLine = [] {
        std::thread([] {
            qkStackAllocator::shareStackAllocator()->push(64);
            // The join makes the log call wait for this thread, so a scratch stack still held by
            // the logger would show as a hang.
            qkStackAllocator::shareStackAllocator()->pop();
        }).join();
    };
    qkLogger::log("line %d", 1);
    EXPECT_EQ(std::vector<int>({0}), keeper.scratchEntries);
}

TEST_F(LoggerTest, TagWithoutADelegateDoesNothing) {
    testsupport::LogRecorder engineLog;
    qkStackAllocator* scratch = qkStackAllocator::shareStackAllocator();
    // The allocator is shared by the whole process and its peak depends on what ran before, so the
    // test compares with this reading rather than a fixed number.
    const int peak = scratch->getMaxAllocation();
    qkDebug::Tag(16, "Disconnect %s", "reset");
    EXPECT_TRUE(engineLog.lines().empty());
    EXPECT_EQ(peak, scratch->getMaxAllocation());

    qkDebug::setDelegate(&keeper);
    qkDebug::Tag(16, "Disconnect %s", "reset");
    qkDebug::Tag(2, "reqId %u", 9u);
    EXPECT_EQ(std::vector<int>({16, 2}), keeper.kinds);
    EXPECT_EQ(std::vector<std::string>({"Disconnect reset", "reqId 9"}), keeper.lines);
    EXPECT_EQ(peak, scratch->getMaxAllocation()) << "Tag formats in a buffer of its own";
}

// Several threads log at once, as the main and socket threads do: every line
// arrives whole.
TEST_F(LoggerTest, ThreadsLoggingAtOnceKeepTheirLinesWhole) {
    qkLogger::setDelegate(&keeper);
    constexpr int kLines = 500;
    auto work = [](char mark) {
        // Each body repeats its thread's letter, as in a7:aaa and so on, so text from another
        // thread inside a line shows up in the comparison below.
        const std::string body(300, mark);
        for (int i = 0; i < kLines; ++i) qkLogger::log("%c%d:%s", mark, i, body.c_str());
    };
    std::thread a(work, 'a'), b(work, 'b'), c(work, 'c');
    a.join();
    b.join();
    c.join();
    // The workers have joined, so the lines can be read without the keeper's lock. Their order
    // across threads is left open.
    ASSERT_EQ(static_cast<size_t>(3 * kLines), keeper.lines.size());
    for (const std::string& line : keeper.lines) {
        const char mark = line[0];
        const size_t colon = line.find(':');
        ASSERT_NE(std::string::npos, colon);
        EXPECT_EQ(std::string(300, mark), line.substr(colon + 1));
    }
    // Zero entries show that each push on the scratch stack was matched by a pop, even under
    // contention.
    EXPECT_EQ(0, qkStackAllocator::shareStackAllocator()->getEntryCount());
}

}  // namespace
