// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

#include "engine/Clock.h"

namespace testsupport {

// Records every failed engine assertion while it lives.
class AssertRecorder {
public:
    struct Entry {
        std::string message;
        std::string function;
    };
    AssertRecorder();
    ~AssertRecorder();
    AssertRecorder(const AssertRecorder&) = delete;
    AssertRecorder& operator=(const AssertRecorder&) = delete;

    std::vector<Entry> entries() const;
    std::vector<std::string> messages() const;
    bool saw(const std::string& message) const;
    void clear();
};

// Records every engine log line while it lives (nothing reaches stderr).
class LogRecorder {
public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;
    std::vector<std::string> lines() const;
    bool contains(const std::string& fragment) const;
    void clear();
};

// Installs a manual clock for the life of the object.
class ScopedManualClock {
public:
    explicit ScopedManualClock(int64_t epochSeconds = 1700000000);
    ~ScopedManualClock();
    engine::ManualClock& operator*() { return m_clock; }
    engine::ManualClock* operator->() { return &m_clock; }

private:
    engine::ManualClock m_clock;
};

// Path of a fixture under tests/fixtures.
std::string fixturePath(const std::string& relative);

// A fresh empty directory under the system's temporary folder; removed by the destructor.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    // Ends in "/".
    const std::string& path() const { return m_path; }

private:
    std::string m_path;
};

} // namespace testsupport
