// Engine-layer presentation benches on the headless GL context: laying out a
// long markup text (cold and warm glyph cache), stepping and drawing 100
// actors of 30 sprites, and one frame of a 72-piece shatter.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "GLBench.h"
#include "actor/qkFlashActor.h"
#include "actor/qkFlashActorLib.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkShatteredSprite.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Matrix.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/Texture2D.h"
#include "io/qkDocument.h"
#include "text/qkTextLabel.h"

namespace {

using glbench::checkDrawn;
using glbench::context;
using glbench::startClean;

// About 2,000 characters with 50 codes: colours, runs ended by {null}, line breaks.
std::string markupText(int variant) {
    // The loop takes these in turn, so each code occurs 10 times in the 50 pieces.
    static const char* const codes[] = {"{red}", "{rgba:255,128,0,255}", "{green}", "{null}", "{orange}"};
    std::string text;
    for (int i = 0; i < 50; ++i) {
        text += codes[i % 5];
        // The variant shifts the numbers, from 0 to 49 for variant 0 and from 1 to 50 for variant
        // 1. Callers alternate the two so that the label never gets the text it already holds.
        text += "Hero " + std::to_string(i + variant) + " strikes for 1234 damage! ";
        if (i % 10 == 9) text += "\n";
    }
    return text;
}

void BM_MarkupLayoutCold(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    qk::qkTextLabel* label = qk::qkTextLabel::create();
    // The label must survive the drain at the end of each iteration, so this function keeps its
    // own reference until the release below.
    label->retain();
    label->setWidth(400);
    int variant = 0;
    for (auto _ : state) {
        // The purge sits inside the timed loop, so its own cost is counted along with building the
        // glyphs again.
        qk::qkTextAtlasCache::purgeShareTextAtlasCache();
        label->setString(markupText(variant++ & 1).c_str());
        // Draining on every pass frees the autoreleased temporaries of the layout. Otherwise they
        // would pile up over the iterations.
        engine::AutoreleasePool::current().drain();
    }
    // This is a byte count that includes the codes and line breaks: 2,105 for variant 0.
    state.counters["chars"] = double(markupText(0).size());
    label->release();
}
BENCHMARK(BM_MarkupLayoutCold)->Unit(benchmark::kMicrosecond);

void BM_MarkupLayoutWarm(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    qk::qkTextLabel* label = qk::qkTextLabel::create();
    label->retain();
    label->setWidth(400);
    // Fills the glyph cache before the clock starts. Variant 1 already contains all ten digits and
    // both variants share the other characters, so the loop needs no new glyph. It also differs
    // from variant 0, which the loop sets first.
    label->setString(markupText(1).c_str());
    int variant = 0;
    for (auto _ : state) {
        label->setString(markupText(variant++ & 1).c_str());
        engine::AutoreleasePool::current().drain();
    }
    label->release();
}
BENCHMARK(BM_MarkupLayoutWarm)->Unit(benchmark::kMicrosecond);

// An actor of 30 sprites: a root symbol placing 29 pictures, 10 key frames.
std::string writeActor() {
    const std::string dir = std::filesystem::temp_directory_path().string() + "/kelvo-bench-actor";
    std::filesystem::create_directories(dir);
    std::vector<uint8_t> rgba(16 * 16 * 4, 200);
    engine::Image::writePNG(dir + "/crowd_1.png", rgba.data(), 16, 16, true);
    auto* doc = new qk::qkDocument("QActor");
    qk::qkDocTrunk* root = doc->getRoot();
    root->addShort(1, 2);
    qk::qkDocTrunk* symbol = root->addTrunk(2);
    symbol->addByte(3, 2);
    symbol->addByte(6, 1);
    symbol->addShort(7, 0);
    symbol->addString(12, "default");
    qk::qkDocTrunk* picture = root->addTrunk(2);
    picture->addByte(3, 1);
    picture->addShort(37, 1);
    root->addShort(8, 30);
    // Key 9 is written 30 times, once with 0 and then 29 times with 1, in step with the 30 under
    // key 8. Change these together.
    root->addShort(9, 0);
    for (int b = 1; b < 30; ++b) root->addShort(9, 1);
    root->addShort(31, 0);
    root->addShort(44, 30);
    root->addShort(10, 1);
    qk::qkDocTrunk* action = root->addTrunk(11);
    action->addShort(13, 10);
    for (int f = 0; f < 10; ++f) {
        qk::qkDocTrunk* frame = action->addTrunk(14);
        // The ten values are 0, 3, 6 and so on up to 27.
        frame->addShort(15, short(f * 3));
        // Equals the number of key 17 trunks added by the loop below, whose key 19 values run from
        // 1 to 29.
        frame->addShort(16, 29);
        for (int c = 0; c < 29; ++c) {
            qk::qkDocTrunk* control = frame->addTrunk(17);
            control->addShort(19, short(c + 1));
            control->addByte(32, 1);
            // Each value grows by 1 from one key frame to the next and wraps below 200, so no two
            // key frames are alike. For c = 28 it is 196 at f = 0 and back to 0 at f = 4.
            control->addFloat(21, float((c * 7 + f) % 200));
            control->addFloat(22, float((c * 13 + f) % 200));
            control->addByte(39, 1);
            for (int k = 0; k < 4; ++k) control->addShort(short(40 + k), 255);
        }
    }
    doc->saveFile((dir + "/crowd.actor").c_str());
    doc->release();
    return dir + "/crowd.actor";
}

// The actors are children of one stage node, as in a scene, and share a batch
// that holds the 3,000 quads of a frame. range(0): 0 steps and draws the
// stage, 1 steps only, 2 draws the stage only, 3 draws only but visits each
// actor on its own (one begin and end, so one draw call, each).
void BM_HundredActorsStepAndDraw(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    // A function-local static writes the file once per process, although this function runs again
    // for each argument.
    static const std::string path = writeActor();
    const bool step = state.range(0) == 0 || state.range(0) == 1;
    const bool draw = state.range(0) != 1, alone = state.range(0) == 3;
    // Room for 4,096 quads keeps the whole stage, 100 actors of 30 sprites, within one batch.
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(4096, 2);
    batch->retain();
    engine::Node* stage = engine::Node::create();
    stage->retain();
    std::vector<qk::qkFlashActor*> actors;
    for (int i = 0; i < 100; ++i) {
        qk::qkFlashActor* actor = qk::qkFlashActor::createWithFile(path.c_str(), false, batch, nullptr);
        // Leaves fewer than 100 actors in the vector, which sends the run to the error branch
        // below while the cleanup at the end still happens.
        if (!actor) break;
        actor->playActionRepeat(0xFFFFFFFE);
        actor->updateFrame(0);
        // The vector stores bare pointers. It is the stage that keeps the actors alive.
        stage->addChild(actor);
        actors.push_back(actor);
    }
    engine::Director* director = engine::Director::getInstance();
    // A run that only steps draws nothing, so it needs no warm-up.
    if (draw) {
        // The warm-up frame: shaders and textures ready before the clock starts.
        for (qk::qkFlashActor* actor : actors) actor->visit();
        glFinish();
        startClean();
    }
    unsigned draws = 0;
    if (actors.size() == 100) {
        glbench::startClean();
        for (auto _ : state) {
            // Resetting in each iteration makes the reported count that of the last frame and not
            // a running total.
            director->resetDrawCount();
            if (step)
                for (qk::qkFlashActor* actor : actors) actor->updateFrame(1.0f / 30);
            if (draw) {
                if (alone)
                    for (qk::qkFlashActor* actor : actors) actor->visit();
                else
                    stage->visit();
                // Waits until GL has finished, so the drawing is charged to this iteration instead
                // of being left queued for a later one.
                glFinish();
            }
            draws = director->getDrawCount();
        }
        state.counters["draw_calls"] = draws;
        // All actors come from the same file, so the draw list of the first stands for each of the
        // 100.
        state.counters["sprites"] = double(actors[0]->getDrawList().size() * actors.size());
        if (draw) glbench::checkDrawn(state);
    } else {
        state.SkipWithError("actor file not read");
    }
    // After this the pointers in actors must not be used, as the stage held the references.
    stage->release();
    batch->release();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_HundredActorsStepAndDraw)->Arg(0)->Arg(1)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

void BM_ShatterUpdate72(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    std::vector<uint8_t> rgba(60 * 60 * 4, 180);
    auto* texture = new engine::Texture2D();
    texture->initWithData(rgba.data(), engine::PixelFormat::RGBA8888, 60, 60, 60, 60);
    qk::qkShaderSprite* node = qk::qkShaderSprite::createWithTexture(texture);
    qk::qkShatteredSprite* shatter = qk::qkShatteredSprite::create(node, 3, 0.2f, true);
    shatter->retain();
    shatter->setGravity(engine::Point(0, -0.9f));
    shatter->setSlowExplosion(true);
    // One shatter is advanced throughout and never reset, so the result averages over whatever
    // stages the iteration count reaches. Nothing is drawn here: only the update is timed.
    for (auto _ : state) shatter->update(1.0f / 60);
    state.counters["pieces"] = shatter->getPieceCount();
    shatter->release();
    // Drops the reference from new, after the shatter that was built from a sprite of this texture
    // has been released.
    texture->release();
    engine::AutoreleasePool::current().drain();
}
BENCHMARK(BM_ShatterUpdate72)->Unit(benchmark::kMicrosecond);

}  // namespace
