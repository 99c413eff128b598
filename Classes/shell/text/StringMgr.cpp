/*
 * Keeps one table of texts by id, built on first use and read from a single file. Reload empties
 * the table and passes the file's bytes to Parse, which borrows the ini reader's line
 * classification but has no sections. GetStr hands out pointers into the table, so Reload and
 * Release both end their life.
 */
#include "shell/text/StringMgr.h"

#include <cstring>
#include <vector>

#include "engine/services/FileUtils.h"
#include "shell/text/MyIni.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {
CStringMgr* s_instance = nullptr;
}

CStringMgr* CStringMgr::Instance() {
    if (!s_instance) {
        s_instance = new CStringMgr();
        s_instance->Reload();
    }
    return s_instance;
}

void CStringMgr::Release() {
    delete s_instance;
    s_instance = nullptr;
}

const char* CStringMgr::GetStr(const char* id) const {
    if (!id) return "";
    auto found = m_texts.find(id);
    return found == m_texts.end() ? "" : found->second.c_str();
}

void CStringMgr::Reload() {
    m_texts.clear();
    engine::FileUtils& files = engine::FileUtils::shared();
    std::vector<unsigned char> data;
    if (!files.getFileData(files.fullPathForFilename(kFileName), &data)) return;
    Parse(reinterpret_cast<const char*>(data.data()), data.size());
}

void CStringMgr::Parse(const char* data, size_t size) {
    char line[CMyIni::kMaxLine + 1];
    size_t cursor = 0;
    if (!GetLineFromData(line, sizeof line, cursor, data, size)) return;  // the header line
    bool inComment = false;
    while (GetLineFromData(line, sizeof line, cursor, data, size)) {
        if (CMyIni::ClassifyLine(line, inComment) == CMyIni::LineIgnored) continue;
        inComment = false;
        const char* equals = std::strchr(line, '=');
        if (!equals) continue;
        std::string text(equals + 1);
        // Real line ends are removed before the written "\n" is turned into a line feed below; in
        // the other order the wanted line feeds would be lost too.
        ReplaceStdString(text, "\n", "");
        ReplaceStdString(text, "\r", "");
        std::string id(line, static_cast<size_t>(equals - line));
        const size_t first = id.find_first_not_of(' ');
        // Only the id loses its outer blanks: " a b =hi" gives id "a b". An id of blanks alone
        // becomes empty.
        id = first == std::string::npos ? std::string() : id.substr(first, id.find_last_not_of(' ') - first + 1);
        ReplaceStdString(text, "\\n", "\n");
        // emplace leaves an existing id alone, so the first line wins, whereas the ini reader
        // keeps the last.
        m_texts.emplace(std::move(id), std::move(text));
    }
}

}  // namespace kelvo
