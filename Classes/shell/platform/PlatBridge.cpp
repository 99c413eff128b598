/*
 * Carries the game's calls out to Java, the analytics library and the channel kit, turning C
 * strings into Java strings that live for one scope. At launch the analytics key is checked, the
 * library is started if the key fits, and the package version is compared with an online one.
 * Timed events share one lazily made PlatHelper: a begin records the second, an end sends the
 * seconds passed as the counter. Cash purchases are parsed from text, then reported to both the
 * analytics library and the activity. Saves are flushed before the game goes to the background or
 * ends.
 */
#include "shell/platform/PlatBridge.h"

#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <json/json.h>

#include "analytics/MobClickCpp.h"
#include "android/JniBridge.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "net/data/InGameData.h"
#include "engine/services/SaveWriter.h"
#include "shell/CommonHelper.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shop/PluginChannel.h"

#ifndef KELVO_ANALYTICS_APPKEY
#define KELVO_ANALYTICS_APPKEY ""
#endif

using analytics::MobClickCpp;
using engine::JniBridge;

namespace {

constexpr const char* kPlatPlugin = "org/Keelwork/lib/PlatPlugin";
constexpr const char* kTracker = "org/Keelwork/lib/TrackerPlugin";
constexpr const char* kActivity = "org/qkCore/lib/qkActivity";
constexpr const char* kChannelId = "QVB";
constexpr int kPaySource = 21;

// Made at the first GetInstance and deleted by Release; the recorded event starts go with it.
PlatHelper* s_helper = nullptr;
// Read only at launch, so a key set after PlatApplicationDidFinishLaunching has no effect on that
// start.
std::string s_appKey = KELVO_ANALYTICS_APPKEY;

// A local Java string made by the bridge (malformed UTF-8 becomes U+FFFD),
// deleted when it goes out of scope.
class JavaText {
public:
    // A null text is replaced by an empty one before it reaches the bridge, so callers may pass
    // optional strings straight through.
    JavaText(JNIEnv* env, const char* text) : m_env(env), m_text(JniBridge::newStringUtf8(env, text ? text : "")) {}
    ~JavaText() {
        if (m_env && m_text) m_env->DeleteLocalRef(m_text);
    }
    // A copy would hold the same local reference, and both destructors would delete it.
    JavaText(const JavaText&) = delete;
    JavaText& operator=(const JavaText&) = delete;
    jstring get() const { return m_text; }

private:
    JNIEnv* m_env;
    jstring m_text;
};

const char* text(const char* id) { return kelvo::CStringMgr::Instance()->GetStr(id); }

// A cash text read as "%lf": exactly one finite number, or false.
bool parseCash(const char* cash, double& value) {
    if (!cash) return false;
    // The scan also accepts words such as "inf" and "nan" as numbers, and a huge text such as
    // "1e999" becomes infinity, so the finite test below is needed as well.
    if (std::sscanf(cash, "%lf", &value) != 1) return false;
    return std::isfinite(value);
}

std::string roleName() {
    // There may be no game data yet or no name in it; both give an empty name instead of building
    // a string from null.
    kelvo::inGameData* data = kelvo::GameSingleton::shareGameSingleton()->getinGameData();
    const char* name = data ? data->GetCharactarName() : nullptr;
    return name ? name : "";
}

long nowSeconds() { return static_cast<long>(engine::timeOfDay().tv_sec); }

}  // namespace

// ---- PlatHelper ----

PlatHelper* PlatHelper::GetInstance() {
    if (!s_helper) s_helper = new PlatHelper();
    return s_helper;
}

void PlatHelper::Release() {
    delete s_helper;
    // Resetting the pointer lets the next GetInstance build a fresh helper instead of returning
    // the deleted one.
    s_helper = nullptr;
}

// A null name is kept under the empty name, and GetEventElapse maps it the same way, so the two
// still meet.
void PlatHelper::OnEventStart(const char* name) { m_events[name ? name : ""] = nowSeconds(); }

long PlatHelper::GetEventElapse(const char* name) const {
    auto it = m_events.find(name ? name : "");
    return it == m_events.end() ? 0 : nowSeconds() - it->second;
}

// ---- life cycle and platform ----

bool PlatIsAnalyticsAppKeyValid(const char* key) {
    // The length is tested before the characters, so the loop runs over exactly 24 of them.
    // Upper-case digits fail: an 'A' anywhere rejects the key.
    if (!key || std::strlen(key) != 24) return false;
    for (const char* p = key; *p; ++p)
        if (!((*p >= '0' && *p <= '9') || (*p >= 'a' && *p <= 'f'))) return false;
    return true;
}

void PlatSetAnalyticsAppKey(const char* key) { s_appKey = key ? key : ""; }

void PlatApplicationDidFinishLaunching() {
    if (!PlatIsAnalyticsAppKeyValid(s_appKey.c_str())) {
        engine::log("Analytics not started: %s", s_appKey.empty()
                                                     ? "no application key (build setting KELVO_ANALYTICS_APPKEY)"
                                                     : "the application key is not 24 lower-case hex digits");
    } else {
        MobClickCpp::setLogEnabled(true);
        MobClickCpp::installMainLoop();
        MobClickCpp::startWithAppkey(s_appKey.c_str(), kChannelId);
        MobClickCpp::updateOnlineConfig();
    }
    // Runs whether or not the analytics library was started. When no online version is known, it
    // ends at once without a dialog.
    PlatCheckUpdate();
}

void PlatApplicationDidEnterBackground() {
    // The process may be killed in the background: every save goes to disk.
    engine::SaveWriter::flushShared();
    MobClickCpp::applicationDidEnterBackground();
}
void PlatApplicationWillEnterForeground() { MobClickCpp::applicationWillEnterForeground(); }

void PlatDirectorEnd() {
    // Saves are written first, before the channel kit is asked to exit, so they do not depend on
    // what happens after that request.
    engine::SaveWriter::flushShared();
    MobClickCpp::end();
    PluginChannel::getInstance()->Exit();
}

bool PlatCheckUpdate() {
    const char* online = MobClickCpp::getConfigParam("GP_Ver");
    // Without an online version there is nothing to compare, so the Java side is not asked for the
    // app's own.
    if (!online || !*online) return false;
    const std::string mine = PlatGetVersion();
    engine::log("VerCmp [%s] [%s]", online, mine.c_str());
    const kelvo::VER_INFO onlineVer(online);
    const kelvo::VER_INFO myVer(mine.c_str());
    // An app version we cannot read must not open the dialog at every launch.
    if (!myVer.isValid() || onlineVer <= myVer) return false;
    const char* urlParam = MobClickCpp::getConfigParam("Apk_Url");
    std::string url = urlParam ? urlParam : "";
    engine::log("apk url [%s]", url.c_str());
    // An address without ".apk" anywhere in it is replaced by an empty text. The dialog still
    // opens, and the Java side is handed the empty address.
    if (url.find(".apk") == std::string::npos) url.clear();

    JNIEnv* env = JniBridge::getEnv();
    {
        // The inner block deletes this string's reference as soon as the call is done, before the
        // four dialog strings are made.
        JavaText address(env, url.c_str());
        JniBridge::callStaticVoidMethod(kPlatPlugin, "SetApkUrl", "(Ljava/lang/String;)V", address.get());
    }
    // These four must stay in scope until the dialog call returns, because their destructors
    // delete the references passed to it. Their order must match the Java method's parameters.
    JavaText title(env, text("STR_BIN_UPDATE_TITLE"));
    JavaText body(env, text("STR_BIN_UPDATE_TEXT"));
    JavaText confirm(env, text("STR_BIN_UPDATE_CONFIRM"));
    JavaText cancel(env, text("STR_BIN_UPDATE_CANCEL"));
    JniBridge::callStaticVoidMethod(kPlatPlugin, "NewVerDialog",
                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V",
                                    title.get(), body.get(), confirm.get(), cancel.get());
    return true;
}

std::string PlatGetVersion() {
    return JniBridge::callStaticStringMethod(nullptr, kPlatPlugin, "GetAppVersion", "()Ljava/lang/String;");
}

std::string PlatGetPackageName() {
    return JniBridge::callStaticStringMethod(nullptr, kPlatPlugin, "GetPackageName", "()Ljava/lang/String;");
}

// This and the four answers below are fixed for this platform; none of them asks the Java side.
int PlatGetType() { return 2; }
bool PlatCheckFormalLink() { return false; }
bool PlatIsReviewVersion() { return false; }
std::string PlatGetIdfa() { return std::string(); }
std::string PlatGetIdfv() { return std::string(); }

void PlatOpenUrl(const char* url) {
    engine::log("PlatOpenUrl [%s]", url ? url : "");
    JavaText address(JniBridge::getEnv(), url);
    JniBridge::callStaticVoidMethod(kActivity, "OpenEula", "(Ljava/lang/String;)V", address.get());
}

void PlatOpenFeedback() {
    JNIEnv* env = JniBridge::getEnv();
    JavaText welcome(env, text("STR_FEEDBACK_WELCOME"));
    JavaText contact(env, text("STR_FEEDBACK_CONTACT"));
    // The temporary string from roleName lives until the end of this statement, which is long
    // enough because JavaText converts it within its constructor.
    JavaText name(env, roleName().c_str());
    JniBridge::callStaticVoidMethod(kPlatPlugin, "OpenFeedback",
                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;)V", welcome.get(),
                                    contact.get(), name.get());
}

void PlatOpenRate() { JniBridge::callStaticVoidMethod(kPlatPlugin, "LaunchMarket", "()V"); }

bool PlatCopyTextToClipboard(const char* value) {
    JavaText copy(JniBridge::getEnv(), value);
    return JniBridge::callStaticBooleanMethod(false, kPlatPlugin, "CopyTextToClipboard", "(Ljava/lang/String;)Z",
                                              copy.get());
}

void SetTimeZone(int hours) {
    // setenv races every other thread's time conversions: the main thread
    // (the autorelease pool's) alone may change the zone.
    if (!engine::AutoreleasePool::current().isOwnerThread()) {
        ENGINE_ASSERT(false, "SetTimeZone called off the main thread; the zone is not changed");
        return;
    }
    char zone[32];
    // POSIX counts TZ offsets as positive to the west, hence the changed sign: 8 gives "UTC-8" and
    // -5 gives "UTC5". Widening before negating keeps the smallest int from overflowing.
    std::snprintf(zone, sizeof zone, "UTC%lld", -static_cast<long long>(hours));
    setenv("TZ", zone, 1);
    // Makes the C library take up the new TZ value for later time conversions.
    tzset();
}

std::string PlatHMAC(const char* data, const char* key) {
    if (!data || !*data) return std::string();
    const char* secret = key ? key : "";
    // Large enough for the longest digest OpenSSL offers; SHA-1 fills 20 bytes of it and length
    // reports that number.
    unsigned char mac[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // Both key and data are measured with strlen, so they must be text: bytes after a zero byte
    // would not be counted.
    if (!HMAC(EVP_sha1(), secret, static_cast<int>(std::strlen(secret)), reinterpret_cast<const unsigned char*>(data),
              std::strlen(data), mac, &length))
        return std::string();
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // The high half goes first: a byte 0xAF gives 10 and 15, written "af". The bytes are
        // unsigned, so the shift cannot give a negative index.
        out += digits[mac[i] >> 4];
        out += digits[mac[i] & 15];
    }
    engine::log("PlatHMAC [%s]", out.c_str());
    return out;
}

// ---- channel kit ----

void initLoginSDK() {
    // Login is requested at once only when the kit is already initialized. Otherwise this call
    // just starts loading the plug-ins and does not itself log in.
    if (PluginChannel::getInstance()->getIsAlreadyInit())
        loginGame();
    else
        PluginChannel::getInstance()->loadPlugins();
}

void loginGame() { PluginChannel::getInstance()->login(); }

void SDKpay(const Json::Value& order) { PluginChannel::getInstance()->pay(order); }

// ---- analytics ----

void Analytics_StartStage(const char* stage) {
    engine::log("Analytics_StartStage [%s]", stage ? stage : "");
    MobClickCpp::startLevel(stage);
}

void Analytics_FinishStage(const char* stage) {
    engine::log("Analytics_FinishStage [%s]", stage ? stage : "");
    MobClickCpp::finishLevel(stage);
}

void Analytics_FailStage(const char* stage) {
    engine::log("Analytics_FailStage [%s]", stage ? stage : "");
    MobClickCpp::failLevel(stage);
}

void Analytics_Event(const char* name, const char* label) {
    engine::log("Analytics_Event [%s]", name ? name : "");
    MobClickCpp::event(name, label);
}

void Analytics_Event(const char* name, const std::map<std::string, std::string>& attributes, int counter) {
    engine::log("Analytics_Event [%s] [%d]", name ? name : "", counter);
    std::string joined;
    for (const auto& [key, value] : attributes) {
        // The separator goes before every pair but the first, so {hero: 3, map: 7} becomes
        // "hero,3|map,7". The map hands the pairs over sorted by key.
        if (!joined.empty()) joined += '|';
        joined += key + "," + value;
    }
    MobClickCpp::eventWithAttributesString(name, joined.c_str(), counter);
}

void Analytics_BeginEvent(const char* name) {
    engine::log("Analytics_BeginEvent [%s]", name ? name : "");
    // Nothing is sent to the analytics library here; the event is reported by Analytics_EndEvent
    // alone.
    PlatHelper::GetInstance()->OnEventStart(name);
}

void Analytics_EndEvent(const char* name) {
    // An event that was never begun is still reported, with 0 seconds. The start record stays, so
    // a second end measures from the same begin.
    const int elapsed = static_cast<int>(PlatHelper::GetInstance()->GetEventElapse(name));
    engine::log("Analytics_EndEvent [%s] [%d]", name ? name : "", elapsed);
    MobClickCpp::eventWithAttributesString(name, "", elapsed);
}

void Analytics_BuyECoinWithCash(const char* cash, double gems) {
    double value = 0;
    if (!parseCash(cash, value)) return;
    engine::log("Analytics_BuyECoinWithCash [%.2lf] [%.2lf]", value, gems);
    MobClickCpp::pay(value, kPaySource, gems);
    char item[64];
    // The gem count is written without decimals, so 60 gems are reported to the activity as item
    // "gems60".
    std::snprintf(item, sizeof item, "gems%.0lf", gems);
    PartyTrackPayment(item, static_cast<float>(value), "USD", 1);
}

void Analytics_BuyItemWithCash(const char* cash, const char* item, double price) {
    double value = 0;
    if (!parseCash(cash, value)) return;
    engine::log("Analytics_BuyItemWithCash [%.2lf] [%s] [%.2lf]", value, item ? item : "", price);
    // One piece is reported at the given price, while value is the cash paid. The activity
    // receives only the cash, not the price.
    MobClickCpp::pay(value, kPaySource, item, 1, price);
    PartyTrackPayment(item, static_cast<float>(value), "USD", 1);
}

void Analytics_BuyItemWithECoin(int itemId, int amount, double price) {
    engine::log("Analytics_BuyItemWithECoin [%d] [%d] [%.2lf]", itemId, amount, price);
    MobClickCpp::buy(std::to_string(itemId).c_str(), amount, price);
}

void Analytics_OnUserRegister() {
    engine::log("Analytics_OnUserRegister");
    JniBridge::callStaticVoidMethod(kTracker, "OnUserRegister", "()V");
}

void Analytics_OnUserLogin() {
    kelvo::GameSingleton* game = kelvo::GameSingleton::shareGameSingleton();
    // Kept in a named string because its characters are used by several calls below.
    const std::string userId = std::to_string(game->GetUserId());
    // Goes through Analytics_Log rather than the engine log alone, so the Java side receives this
    // line too.
    Analytics_Log("Analytics_OnUserLogin [%s] [%d] [%s]", userId.c_str(), game->getPlayerSex(), kChannelId);
    MobClickCpp::profileSignIn(userId.c_str(), nullptr);
    const char* serverId = game->GetServerId();
    JNIEnv* env = JniBridge::getEnv();
    JavaText server(env, serverId);
    JavaText user(env, userId.c_str());
    JavaText name(env, roleName().c_str());
    // The signature expects server, user, name and then level; the three texts share one type, so
    // a swapped pair would go unnoticed by JNI.
    JniBridge::callStaticVoidMethod(kTracker, "OnUserLogin",
                                    "(Ljava/lang/String;Ljava/lang/String;Ljava/lang/String;I)V", server.get(),
                                    user.get(), name.get(), static_cast<jint>(game->getUserLevel()));
}

void Analytics_OnUserLogout() {
    engine::log("Analytics_OnUserLogout");
    MobClickCpp::profileSignOff();
    JniBridge::callStaticVoidMethod(kTracker, "OnUserLogout", "()V");
}

void Analytics_OnUserInfoChange() {
    const int level = kelvo::GameSingleton::shareGameSingleton()->getUserLevel();
    engine::log("Analytics_OnUserInfoChange [%d]", level);
    MobClickCpp::setUserLevel(level);
    JniBridge::callStaticVoidMethod(kTracker, "SetUserLevel", "(I)V", static_cast<jint>(level));
}

void Analytics_Log(const char* format, ...) {
    char buffer[1024];
    // With a null format the buffer is never written below, so this keeps the logged text an empty
    // string.
    buffer[0] = 0;
    if (format) {
        va_list args;
        va_start(args, format);
        // At most 1,023 bytes and the closing zero fit. A cut inside a multi-byte character leaves
        // malformed UTF-8, which the bridge replaces when JavaText makes the string.
        std::vsnprintf(buffer, sizeof buffer, format, args);
        va_end(args);
    }
    engine::log("Analytics_Log: %s", buffer);
    JavaText line(JniBridge::getEnv(), buffer);
    JniBridge::callStaticVoidMethod(kPlatPlugin, "AnalyticsLog", "(Ljava/lang/String;)V", line.get());
}

void PartyTrackPayment(const char* item, float amount, const char* currency, int count) {
    engine::log("PartyTrackPayment [%s] [%f] [%s] [%d]", item ? item : "", amount, currency ? currency : "", count);
    JNIEnv* env = JniBridge::getEnv();
    // Item and currency may be null; both are then passed on as empty texts.
    JavaText itemText(env, item);
    JavaText currencyText(env, currency);
    // A float travels through the varargs as a double, as JNI expects.
    JniBridge::callStaticVoidMethod(kActivity, "PartyTrackPayment", "(Ljava/lang/String;FLjava/lang/String;I)V",
                                    itemText.get(), static_cast<double>(amount), currencyText.get(),
                                    static_cast<jint>(count));
}

// Java finds this function by its exact name, which spells out package, class and method, so
// renaming either side breaks the link. C linkage keeps the name unmangled.
extern "C" JNIEXPORT void JNICALL Java_com_android_Pack_AnySDKPack_onExitGame(JNIEnv*, jclass) {
    // Java's own thread: the exit runs on the main thread at the next frame.
    engine::Director::getInstance()->getScheduler()->performInMainThread([] { PluginChannel::getInstance()->Exit(); });
}
