#include "engine/services/SaveWriter.h"

#include <gtest/gtest.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/services/FileUtils.h"
#include "support/SaveWriterFixture.h"
#include "support/TestSupport.h"

namespace {

using engine::SaveWriter;

static_assert(!std::is_copy_constructible<SaveWriter>::value && !std::is_copy_assignable<SaveWriter>::value,
              "the writer owns a thread");

std::vector<unsigned char> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }
std::string textOf(const std::vector<unsigned char>& bytes) { return {bytes.begin(), bytes.end()}; }

// A disk in memory whose writes can be held: while held, the writer stops
// inside its first write until release.
class HeldDisk {
public:
    SaveWriter::WriteFunction function() {
        return [this](const std::string& path, const std::vector<unsigned char>& bytes) {
            std::unique_lock<std::mutex> lock(m_mutex);
            m_entered = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_held; });
            m_writes.emplace_back(path, textOf(bytes));
            m_threads.push_back(std::this_thread::get_id());
            return path.find("/fail/") == std::string::npos;
        };
    }
    void hold() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = true;
        m_entered = false;
    }
    // Waits until the writer is inside a write.
    void waitEntered() {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [this] { return m_entered; });
    }
    void release() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }
    std::vector<std::pair<std::string, std::string>> writes() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_writes;
    }
    std::vector<std::thread::id> threads() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_threads;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_held = false;
    bool m_entered = false;
    std::vector<std::pair<std::string, std::string>> m_writes;
    std::vector<std::thread::id> m_threads;
};

using Writes = std::vector<std::pair<std::string, std::string>>;

TEST(SaveWriter, OnlyTheNewestPendingSaveOfAFileIsWritten) {
    HeldDisk disk;
    SaveWriter writer(disk.function());
    disk.hold();
    ASSERT_TRUE(writer.submit("/save/a", bytesOf("a1")));
    disk.waitEntered();  // a1 is being written: a2 cannot replace it
    writer.submit("/save/a", bytesOf("a2"));
    writer.submit("/save/b", bytesOf("b1"));
    writer.submit("/save/a", bytesOf("a3"));
    EXPECT_EQ(3u, writer.outstanding()) << "a1 under way, a3 and b1 pending";
    disk.release();
    writer.flush();
    // a3 took a2's place in the queue, ahead of b1.
    EXPECT_EQ((Writes{{"/save/a", "a1"}, {"/save/a", "a3"}, {"/save/b", "b1"}}), disk.writes());
    EXPECT_EQ(0u, writer.outstanding());
    EXPECT_EQ(3u, writer.writtenCount());
    EXPECT_EQ(0u, writer.failedCount());
    for (std::thread::id id : disk.threads()) EXPECT_NE(std::this_thread::get_id(), id);
}

TEST(SaveWriter, AFailedWriteLogsOneLineAndTheRestGoOn) {
    HeldDisk disk;
    SaveWriter writer(disk.function());
    testsupport::LogRecorder log;
    writer.submit("/fail/doc.data", bytesOf("x"));
    writer.submit("/save/doc.data", bytesOf("y"));
    writer.flush();
    EXPECT_EQ(std::vector<std::string>{"Save writer: /fail/doc.data could not be written (the write failed)"},
              log.lines());
    EXPECT_EQ(1u, writer.failedCount());
    EXPECT_EQ(1u, writer.writtenCount());
}

TEST(SaveWriter, AnEmptyPathIsRefused) {
    HeldDisk disk;
    SaveWriter writer(disk.function());
    testsupport::LogRecorder log;
    EXPECT_FALSE(writer.submit("", bytesOf("x")));
    EXPECT_EQ(std::vector<std::string>{"Save writer: a save without a path is dropped"}, log.lines());
    EXPECT_EQ(0u, writer.outstanding());
    // A relative path is kept: no save is lost, and a flush of the name waits.
    EXPECT_TRUE(writer.submit("doc.data", bytesOf("y")));
    writer.flushFile("doc.data");
    EXPECT_EQ((Writes{{"doc.data", "y"}}), disk.writes());
}

TEST(SaveWriter, ShutdownWritesWhatIsPendingAndLaterSavesAtOnce) {
    HeldDisk disk;
    SaveWriter writer(disk.function());
    disk.hold();
    writer.submit("/save/a", bytesOf("a1"));
    disk.waitEntered();
    writer.submit("/save/b", bytesOf("b1"));
    disk.release();
    writer.shutdown();
    EXPECT_EQ((Writes{{"/save/a", "a1"}, {"/save/b", "b1"}}), disk.writes());
    writer.submit("/save/c", bytesOf("c1"));
    ASSERT_EQ(3u, disk.writes().size()) << "written before submit returned";
    EXPECT_EQ(std::this_thread::get_id(), disk.threads().back());
    writer.shutdown();
}

// flushFile waits for the named file only, by full path or by a name in
// some folder; a hold on one file does not reach a flush of another.
TEST(SaveWriter, FlushFileMatchesByPathOrName) {
    HeldDisk disk;
    SaveWriter writer(disk.function());
    disk.hold();
    writer.submit("/save/one/Fight_7.data", bytesOf("f"));
    disk.waitEntered();
    writer.flushFile("/save/one/Other.data");
    writer.flushFile("ight_7.data");
    writer.flushFile("Other.data");
    EXPECT_EQ(1u, writer.outstanding());
    std::thread reader([&] { writer.flushFile("Fight_7.data"); });
    while (writer.waiting() == 0) std::this_thread::yield();
    disk.release();
    reader.join();
    EXPECT_EQ(0u, writer.outstanding());
}

// The process writer with real files: a read through the file utilities sees
// the save at once, and the file is written atomically.
class SharedSaveWriter : public ::testing::Test {
protected:
    testsupport::ScopedFileFolders m_folders;
};

TEST_F(SharedSaveWriter, AReadWaitsForThePendingSave) {
    const std::string path = m_folders.writable() + "Save.data";
    SaveWriter& writer = SaveWriter::shared();
    std::vector<unsigned char> read;
    for (int round = 0; round < 20; ++round) {
        const std::string text = "round " + std::to_string(round);
        ASSERT_TRUE(writer.submit(path, bytesOf(text)));
        ASSERT_TRUE(engine::FileUtils::shared().getFileData(path, &read));
        ASSERT_EQ(text, textOf(read));
    }
    // A plain atomic write made after a save goes after it.
    writer.submit(path, bytesOf("queued"));
    ASSERT_TRUE(engine::FileUtils::writeFileAtomically(path, "direct", 6));
    writer.flush();
    EXPECT_EQ("direct", testsupport::readFile(path));
    EXPECT_FALSE(engine::FileUtils::shared().isFileExist(path + ".tmp"));
}

// Each way of reading a file waits for its pending save, by full path or by
// a name resolved along the search order.
TEST_F(SharedSaveWriter, EveryReaderWaitsForThePendingSave) {
    engine::FileUtils& files = engine::FileUtils::shared();
    files.setSearchPaths({m_folders.writable()});
    const struct {
        const char* name;
        bool (*read)(const std::string& path, const std::string& name);
    } readers[] = {
        {"file data by path",
         [](const std::string& path, const std::string&) {
             std::vector<unsigned char> bytes;
             return engine::FileUtils::shared().getFileData(path, &bytes) && textOf(bytes) == "saved";
         }},
        {"file data by name",
         [](const std::string&, const std::string& name) {
             std::vector<unsigned char> bytes;
             return engine::FileUtils::shared().getFileData(name, &bytes) && textOf(bytes) == "saved";
         }},
        {"exists by path",
         [](const std::string& path, const std::string&) { return engine::FileUtils::shared().isFileExist(path); }},
        {"exists by name",
         [](const std::string&, const std::string& name) { return engine::FileUtils::shared().isFileExist(name); }},
        {"resolved name",
         [](const std::string& path, const std::string& name) {
             return engine::FileUtils::shared().fullPathForFilename(name) == path;
         }},
    };
    int n = 0;
    for (const auto& reader : readers) {
        SCOPED_TRACE(reader.name);
        const std::string name = "Wait_" + std::to_string(n++) + ".data";
        const std::string path = m_folders.writable() + name;
        testsupport::FlushWaitingWriter disk(true);
        SaveWriter::shared().submit(path, bytesOf("saved"));
        EXPECT_TRUE(reader.read(path, name));
    }
}

TEST_F(SharedSaveWriter, AFailedWriteSaysWhy) {
    testsupport::LogRecorder log;
    const std::string path = m_folders.writable() + "no/such/Save.data";
    SaveWriter::shared().submit(path, bytesOf("x"));
    SaveWriter::shared().flush();
    EXPECT_EQ(std::vector<std::string>{"Save writer: " + path + " could not be written (No such file or directory)"},
              log.lines());
}

// Three threads save their own two files 300 times each while a fourth reads
// them: every read is one whole save, each file's saves land in order, and
// the newest one is on disk at the end.
TEST_F(SharedSaveWriter, StressOfSavesAndReads) {
    constexpr int kThreads = 3;
    constexpr int kRounds = 300;
    auto name = [](int thread, int file) { return "Stress_" + std::to_string(thread) + "_" + std::to_string(file); };
    // A save: its name, a round number, and a tail that makes it long enough
    // to be caught half-written.
    auto payload = [](const std::string& file, int round) {
        return file + ":" + std::to_string(round) + ":" + std::string(2000 + round % 7, 'x') + "|";
    };
    std::vector<std::thread> savers;
    for (int t = 0; t < kThreads; ++t)
        savers.emplace_back([&, t] {
            for (int round = 0; round < kRounds; ++round) {
                const std::string file = name(t, round % 2);
                SaveWriter::shared().submit(m_folders.writable() + file, bytesOf(payload(file, round)));
            }
        });
    std::map<std::string, int> lastSeen;
    std::vector<std::string> faults;
    std::vector<unsigned char> read;
    for (int i = 0; i < 400; ++i) {
        const std::string file = name(i % kThreads, (i / kThreads) % 2);
        if (!engine::FileUtils::shared().getFileData(m_folders.writable() + file, &read)) continue;
        const std::string text = textOf(read);
        const size_t colon = text.find(':', file.size() + 1);
        const int round = colon == std::string::npos ? -1 : std::atoi(text.c_str() + file.size() + 1);
        if (text.compare(0, file.size() + 1, file + ":") != 0 || round < 0 || text != payload(file, round)) {
            faults.push_back(file + " read half: " + text.substr(0, 40));
        } else {
            auto seen = lastSeen.find(file);
            if (seen != lastSeen.end() && round < seen->second) faults.push_back(file + " went back in time");
            lastSeen[file] = round;
        }
    }
    for (std::thread& saver : savers) saver.join();
    SaveWriter::shared().flush();
    EXPECT_EQ(std::vector<std::string>{}, faults);
    for (int t = 0; t < kThreads; ++t)
        for (int f = 0; f < 2; ++f) {
            const std::string file = name(t, f);
            EXPECT_EQ(payload(file, kRounds - 2 + f), testsupport::readFile(m_folders.writable() + file)) << file;
        }
    EXPECT_EQ(0u, SaveWriter::shared().outstanding());
}

// An installed writer is the one the readers wait on.
TEST(SaveWriter, TheInstalledWriterIsTheProcessWriter) {
    HeldDisk disk;
    SaveWriter own(disk.function());
    SaveWriter* before = SaveWriter::install(&own);
    EXPECT_EQ(&own, &SaveWriter::shared());
    disk.hold();
    own.submit("/save/held.data", bytesOf("h"));
    disk.waitEntered();
    std::thread reader([] { SaveWriter::waitForFile("held.data"); });
    while (own.waiting() == 0) std::this_thread::yield();
    disk.release();
    reader.join();
    EXPECT_EQ(0u, own.outstanding());
    SaveWriter::install(before);
    EXPECT_NE(&own, &SaveWriter::shared());
}

}  // namespace
