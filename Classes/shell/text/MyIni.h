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

#include <functional>
#include <map>
#include <string>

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

    SectionTable m_sections;
    std::string m_fileName;
    std::string m_fullPath;
};
