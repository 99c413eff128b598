// A frame of a scene of a few hundred sprites from one texture, drawn by the
// software renderer into a headless context: frames per second and draw calls
// per frame, alone and through a sprite batch node.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <vector>

#include "GLBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/TextureCache.h"

namespace {

// Builds one scene of sprites sharing a texture, then times the director stepping and finishing
// frames of it. Both benchmarks run this same function, and the flag only decides whether the
// sprites hang from the scene or from a batch node between. The context comes first, and if it
// can't be made the run ends before the director is touched. Setup and one untimed frame precede
// the loop, and teardown follows the counters.
void frames(benchmark::State& state, bool batched) {
    engine::GLContextConfig config;
    config.width = 320;
    config.height = 480;
    auto context = engine::GLContext::create(config);
    if (!context) {
        state.SkipWithError("no GL context");
        return;
    }
    engine::Director* director = engine::Director::getInstance();
    director->getOpenGLView()->setFrameSize(320, 480);
    director->getOpenGLView()->setDesignResolutionSize(320, 480, engine::ResolutionPolicy::ShowAll);
    director->resetWinSize();
    std::vector<uint8_t> pixels(32 * 32 * 4);
    // The cast wraps modulo 256, so byte 37 is 259 - 256 = 3.
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = uint8_t(i * 7);
    engine::Texture2D* texture = new engine::Texture2D();
    texture->initWithData(pixels.data(), engine::PixelFormat::RGBA8888, 32, 32, 32, 32);

    engine::Scene* scene = engine::Scene::create();
    engine::Node* parent = scene;
    if (batched) {
        parent = engine::SpriteBatchNode::createWithTexture(texture, 0);
        scene->addChild(parent);
    }
    const int count = static_cast<int>(state.range(0));
    for (int i = 0; i < count; ++i) {
        engine::Sprite* sprite = engine::Sprite::createWithTexture(texture);
        // Positions are the same on each run: sprite 9 gets x = 333 % 320 = 13 and y = 477.
        sprite->setPosition(float((i * 37) % 320), float((i * 53) % 480));
        sprite->setRotation(float(i % 360));
        parent->addChild(sprite);
    }
    director->runWithScene(scene);
    director->startAnimation();
    glClearColor(0, 0, 0, 0);
    director->step(0);
    glFinish();  // the warm-up frame is done before the clock starts
    unsigned draws = 0;
    for (auto _ : state) {
        director->step(1.0f / 60);
        // Waits for the GL work to complete, so each iteration's time includes the drawing and not
        // just issuing the commands.
        glFinish();
        draws = director->getDrawCount();
    }
    // kIsRate divides by elapsed time, so 600 iterations in 2 seconds give 300.
    state.counters["fps"] = benchmark::Counter(double(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["draws_per_frame"] = draws;
    glbench::checkDrawn(state, 320, 480);
    director->purge();
    texture->release();
    engine::TextureCache::purge();
    engine::ShaderCache::purge();
    engine::AutoreleasePool::current().drain();
}

void BM_SpritesFrame(benchmark::State& state) { frames(state, false); }
void BM_BatchedSpritesFrame(benchmark::State& state) { frames(state, true); }

BENCHMARK(BM_SpritesFrame)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BatchedSpritesFrame)->Arg(300)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
