/*
 * Parses ini text into a map of sections and answers lookups from it, following "clone" links
 * between sections. Open resolves the path, reads the file and hands the bytes to Parse. GetValue
 * and GetNumber both go through Lookup, which remembers what Resolve found, including misses.
 * Those remembered results point into the section map, so each change to the map must call
 * ForgetResolved first.
 */
#include "shell/text/MyIni.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"
#include "shell/text/Utility.h"

const char* const CMyIni::kRepeatedSection = "重复项";

CMyIni::LineKind CMyIni::ClassifyLine(const char* line, bool& inBlockComment) {
    const char first = line[0];
    if (first == '\0' || first == '\r' || first == '\n' || first == ';') return LineIgnored;
    // Reading the second byte stays inside the text because the first is known not to be the
    // terminator.
    const char second = line[1];
    if (first == '/' && second == '/') return LineIgnored;
    if (first == '/' && second == '*') {
        inBlockComment = true;
        return LineIgnored;
    }
    if (first == '*' && second == '/') return LineRead;
    return inBlockComment ? LineIgnored : LineRead;
}

CMyIni::CMyIni() = default;

CMyIni::CMyIni(const char* fileName) { Open(fileName); }

CMyIni::CMyIni(CMyIni&& other) noexcept { *this = std::move(other); }

CMyIni& CMyIni::operator=(CMyIni&& other) noexcept {
    ForgetResolved();
    // Both caches are dropped before the swap: they are not exchanged, so their pointers would
    // refer to sections now owned by the other reader.
    other.ForgetResolved();
    m_sections.swap(other.m_sections);
    m_fileName.swap(other.m_fileName);
    m_fullPath.swap(other.m_fullPath);
    return *this;
}

// The name and path are kept, so OnUpdateFin can still compare them afterwards.
void CMyIni::Clear() {
    ForgetResolved();
    m_sections.clear();
}

bool CMyIni::Open(const char* fileName) {
    m_fileName = fileName ? fileName : "";
    engine::FileUtils& files = engine::FileUtils::shared();
    // The path is stored before the read, so even a failed Open leaves something for OnUpdateFin
    // to compare with.
    m_fullPath = files.fullPathForFilename(m_fileName);
    std::vector<unsigned char> data;
    if (m_fileName.empty() || !files.getFileData(m_fullPath, &data)) {
        engine::log("打开文件 %s 失败", m_fullPath.c_str());
        return false;
    }
    Parse(reinterpret_cast<const char*>(data.data()), data.size());
    return true;
}

void CMyIni::Parse(const char* data, size_t size) {
    ForgetResolved();
    char line[kMaxLine + 1];
    size_t cursor = 0;
    bool inComment = false;
    std::string section;
    std::set<std::string> warned;
    KeyTable* current = nullptr;  // the table of `section` once it holds a key
    while (GetLineFromData(line, sizeof line, cursor, data, size)) {
        // Classification and the header test see the raw line, before trimming. A blank in front
        // of "[", ";" or "//" therefore takes away its special meaning.
        if (ClassifyLine(line, inComment) == LineIgnored) continue;
        const bool header = line[0] == '[';
        MyTrim(line);
        inComment = false;
        if (header) {
            const char* close = std::strchr(line, ']');
            // A header without "]" is skipped, and the keys after it still go to the section
            // before it.
            if (!close) continue;
            std::string name(line + 1, static_cast<size_t>(close - line - 1));
            // A section enters the map with its first key, so a header that had no keys does not
            // make a later one of the same name a repeat. Sections left by an earlier Open do
            // count.
            if (m_sections.count(name)) {
                if (warned.insert(name).second)
                    engine::log("\t\t警告: ini文件 %s 含有两项以上 Section 为 %s 的数据, ", m_fullPath.c_str(),
                                name.c_str());
                section = kRepeatedSection;
            } else {
                section = name;
            }
            current = nullptr;
            continue;
        }
        // The first "=" splits the line: "a=b=c" gives key "a" and value "b=c".
        const char* equals = std::strchr(line, '=');
        if (!equals) continue;
        std::string key(line, static_cast<size_t>(equals - line));
        std::string value(equals + 1);
        ReplaceStdString(value, "\n", "");
        ReplaceStdString(value, "\r", "");
        // The table is created on the first key. The pointer stays valid while other sections are
        // added, because map nodes do not move. A key repeated within a section keeps its last
        // value.
        if (!current) current = &m_sections[section];
        (*current)[key] = std::move(value);
    }
}

const char* CMyIni::GetValue(const char* section, const char* key, const char* def) const {
    if (!key) {
        ENGINE_ASSERT(false, "CMyIni::GetValue needs a key");
        return def;
    }
    if (!section) return def;
    const char* text = Lookup(section, key).text;
    return text ? text : def;
}

bool CMyIni::GetNumber(const char* section, const char* key, NumberReader parse, int& value) const {
    if (!key || !section || !parse) return false;
    Resolved& found = Lookup(section, key);
    if (!found.text) return false;
    // The conversion runs once for each remembered entry, and a refusal is remembered too. Another
    // reader function replaces the stored reading. The caller's value is untouched on failure.
    if (found.reader != parse) {
        found.reader = parse;
        found.isNumber = parse(found.text, found.number);
    }
    if (found.isNumber) value = found.number;
    return found.isNumber;
}

CMyIni::Resolved& CMyIni::Lookup(const char* section, const char* key) const {
    // Bounded: a file's sections times the keys code asks for, but a hostile
    // file may hold many sections.
    constexpr size_t kMaxResolved = 1 << 16;
    // The cache is emptied before this call takes any pointer into it, and the null m_lastSection
    // makes the next test fetch a fresh section.
    if (m_resolvedCount >= kMaxResolved) ForgetResolved();
    if (!m_lastSection || std::strcmp(m_lastSectionName.c_str(), section) != 0) {
        m_lastSectionName.assign(section);
        m_lastSection = &m_resolved[m_lastSectionName];
    }
    // The low three address bits are dropped and the next six pick one of 64 slots: address 0x1008
    // gives 0x201, which is slot 1.
    KeyLookups::Recent& recent = m_lastSection->recent[(reinterpret_cast<uintptr_t>(key) >> 3) & 63];
    // The pointer alone is not enough, since a caller may reuse one buffer for different keys, so
    // the text is compared as well.
    if (recent.pointer == key && std::strcmp(recent.text->c_str(), key) == 0) return *recent.entry;
    m_lookupKey.assign(key);
    auto cached = m_lastSection->byText.find(m_lookupKey);
    if (cached == m_lastSection->byText.end()) {
        Resolved entry;
        entry.text = Resolve(section, key);
        ++m_resolvedCount;
        cached = m_lastSection->byText.emplace(m_lookupKey, entry).first;
    }
    // Unordered map elements keep their addresses when the table grows, so these pointers hold
    // until ForgetResolved.
    recent = {key, &cached->first, &cached->second};
    return cached->second;
}

// If section "b" holds "clone=a" and lacks the key, the search goes on in "a". A link to a missing
// section ends the loop with null, and the visited list stops links that form a circle.
const char* CMyIni::Resolve(const char* section, const char* key) const {
    std::vector<const KeyTable*> chain;  // sections left through "clone"
    auto found = m_sections.find(section);
    while (found != m_sections.end()) {
        const KeyTable& keys = found->second;
        auto value = keys.find(key);
        if (value != keys.end()) return value->second.c_str();
        auto clone = keys.find("clone");
        if (clone == keys.end()) return nullptr;
        chain.push_back(&keys);
        found = m_sections.find(clone->second);
        if (found != m_sections.end() && std::find(chain.begin(), chain.end(), &found->second) != chain.end())
            return nullptr;  // the chain came back to a section already visited
    }
    return nullptr;
}

bool CMyIni::SetValue(const char* section, const char* key, const char* value) {
    if (!section || !key || !value) return false;
    ForgetResolved();
    m_sections[section][key] = value;
    return true;
}

const CMyIni::KeyTable& CMyIni::GetSectionInfo(const char* section) const {
    static const KeyTable s_empty;
    if (!section) return s_empty;
    auto found = m_sections.find(section);
    return found == m_sections.end() ? s_empty : found->second;
}

bool CMyIni::IsSectionExist(const char* section) const { return section && m_sections.count(section) > 0; }

void CMyIni::OnUpdateFin() {
    if (engine::FileUtils::shared().fullPathForFilename(m_fileName) == m_fullPath) return;
    ForgetResolved();
    // The old sections must go before Open, or Parse would take the new headers for repeats. If
    // the read then fails, the table stays empty.
    m_sections.clear();
    // Open assigns m_fileName from its argument, so it is given a separate copy.
    std::string name = m_fileName;
    Open(name.c_str());
}
