/*
 * Keeps the shared state behind the stubs: the lines of recorded calls, the answers tests set,
 * call counts and one hook. recordLine adds a line and passes it to the hook, tally only counts,
 * and the answer readers look up a text key, giving 0, an empty text or null when none was set.
 * One mutex guards all of it. resetJournal empties everything in one step, so answers and the hook
 * have to be set after it, not before.
 */
#include "stubs/StubJournal.h"

#include <json/value.h>
#include <json/writer.h>

#include <algorithm>
#include <map>
#include <memory>
#include <mutex>
#include <utility>

namespace stubs {

namespace {

// The four values are independent: setting an integer of 3 leaves floatAnswer for the same call at
// 0.
struct Answer {
    long long integer = 0;
    double floating = 0;
    std::unique_ptr<std::string> text;  // stable address for textAnswer
    void* pointer = nullptr;
};

std::mutex s_mutex;
std::vector<std::string> s_lines;
std::map<std::string, Answer> s_answers;
std::function<void(const std::string&)> s_hook;
std::map<std::string, int> s_tallies;

// Creates the entry on first use. It takes no lock, so the caller must already hold s_mutex.
Answer& slot(const std::string& call) { return s_answers[call]; }

}  // namespace

std::vector<std::string> journal() {
    std::lock_guard<std::mutex> lock(s_mutex);
    return s_lines;
}

bool journalHas(const std::string& line) {
    std::lock_guard<std::mutex> lock(s_mutex);
    return std::find(s_lines.begin(), s_lines.end(), line) != s_lines.end();
}

void resetJournal() {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_lines.clear();
    s_answers.clear();
    s_tallies.clear();
    s_hook = nullptr;
}

void tally(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    ++s_tallies[call];
}

int tallyOf(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto found = s_tallies.find(call);
    return found == s_tallies.end() ? 0 : found->second;
}

void recordLine(const std::string& line) {
    std::function<void(const std::string&)> hook;
    {
        std::lock_guard<std::mutex> lock(s_mutex);
        s_lines.push_back(line);
        // The hook is copied here and run after the lock is released, because it may itself read
        // the journal or set answers, and a std::mutex cannot be locked twice by one thread.
        hook = s_hook;
    }
    if (hook) hook(line);
}

void setCallHook(std::function<void(const std::string& line)> hook) {
    std::lock_guard<std::mutex> lock(s_mutex);
    s_hook = std::move(hook);
}

void setAnswer(const std::string& call, long long value) {
    std::lock_guard<std::mutex> lock(s_mutex);
    slot(call).integer = value;
}

void setAnswer(const std::string& call, double value) {
    std::lock_guard<std::mutex> lock(s_mutex);
    slot(call).floating = value;
}

void setAnswer(const std::string& call, const std::string& text) {
    std::lock_guard<std::mutex> lock(s_mutex);
    // Replaces the string, so a pointer from an earlier textAnswer for this call becomes invalid;
    // resetJournal has the same effect.
    slot(call).text = std::make_unique<std::string>(text);
}

void setAnswer(const std::string& call, const char* text) { setAnswer(call, std::string(text ? text : "")); }

void setAnswer(const std::string& call, void* pointer) {
    std::lock_guard<std::mutex> lock(s_mutex);
    slot(call).pointer = pointer;
}

long long intAnswer(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto found = s_answers.find(call);
    return found == s_answers.end() ? 0 : found->second.integer;
}

double floatAnswer(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto found = s_answers.find(call);
    return found == s_answers.end() ? 0 : found->second.floating;
}

const char* textAnswer(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto found = s_answers.find(call);
    return found == s_answers.end() || !found->second.text ? "" : found->second.text->c_str();
}

void* pointerAnswer(const std::string& call) {
    std::lock_guard<std::mutex> lock(s_mutex);
    auto found = s_answers.find(call);
    return found == s_answers.end() ? nullptr : found->second.pointer;
}

std::string jsonText(const Json::Value& value) {
    Json::StreamWriterBuilder builder;
    // Empty indentation puts the whole value on one line without spaces, as in {"a":1}.
    builder["indentation"] = "";
    return Json::writeString(builder, value);
}

}  // namespace stubs
