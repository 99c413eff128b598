// The picture preloader's groups a package download may replace: the bytes
// become ini/preload.ini, then each of its first groups (up to kGroups) is
// preloaded as one batch on the offscreen context until every answer is in.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "IniFuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "engine/sprites/TextureCache.h"
#include "shell/text/IniMgr.h"
#include "shell/text/MyIni.h"
#include "shell/ui/PreloadMgr.h"
#include "shell/ui/WaitingMgr.h"
#include "stubs/StubJournal.h"

namespace {

constexpr size_t kGroups = 4;

// Made once: a running scene serves every run.
struct World {
    World() {
        engine::Director::getInstance()->runWithScene(engine::Scene::create());
        engine::Director::getInstance()->step(0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (!fuzzsupport::GLStage::forInput(kelvo::kPreloadIni, data, size, {"pic/a.png"}, 8, 8)) return 0;
    static World world;
    const std::vector<std::string> groups = fuzzsupport::reloadedSections(kelvo::kPreloadIni, kGroups);
    engine::TextureCache* textures = engine::TextureCache::getInstance();
    engine::Director* director = engine::Director::getInstance();
    // No finish event: events 1 and 2 would open the fight.
    for (const std::string& group : groups) kelvo::CPreloadMgr::GetInstance()->Preload(group.c_str(), 0);
    textures->waitForAsyncLoads();
    director->step(1.0f / 60);
    director->step(1.0f / 60);
    textures->waitForAsyncLoads();
    kelvo::CPreloadMgr::Release();
    kelvo::CWaitingMgr::GetInstance()->ResetWaitingInfo();
    textures->removeAllTextures();
    director->step(0);
    stubs::resetJournal();
    return 0;
}
