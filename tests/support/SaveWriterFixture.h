// A save writer for flush-point tests, installed as the process writer while
// it lives: each write waits until some thread flushes (or a long bounded
// spin runs out), so a save is on disk when a call returns only if that call
// flushed. Writes go to memory, or with toDisk through the atomic write too.
#pragma once

#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/services/SaveWriter.h"

namespace testsupport {

class FlushWaitingWriter {
public:
    explicit FlushWaitingWriter(bool toDisk = false)
        : m_writer([this, toDisk](const std::string& path, const std::vector<unsigned char>& bytes) {
              // Bounded: a call that does not flush leaves the save pending
              // long after it returned, and the test then sees it missing.
              for (long spin = 0; spin < 20000000L && m_writer.waiting() == 0; ++spin) std::this_thread::yield();
              std::lock_guard<std::mutex> lock(m_mutex);
              m_written.push_back(path);
              return !toDisk || engine::FileUtils::writeFileAtomically(path, bytes.data(), bytes.size());
          }),
          m_before(engine::SaveWriter::install(&m_writer)) {}
    ~FlushWaitingWriter() {
        m_writer.flush();
        engine::SaveWriter::install(m_before);
    }
    FlushWaitingWriter(const FlushWaitingWriter&) = delete;
    FlushWaitingWriter& operator=(const FlushWaitingWriter&) = delete;

    // The paths written so far, in order.
    std::vector<std::string> written() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_written;
    }

private:
    std::mutex m_mutex;
    std::vector<std::string> m_written;
    engine::SaveWriter m_writer;
    engine::SaveWriter* m_before;
};

}  // namespace testsupport
