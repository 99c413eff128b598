// The reader of the game's own ini tables (layouts, message boxes, tips,
// sounds ...). Its line rules are the game's, not the engine layer's ini
// file: a line is classified by its first two bytes as read, only blanks
// (byte 32) are trimmed, blanks before "=" stay in the key, and the keys of a
// repeated section header go to the section "重复项".
//
// Lookups return the table's own text: valid while this reader lives and the
// entry is not replaced (SetValue, OnUpdateFin, a reload by the ini manager).
// Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <unordered_map>

class CMyIni {
public:
    // Byte-wise ordered; looked up by C text without temporary strings.
    typedef std::map<std::string, std::string, std::less<>> KeyTable;
    typedef std::map<std::string, KeyTable, std::less<>> SectionTable;

    // Section that the keys of every repeated header go to.
    static const char* const kRepeatedSection;  // "重复项"
    // Longest line kept, in bytes (longer lines are cut).
    static constexpr size_t kMaxLine = 1023;

    // How a raw line is taken (by its first two bytes).
    enum LineKind { LineIgnored, LineRead };
    // The rule shared with the text table: empty lines and lines starting with
    // CR or LF, ";" or "//" are skipped; "/*" opens a block comment (skipped);
    // "*/" is read whatever the flag; other lines are read outside a comment.
    // The caller clears the flag after every line it reads.
    static LineKind ClassifyLine(const char* line, bool& inBlockComment);

    CMyIni();
    explicit CMyIni(const char* fileName);
    CMyIni(CMyIni&& other) noexcept;
    // Swaps the sections, the name and the full path into this reader.
    CMyIni& operator=(CMyIni&& other) noexcept;
    CMyIni(const CMyIni&) = delete;
    CMyIni& operator=(const CMyIni&) = delete;

    // Resolves the name through the search order (writable folder first),
    // reads and parses the file, adding to the table. False, with
    // "打开文件 %s 失败" logged, when the file cannot be read.
    bool Open(const char* fileName);
    // The key's value, following "clone" to other sections for keys a
    // section lacks; the default (may be null) when the section is null or
    // missing, the key is missing along the chain, or the chain comes back to
    // a section already visited.
    const char* GetValue(const char* section, const char* key, const char* def) const;
    // The value found as GetValue finds it, read by parse (true when the text
    // holds a number); the reading is kept with the lookup. False when there
    // is no value or parse refuses it.
    typedef bool (*NumberReader)(const char* text, int& value);
    bool GetNumber(const char* section, const char* key, NumberReader parse, int& value) const;
    // Memory only; creates section and key. False (nothing changed) for a
    // null section, key or value.
    bool SetValue(const char* section, const char* key, const char* value);
    // The section's keys (no clone fallback), or one shared empty table.
    const KeyTable& GetSectionInfo(const char* section) const;
    bool IsSectionExist(const char* section) const;
    const SectionTable& GetData() const { return m_sections; }
    // Resolves the name again; a changed full path empties the table and
    // reads the file from there. The same path keeps everything.
    void OnUpdateFin();

    void Clear();
    const std::string& GetFileName() const { return m_fileName; }
    const std::string& GetFullPath() const { return m_fullPath; }

private:
    void Parse(const char* data, size_t size);
    struct Resolved {
        const char* text = nullptr;     // null: no value along the chain
        NumberReader reader = nullptr;  // the reader of number, if read
        bool isNumber = false;
        int number = 0;
    };
    Resolved& Lookup(const char* section, const char* key) const;
    const char* Resolve(const char* section, const char* key) const;
    // FNV-1a: lookup keys are short, and this hashes them in a few cycles.
    struct KeyHash {
        size_t operator()(const std::string& text) const noexcept {
            uint64_t h = 1469598103934665603ull;
            for (unsigned char c : text) h = (h ^ c) * 1099511628211ull;
            return static_cast<size_t>(h);
        }
    };
    // Every change to the table calls this before the change.
    void ForgetResolved() const {
        m_resolved.clear();
        m_resolvedCount = 0;
        m_lastSection = nullptr;
    }

    SectionTable m_sections;
    // Lookups already followed along their clone chain, by section and key:
    // the value's own text, or null when the chain has none. A screen asks
    // the same few keys of the same sections for every node it builds, many
    // keys of one section in a row.
    // The keys of one section; code names keys by literals, so the last
    // entry found for a key pointer is tried first (checked by its text).
    struct KeyLookups {
        std::unordered_map<std::string, Resolved, KeyHash> byText;
        struct Recent {
            const char* pointer = nullptr;
            const std::string* text = nullptr;
            Resolved* entry = nullptr;
        };
        Recent recent[64];
    };
    mutable std::unordered_map<std::string, KeyLookups, KeyHash> m_resolved;
    mutable size_t m_resolvedCount = 0;
    mutable KeyLookups* m_lastSection = nullptr;  // the lookups of m_lastSectionName
    mutable std::string m_lastSectionName;
    mutable std::string m_lookupKey;  // reused, so a lookup allocates nothing
    std::string m_fileName;
    std::string m_fullPath;
};
