// A guide section written into the guide file's memory table and read by the
// fight manager; the file is forgotten again when the guide goes.
#pragma once

#include <initializer_list>
#include <utility>

#include "fight/model/FightMgr.h"
#include "shell/text/IniMgr.h"

namespace guidetest {

constexpr const char* kFile = "ini/fight_guide.ini";

class Guide {
public:
    // Keys of the section, then the manager reads it.
    Guide(const char* section, std::initializer_list<std::pair<const char*, const char*>> keys) {
        for (const auto& key : keys) CIniMgr::GetInstance()->SetValue(kFile, section, key.first, key.second);
        kelvo::CFightMgr::GetInstance()->InitGuideData(section);
    }
    ~Guide() {
        kelvo::CFightMgr::GetInstance()->ClearGuideData();
        CIniMgr::GetInstance()->Reload(kFile);
    }
    Guide(const Guide&) = delete;
    Guide& operator=(const Guide&) = delete;
};

}  // namespace guidetest
