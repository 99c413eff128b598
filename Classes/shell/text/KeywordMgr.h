// The forbidden-word filter: masks every occurrence of a word of
// "ini/keywords.ini" (one word a line) with one "*" per byte, while the server
// has switched it on. Words apply one after another to the text as masked so
// far. Main thread only.
#pragma once

#include <string>
#include <vector>

namespace engine {
class EditBox;
}

class CKeywordMgr {
public:
    static constexpr const char* kFileName = "ini/keywords.ini";
    // Longest text the string and edit-box forms filter, in bytes.
    static constexpr size_t kMaxText = 1023;

    // The singleton; the first call reads the word list.
    static CKeywordMgr* GetInstance();

    void SetEnabled(bool enabled) { m_enabled = enabled; }
    bool IsEnabled() const { return m_enabled; }

    // Masks the words in place (only when enabled).
    void Filte(char* text) const;
    // When enabled: the first 1,023 bytes (cut back to the last whole UTF-8
    // character), masked; when that differs from the text, logs the change
    // and stores it.
    void Filte(std::string& text) const;
    // The same for the box's text; a changed text is set on the box.
    void Filte(engine::EditBox* box) const;

    // Reads the word list again. A line loses one trailing carriage return;
    // an empty line gives an empty word, which never matches.
    void Reload();
    const std::vector<std::string>& GetWords() const { return m_words; }

    CKeywordMgr(const CKeywordMgr&) = delete;
    CKeywordMgr& operator=(const CKeywordMgr&) = delete;

private:
    CKeywordMgr();
    void Mask(char* text, size_t length) const;
    // The text as the string form leaves it; true when it differs.
    bool Filtered(const std::string& text, std::string& out) const;

    bool m_enabled;
    std::vector<std::string> m_words;
    std::vector<std::vector<int>> m_next;  // KMP failure table of each word
};
