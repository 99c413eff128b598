// The journal of the game's neighbour stubs (library game_stubs, linked by
// the game tests only, never by the game).
//
// A header in Classes/ declares an operation of a subsystem whose body has
// not landed yet; its stub body here records the call as one line,
// "Class::method arg, arg" (just "Class::method" without arguments), and
// returns the answer a test set for "Class::method" (zero, empty text or null
// by default). When the real body lands, its stub goes and the tests that
// read these lines check the real effect instead.
#pragma once

#include <functional>
#include <sstream>
#include <string>
#include <type_traits>
#include <vector>

namespace Json {
class Value;
}

namespace stubs {

// A JSON argument as one compact line.
std::string jsonText(const Json::Value& value);

// Lines in call order (thread-safe).
std::vector<std::string> journal();
// True when a line equals the text.
bool journalHas(const std::string& line);
// Empties the journal and forgets every answer.
void resetJournal();

// Answers by call name ("Class::method"); a later set replaces an earlier.
void setAnswer(const std::string& call, long long value);
void setAnswer(const std::string& call, double value);
void setAnswer(const std::string& call, const std::string& text);
void setAnswer(const std::string& call, const char* text);
void setAnswer(const std::string& call, void* pointer);
long long intAnswer(const std::string& call);     // 0 when unset
double floatAnswer(const std::string& call);      // 0 when unset
const char* textAnswer(const std::string& call);  // "" when unset; valid until reset
void* pointerAnswer(const std::string& call);     // null when unset

// Appends one line, then calls the hook with it.
void recordLine(const std::string& line);
// Queries a neighbour answers at every redraw are counted, not journalled
// (their lines would fill every test's journal): calls since the last reset.
void tally(const std::string& call);
int tallyOf(const std::string& call);
// Called on the recording thread after each line is appended, outside the
// journal's lock, so it may read the journal and the answers: a test looks
// at what else stands at the moment of a call. One hook; an empty one
// removes it, and so does resetJournal.
void setCallHook(std::function<void(const std::string& line)> hook);

namespace detail {
inline void put(std::ostringstream& out, const char* text) { out << (text ? text : "null"); }
inline void put(std::ostringstream& out, const std::string& text) { out << text; }
inline void put(std::ostringstream& out, bool value) { out << (value ? "true" : "false"); }
template <typename T>
void put(std::ostringstream& out, const T& value) {
    if constexpr (std::is_pointer<T>::value) {
        if (!value)
            out << "null";
        else
            out << static_cast<const void*>(value);
    } else if constexpr (std::is_enum<T>::value) {
        out << static_cast<long long>(value);
    } else if constexpr (std::is_same<T, char>::value || std::is_same<T, signed char>::value ||
                         std::is_same<T, unsigned char>::value) {
        out << static_cast<int>(value);
    } else {
        out << value;
    }
}
}  // namespace detail

// record("UIMgr::ReplaceScene", 17, 0) writes "UIMgr::ReplaceScene 17, 0".
template <typename... Args>
void record(const char* call, const Args&... args) {
    std::ostringstream out;
    out << call;
    if constexpr (sizeof...(Args) > 0) {
        const char* separator = " ";
        ((out << separator, detail::put(out, args), separator = ", "), ...);
    }
    recordLine(out.str());
}

// Resets the journal for the life of a test.
class ScopedJournal {
public:
    ScopedJournal() { resetJournal(); }
    ~ScopedJournal() { resetJournal(); }
    ScopedJournal(const ScopedJournal&) = delete;
    ScopedJournal& operator=(const ScopedJournal&) = delete;
};

}  // namespace stubs
