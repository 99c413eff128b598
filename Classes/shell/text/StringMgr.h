// The table of every user-visible text, read from "ini/strRes.ini": id=text
// lines under the ini reader's comment rules, the first line of the file
// skipped, the first line of an id winning, "\n" in a text meaning a line
// feed. Main thread only.
#pragma once

#include <map>
#include <string>

namespace kelvo {

class CStringMgr {
public:
    static constexpr const char* kFileName = "ini/strRes.ini";

    // The one table, created and read on the first call.
    static CStringMgr* Instance();
    static CStringMgr* Singleton() { return Instance(); }
    // Destroys the table; the next Instance builds a new one.
    static void Release();

    // The text of the id; the empty text for a null or unknown id (never the
    // id itself). Owned by the table, valid until the next Reload.
    const char* GetStr(const char* id) const;
    // Empties the table and reads the file again; a missing file leaves it
    // empty without a message.
    void Reload();
    size_t Count() const { return m_texts.size(); }

    CStringMgr(const CStringMgr&) = delete;
    CStringMgr& operator=(const CStringMgr&) = delete;

private:
    CStringMgr() = default;
    void Parse(const char* data, size_t size);

    std::map<std::string, std::string> m_texts;
};

}  // namespace kelvo
