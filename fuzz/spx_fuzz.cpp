// Animated-sprite files of downloaded packs (SPX3, SPRX, GRM): the bytes
// become one file of a temporary resource folder, read through the data cache
// as each of the three formats in turn (their first bytes tell them apart);
// whatever parses is played and drawn, action by action, with its rectangles.
#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzSupport.h"
#include "GLFuzzSupport.h"
#include "actor/qkSpxActor.h"

namespace {

constexpr const char* kPath = "anim/hero.x";
constexpr size_t kMaxActions = 16;
constexpr int kSteps = 4;

void play(qk::qkAnimatedSprite2DData* data, qk::qkSprite2DBatch* batch) {
    qk::qkAnimatedSprite2D* sprite = qk::qkAnimatedSprite2D::createWithData(data);
    if (!sprite) return;
    float corners[8];
    if (batch) batch->begin();
    const size_t actions = std::min(data->getActions().size(), kMaxActions);
    for (size_t a = 0; a < actions; ++a) {
        sprite->setAction(int(a));
        sprite->setFlipXY(a & 1, a & 2);
        sprite->setRotateAngle(a & 4 ? 30.0f : 0.0f);
        for (int step = 0; step < kSteps; ++step) {
            sprite->update(50);
            if (batch) sprite->draw(32, 32, batch);
            sprite->getFrameRect(corners);
            sprite->getCollideRect(0, corners);
            sprite->getAttackRect(0, corners);
        }
        sprite->gotoKeyFrame(sprite->getSequenceCount() - 1);
        sprite->getActionName();
    }
    if (batch) batch->end();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzzsupport::RunScope run;
    // The pictures the test fixtures name: SPX3 and SPRX bitmaps load
    // "<path without extension><id>.png", GRM names its own beside the file.
    const fuzzsupport::GLStage* stage = fuzzsupport::GLStage::forInput(
        kPath, data, size, {"anim/hero.png", "anim/hero2.png", "anim/hero_pic.png"}, 24, 12);
    if (!stage) return 0;
    qk::qkAnimatedSprite2DDataCache* cache = qk::qkAnimatedSprite2DDataCache::shareAnimatedSprite2DDataCache();
    for (int type :
         {qk::qkAnimatedSprite2DData::kSPX3, qk::qkAnimatedSprite2DData::kSPRX, qk::qkAnimatedSprite2DData::kGRM}) {
        if (qk::qkAnimatedSprite2DData* parsed = cache->addAnimatedSprite2DData(kPath, type))
            play(parsed, stage->batch);
        cache->removeAnimatedSprite2DData(kPath);
        engine::AutoreleasePool::current().drain();
    }
    return 0;
}
