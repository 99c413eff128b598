#include "net/data/InGameData.h"

#include "engine/base/Macros.h"

namespace kelvo {

void inGameData::setFileHeader() { m_document.setHeader("gamedataInfo"); }

void inGameData::SetCharactarName(const char* name) { m_charactarName = name ? name : ""; }

bool inGameData::save() {
    // Without a record there is nothing to keep: no file, no complaint.
    if (!m_document.hasRoot()) return false;
    const bool saved = m_document.saveFile(m_fileName.c_str());
    if (!saved) engine::log("document %s not written", m_fileName.c_str());
    return saved;
}

}  // namespace kelvo
