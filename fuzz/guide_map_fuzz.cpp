// The tutorial map's file a package download may replace: the bytes become
// ini/guideMapInfo.ini, then its points are read as the tutorial map reads
// them and its gates as the guide fights register them.
#include <cstdio>
#include <string>

#include "FuzzSupport.h"
#include "engine/services/FileUtils.h"
#include "fight/model/FightMgr.h"
#include "shell/text/IniMgr.h"
#include "stubs/StubJournal.h"
#include "world/GatePointConfig.h"
#include "world/GateScrollLayer.h"
#include "world/NewGuideWorldLayer.h"

namespace {

constexpr const char* kMapFile = "ini/guideMapInfo.ini";
// The points and gates the readers ask for, and one past each.
constexpr int kPoints = 4;
constexpr int kGates = 8;

// Made once: the resource folder serves every run.
const std::string& folder() {
    static const std::string made = [] {
        const std::string path = fuzzsupport::tempFolder();
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(path);
        files.setWritablePath(path);
        files.setSearchPaths({""});
        return path;
    }();
    return made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (!fuzzsupport::writeFile(folder() + kMapFile, data, size)) return 0;
    engine::FileUtils::shared().purgeCachedEntries();
    CIniMgr::GetInstance()->Reload(kMapFile);
    for (int n = 0; n <= kPoints; ++n) {
        kelvo::CommonSceneConfig* point = kelvo::CommonSceneConfig::create();
        kelvo::NewGuideWorldLayer::LoadGuideData(point, n);
    }
    for (int n = 0; n <= kGates; ++n) {
        kelvo::GatePointConfig* gate = kelvo::GatePointConfig::create();
        char section[32];
        std::snprintf(section, sizeof section, "GuidePassId_%d", n);
        kelvo::GateScrollLayer::loadPassInfo(gate, section);
    }
    kelvo::CFightMgr::GetInstance()->LoadGuideData();
    stubs::resetJournal();
    return 0;
}
