// Actor files of downloaded packs: the bytes become "fx/blink.actor" in a
// temporary resource folder and are read through the library cache; whatever
// loads is played: every action name of its symbols stepped and seeked, the
// draw list drawn through a quad batch in the offscreen context.
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"

namespace {

constexpr const char* kPath = "fx/blink.actor";
// Enough to reach every branch of a step, few enough to keep a run short on
// the largest tree a file may hold.
constexpr size_t kMaxActions = 8;
constexpr int kSteps = 6;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    // The pictures the test fixtures' actors name, so that sprites have textures.
    const fuzzsupport::GLStage* stage =
        fuzzsupport::GLStage::forInput(kPath, data, size, {"fx/blink_1.png", "fx/blink_2.png"}, 4, 4);
    if (!stage) return 0;
    qk::qkFlashActorLibCache* cache = qk::qkFlashActorLibCache::shareFlashActorLib();
    if (qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(kPath, false, stage->batch, nullptr)) {
        std::set<std::string> names{"default", "missing"};
        for (const qk::qkActSpriteInfo& info : actor->getLib()->lib().spriteInfos)
            for (const qk::qkActorNodeForActionNode& named : info.actions)
                if (names.size() < kMaxActions) names.insert(named.name.c_str());
        for (const std::string& name : names) {
            actor->playActionByName(name.c_str(), 1, 1.0f / 30);
            for (int step = 0; step < kSteps; ++step) actor->updateFrame(1.0f / 30);
            actor->visit();
            for (unsigned frame : {0u, 1u, 7u, 1000003u}) actor->gotoKeyFrame(frame);
            actor->visit();
        }
        actor->setDefaultAction();
        actor->updateFrame(1.0f / 30);
        actor->getLib()->calcNumber(actor->getLib()->lib().rootBody);
        actor->stopAction();  // the scheduler lets go of it
    }
    cache->removeActorLib(kPath);
    return 0;
}
