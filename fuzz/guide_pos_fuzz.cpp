// The guide positions a package download may replace: the bytes become
// ini/GuidePos.ini, then each of its first sections (up to kSections) is
// shown as a guide's hole over a running scene, and read as a point and as
// single values.
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "io/qkIniFile.h"
#include "stubs/StubJournal.h"
#include "world/GuideStepLayer.h"

namespace {

constexpr size_t kSections = 6;

// Made once: the guide layer on a running scene serves every run.
struct World {
    kelvo::GuideStepLayer* layer = nullptr;
    World() {
        engine::Scene* scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        layer = kelvo::GuideStepLayer::create();
        if (layer) scene->addChild(layer);
        engine::Director::getInstance()->step(0);
    }
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    if (!fuzzsupport::GLStage::forInput(kelvo::GuideStepLayer::kGuidePosIni, data, size, {}, 8, 8)) return 0;
    static World world;
    engine::FileUtils::shared().purgeCachedEntries();
    std::vector<std::string> names;
    if (qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kelvo::GuideStepLayer::kGuidePosIni))
        for (const auto& field : ini->fields().entries()) {
            if (names.size() == kSections) break;
            names.push_back(field.first);
        }
    kelvo::GuideStepLayer* layer = world.layer;
    if (!layer) return 0;
    for (const std::string& name : names) {
        layer->setMaskArea(name.c_str());
        engine::Director::getInstance()->step(1.0f / 60);
        engine::Point at;
        kelvo::GuideStepLayer::setIniPos(name.c_str(), at, engine::Point(320, 480));
        (void)kelvo::GuideStepLayer::getIniVal(name.c_str(), "x", 0.0f);
        (void)kelvo::GuideStepLayer::getIniVal(name.c_str(), "isHeight", true);
    }
    layer->resetGuide();
    engine::Director::getInstance()->step(0);
    stubs::resetJournal();
    return 0;
}
