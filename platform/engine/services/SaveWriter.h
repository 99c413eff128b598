// The save writer: one thread that puts save files on disk, so that the
// frame thread only builds the bytes and hands them over.
//
// Per file only the newest save waits: a save handed over while an older one
// of the same file has not begun replaces it. Saves of one file are written
// one after the other, never at once. The readers of FileUtils wait for the
// pending saves of the file they open, so a read after a save always sees
// it. Named flush points: the game going to the background, a fight's end,
// exit (shutdown), and tests.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace engine {

class SaveWriter {
public:
    // Puts the bytes at fullPath; true when they are on disk.
    using WriteFunction = std::function<bool(const std::string& fullPath, const std::vector<unsigned char>& bytes)>;

    // The process writer: the one installed, else the default one writing
    // with FileUtils::writeFileAtomically (made on first use, its thread
    // starts with the first save, shut down at exit). Any thread.
    static SaveWriter& shared();
    // Main thread, while no save is under way. Installs writer (borrowed; it
    // must outlive the installation) as the process writer, as tests install
    // a clock; null restores the default. Answers the one installed before.
    static SaveWriter* install(SaveWriter* writer);

    // A writer of its own that runs write on its thread (tests).
    explicit SaveWriter(WriteFunction write);
    // Writes what is pending, then ends the thread (shutdown).
    ~SaveWriter();
    SaveWriter(const SaveWriter&) = delete;
    SaveWriter& operator=(const SaveWriter&) = delete;

    // Any thread; takes the writer's lock, never waits on the disk. Hands the
    // bytes of the file over and returns; a pending save of the same path
    // that has not begun is replaced. Give full paths: a relative one is
    // taken from the working folder, and matched by flushFile as given.
    // After shutdown the save is written on the calling thread. False (one
    // log line) for an empty path; true otherwise, whether or not the write
    // later succeeds (a failed write logs one line on the writer's thread).
    bool submit(const std::string& fullPath, std::vector<unsigned char> bytes);

    // Any thread but the writer's own (there it returns at once). Waits until
    // every save handed over before the call is written or has failed.
    void flush();
    // As flush, for the saves of one file only: an absolute name is that
    // path; a relative one matches every pending path ending in "/" + name.
    void flushFile(const std::string& name);

    // Any thread. Saves handed over and not yet finished (pending or being
    // written).
    size_t outstanding() const { return m_outstanding.load(std::memory_order_acquire); }
    // Any thread. Saves written, and saves whose write failed, so far.
    uint64_t writtenCount() const;
    uint64_t failedCount() const;
    // Any thread. Threads waiting in flush or flushFile right now.
    int waiting() const { return m_waiting.load(std::memory_order_acquire); }

    // Any thread but the writer's. Writes what is pending and ends the thread;
    // later saves are written on the thread that hands them over. Calling it
    // again does nothing.
    void shutdown();

    // Any thread. Waits for the process writer's saves of name (as flushFile)
    // when the writer exists and has any; costs one atomic load otherwise.
    // Returns at once on the writer's own thread. The file readers call it
    // before they open a file.
    static void waitForFile(const std::string& name);
    // Any thread. flush on the process writer, when it exists.
    static void flushShared();

private:
    struct Pending {
        std::vector<unsigned char> bytes;
        // The first save this entry stands for: a replacement keeps it, so a
        // flush begun before the replacement waits for the newer bytes.
        uint64_t ticket;
    };

    void run();
    // Whether a save of ticket <= upTo whose path matches is still undone.
    bool undoneLocked(uint64_t upTo, const std::string* name) const;
    void waitLocked(std::unique_lock<std::mutex>& lock, const std::string* name);
    bool writeOne(const std::string& path, const std::vector<unsigned char>& bytes);
    bool onWriterThread() const;

    const WriteFunction m_write;
    mutable std::mutex m_mutex;
    std::condition_variable m_wake;  // the writer: work or stop
    std::condition_variable m_done;  // waiters: a save finished
    std::map<std::string, Pending> m_pending;
    std::string m_currentPath;  // the save being written, "" when none
    uint64_t m_currentTicket = 0;
    uint64_t m_nextTicket = 1;
    uint64_t m_written = 0;
    uint64_t m_failed = 0;
    bool m_stopping = false;
    bool m_stopped = false;
    std::atomic<size_t> m_outstanding{0};
    std::atomic<int> m_waiting{0};
    std::atomic<std::thread::id> m_writerId{};
    std::thread m_thread;
};

}  // namespace engine
