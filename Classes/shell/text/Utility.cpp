/*
 * General helpers for text editing, number and colour conversion, local date texts, logging and
 * JSON snapshots. The variadic logging functions first build a complete message with formatTrace
 * and then pass it on to standard output, the engine log or a log file. Date texts are made from
 * localTime's broken-down time. State kept between calls is limited to two independent line
 * timers, the open log file and the version text, and none of it is locked.
 */
#include "shell/text/Utility.h"

#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <cxxabi.h>
#include <json/json.h>
#include <typeinfo>

#include "base/qkCString.h"
#include "base/qkDateTime.h"
#include "base/qkLogger.h"
#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/base/Object.h"
#include "engine/services/FileUtils.h"
#include "io/qkDocument.h"
#include "shell/NumberCast.h"

namespace {

// Room of a formatted trace message, terminator included.
constexpr size_t kTraceLimit = 16384;

// The attribute lets the compiler check formats; the 0 says that the arguments come as a va_list.
// It sits on a separate declaration because GCC does not accept it in this place on a definition.
std::string formatTrace(const char* format, va_list args) __attribute__((format(printf, 1, 0)));
std::string formatTrace(const char* format, va_list args) {
    if (!format) return std::string();
    std::string out(kTraceLimit, '\0');
    int n = std::vsnprintf(&out[0], kTraceLimit, format, args);
    if (n < 0) n = 0;
    // vsnprintf returns the length the whole message needs, which may exceed the buffer. A result
    // of 20000 is cut to 16383 bytes, leaving out the terminator.
    out.resize(static_cast<size_t>(n) < kTraceLimit ? static_cast<size_t>(n) : kTraceLimit - 1);
    return out;
}

// Only the first line feed becomes a blank; later ones stay in the message.
void replaceFirstLineFeed(std::string& text) {
    size_t at = text.find('\n');
    if (at != std::string::npos) text[at] = ' ';
}

// Local time of an instant; TZ is read again so a zone set at run time holds.
struct tm localTime(long long seconds) {
    tzset();
    time_t t = static_cast<time_t>(seconds);
    struct tm out;
    std::memset(&out, 0, sizeof out);
    localtime_r(&t, &out);
    return out;
}

struct tm today() {
    return localTime(engine::timeOfDay().tv_sec);
}

// Microseconds of the engine's monotonic clock at the previous timed line.
struct TimedTrace {
    bool started = false;
    int64_t lastMicros = 0;

    // Returns the milliseconds since the previous call on the same timer and restarts the count,
    // so 2500 microseconds give 2.5.
    double step() {
        int64_t now = engine::clock().monotonicMicros();
        if (!started) {
            // The first line counts from the start of the process.
            lastMicros = now - static_cast<int64_t>(qk::qkDateTime::getRunningTicks()) * 1000;
            started = true;
        }
        double delta = static_cast<double>(now - lastMicros) / 1000.0;
        lastMicros = now;
        return delta;
    }
};

TimedTrace s_timeTrace;
// A timer of its own, so lines from ConTimeTraceLn do not shorten the intervals shown by
// TimeTraceLn.
TimedTrace s_conTimeTrace;

void timedLine(TimedTrace& trace, const char* format, va_list args) __attribute__((format(printf, 2, 0)));
void timedLine(TimedTrace& trace, const char* format, va_list args) {
    std::string message = formatTrace(format, args);
    replaceFirstLineFeed(message);
    // The clock is read after formatting, so the time spent building this message counts in its
    // own delta.
    double delta = trace.step();
    engine::log("%s (Delta:%7.2lfms) %s", GetDebugTime().c_str(), delta, message.c_str());
}

std::string& versionText() {
    static std::string s_version = "ver_";
    return s_version;
}

FILE* s_logFile = nullptr;

void writeLogFile(const char* text) {
    // The file is opened on the first write and stays open, so its name carries the date of that
    // write even after midnight. A failed open drops the text and is tried again on the next call.
    if (!s_logFile) {
        std::string path = engine::FileUtils::shared().getWritablePath() + GetDateStr() + ".log";
        s_logFile = std::fopen(path.c_str(), "a+");
        if (!s_logFile) return;
    }
    std::fputs(text, s_logFile);
    // Flushing after each write hands the text to the system at once, so it is not lost in the
    // stream's buffer if the process dies.
    std::fflush(s_logFile);
}

std::string documentPath(const char* name) { return std::string(name) + DOC_EXT; }

}  // namespace

// ---- texts ----

std::string ReplaceString(const char* text, const char* from, const char* to) {
    std::string out = text ? text : "";
    ReplaceStdString(out, from, to);
    return out;
}

// Matches are taken from left to right without overlap, and inserted text is not searched again,
// so replacing "a" with "aa" ends. A null or empty search text changes nothing; a null replacement
// deletes the matches.
void ReplaceStdString(std::string& text, const char* from, const char* to) {
    if (!from || !*from) return;
    const size_t fromLength = std::strlen(from);
    size_t at = text.find(from, 0, fromLength);
    // Without a match the function returns before building a second string.
    if (at == std::string::npos) return;
    const std::string with = to ? to : "";
    std::string out;
    out.reserve(text.size());
    size_t done = 0;
    while (at != std::string::npos) {
        out.append(text, done, at - done);
        out += with;
        done = at + fromLength;
        at = text.find(from, done, fromLength);
    }
    out.append(text, done, std::string::npos);
    text.swap(out);
}

// The bytes are returned as they are, with no conversion; null gives an empty text.
std::string UTF8ToAnsi(const char* text) { return text ? text : ""; }

// This form strips tabs, line feeds, carriage returns and blanks from both ends, and a text made
// only of these becomes empty.
void MyTrim(std::string& text) {
    static const char kBlanks[] = "\t\n\r ";
    size_t first = text.find_first_not_of(kBlanks);
    if (first == std::string::npos) {
        text.clear();
        return;
    }
    size_t last = text.find_last_not_of(kBlanks);
    text = text.substr(first, last - first + 1);
}

void MyTrim(char* text) {
    if (text) qk::trim(text);
}

std::vector<std::string> StringSplit(const char* text, const char* separator) {
    std::vector<std::string> pieces;
    if (!text || !*text) return pieces;
    // Without a separator the whole text is the single piece. An empty one must not reach the
    // loop, where strstr would match at once and never advance.
    if (!separator || !*separator) {
        pieces.emplace_back(text);
        return pieces;
    }
    const size_t sepLength = std::strlen(separator);
    const char* at = text;
    while (true) {
        const char* next = std::strstr(at, separator);
        size_t length = next ? static_cast<size_t>(next - at) : std::strlen(at);
        // Empty pieces are dropped, so the position of a piece does not tell how many separators
        // came before it.
        if (length > 0) pieces.emplace_back(at, length);
        if (!next) break;
        at = next + sepLength;
    }
    return pieces;
}

std::vector<int> StringSplitInt(const char* text, const char* separator) {
    std::vector<int> values;
    for (const std::string& piece : StringSplit(text, separator)) {
        const char* start = piece.c_str();
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old ERANGE would
        // reject a good number.
        errno = 0;
        long long value = std::strtoll(start, &end, 10);
        // Pieces without a leading number or outside the int range are skipped, so the result may
        // be shorter than the list of pieces: "1,x,12abc" split at "," gives 1 and 12.
        if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX) continue;
        values.push_back(static_cast<int>(value));
    }
    return values;
}

// Copies one line without its line feed and moves the cursor past it. With "ab\ncd" the first call
// gives "ab" and cursor 3, the second "cd" and cursor 5, and the third returns false. A line feed
// at the very end adds no empty line.
bool GetLineFromData(char* out, size_t outSize, size_t& cursor, const char* data, size_t dataSize) {
    if (!out || outSize == 0 || (!data && dataSize > 0)) {
        ENGINE_ASSERT(false, "GetLineFromData needs a line buffer");
        return false;
    }
    if (cursor >= dataSize) return false;
    const char* start = data + cursor;
    const size_t left = dataSize - cursor;
    const char* feed = static_cast<const char*>(std::memchr(start, '\n', left));
    const size_t lineLength = feed ? static_cast<size_t>(feed - start) : left;
    const size_t kept = lineLength < outSize - 1 ? lineLength : outSize - 1;
    std::memcpy(out, start, kept);
    out[kept] = '\0';
    // The cursor moves by the full line length, not the kept one, so the rest of a cut line is not
    // returned as the next line.
    cursor += feed ? lineLength + 1 : lineLength;
    return true;
}

std::string Value2Str(long long value) {
    // The magnitude in unsigned arithmetic, so the smallest value has one too.
    unsigned long long magnitude =
        value < 0 ? 0ULL - static_cast<unsigned long long>(value) : static_cast<unsigned long long>(value);
    char digits[32];
    int n = std::snprintf(digits, sizeof digits, "%llu", magnitude);
    std::string out;
    if (value < 0) out += '-';
    for (int i = 0; i < n; ++i) {
        // A comma goes in wherever the number of digits left is a multiple of three: with seven
        // digits, before indexes 1 and 4.
        if (i > 0 && (n - i) % 3 == 0) out += ',';
        out += digits[i];
    }
    return out;
}

std::string GetObjType(const engine::Object* object) {
    if (!object) return std::string();
    // Dereferencing gives the type of the actual object rather than of the pointer, provided the
    // class has virtual functions.
    const char* mangled = typeid(*object).name();
    int status = 0;
    char* demangled = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
    std::string name = status == 0 && demangled ? demangled : mangled;
    // __cxa_demangle allocates its result with malloc, so it is freed here once the name is
    // copied; free accepts the null left by a failure.
    std::free(demangled);
    // The prefixes are removed wherever they occur, including inside template arguments.
    for (const char* prefix : {"class ", "qk::", "kelvo::", "engine::"}) ReplaceStdString(name, prefix, "");
    return name;
}

// ---- numbers ----

int MyRound(double x) { return kelvo::ClampCast<int>(std::floor(x + 0.5)); }
// Ceiling goes towards positive infinity, so -1.2 gives -1, while MyFloor gives -2.
int MyCeil(double x) { return kelvo::ClampCast<int>(std::ceil(x)); }
int MyFloor(double x) { return kelvo::ClampCast<int>(std::floor(x)); }
long long MyFloorLL(double x) { return kelvo::ClampCast<long long>(std::floor(x)); }

int CmpFloat(double a, double b) {
    if (std::fabs(a - b) < 0.0001) return 0;
    return a < b ? -1 : 1;
}

// ---- colours ----

engine::Color3B GetColor3B(unsigned int value) {
    // Red is in bits 16 to 23, then green, then blue: 0xFF8000 gives 255, 128, 0. The top byte is
    // ignored.
    return engine::Color3B((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF);
}

engine::Color4B GetColor4B(unsigned int value) {
    // Alpha comes from the top byte, so a plain 0xFF8000 gives alpha 0 and needs 0xFF in front to
    // be opaque.
    return engine::Color4B((value >> 16) & 0xFF, (value >> 8) & 0xFF, value & 0xFF, (value >> 24) & 0xFF);
}

// ---- date texts ----

std::string GetDateTimeStr(long long seconds) {
    struct tm t = localTime(seconds);
    char text[96];
    int n = std::snprintf(text, sizeof text, "%d.%02d.%02d %02d:%02d:%02d ", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday,
                          t.tm_hour, t.tm_min, t.tm_sec);
    std::string out(text, n > 0 ? static_cast<size_t>(n) : 0);
    if (t.tm_gmtoff > 0) out += '+';
    // The offset is in seconds and is divided down to hours: 28800 gives "+0800" together with the
    // sign added above.
    std::snprintf(text, sizeof text, "%02d00", static_cast<int>(t.tm_gmtoff / 3600));
    out += text;
    return out;
}

std::string GetDateStr() {
    struct tm t = today();
    char text[48];
    std::snprintf(text, sizeof text, "%d.%02d.%02d", t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
    return text;
}

std::string GetTimeStr() { return qk::qkDateTime::getSystemTime().c_str(); }

int GetDateValue() {
    struct tm t = today();
    // Year, month and day take separate decimal places, so a later day gives a larger number and
    // values can be compared directly.
    return (t.tm_year + 1900) * 10000 + (t.tm_mon + 1) * 100 + t.tm_mday;
}

std::string GetDebugTime() { return GetDebugTime(engine::timeOfDay()); }

std::string GetDebugTime(const engine::TimeValue& now) {
    struct tm t = localTime(now.tv_sec);
    char text[48];
    // The microseconds are split into two groups of three digits: 123456 ends the text with
    // "123:456".
    std::snprintf(text, sizeof text, "%02d:%02d:%02d:%03d:%03d", t.tm_hour, t.tm_min, t.tm_sec,
                  static_cast<int>(now.tv_usec / 1000), static_cast<int>(now.tv_usec % 1000));
    return text;
}

// ---- traces and logs ----

void MyTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatTrace(format, args);
    va_end(args);
    // fputs writes the message as it stands, so a percent sign in it is not read as a format
    // again, and no line feed is added.
    std::fputs(message.c_str(), stdout);
}

void LogIntVec(const std::vector<int>& values, const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatTrace(format, args);
    va_end(args);
    std::printf("----- \n %s Vec size %d", message.c_str(), static_cast<int>(values.size()));
    for (int v : values) std::printf("%d ", v);
    std::printf("\n");
}

void ConTrace(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatTrace(format, args);
    va_end(args);
    // The finished message is passed as an argument, because as a format its own percent signs
    // would be interpreted.
    engine::log("%s", message.c_str());
}

void ConTraceLn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatTrace(format, args);
    va_end(args);
    replaceFirstLineFeed(message);
    engine::log("%s", message.c_str());
}

void TimeTraceLn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    timedLine(s_timeTrace, format, args);
    va_end(args);
}

void ConTimeTraceLn(const char* format, ...) {
    va_list args;
    va_start(args, format);
    timedLine(s_conTimeTrace, format, args);
    va_end(args);
}

void LogStr(const char* text) { qk::qkLogger::log("%s", text ? text : ""); }

void LogJson(const Json::Value& value, const char* title) {
    const char* name = title ? title : "";
    qk::qkLogger::log("===== Json::Value %s Begin =====", name);
    // The temporary string from the writer lives until the end of this statement, so its c_str
    // stays valid during the call.
    LogStr(Json::StyledWriter().write(value).c_str());
    qk::qkLogger::log("===== Json::Value %s End =====\n", name);
}

void LogLineToAll(const char* text) { engine::log("%s", text ? text : ""); }

void LogFile(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string message = formatTrace(format, args);
    va_end(args);
    writeLogFile(message.c_str());
}

// Takes finished text, so percent signs reach the file unchanged; null writes nothing and does not
// open the file.
void LogFileStr(const char* text) {
    if (text) writeLogFile(text);
}

void SetVersionInfo(const char* text) { versionText() = text ? text : ""; }
// The pointer refers to the shared string and may become invalid with the next SetVersionInfo.
const char* GetVersionInfo() { return versionText().c_str(); }
void InitCrashReport() {}

// ---- JSON snapshots ----

bool SaveJson(const Json::Value& value, const char* name) {
    if (!name || !*name) return false;
    qk::qkDocument document(name);
    // The whole JSON text is stored as one string under key 0 of the root, the key LoadJson reads
    // it from.
    document.getRoot()->addString(0, Json::StyledWriter().write(value).c_str());
    return document.saveFileInBackground(documentPath(name).c_str(), false);
}

bool LoadJson(Json::Value& value, const char* name) {
    if (!name || !*name) return false;
    qk::qkDocument document(name);
    if (!document.loadFile(documentPath(name).c_str())) return false;
    const char* text = document.getRoot()->getString(0, 0, "");
    // Parsing goes into a local value that is swapped in only on success, so the caller's value
    // survives a missing file or bad text.
    Json::Value parsed;
    Json::Reader reader(Json::Features::all());
    if (!reader.parse(std::string(text ? text : ""), parsed)) return false;
    value.swap(parsed);
    return true;
}

// ---- files and animation ----

bool IsFileExist(const char* name) { return name && engine::FileUtils::shared().isFileExist(name); }

// Frames count from 1 at 24 to the second: frame 1 is at 0 and frame 25 at 1.0.
float GetKeyFrameTime(int frame) { return static_cast<float>(frame - 1) / 24.0f; }
// The starting number cancels out in a difference, so nothing is subtracted here: frames 1 to 13
// last 0.5.
float GetKeyFrameInterval(int from, int to) { return static_cast<float>(to - from) / 24.0f; }

// ---- samples ----

void TestReplaceString() {
    // The first two letters match and the single "a" left over does not, so the result is "ba".
    std::string result = ReplaceString("aaa", "aa", "b");
    (void)result;
}

void TestValue2Str() {
    std::string result = Value2Str(1234567);
    (void)result;
}

void TestMyTrim() {
    std::string text = " \t sample \r\n";
    // The blank, tab and line end around the word are stripped, which leaves "sample".
    MyTrim(text);
}

void TestStringSplit() {
    // The leading and the doubled separator give empty pieces, which are dropped, so "a" and "b"
    // remain.
    std::vector<std::string> pieces = StringSplit("|a||b", "|");
    (void)pieces;
}
