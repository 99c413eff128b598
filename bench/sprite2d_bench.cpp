// 2D sprites and animated sprites on the headless GL context: a frame of
// 1,000 turned sprites through the quad batch, one animated-sprite frame of
// 50 tiles, and parsing a 1 MB SPX3 file.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <memory>
#include <string>
#include <vector>

#include "GLBench.h"
#include "actor/qkSpxActor.h"
#include "draw/qkSprite2D.h"
#include "draw/qkSprite2DBatch.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Matrix.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/sprites/Image.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace {

using glbench::checkDrawn;
using glbench::context;
using glbench::startClean;

// A 64 x 64 picture cached under name.
engine::Texture2D* picture(const std::string& name) {
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 64 * 64; ++i) rgba.insert(rgba.end(), {uint8_t(i), uint8_t(i >> 4), 128, 255});
    engine::Image image;
    image.initWithRawData(rgba.data(), 64, 64, true);
    return engine::TextureCache::getInstance()->addUIImage(&image, name);
}

// Big-endian bytes of an SPX3 file: one bitmap, one tile set of 64 tiles,
// frames of `elements` elements each, one action over all frames.
std::string spx3(int frames, int elements) {
    std::string s = "SPX3";
    auto u8 = [&s](int v) { s.push_back(char(v & 0xFF)); };
    auto s16 = [&](int v) { u8(v >> 8), u8(v); };
    auto s32 = [&](int v) { s16(v >> 16), s16(v); };
    u8(12);
    s16(1), s16(0), s16(0), s16(0);
    s16(1), u8(2), s16(0), s16(64);
    for (int t = 0; t < 64; ++t) s16(t % 8 * 8), s16(t / 8 * 8), s16(t % 8 * 8 + 7), s16(t / 8 * 8 + 7);
    s16(frames);
    for (int f = 0; f < frames; ++f) {
        s32(f), s16(-40), s16(-40), s16(40), s16(40), s16(elements);
        for (int e = 0; e < elements; ++e)
            u8(1), s32(e), s16(0), s16((f + e) % 64), u8(e % 8), s16(e % 10 * 8 - 40), s16(e / 10 * 8 - 40);
        s16(1), s16(-8), s16(-8), s16(8), s16(8);
    }
    s16(1);
    u8(4), s.append("loop"), u8(1), s16(0), s16(0), s16(0), s16(0), s16(frames);
    for (int f = 0; f < frames; ++f) s16(f), s16(100);
    return s;
}

// 1,000 sprites turned a little further every frame (each is placed again),
// through a batch of 29 quads (the game's) or 1,000.
void BM_RotatedSprite2DFrame(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    engine::Texture2D* texture = picture("bench/sprites.png");
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(int(state.range(0)), 1);
    batch->retain();
    std::vector<qk::qkSprite2D> sprites(1000);
    for (size_t i = 0; i < sprites.size(); ++i) {
        sprites[i].setTexture(texture, int(i % 8) * 8, int(i / 8 % 8) * 8, 8, 8);
        sprites[i].setPosition(float(i % 32) * 8, float(i / 32) * 8);
    }
    engine::AutoreleasePool::current().drain();
    float angle = 0;
    auto frame = [&] {
        engine::Director::getInstance()->resetDrawCount();
        angle += 1;
        batch->begin();
        for (qk::qkSprite2D& sprite : sprites) {
            sprite.setRotation(angle);
            batch->draw(&sprite);
        }
        batch->end();
        glFinish();
    };
    // The first frame compiles the shader and uploads the texture.
    frame();
    startClean();
    for (auto _ : state) frame();
    state.counters["draws_per_frame"] = engine::Director::getInstance()->getDrawCount();
    state.SetItemsProcessed(state.iterations() * 1000);
    checkDrawn(state);
    batch->release();
}
BENCHMARK(BM_RotatedSprite2DFrame)->Arg(29)->Arg(1000)->Unit(benchmark::kMicrosecond);

// One frame of 50 tiles (all eight transforms), turned and scaled.
void BM_AnimatedSpriteFrame50Tiles(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    picture("bench/anim.png");
    const std::string bytes = spx3(4, 50);
    auto* data = new qk::qkAnimatedSprite2DData();
    if (!data->initWithBytes("bench/anim.spx", bytes.data(), unsigned(bytes.size()), 1))
        return state.SkipWithError("parse failed");
    qk::qkAnimatedSprite2D* sprite = qk::qkAnimatedSprite2D::createWithData(data);
    sprite->retain();
    sprite->setPosition(128, 128);
    sprite->setRotateAngle(15);
    sprite->setScaleXY(1.5f, 1.5f);
    qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(29, 1);
    batch->retain();
    engine::AutoreleasePool::current().drain();
    auto frame = [&] {
        engine::Director::getInstance()->resetDrawCount();
        batch->begin();
        batch->draw(sprite);
        batch->end();
        glFinish();
    };
    frame();  // the warm-up: shader and texture ready before the clock starts
    startClean();
    for (auto _ : state) frame();
    state.counters["draws_per_frame"] = engine::Director::getInstance()->getDrawCount();
    checkDrawn(state);
    batch->release();
    sprite->release();
    data->release();
}
BENCHMARK(BM_AnimatedSpriteFrame50Tiles)->Unit(benchmark::kMicrosecond);

// Parsing about 1 MB: 1,400 frames of 50 elements.
void BM_ParseSpx3OneMegabyte(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    picture("bench/big.png");
    const std::string bytes = spx3(1400, 50);
    for (auto _ : state) {
        qk::qkAnimatedSprite2DData data;
        if (!data.initWithBytes("bench/big.spx", bytes.data(), unsigned(bytes.size()), 1))
            return state.SkipWithError("parse failed");
        benchmark::DoNotOptimize(data.getFrames().size());
    }
    state.counters["bytes"] = double(bytes.size());
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}
BENCHMARK(BM_ParseSpx3OneMegabyte)->Unit(benchmark::kMillisecond);

}  // namespace
