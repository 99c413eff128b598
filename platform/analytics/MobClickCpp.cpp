/*
 * Turns each reporting call into one line of text and hands it to a shared recorder, which appends
 * it to the journal and then passes it to the observer, if one is set. All of it works on a single
 * process-wide state object, reached through one accessor. Calls need no particular order:
 * reporting before the start or after the end is still recorded. Host-side setters and getters
 * touch the same state but write no journal line.
 */
#include "analytics/MobClickCpp.h"

#include <cstdio>
#include <map>

#include "engine/base/Object.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"

namespace analytics {

namespace {

// The library's per-frame work: here it only counts frames.
class MainLoop : public engine::Object {
public:
    void tick(float) { ++frames; }
    long long frames = 0;
};

// loop holds the reference that came from new, so whoever replaces this object must release it
// first.
struct State {
    std::vector<std::string> journal;
    std::map<std::string, std::string> params;
    std::function<void(const std::string&)> observer;
    std::string appKey;
    bool started = false;
    bool logEnabled = false;
    MainLoop* loop = nullptr;
};

State& state() {
    // Built on the first call, so it is ready even for a caller running during static
    // initialisation.
    static State s;
    return s;
}

// Building a std::string from a null pointer is undefined, so null becomes the word "null"; a
// caller passing that very word gives the same line.
std::string text(const char* value) { return value ? value : "null"; }

// Two decimals, so 6 gives "6.00" and 0.5 gives "0.50".
std::string number(double value) {
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.2f", value);
    return buffer;
}

// The line is stored before the observer runs, so an observer that reads the journal already finds
// it there.
void note(const std::string& line) {
    State& s = state();
    s.journal.push_back(line);
    if (s.observer) s.observer(line);
}

}  // namespace

void MobClickCpp::setLogEnabled(bool enabled) {
    state().logEnabled = enabled;
    note(std::string("setLogEnabled ") + (enabled ? "true" : "false"));
}

void MobClickCpp::startWithAppkey(const char* appKey, const char* channelId) {
    State& s = state();
    s.appKey = appKey ? appKey : "";
    s.started = true;
    note("startWithAppkey " + text(channelId));
}

void MobClickCpp::updateOnlineConfig() { note("updateOnlineConfig"); }

// The lookup is journalled even for a null name. The pointer returned belongs to the table's
// string: copy it if it must outlive a change to that name or a reset.
const char* MobClickCpp::getConfigParam(const char* name) {
    note("getConfigParam " + text(name));
    if (!name) return nullptr;
    const auto& params = state().params;
    auto it = params.find(name);
    return it == params.end() ? nullptr : it->second.c_str();
}

void MobClickCpp::installMainLoop() {
    State& s = state();
    // Scheduled only once; a repeated call adds a journal line but no second tick per frame.
    if (!s.loop) {
        s.loop = new MainLoop();
        engine::Director::getInstance()->getScheduler()->scheduleUpdateForTarget(
            s.loop, ENGINE_SCHEDULE_SELECTOR(MainLoop::tick), 0, false);
    }
    note("installMainLoop");
}

void MobClickCpp::applicationDidEnterBackground() { note("applicationDidEnterBackground"); }
void MobClickCpp::applicationWillEnterForeground() { note("applicationWillEnterForeground"); }

// Clears only the started flag: the key, table, journal and frame count stay, and the main loop
// keeps ticking.
void MobClickCpp::end() {
    state().started = false;
    note("end");
}

void MobClickCpp::startLevel(const char* level) { note("startLevel " + text(level)); }
void MobClickCpp::finishLevel(const char* level) { note("finishLevel " + text(level)); }
void MobClickCpp::failLevel(const char* level) { note("failLevel " + text(level)); }

void MobClickCpp::event(const char* eventId, const char* label) { note("event " + text(eventId) + " " + text(label)); }

void MobClickCpp::eventWithAttributesString(const char* eventId, const char* attributes, int counter) {
    note("eventWithAttributesString " + text(eventId) + " " + text(attributes) + " " + std::to_string(counter));
}

// pay(6, 2, 60) records "pay 6.00 2 60.00".
void MobClickCpp::pay(double cash, int source, double coin) {
    note("pay " + number(cash) + " " + std::to_string(source) + " " + number(coin));
}

void MobClickCpp::pay(double cash, int source, const char* item, int amount, double price) {
    note("pay " + number(cash) + " " + std::to_string(source) + " " + text(item) + " " + std::to_string(amount) + " " +
         number(price));
}

void MobClickCpp::buy(const char* item, int amount, double price) {
    note("buy " + text(item) + " " + std::to_string(amount) + " " + number(price));
}

void MobClickCpp::setUserLevel(int level) { note("setUserLevel " + std::to_string(level)); }

void MobClickCpp::profileSignIn(const char* userId, const char* provider) {
    note("profileSignIn " + text(userId) + " " + text(provider));
}

void MobClickCpp::profileSignOff() { note("profileSignOff"); }

// An empty value is stored, so a lookup then returns "" and not null.
void MobClickCpp::setConfigParam(const char* name, const char* value) {
    if (!name) return;
    if (value)
        state().params[name] = value;
    else
        state().params.erase(name);
}

std::vector<std::string> MobClickCpp::journal() { return state().journal; }

void MobClickCpp::setCallObserver(std::function<void(const std::string&)> observer) {
    state().observer = std::move(observer);
}

bool MobClickCpp::isStarted() { return state().started; }
const std::string& MobClickCpp::appKey() { return state().appKey; }
bool MobClickCpp::isLogEnabled() { return state().logEnabled; }
long long MobClickCpp::mainLoopFrames() { return state().loop ? state().loop->frames : 0; }

void MobClickCpp::reset() {
    State& s = state();
    if (s.loop) {
        // Unscheduled while our reference still keeps the target alive, then released.
        engine::Director::getInstance()->getScheduler()->unscheduleUpdateForTarget(s.loop);
        s.loop->release();
    }
    // Also drops the observer and nulls loop, so the next install makes a new counter starting at
    // 0.
    s = State();
}

}  // namespace analytics
