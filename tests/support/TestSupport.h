// Helpers shared by the tests.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Clock.h"

namespace testsupport {

// True under CI=true: a missing GL context or peer program fails there
// instead of skipping.
bool runningInCI();

// Quiet output: every engine log line (failed assertions included) of a test
// is held back and printed only when that test fails. The test programs' main
// (TestMain.cpp) installs it; KELVO_TEST_VERBOSE=1 prints every line as it
// comes instead. Recorders below see the lines as well.
void installQuietOutput();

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

// Records every engine log line while it lives.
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

// Path of a fixture under tests/fixtures (built in; KELVO_FIXTURES names
// another folder). A missing fixture fails the test as "fixture not found: <name>".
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

// Points the engine's writable folder and resource root at two fresh
// temporary folders (search order: the resource root alone) for the life of
// the object, and restores the previous settings afterwards.
class ScopedFileFolders {
public:
    ScopedFileFolders();
    ~ScopedFileFolders();
    ScopedFileFolders(const ScopedFileFolders&) = delete;
    ScopedFileFolders& operator=(const ScopedFileFolders&) = delete;
    const std::string& writable() const { return m_writable.path(); }
    const std::string& resources() const { return m_resources.path(); }

private:
    TempDir m_writable;
    TempDir m_resources;
    std::string m_savedWritable;
    std::string m_savedRoot;
    std::vector<std::string> m_savedSearch;
};

// Path of a file or folder of the source tree (built in, like the fixtures:
// __FILE__ may be relative to the build folder).
std::string sourcePath(const std::string& relative);

// The whole file as bytes (empty when it cannot be read), after the save
// writer's pending saves of it.
std::string readFile(const std::string& path);
// Writes bytes to a file, replacing it (after pending saves of it).
void writeFile(const std::string& path, const std::string& bytes);
// Lower-case hex pairs separated by spaces: "44 53 45".
std::string hex(const std::string& bytes);

}  // namespace testsupport
