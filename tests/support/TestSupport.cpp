/*
 * Collects the engine's log lines and failed assertions for the tests, and gives them temporary
 * folders, a manual clock and file access. Two process-wide hooks feed static lists under one
 * mutex; recorders are only counted views of those lists, and the quiet listener empties its own
 * list as each test ends. The folder and clock helpers change engine-wide settings in their
 * constructors and undo that in their destructors, so they work by scope. File reads and writes
 * first wait for the engine's save writer.
 */
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>

#include "engine/services/FileUtils.h"
#include "engine/services/SaveWriter.h"
#include "engine/base/Macros.h"

namespace testsupport {

namespace {
// One log hook and one assertion hook for the whole program, installed on
// first use; recorders and the quiet output read from what they collect.
std::mutex s_mutex;
// Recorders alive now. They share one list, which is emptied when the count leaves 0 and again
// when it returns there.
int s_assertRecorders = 0;
int s_logRecorders = 0;
bool s_quiet = false;
std::vector<AssertRecorder::Entry> s_asserts;
std::vector<std::string> s_logs;
std::vector<std::string> s_held;  // lines of the running test, for its failure

// A line can go to both lists. Without quiet output it reaches stderr only while no log recorder
// lives, so a recorder also silences it.
void onLog(const char* tag, const char* line) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_logRecorders > 0) s_logs.push_back(line);
    if (s_quiet)
        s_held.push_back(std::string(tag) + ": " + line);
    else if (s_logRecorders == 0)
        std::fprintf(stderr, "%s: %s\n", tag, line);
}

void onAssert(const char* message, const char* function, int) {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_assertRecorders > 0) s_asserts.push_back(AssertRecorder::Entry{message, function});
}

// Called from every recorder constructor as well as the quiet output, in any order; call_once
// keeps the registration single. The hooks are not removed afterwards, so the counts and s_quiet
// decide what is kept.
void installHooks() {
    static std::once_flag once;
    std::call_once(once, [] {
        engine::setLogHook(onLog);
        engine::setAssertHook(onAssert);
    });
}

// Prints the held lines of a failed test; drops those of a passing one.
class QuietListener : public testing::EmptyTestEventListener {
    void OnTestEnd(const testing::TestInfo& info) override {
        // Taken before the result is checked, so a passing test's lines are dropped and the next
        // test starts with none.
        std::vector<std::string> held = take();
        if (!info.result()->Failed() || held.empty()) return;
        std::fprintf(stderr, "---- engine log of %s.%s (%zu lines) ----\n", info.test_suite_name(), info.name(),
                     held.size());
        for (const std::string& line : held) std::fprintf(stderr, "%s\n", line.c_str());
        std::fprintf(stderr, "---- end of engine log ----\n");
    }
    void OnTestProgramEnd(const testing::UnitTest& unit) override {
        // Lines outside any test (suite set-up and tear-down, exit handlers).
        std::vector<std::string> held = take();
        if (unit.Passed()) return;
        for (const std::string& line : held) std::fprintf(stderr, "%s\n", line.c_str());
    }
    // Swaps the list out under the lock, so the printing runs without it and a log line arriving
    // meanwhile does not block on stderr.
    static std::vector<std::string> take() {
        std::lock_guard<std::mutex> lock(s_mutex);
        std::vector<std::string> out;
        out.swap(s_held);
        return out;
    }
};
}  // namespace

bool runningInCI() {
    const char* ci = std::getenv("CI");
    return ci && std::strcmp(ci, "true") == 0;
}

void installQuietOutput() {
    const char* verbose = std::getenv("KELVO_TEST_VERBOSE");
    // Unset, empty or "0" keeps the output quiet; any other value leaves before the hooks are
    // installed.
    if (verbose && *verbose && std::strcmp(verbose, "0") != 0) return;
    installHooks();
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        // A second call stops here, otherwise two listeners would compete for the same held lines.
        if (s_quiet) return;
        s_quiet = true;
    }
    // Google Test owns the listener from here and deletes it.
    testing::UnitTest::GetInstance()->listeners().Append(new QuietListener);
}

AssertRecorder::AssertRecorder() {
    installHooks();
    std::lock_guard<std::mutex> lock(s_mutex);
    // Only the outermost recorder clears. One created while another holds 2 entries starts out
    // seeing those 2.
    if (s_assertRecorders++ == 0) s_asserts.clear();
}

AssertRecorder::~AssertRecorder() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (--s_assertRecorders == 0) s_asserts.clear();
}

// Returns a copy made under the lock. messages() and saw() loop over that copy and must not lock
// themselves, as the mutex is not recursive.
std::vector<AssertRecorder::Entry> AssertRecorder::entries() const {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_asserts;
}

std::vector<std::string> AssertRecorder::messages() const {
    std::vector<std::string> out;
    for (const Entry& e : entries()) out.push_back(e.message);
    return out;
}

bool AssertRecorder::saw(const std::string& message) const {
    for (const Entry& e : entries())
        if (e.message == message) return true;
    return false;
}

// Empties the shared list, so other living recorders lose their entries too.
void AssertRecorder::clear() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_asserts.clear();
}

LogRecorder::LogRecorder() {
    installHooks();
    std::lock_guard<std::mutex> lock(s_mutex);
    if (s_logRecorders++ == 0) s_logs.clear();
}

LogRecorder::~LogRecorder() {
    std::lock_guard<std::mutex> lock(s_mutex);
    if (--s_logRecorders == 0) s_logs.clear();
}

std::vector<std::string> LogRecorder::lines() const {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_logs;
}

// Matches any part of a line, whereas AssertRecorder::saw() needs the whole message.
bool LogRecorder::contains(const std::string& fragment) const {
    for (const std::string& l : lines())
        if (l.find(fragment) != std::string::npos) return true;
    return false;
}

void LogRecorder::clear() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_logs.clear();
}

ScopedManualClock::ScopedManualClock(int64_t epochSeconds) : m_clock(epochSeconds) { engine::setClock(&m_clock); }

// The engine was given a pointer to a member, so it is withdrawn before that member dies.
ScopedManualClock::~ScopedManualClock() { engine::setClock(nullptr); }

std::string fixturePath(const std::string& relative) {
    const char* root = std::getenv("KELVO_FIXTURES");
    std::string path = std::string(root && *root ? root : KELVO_FIXTURE_DIR) + "/" + relative;
    std::error_code ec;
    // A non-fatal failure: the test goes on and still receives the path.
    if (!std::filesystem::exists(path, ec)) ADD_FAILURE() << "fixture not found: " << relative;
    return path;
}

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kelvo-XXXXXX").string();
    // mkdtemp overwrites the six X's in place, hence the writable buffer.
    char* made = mkdtemp(templ.data());
    m_path = std::string(made ? made : templ.c_str()) + "/";
}

TempDir::~TempDir() {
    // No save may land in the folder after it is gone.
    engine::SaveWriter::flushShared();
    std::error_code ec;
    // The error_code overload reports failure without throwing, which a destructor must not do.
    std::filesystem::remove_all(m_path, ec);
}

ScopedFileFolders::ScopedFileFolders() {
    auto& fu = engine::FileUtils::shared();
    m_savedWritable = fu.getWritablePath();
    m_savedRoot = fu.getResourceRoot();
    m_savedSearch = fu.getSearchPaths();
    fu.setWritablePath(m_writable.path());
    fu.setResourceRoot(m_resources.path());
    fu.setSearchPaths({""});
}

// The body runs before the TempDir members are destroyed, so the engine has its old paths back
// before the folders are deleted.
ScopedFileFolders::~ScopedFileFolders() {
    auto& fu = engine::FileUtils::shared();
    fu.setWritablePath(m_savedWritable);
    fu.setResourceRoot(m_savedRoot);
    fu.setSearchPaths(m_savedSearch);
}

std::string sourcePath(const std::string& relative) { return std::string(KELVO_SOURCE_DIR) + "/" + relative; }

std::string readFile(const std::string& path) {
    engine::SaveWriter::waitForFile(path);
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    engine::SaveWriter::waitForFile(path);
    // The temporary stream closes at the end of this statement, so the bytes are flushed before
    // the function returns.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    // Unsigned, because a negative char would index before the table. Byte 0x9c gives 9 and 12, so
    // "9c".
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace testsupport
