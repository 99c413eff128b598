/*
 * Keeps a bounded list of debug notices and runs slash commands typed as text. Notices travel from
 * qkDebug through a permanent forwarder to the current console, which stamps and stores them; the
 * log command copies them into the chat and the save command into a file. A command is first
 * compared as a whole and then searched for keywords. One recursive lock covers the instance
 * pointer and the list. With KELVO_DEBUG_CONSOLE at 0 no notice is stored, no command runs and no
 * editor layer is held.
 */
#include "shell/DbgMgr.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <mutex>

#include "device/qkSound.h"
#include "engine/base/Macros.h"
#include "engine/scene/Director.h"
#include "engine/services/FileUtils.h"
#include "engine/services/UserDefault.h"
#include "io/qkIniFile.h"
#include "net/data/FragmentMgr.h"
#include "net/data/HeroLib.h"
#include "shell/GameSingleton.h"
#include "shell/platform/GameSound.h"
#include "shell/platform/PlatBridge.h"
#include "shell/text/Utility.h"
#include "shell/ui/TipBox.h"
#include "shell/ui/UIMgr.h"
#include "shop/ActivityMgr.h"
#include "shop/ChatMgr.h"
#include "shop/PaymentMgr.h"
#include "world/EditorLayer.h"

#ifndef KELVO_DEBUG_CONSOLE
// Tested in ordinary conditions, not by the preprocessor, so the console code is compiled under
// either setting and must build in both.
#define KELVO_DEBUG_CONSOLE 0
#endif

namespace kelvo {

namespace {

// Guards the instance pointer and its notices: the socket thread tags
// notices while the main thread reads, releases or re-creates the console.
// Recursive: the forwarder holds it across the console's own OnNotify.
std::recursive_mutex& consoleLock() {
    // Never deleted, so a notice that arrives while statics are being destroyed still finds a live
    // mutex.
    static std::recursive_mutex* s_lock = new std::recursive_mutex();
    return *s_lock;
}

CDbgMgr* s_instance = nullptr;  // set and read under consoleLock()

// Installed once for the process: a notice racing Release finds no console
// and is dropped, instead of reaching a deleted one.
class Forwarder : public qk::qkDebugDelegate {
public:
    void OnNotify(int type, const char* text) override {
        std::lock_guard<std::recursive_mutex> hold(consoleLock());
        // The check and the call share one hold of the lock; otherwise Release could take the
        // console away between them.
        if (s_instance) s_instance->OnNotify(type, text);
    }
};

Forwarder& forwarder() {
    // Never deleted either, so the pointer given to qkDebug stays valid after a console is gone.
    static Forwarder* s_forwarder = new Forwarder();
    return *s_forwarder;
}

// Back to the start of the UTF-8 character the cut would split.
std::string cutOnCharacter(const std::string& text, size_t max) {
    if (text.size() <= max) return text;
    // text[end] is the first byte to be dropped. Continuation bytes have the top bits 10, so the
    // loop backs up to a lead byte: for "abc" plus a three-byte character and max 4, end goes from
    // 4 to 3 and "abc" remains.
    size_t end = max;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    return text.substr(0, end);
}

// The leading decimal integer, or -1 when there is none or it does not fit.
int leadingInt(const std::string& word) {
    const char* start = word.c_str();
    char* end = nullptr;
    // strtoll sets errno on overflow but does not reset it on success, so an old ERANGE would
    // reject a good number.
    errno = 0;
    const long long value = std::strtoll(start, &end, 10);
    // Trailing text is accepted, so "12abc" gives 12. A typed -1 looks the same as no number.
    if (end == start || errno == ERANGE || value < INT_MIN || value > INT_MAX) return -1;
    return static_cast<int>(value);
}

// Writes the first two words and ignores the rest: "log 3 x" gives "log" and "3". An output
// without a word is left untouched, so the caller passes empty strings.
void splitWords(const std::string& text, std::string* word, std::string* argument) {
    const char* blanks = " \t\r\n";
    size_t at = text.find_first_not_of(blanks);
    if (at == std::string::npos) return;
    size_t end = text.find_first_of(blanks, at);
    *word = text.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (end == std::string::npos) return;
    at = text.find_first_not_of(blanks, end);
    if (at == std::string::npos) return;
    end = text.find_first_of(blanks, at);
    *argument =
        cutOnCharacter(text.substr(at, end == std::string::npos ? std::string::npos : end - at), CDbgMgr::kMaxArgument);
}

void chatLine(const char* channel, const std::string& text) {
    ChatMgr::GetInstance()->AddMsg(channel, text.c_str(), 0, 0);
}

std::string logPath() { return engine::FileUtils::shared().getWritablePath() + CDbgMgr::kLogFile; }

std::string format(const char* pattern, const std::string& a, const std::string& b) {
    // The first call only measures. The buffer then gets one extra byte for the terminator, which
    // the last resize removes. The pattern must take exactly two strings.
    int n = std::snprintf(nullptr, 0, pattern, a.c_str(), b.c_str());
    if (n <= 0) return std::string();
    std::string out(static_cast<size_t>(n) + 1, '\0');
    std::snprintf(&out[0], out.size(), pattern, a.c_str(), b.c_str());
    out.resize(static_cast<size_t>(n));
    return out;
}

}  // namespace

std::string DEBUG_INFO::time() const { return GetDebugTime(when); }

const char* GetTypeTitle(int type) {
    switch (type) {
    case qk::qkDebugRequest: return "c->s";
    case qk::qkDebugResponse: return "s->c";
    case qk::qkDebugRequestBody: return "C->S";
    case qk::qkDebugResponseBody: return "S->C";
    // Empty and not null, because saveLog appends the title to a string.
    default: return "";
    }
}

CDbgMgr::CDbgMgr() {
    std::lock_guard<std::recursive_mutex> hold(consoleLock());
    // The constructor publishes the console itself, so GetInstance only has to create one. The
    // delegate is the shared forwarder, which makes repeated installation after Release harmless.
    s_instance = this;
    if (KELVO_DEBUG_CONSOLE) qk::qkDebug::setDelegate(&forwarder());
}

CDbgMgr::~CDbgMgr() {
    // Balances the retain in SetEditorLayer.
    if (m_editor) m_editor->release();
}

CDbgMgr* CDbgMgr::GetInstance() {
    {
        std::lock_guard<std::recursive_mutex> hold(consoleLock());
        if (s_instance) return s_instance;
    }
    // After Release this builds a new console with an empty list.
    return new CDbgMgr();
}

void CDbgMgr::Release() {
    CDbgMgr* console = nullptr;
    {
        std::lock_guard<std::recursive_mutex> hold(consoleLock());
        console = s_instance;
        s_instance = nullptr;
    }
    // Deleted only after the pointer was cleared under the lock: a notice in progress has finished
    // by then, and later ones find null.
    delete console;
}

void CDbgMgr::OnNotify(int type, const char* text) {
    if (!KELVO_DEBUG_CONSOLE) return;
    std::lock_guard<std::recursive_mutex> hold(consoleLock());
    // At the limit the oldest notice makes room for the new one.
    if (m_entries.size() >= kMaxEntries) m_entries.pop_front();
    m_entries.push_back(DEBUG_INFO{type, engine::timeOfDay(), text ? text : ""});
}

std::vector<DEBUG_INFO> CDbgMgr::GetFilterInfo(int mask) const {
    std::lock_guard<std::recursive_mutex> hold(consoleLock());
    // Returns copies, oldest first, so callers can go through them without holding the lock while
    // new notices come in.
    std::vector<DEBUG_INFO> out;
    for (const DEBUG_INFO& entry : m_entries)
        if (entry.type & mask) out.push_back(entry);
    return out;
}

void CDbgMgr::SetEditorLayer(EditorLayer* layer) {
    // Setting the same layer again must not change its reference count. A null layer releases the
    // one held.
    if (!KELVO_DEBUG_CONSOLE || layer == m_editor) return;
    if (layer) layer->retain();
    if (m_editor) m_editor->release();
    m_editor = layer;
}

bool CDbgMgr::TestEditorMode(int mode) { return KELVO_DEBUG_CONSOLE && m_editor && m_editor->TestMode(mode); }

bool CDbgMgr::ProcessCmd(const char* text) {
    if (!KELVO_DEBUG_CONSOLE || !text || text[0] != '/') return false;
    const std::string command(text + 1);
    // The whole text has to match here, so even a trailing blank sends a command on to the keyword
    // search.
    if (runExact(command)) return true;
    std::string word;
    std::string argument;
    splitWords(command, &word, &argument);
    // A missing argument and one without a leading number both arrive as -1, which the commands
    // below read as their default.
    return runWords(command, word, argument, argument.empty() ? -1 : leadingInt(argument));
}

bool CDbgMgr::runExact(const std::string& command) {
    if (command == "time") {
        GameSingleton* game = GameSingleton::shareGameSingleton();
        chatLine("local", GetDateTimeStr(engine::timeOfDay().tv_sec));
        chatLine("server", GetDateTimeStr(static_cast<long long>(game->GetCurrentServerTimeMs() / 1000)));
    } else if (command == "feedback") {
        PlatOpenFeedback();
    } else if (command == "rate") {
        PlatOpenRate();
    } else if (command == "payc") {
        Analytics_BuyECoinWithCash("0.99", 30);
    } else if (command == "payi") {
        Analytics_BuyItemWithCash("9.99", "monthcard", 300);
    } else if (command != "crash" && command != "break") {
        // Reached by all commands except "crash" and "break", which count as handled and do
        // nothing. False passes the command on to runWords.
        return false;
    }
    return true;
}

bool CDbgMgr::runWords(const std::string& text, const std::string& word, const std::string& argument, int n) {
    // Searches the whole command, argument included, so the order of the tests below decides:
    // "/log activity" runs the activity branch, since it is tested before the log one. Place a new
    // keyword with that in mind.
    auto has = [&text](const char* part) { return text.find(part) != std::string::npos; };
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (has("ui") && !argument.empty()) {
        UIMgr* ui = UIMgr::GetInstance();
        engine::Scene* scene = engine::Director::getInstance()->getRunningScene();
        // With no running scene or no such section the command is not used up, and the later
        // keywords are still tried.
        if (scene && ui->IsConfigExist(argument.c_str())) {
            scene->addChild(ui->CreateConfigNode(argument.c_str()));
            return true;
        }
    }
    char line[64];
    if (has("sound") && !argument.empty()) {
        GameSound::PlayGameSound(argument.c_str());
        std::snprintf(line, sizeof line, "sound [%f]", qk::qkSound::getEffectsVolume());
        chatLine("debug", line);
        return true;
    }
    if (has("music") && !argument.empty()) {
        GameSound::PlayBackGroundSound(argument.c_str());
        std::snprintf(line, sizeof line, "music [%f]", qk::qkSound::getBackgroundMusicVolume());
        chatLine("debug", line);
        return true;
    }
    if (has("test")) {
        if (game->getAccountType() == 1) {
            // Only a number equal to 0 switches the flag off; a missing number is -1 and switches
            // it on. Other account types change nothing, yet the command counts as handled.
            engine::UserDefault::shared().setBoolForKey("TestVersion", n != 0);
            if (!engine::UserDefault::shared().flush()) engine::log("CDbgMgr: TestVersion not saved");
        }
        return true;
    }
    if (has("activity")) {
        // Taken once, on the first activity command and before the clock is changed. Later
        // commands with 1 or more return to this same moment.
        static const double s_remembered = game->GetCurrentServerTimeMs();
        game->SetServerTimeMsSync(n >= 1 ? s_remembered : 0);
        CActivityMgr::GetInstance()->OnActivityChanges();
        return true;
    }
    if (has("gpend")) {
        qk::qkIniFile* ini = qk::qkIniFile::createWithFile("ini/payment.ini");
        // The number is the key within the section; an absent key yields the empty default, which
        // is logged and not passed to PayEnd.
        const char* product = ini->getItem("Channel", std::to_string(n).c_str(), "");
        if (product && product[0])
            PaymentMgr::GetInstance()->PayEnd(product);
        else
            engine::log("CDbgMgr: no product %d in payment.ini Channel", n);
        return true;
    }
    if (has("frag")) {
        const int hero = n < 0 ? kDefaultFragHero : n;
        HeroLib* heroes = game->getHeroLib();
        // The effect is played only for a hero that has a row; other ids are just logged.
        if (heroes && heroes->GetHeroInfo(hero))
            CFragmentMgr::GetInstance()->PlaySyntheticEffect(hero);
        else
            engine::log("CDbgMgr: no hero row %d", hero);
        return true;
    }
    if (has("log")) {
        // The default mask 19 is 16 + 2 + 1, so types 4 and 8 are left out of the chat. Looping
        // over a copy keeps notices raised meanwhile from disturbing it.
        for (const DEBUG_INFO& entry : GetFilterInfo(n < 0 ? 19 : n))
            chatLine(GetTypeTitle(entry.type), entry.time() + " " + entry.message);
        return true;
    }
    // The short keyword also matches "save". Here and for clear, a file failure makes the command
    // itself return false.
    if (has("sav")) return saveLog(word, n);
    if (has("clear")) return clearLog(word);
    return false;
}

bool CDbgMgr::saveLog(const std::string& word, int n) {
    const std::string path = logPath();
    // Appending keeps earlier saves; the BEGIN and End lines mark off each one.
    FILE* file = std::fopen(path.c_str(), "a");
    if (!file) {
        engine::log("CDbgMgr: %s does not open for appending", kLogFile);
        return false;
    }
    bool written =
        std::fputs(format("\n\n-----------Cmd %s BEGIN Log Time: %s-------------\n", word, GetDebugTime()).c_str(),
                   file) >= 0;
    // The default mask 31 has the five low bits set, so it takes in types 4 and 8 that the chat
    // default omits.
    for (const DEBUG_INFO& entry : GetFilterInfo(n < 0 ? 31 : n)) {
        const std::string line = "\n" + entry.time() + " " + GetTypeTitle(entry.type) + " " + entry.message + "\n";
        // After the first failed write the remaining ones are skipped, but the loop still leads to
        // the close below.
        written = written && std::fputs(line.c_str(), file) >= 0;
    }
    written = written &&
              std::fputs(format("\n-----------Cmd %s End Log Time: %s-----------\n\n", word, GetDebugTime()).c_str(),
                         file) >= 0;
    // Buffered text may reach the disk only now, so a failed close counts as a failed save.
    const bool closed = std::fclose(file) == 0;
    if (!written || !closed) {
        engine::log("CDbgMgr: writing %s failed", kLogFile);
        return false;
    }
    TipBox(format("%s: %s Saved Suc", word, kLogFile).c_str(), false);
    return true;
}

bool CDbgMgr::clearLog(const std::string& word) {
    // Opening for writing already empties the file. The notices in memory stay, so a later save
    // writes them again.
    FILE* file = std::fopen(logPath().c_str(), "w");
    if (!file || std::fclose(file) != 0) {
        engine::log("CDbgMgr: %s could not be emptied", kLogFile);
        return false;
    }
    TipBox(format("%s: %s Clear Suc", word, kLogFile).c_str(), false);
    return true;
}

}  // namespace kelvo
