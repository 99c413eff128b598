// The process-wide cache of the game's ini tables: each file (named exactly
// as callers spell it, "ini/MsgBox.ini") is parsed once, on its first lookup,
// and answered from memory afterwards. A file that cannot be read stays as an
// empty table until OnUpdateFin or Reload.
//
// Text lookups return the table's own text (a null default comes back null),
// valid until that file is reloaded (Reload, or OnUpdateFin finding it
// elsewhere). Main thread only.
#pragma once

#include <map>
#include <string>

#include "shell/text/MyIni.h"

class CIniMgr {
public:
    static CIniMgr* GetInstance();

    // The value, or def when the file, section or key is missing.
    const char* GetValue(const char* file, const char* section, const char* key, const char* def);
    // "0x"/"0X" text as an unsigned 32-bit value kept as its bit pattern
    // (0xFFFF0000 is -65536), other text as "%d" reads it ("12abc" is 12,
    // "010" is 10). def for a missing or empty text, a text without a number
    // at its start, a decimal value outside 32 bits or more than eight
    // significant hexadecimal digits.
    int GetValue(const char* file, const char* section, const char* key, int def);
    // Memory only. False, nothing changed, for a null value.
    bool SetValue(const char* file, const char* section, const char* key, const char* value);
    const CMyIni::KeyTable& GetSectionInfo(const char* file, const char* section);
    bool IsSectionExist(const char* file, const char* section);
    // The parsed file when loaded, else one shared empty table; never loads.
    const CMyIni& GetIni(const char* file) const;
    // Forgets the file; the next lookup reads it again.
    void Reload(const char* file);
    // After a resource update: every loaded file resolves its name again
    // and is read again when it now resolves to another path.
    void OnUpdateFin();

    // Reads an integer text by the lookup's rules into value; false when it
    // holds none.
    static bool ParseInt(const char* text, int& value);

    CIniMgr(const CIniMgr&) = delete;
    CIniMgr& operator=(const CIniMgr&) = delete;

private:
    CIniMgr() = default;
    CMyIni& File(const char* file);

    std::map<std::string, CMyIni, std::less<>> m_files;
    CMyIni* m_last = nullptr;  // the file last asked for, named m_lastName
    std::string m_lastName;
};
