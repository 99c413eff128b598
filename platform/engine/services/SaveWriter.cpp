/*
 * Queues saves by path and writes them on one background thread, started by the first save, oldest
 * first. A save of a path still waiting replaces the queued bytes, so only the latest content is
 * written. Numbered tickets let a flush wait for the saves queued before it and ignore later ones.
 * Shutdown drains the queue and joins the thread, after which saves are written on the caller's
 * thread.
 */
#include "engine/services/SaveWriter.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"

namespace engine {

// ---- private helpers ----

namespace {

// Stays null until a writer is made or installed, so waitForFile and flushShared can return
// without creating one.
std::atomic<SaveWriter*> s_shared{nullptr};     // the process writer, once made
std::atomic<SaveWriter*> s_installed{nullptr};  // a test's own

SaveWriter& defaultWriter() {
    static SaveWriter* writer = [] {
        auto* made = new SaveWriter([](const std::string& path, const std::vector<unsigned char>& bytes) {
            return FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
        });
        // Exit is a flush point; the writer itself lives on (other exit
        // handlers may still save, and those saves are then written at once).
        std::atexit([] { defaultWriter().shutdown(); });
        return made;
    }();
    return *writer;
}

bool matches(const std::string& path, const std::string& name) {
    if (name.empty()) return false;
    // A relative name matches the tail of a path at a folder boundary: "b.txt" matches "a/b.txt",
    // where index 7 - 5 - 1 = 1 holds the slash, but not "ab.txt". The length test keeps that
    // index in range.
    if (name[0] == '/' || path.size() < name.size() + 1) return path == name;
    return path.compare(path.size() - name.size(), name.size(), name) == 0 &&
           path[path.size() - name.size() - 1] == '/';
}

}  // namespace

// ---- API ----

SaveWriter& SaveWriter::shared() {
    if (SaveWriter* installed = s_installed.load(std::memory_order_acquire)) return *installed;
    SaveWriter& writer = defaultWriter();
    s_shared.store(&writer, std::memory_order_release);
    return writer;
}

SaveWriter* SaveWriter::install(SaveWriter* writer) {
    SaveWriter* before = s_installed.exchange(writer, std::memory_order_acq_rel);
    // Passing null brings the default writer back, making it if needed. The previous writer is
    // handed back and not deleted here.
    s_shared.store(writer ? writer : &defaultWriter(), std::memory_order_release);
    return before;
}

SaveWriter::SaveWriter(WriteFunction write) : m_write(std::move(write)) {}

SaveWriter::~SaveWriter() { shutdown(); }

bool SaveWriter::submit(const std::string& fullPath, std::vector<unsigned char> bytes) {
    if (fullPath.empty()) {
        log("Save writer: a save without a path is dropped");
        return false;
    }
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_stopping) {
        // Nothing may be lost after shutdown: write here and now (the default
        // writer's write waits for a save of the file still under way).
        lock.unlock();
        writeOne(fullPath, bytes);
        return true;
    }
    auto it = m_pending.find(fullPath);
    if (it != m_pending.end()) {
        // The replaced save keeps its ticket, and so its place: with A at 5 and B at 6, a second
        // save of A is still written before B. A file being written at this moment has already
        // left the map, so its new save becomes a fresh entry and follows.
        it->second.bytes = std::move(bytes);
    } else {
        m_pending.emplace(fullPath, Pending{std::move(bytes), m_nextTicket});
        m_outstanding.fetch_add(1, std::memory_order_acq_rel);
    }
    ++m_nextTicket;
    // Started under the lock, so two first saves cannot both start a thread.
    if (!m_thread.joinable()) m_thread = std::thread([this] { run(); });
    lock.unlock();
    m_wake.notify_one();
    return true;
}

void SaveWriter::flush() {
    // The writer's own thread would wait here for a save that only it can finish.
    if (onWriterThread()) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    waitLocked(lock, nullptr);
}

void SaveWriter::flushFile(const std::string& name) {
    if (onWriterThread()) return;
    std::unique_lock<std::mutex> lock(m_mutex);
    waitLocked(lock, &name);
}

uint64_t SaveWriter::writtenCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_written;
}

uint64_t SaveWriter::failedCount() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_failed;
}

void SaveWriter::shutdown() {
    if (onWriterThread()) return;
    std::thread thread;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        if (m_stopped) return;
        m_stopping = true;
        // The thread is moved out under the lock but joined outside it, because run needs the
        // mutex to finish the queue.
        thread = std::move(m_thread);
    }
    m_wake.notify_one();
    if (thread.joinable()) thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_stopped = true;
}

void SaveWriter::waitForFile(const std::string& name) {
    SaveWriter* writer = s_shared.load(std::memory_order_acquire);
    // The counter is read without the lock, so a lookup costs little when nothing is pending. It
    // still includes a save being written, since run lowers it only afterwards.
    if (writer && writer->outstanding() > 0) writer->flushFile(name);
}

void SaveWriter::flushShared() {
    SaveWriter* writer = s_shared.load(std::memory_order_acquire);
    if (writer && writer->outstanding() > 0) writer->flush();
}

// ---- the writer's thread ----

bool SaveWriter::onWriterThread() const {
    return m_writerId.load(std::memory_order_acquire) == std::this_thread::get_id();
}

// A save is unfinished while it is either queued or being written, so both places are checked; a
// null name stands for every file.
bool SaveWriter::undoneLocked(uint64_t upTo, const std::string* name) const {
    if (!m_currentPath.empty() && m_currentTicket <= upTo && (!name || matches(m_currentPath, *name))) return true;
    for (const auto& [path, pending] : m_pending)
        if (pending.ticket <= upTo && (!name || matches(path, *name))) return true;
    return false;
}

void SaveWriter::waitLocked(std::unique_lock<std::mutex>& lock, const std::string* name) {
    // With the next ticket at 8 this waits for tickets up to 7, so a steady stream of new saves
    // cannot hold the caller for ever.
    const uint64_t upTo = m_nextTicket - 1;
    m_waiting.fetch_add(1, std::memory_order_acq_rel);
    m_done.wait(lock, [&] { return !undoneLocked(upTo, name); });
    m_waiting.fetch_sub(1, std::memory_order_acq_rel);
}

bool SaveWriter::writeOne(const std::string& path, const std::vector<unsigned char>& bytes) {
    // Cleared first, so that a failure which sets no errno is not reported with an older error.
    errno = 0;
    const bool ok = m_write(path, bytes);
    if (!ok) {
        const int error = errno;
        log("Save writer: %s could not be written (%s)", path.c_str(),
            error ? std::strerror(error) : "the write failed");
    }
    return ok;
}

void SaveWriter::run() {
    m_writerId.store(std::this_thread::get_id(), std::memory_order_release);
    std::unique_lock<std::mutex> lock(m_mutex);
    for (;;) {
        // A stop request does not end the loop while saves are queued; they are written first.
        m_wake.wait(lock, [this] { return m_stopping || !m_pending.empty(); });
        if (m_pending.empty()) break;  // stopping with nothing left
        // The oldest save first, so that no file waits behind busier ones.
        auto next = m_pending.begin();
        for (auto it = m_pending.begin(); it != m_pending.end(); ++it)
            if (it->second.ticket < next->second.ticket) next = it;
        // Recorded before the entry is erased and the lock released, so a waiter sees the save in
        // one place or the other throughout. The write then runs unlocked, and submit is not held
        // up by the disk.
        m_currentPath = next->first;
        m_currentTicket = next->second.ticket;
        std::vector<unsigned char> bytes = std::move(next->second.bytes);
        m_pending.erase(next);
        lock.unlock();
        const bool ok = writeOne(m_currentPath, bytes);
        lock.lock();
        ++(ok ? m_written : m_failed);
        m_currentPath.clear();
        m_currentTicket = 0;
        m_outstanding.fetch_sub(1, std::memory_order_acq_rel);
        m_done.notify_all();
    }
    // The system may give a finished thread's id to a new one, which would otherwise be taken for
    // the writer and skip its flushes.
    m_writerId.store(std::thread::id(), std::memory_order_release);
}

}  // namespace engine
