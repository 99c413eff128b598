// The role's cached game data: the role name given at login and the team
// cache document ("gamedataInfo", "inGameFile.data"). The document never
// receives a record, so saving it writes no file and no file is read.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "io/qkDocument.h"

namespace kelvo {

class inGameData : public engine::Object {
public:
    void setFileHeader();
    // null counts as empty.
    void SetCharactarName(const char* name);
    const char* GetCharactarName() const { return m_charactarName.c_str(); }
    // True when a file was written; a document without records writes none.
    bool save();
    qk::qkDocument& getDocument() { return m_document; }
    const std::string& getFileName() const { return m_fileName; }

private:
    std::string m_charactarName;
    qk::qkDocument m_document;
    std::string m_fileName = "inGameFile.data";
};

}  // namespace kelvo
