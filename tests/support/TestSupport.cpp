#include "support/TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <mutex>

#include "engine/services/FileUtils.h"
#include "engine/base/Macros.h"

namespace testsupport {

namespace {
std::mutex s_mutex;
std::vector<AssertRecorder::Entry> s_asserts;
std::vector<std::string> s_logs;
}  // namespace

AssertRecorder::AssertRecorder() {
    clear();
    engine::setAssertHook([](const char* message, const char* function, int) {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_asserts.push_back(Entry{message, function});
    });
}

AssertRecorder::~AssertRecorder() { engine::setAssertHook(nullptr); }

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

void AssertRecorder::clear() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_asserts.clear();
}

LogRecorder::LogRecorder() {
    clear();
    engine::setLogHook([](const char*, const char* line) {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_logs.push_back(line);
    });
}

LogRecorder::~LogRecorder() { engine::setLogHook(nullptr); }

std::vector<std::string> LogRecorder::lines() const {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_logs;
}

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

ScopedManualClock::~ScopedManualClock() { engine::setClock(nullptr); }

std::string fixturePath(const std::string& relative) {
    const char* root = std::getenv("KELVO_FIXTURES");
    std::string base = root ? root : "tests/fixtures";
    return base + "/" + relative;
}

TempDir::TempDir() {
    std::string templ = (std::filesystem::temp_directory_path() / "kelvo-XXXXXX").string();
    char* made = mkdtemp(templ.data());
    m_path = std::string(made ? made : templ.c_str()) + "/";
}

TempDir::~TempDir() {
    std::error_code ec;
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

ScopedFileFolders::~ScopedFileFolders() {
    auto& fu = engine::FileUtils::shared();
    fu.setWritablePath(m_savedWritable);
    fu.setResourceRoot(m_savedRoot);
    fu.setSearchPaths(m_savedSearch);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void writeFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

std::string hex(const std::string& bytes) {
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : bytes) {
        if (!out.empty()) out += ' ';
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out;
}

}  // namespace testsupport
