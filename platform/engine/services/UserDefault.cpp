/*
 * Keeps settings as text in one sorted map and converts them to and from bool, int, float and
 * double inside the getters and setters. Reads go through lookup and writes through set, both
 * under m_mutex, and a changed value reaches the disk when flush writes the whole map out. load
 * reads the same line format back when shared makes the store. A second lock, separate from
 * m_mutex, guards making and dropping the instance.
 */
#include "engine/services/UserDefault.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "engine/services/FileUtils.h"
#include "engine/base/Macros.h"

namespace engine {

namespace {

constexpr const char* kFileName = "UserDefault.txt";
constexpr const char* kFirstLine = "# kelvo user defaults 1";

std::unique_ptr<UserDefault>& instance() {
    static std::unique_ptr<UserDefault> s;
    return s;
}

std::mutex& instanceMutex() {
    static std::mutex m;
    return m;
}

// One entry per line: key, a tab, value; backslash escapes keep tabs,
// line feeds and backslashes inside keys and values.
std::string escape(const std::string& text) {
    std::string out;
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        default: out += c;
        }
    }
    return out;
}

// Reverses escape. A backslash before a character other than t, n or r gives that character, which
// is how a doubled backslash becomes one; a lone backslash at the very end is kept as it is.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\\' && i + 1 < text.size()) {
            char n = text[++i];
            out += n == 't' ? '\t' : n == 'n' ? '\n' : n == 'r' ? '\r' : n;
        } else {
            out += c;
        }
    }
    return out;
}

}  // namespace

UserDefault& UserDefault::shared() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    auto& s = instance();
    if (!s) {
        s.reset(new UserDefault());
        s->load();
    }
    return *s;
}

// References obtained from shared() dangle after this, so callers must fetch the store again.
void UserDefault::destroyInstance() {
    std::lock_guard<std::mutex> lock(instanceMutex());
    instance().reset();
}

UserDefault::UserDefault() = default;

std::string UserDefault::filePath() { return FileUtils::shared().getWritablePath() + kFileName; }

// Fills m_values without taking m_mutex: shared still holds the instance lock and has not handed
// the store out yet. A missing or unreadable file leaves the map empty.
void UserDefault::load() {
    std::vector<unsigned char> bytes;
    if (!FileUtils::shared().getFileData(filePath(), &bytes)) return;
    const std::string content(bytes.begin(), bytes.end());
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        // A last line without a line feed still counts; start then passes the end and stops the
        // loop.
        if (end == std::string::npos) end = content.size();
        std::string line = content.substr(start, end - start);
        start = end + 1;
        if (line.empty() || line[0] == '#') continue;
        // escape turns tabs inside keys and values into backslash-t, so the first raw tab is the
        // separator.
        size_t tab = line.find('\t');
        if (tab == std::string::npos) continue;
        m_values[unescape(line.substr(0, tab))] = unescape(line.substr(tab + 1));
    }
}

bool UserDefault::lookup(const char* key, std::string* out) const {
    if (!key) return false;
    std::lock_guard<std::mutex> lock(m_mutex);
    auto it = m_values.find(key);
    if (it == m_values.end()) return false;
    *out = it->second;
    return true;
}

void UserDefault::set(const char* key, std::string value) {
    ENGINE_ASSERT(key != nullptr, "UserDefault: key is null");
    if (!key) return;
    std::lock_guard<std::mutex> lock(m_mutex);
    m_values[key] = std::move(value);
}

bool UserDefault::getBoolForKey(const char* key, bool def) const {
    std::string text;
    if (!lookup(key, &text)) return def;
    if (text == "true") return true;
    if (text == "false") return false;
    return def;
}

int UserDefault::getIntegerForKey(const char* key, int def) const {
    std::string text;
    // Empty text must be caught here: strtol would stop at its terminator and pass the test below
    // as 0.
    if (!lookup(key, &text) || text.empty()) return def;
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(text.c_str(), &end, 10);
    // The whole text has to be a number, so "12abc" gives def, as does a value outside the range
    // of long.
    if (*end != '\0' || errno != 0) return def;
    return static_cast<int>(v);
}

float UserDefault::getFloatForKey(const char* key, float def) const {
    return static_cast<float>(getDoubleForKey(key, def));
}

double UserDefault::getDoubleForKey(const char* key, double def) const {
    std::string text;
    if (!lookup(key, &text) || text.empty()) return def;
    char* end = nullptr;
    double v = std::strtod(text.c_str(), &end);
    if (*end != '\0') return def;
    return v;
}

std::string UserDefault::getStringForKey(const char* key, const std::string& def) const {
    std::string text;
    return lookup(key, &text) ? text : def;
}

void UserDefault::setBoolForKey(const char* key, bool value) { set(key, value ? "true" : "false"); }

void UserDefault::setIntegerForKey(const char* key, int value) { set(key, std::to_string(value)); }

void UserDefault::setFloatForKey(const char* key, float value) {
    char buf[64];
    // Nine significant digits bring a float back exactly: 0.1f is stored as 0.100000001. A double
    // needs the seventeen used below.
    std::snprintf(buf, sizeof buf, "%.9g", static_cast<double>(value));
    set(key, buf);
}

void UserDefault::setDoubleForKey(const char* key, double value) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.17g", value);
    set(key, buf);
}

void UserDefault::setStringForKey(const char* key, const std::string& value) { set(key, value); }

bool UserDefault::flush() {
    std::string content = std::string(kFirstLine) + "\n";
    {
        // The lock covers building the text and ends before the disk write, so getters and setters
        // do not wait for the file. A value set after this block goes out with the next flush.
        std::lock_guard<std::mutex> lock(m_mutex);
        for (const auto& kv : m_values) content += escape(kv.first) + "\t" + escape(kv.second) + "\n";
    }
    return FileUtils::writeFileAtomically(filePath(), content.data(), content.size());
}

}  // namespace engine
