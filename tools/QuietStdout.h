// Standard output pointed at /dev/null for a scope: the fight traces print
// there as in the game, and a replay tool's JSON lines or a bench's report
// must not mix with them. The traces are still formatted and written, so a
// bench keeps their cost.
#pragma once

#include <cstdio>

#include <fcntl.h>
#include <unistd.h>

namespace tools {

class QuietStdout {
public:
    // Flushes what was printed before; when /dev/null cannot be opened,
    // standard output stays as it was (ok() false).
    QuietStdout() {
        std::fflush(stdout);
        m_saved = dup(STDOUT_FILENO);
        m_sink = open("/dev/null", O_WRONLY);
        if (m_saved >= 0 && m_sink >= 0) dup2(m_sink, STDOUT_FILENO);
    }
    // Flushes the traces into /dev/null and gives standard output back.
    ~QuietStdout() {
        std::fflush(stdout);
        if (ok()) dup2(m_saved, STDOUT_FILENO);
        if (m_sink >= 0) close(m_sink);
        if (m_saved >= 0) close(m_saved);
    }
    QuietStdout(const QuietStdout&) = delete;
    QuietStdout& operator=(const QuietStdout&) = delete;

    bool ok() const { return m_saved >= 0 && m_sink >= 0; }

private:
    int m_saved = -1;
    int m_sink = -1;
};

}  // namespace tools
