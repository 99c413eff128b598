// The tutorial map's file a package download may replace: the bytes become
// ini/guideMapInfo.ini, then its points are read as the tutorial map reads
// them and its gates as the guide fights register them.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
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
std::string& folder() {
    static std::string* made = [] {
        std::string templ = (std::filesystem::temp_directory_path() / "kelvo-fuzz-XXXXXX").string();
        const char* dir = mkdtemp(templ.data());
        auto* path = new std::string(std::string(dir ? dir : templ.c_str()) + "/");
        std::error_code error;
        std::filesystem::create_directories(*path + "ini", error);
        engine::FileUtils& files = engine::FileUtils::shared();
        files.setResourceRoot(*path);
        files.setWritablePath(*path);
        files.setSearchPaths({""});
        return path;
    }();
    return *made;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    FILE* file = std::fopen((folder() + kMapFile).c_str(), "wb");
    if (!file) return 0;
    const bool written = size == 0 || std::fwrite(data, 1, size, file) == size;
    if (std::fclose(file) != 0 || !written) return 0;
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
