// Desktop stand-in for the analytics library the game reports to. There is no
// analytics server here: the library keeps what a real one would be told (a
// journal of calls with their arguments) and answers online parameters from
// a table the host sets. The application key is kept but never journalled.
//
// Main thread only.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace analytics {

class MobClickCpp {
public:
    MobClickCpp() = delete;

    static void setLogEnabled(bool enabled);
    static void startWithAppkey(const char* appKey, const char* channelId);
    static void updateOnlineConfig();
    // The online parameter, or null when the table has no such name.
    static const char* getConfigParam(const char* name);
    // Hangs the library's main loop on the director's scheduler (every frame).
    static void installMainLoop();
    static void applicationDidEnterBackground();
    static void applicationWillEnterForeground();
    static void end();

    static void startLevel(const char* level);
    static void finishLevel(const char* level);
    static void failLevel(const char* level);
    static void event(const char* eventId, const char* label = nullptr);
    // attributes: "key,value" pairs joined by "|".
    static void eventWithAttributesString(const char* eventId, const char* attributes, int counter);
    // Cash for coins, and cash for an item.
    static void pay(double cash, int source, double coin);
    static void pay(double cash, int source, const char* item, int amount, double price);
    static void buy(const char* item, int amount, double price);
    static void setUserLevel(int level);
    static void profileSignIn(const char* userId, const char* provider = nullptr);
    static void profileSignOff();

    // ---- host side ----
    // A null value removes the name.
    static void setConfigParam(const char* name, const char* value);
    // One line per call, "event play_op_begin null"; the key never appears.
    static std::vector<std::string> journal();
    // Called with each journal line as it is written (null: none).
    static void setCallObserver(std::function<void(const std::string&)> observer);
    static bool isStarted();
    static const std::string& appKey();
    static bool isLogEnabled();
    // Frames the main loop has seen since the reset.
    static long long mainLoopFrames();
    // Forgets everything (journal, table, start, the main loop's target).
    static void reset();
};

}  // namespace analytics
