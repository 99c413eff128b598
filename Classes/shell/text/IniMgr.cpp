/*
 * Keeps ini files parsed in memory under their names and reads values from them as text or
 * numbers. File is the common way in: it parses a file on its first request, later answers from
 * m_files, and remembers the last entry found in m_last. GetIni alone looks without loading.
 * Reload erases an entry, so a reference to that file's data must not be kept across it.
 */
#include "shell/text/IniMgr.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"

// Made on first use and never deleted, so it can still be used while other static objects are
// destroyed at exit.
CIniMgr* CIniMgr::GetInstance() {
    static CIniMgr* s_instance = new CIniMgr();
    return s_instance;
}

CMyIni& CIniMgr::File(const char* file) {
    static CMyIni s_missing;
    if (!file) {
        ENGINE_ASSERT(false, "CIniMgr needs a file name");
        s_missing.Clear();
        return s_missing;
    }
    // Screens ask one file many times in a row.
    if (m_last && std::strcmp(m_lastName.c_str(), file) == 0) return *m_last;
    auto found = m_files.find(file);
    if (found != m_files.end()) {
        m_last = &found->second;
        m_lastName = file;
        return found->second;
    }
    CMyIni parsed(file);
    CMyIni& entry = m_files[std::string(file)];
    entry.Clear();
    entry = std::move(parsed);
    // The shortcut is not set on the first request; the second one finds the entry in m_files and
    // sets it.
    return entry;
}

const char* CIniMgr::GetValue(const char* file, const char* section, const char* key, const char* def) {
    if (!key) return def;
    return File(file).GetValue(section, key, def);
}

// The value is written only on success. Reading stops at the first character that does not belong
// to the number, so "12abc" gives 12, while "abc" fails.
bool CIniMgr::ParseInt(const char* text, int& value) {
    if (!text || !*text) return false;
    if (text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
        const char* at = text + 2;
        if (!std::isxdigit(static_cast<unsigned char>(*at))) return false;
        while (*at == '0') ++at;
        uint32_t bits = 0;
        int digits = 0;
        for (; std::isxdigit(static_cast<unsigned char>(*at)); ++at) {
            // Eight digits fill 32 bits. Leading zeros were skipped before the count, so
            // "0x0000000FF" is still read, as 255.
            if (++digits > 8) return false;
            const int c = std::tolower(static_cast<unsigned char>(*at));
            bits = (bits << 4) | static_cast<uint32_t>(c <= '9' ? c - '0' : c - 'a' + 10);
        }
        // The bits are taken over as they are, so "0xFFFFFFFF" gives -1, where the same number in
        // decimal would be refused.
        value = static_cast<int>(bits);
        return true;
    }
    char* end = nullptr;
    errno = 0;
    long long read = std::strtoll(text, &end, 10);
    // errno was cleared first because strtoll sets it on overflow but does not reset it. Values
    // outside int, such as 3000000000, fail instead of being cut down.
    if (end == text || errno == ERANGE || read < INT_MIN || read > INT_MAX) return false;
    value = static_cast<int>(read);
    return true;
}

int CIniMgr::GetValue(const char* file, const char* section, const char* key, int def) {
    int value = def;
    if (!key) return def;
    // When GetNumber answers false the default is returned, whatever value holds by then.
    return File(file).GetNumber(section, key, ParseInt, value) ? value : def;
}

bool CIniMgr::SetValue(const char* file, const char* section, const char* key, const char* value) {
    if (!file || !value || !section || !key) return false;
    return File(file).SetValue(section, key, value);
}

const CMyIni::KeyTable& CIniMgr::GetSectionInfo(const char* file, const char* section) {
    return File(file).GetSectionInfo(section);
}

bool CIniMgr::IsSectionExist(const char* file, const char* section) { return File(file).IsSectionExist(section); }

// A file that has not been requested yet gives the empty ini here, even if it exists on disk.
const CMyIni& CIniMgr::GetIni(const char* file) const {
    static const CMyIni s_empty;
    if (!file) return s_empty;
    auto found = m_files.find(file);
    return found == m_files.end() ? s_empty : found->second;
}

void CIniMgr::Reload(const char* file) {
    if (!file) return;
    // Cleared before the erase, since it may point at the very entry that goes. The next request
    // parses the file again.
    m_last = nullptr;
    m_files.erase(file);
}

void CIniMgr::OnUpdateFin() {
    // An update replaced files: resolve every name afresh, not from the cache.
    engine::FileUtils::shared().purgeCachedEntries();
    // Entries are refreshed where they are and none is erased, so m_last stays valid.
    for (auto& entry : m_files) entry.second.OnUpdateFin();
}
