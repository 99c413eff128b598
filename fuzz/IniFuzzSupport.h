// The game's ini tables for the targets that read a file the fuzzer wrote.
#pragma once

#include <string>
#include <vector>

#include "engine/services/FileUtils.h"
#include "shell/text/IniMgr.h"
#include "shell/text/MyIni.h"

namespace fuzzsupport {

// The file read afresh, then the names of its first sections (at most most).
// A reload only forgets the table: the first look-up reads it again.
inline std::vector<std::string> reloadedSections(const char* file, size_t most) {
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr* inis = CIniMgr::GetInstance();
    inis->Reload(file);
    (void)inis->IsSectionExist(file, "");
    std::vector<std::string> names;
    for (const auto& section : inis->GetIni(file).GetData()) {
        if (names.size() == most) break;
        names.push_back(section.first);
    }
    return names;
}

}  // namespace fuzzsupport
