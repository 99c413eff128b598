// The debug console: keeps the engine layer's last debug notices and answers
// "/" commands typed into the chat input; links the layout editor's test
// modes. A build setting (KELVO_DEBUG_CONSOLE): without it the console keeps
// nothing, takes no command and reports no editor mode.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "base/qkLogger.h"
#include "engine/base/Clock.h"

namespace kelvo {

class EditorLayer;

// One kept notice. The wall time is kept as a number: the text is made on
// the main thread when shown (GetDebugTime's format).
struct DEBUG_INFO {
    int type = 0;
    engine::TimeValue when{};
    std::string message;
    std::string time() const;
};

// "c->s" 1, "s->c" 2, "C->S" 4, "S->C" 8, "" for anything else.
const char* GetTypeTitle(int type);

class CDbgMgr : public qk::qkDebugDelegate {
public:
    static constexpr size_t kMaxEntries = 20;
    // The argument word is cut to this many bytes (on a character boundary).
    static constexpr size_t kMaxArgument = 1023;
    static constexpr int kDefaultFragHero = 30013;
    static constexpr const char* kLogFile = "debug.log";

    // Made on first use.
    static CDbgMgr* GetInstance();
    // Deletes the console; a notice tagged meanwhile on another thread is
    // dropped.
    static void Release();

    // Any thread.
    void OnNotify(int type, const char* text) override;
    // The kept entries sharing a bit with the mask, oldest first. Any thread.
    std::vector<DEBUG_INFO> GetFilterInfo(int mask) const;

    // The layout editor (retained); ignored without the console.
    void SetEditorLayer(EditorLayer* layer);
    // Whether the editor runs in one of the modes' bits; false without one.
    bool TestEditorMode(int mode);

    // True when the text was taken as a command (the chat then does not send
    // it). Main thread.
    bool ProcessCmd(const char* text);

private:
    CDbgMgr();
    ~CDbgMgr() override;
    CDbgMgr(const CDbgMgr&) = delete;
    CDbgMgr& operator=(const CDbgMgr&) = delete;

    bool runExact(const std::string& command);
    bool runWords(const std::string& text, const std::string& word, const std::string& argument, int n);
    bool saveLog(const std::string& word, int n);
    bool clearLog(const std::string& word);

    std::deque<DEBUG_INFO> m_entries;  // guarded by the console lock
    EditorLayer* m_editor = nullptr;
};

}  // namespace kelvo
