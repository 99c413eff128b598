/*
 * Loads a list of forbidden words and overwrites their occurrences with asterisks, using
 * Knuth-Morris-Pratt search so that the position in the text never moves back. Reload fills the
 * words and their failure tables in step, and Mask walks both by the same index. The public
 * filters test the enabled switch first. The raw form then masks the caller's buffer directly,
 * while the string and edit-box forms go through Filtered, which works on a bounded copy and
 * reports whether anything changed.
 */
#include "shell/text/KeywordMgr.h"

#include <cstring>

#include "engine/base/Macros.h"
#include "engine/base/Utf8.h"
#include "engine/input/EditBox.h"
#include "engine/services/FileUtils.h"
#include "shell/text/MyIni.h"
#include "shell/text/Utility.h"

namespace {

// next[0] = -1; next[j + 1] = length of the longest proper prefix of
// word[0..j] that is also its suffix.
std::vector<int> failureTable(const std::string& word) {
    // For "abab" the table is -1, 0, 0, 1, 2: after a mismatch at index 3 the search resumes at
    // index 1, since the "a" just read already matches.
    std::vector<int> next(word.size() + 1, 0);
    next[0] = -1;
    int k = -1;
    for (size_t j = 0; j < word.size(); ++j) {
        while (k >= 0 && word[static_cast<size_t>(k)] != word[j]) k = next[static_cast<size_t>(k)];
        ++k;
        next[j + 1] = k;
    }
    return next;
}

}  // namespace

CKeywordMgr* CKeywordMgr::GetInstance() {
    static CKeywordMgr* s_instance = new CKeywordMgr();
    return s_instance;
}

CKeywordMgr::CKeywordMgr() : m_enabled(false) { Reload(); }

void CKeywordMgr::Reload() {
    // Both lists are emptied before the read, so an unreadable file leaves no words and Mask
    // changes nothing.
    m_words.clear();
    m_next.clear();
    engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<unsigned char> data;
    if (!files.getFileData(files.fullPathForFilename(kFileName), &data)) return;
    char line[CMyIni::kMaxLine + 1];
    size_t cursor = 0;
    const char* bytes = reinterpret_cast<const char*>(data.data());
    while (GetLineFromData(line, sizeof line, cursor, bytes, data.size())) {
        std::string word(line);
        if (!word.empty() && word.back() == '\r') word.pop_back();
        // Even an empty word gets a table, which keeps m_next[w] paired with m_words[w].
        m_next.push_back(failureTable(word));
        m_words.push_back(std::move(word));
    }
}

void CKeywordMgr::Mask(char* text, size_t length) const {
    for (size_t w = 0; w < m_words.size(); ++w) {
        const std::string& word = m_words[w];
        const size_t n = word.size();
        if (n == 0) continue;
        const std::vector<int>& next = m_next[w];
        size_t i = 0;
        int j = 0;
        while (i < length) {
            // Stop once the text left is shorter than the rest of the word.
            if (static_cast<long long>(length - i) < static_cast<long long>(n) - j) break;
            // A j of -1 means that no prefix can end at this byte, so both indexes step on. It is
            // tested first because word[-1] would be out of range.
            if (j < 0 || text[i] == word[static_cast<size_t>(j)]) {
                ++i;
                ++j;
                if (static_cast<size_t>(j) == n) {
                    // Here i is already past the match, so the word began at i - n. The word "aa"
                    // turns "aaa" into "**a".
                    std::memset(text + i - n, '*', n);
                    j = 0;  // no overlapping matches: go on after the masked part
                }
            } else {
                j = next[static_cast<size_t>(j)];
            }
        }
    }
}

void CKeywordMgr::Filte(char* text) const {
    if (!m_enabled || !text) return;
    Mask(text, std::strlen(text));
}

// The copy is at most kMaxText bytes, so a longer text counts as different even when no word
// matches, and the caller then stores the shortened text.
bool CKeywordMgr::Filtered(const std::string& text, std::string& out) const {
    // Never keep half of a UTF-8 character.
    const size_t cut = text.size() > kMaxText ? engine::utf8FitBytes(text, kMaxText) : text.size();
    char buffer[kMaxText + 1];
    std::memcpy(buffer, text.data(), cut);
    buffer[cut] = '\0';
    Mask(buffer, std::strlen(buffer));
    out = buffer;
    return out != text;
}

void CKeywordMgr::Filte(std::string& text) const {
    if (!m_enabled) return;
    std::string masked;
    if (!Filtered(text, masked)) return;
    engine::log("CKeywordMgr::Filte\n org: %s\n dst: %s\n", text.c_str(), masked.c_str());
    text.swap(masked);
}

void CKeywordMgr::Filte(engine::EditBox* box) const {
    if (!m_enabled || !box) return;
    const char* current = box->getText();
    if (!current || !*current) return;
    std::string masked;
    // The box is only written when its text differs, so an unchanged text causes no setText call.
    if (Filtered(current, masked)) box->setText(masked.c_str());
}
