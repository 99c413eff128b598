// The game's one bridge to what lies outside the library: the Java side's
// platform and tracker classes and the activity (through the engine's JNI
// bridge), the analytics library, the channel kit (through PluginChannel),
// the process time zone and HMAC-SHA1. Every call returns quietly when the
// Java side or the library does not offer what it needs.
//
// Main thread only, except the exit hook, which Java calls on a thread of
// its own and which only queues the exit for the main thread.
#pragma once

#include <jni.h>

#include <map>
#include <string>

namespace Json {
class Value;
}

// Times analytics events by name (whole seconds of the engine clock).
class PlatHelper {
public:
    static PlatHelper* GetInstance();
    static void Release();

    // Records now under the name; a second start overwrites.
    void OnEventStart(const char* name);
    // Now minus the recorded start, 0 for a name never started; the record stays.
    long GetEventElapse(const char* name) const;

private:
    PlatHelper() = default;
    std::map<std::string, long> m_events;
};

// The analytics application key: 24 lower-case hex digits, a build setting
// (KELVO_ANALYTICS_APPKEY). Without a key of that form the library is not
// started. Never logged.
void PlatSetAnalyticsAppKey(const char* key);
bool PlatIsAnalyticsAppKeyValid(const char* key);

// ---- life cycle and platform ----
void PlatApplicationDidFinishLaunching();
void PlatApplicationDidEnterBackground();
void PlatApplicationWillEnterForeground();
// Ends the analytics recording and asks the channel kit to exit.
void PlatDirectorEnd();
// The package-version check: opens the new-version dialog when the online
// "GP_Ver" is newer than the app's own (valid) version.
bool PlatCheckUpdate();
std::string PlatGetVersion();
std::string PlatGetPackageName();
int PlatGetType();  // 2: Android
bool PlatCheckFormalLink();
bool PlatIsReviewVersion();
std::string PlatGetIdfa();
std::string PlatGetIdfv();
void PlatOpenUrl(const char* url);
void PlatOpenFeedback();
void PlatOpenRate();
bool PlatCopyTextToClipboard(const char* text);
// TZ "UTC%d" with the negated hours (8 gives "UTC-8", eight hours east).
// Main thread only: from another thread it asserts and changes nothing.
void SetTimeZone(int hours);
// HMAC-SHA1 as 40 lower-case hex digits; "" for empty data.
std::string PlatHMAC(const char* data, const char* key);

// ---- channel kit ----
void initLoginSDK();
void loginGame();
void SDKpay(const Json::Value& order);

// ---- analytics (each first logs its name and arguments) ----
void Analytics_StartStage(const char* stage);
void Analytics_FinishStage(const char* stage);
void Analytics_FailStage(const char* stage);
void Analytics_Event(const char* name, const char* label);
// Attributes go as "key,value" pairs joined by "|" (the library's format).
void Analytics_Event(const char* name, const std::map<std::string, std::string>& attributes, int counter);
void Analytics_BeginEvent(const char* name);
void Analytics_EndEvent(const char* name);
// A cash text that is not one finite number reports nothing.
void Analytics_BuyECoinWithCash(const char* cash, double gems);
void Analytics_BuyItemWithCash(const char* cash, const char* item, double price);
void Analytics_BuyItemWithECoin(int itemId, int amount, double price);
void Analytics_OnUserRegister();
void Analytics_OnUserLogin();
void Analytics_OnUserLogout();
void Analytics_OnUserInfoChange();
// Formats into 1,024 bytes (longer output is cut), logs "Analytics_Log: %s"
// and hands the text to the Java side.
void Analytics_Log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void PartyTrackPayment(const char* item, float amount, const char* currency, int count);

// The channel pack's exit hook.
extern "C" JNIEXPORT void JNICALL Java_com_android_Pack_AnySDKPack_onExitGame(JNIEnv* env, jclass cls);
