// Drawing benches on the headless GL context: sprites per second through the
// quad batch against the engine's own sprite drawing, and draw calls per frame
// for a board of 42 pieces cut from one atlas.
#include <benchmark/benchmark.h>

#include <GLES2/gl2.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "GLBench.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLView.h"
#include "engine/base/Matrix.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/Texture2D.h"
#include "draw/qkBatchNode.h"
#include "draw/qkShaderSprite.h"
#include "draw/qkSprite2DBatch.h"

namespace {

using glbench::checkDrawn;
using glbench::context;
using glbench::startClean;

// A 64 x 64 atlas of 8 x 8 cells in varied colours (retained by the caller's sprites).
engine::Texture2D* atlas() {
    static engine::Texture2D* texture = [] {
        std::vector<uint8_t> rgba;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                rgba.insert(rgba.end(), {uint8_t(x * 4), uint8_t(y * 4), uint8_t((x / 8 + y / 8) * 16), 255});
        auto* t = new engine::Texture2D();
        t->initWithData(rgba.data(), engine::PixelFormat::RGBA8888, 64, 64, 64, 64);
        return t;
    }();
    return texture;
}

template <class SpriteT>
std::vector<SpriteT*> pieces(int count, int columns, float cell) {
    std::vector<SpriteT*> sprites;
    for (int i = 0; i < count; ++i) {
        SpriteT* s = SpriteT::createWithTexture(atlas(), engine::Rect(float(i % 8) * 8, float(i / 8 % 8) * 8, 8, 8));
        s->setScale(cell / 8);
        s->setPosition(engine::Point((float(i % columns) + 0.5f) * cell, (float(i / columns % 32) + 0.5f) * cell));
        s->retain();
        sprites.push_back(s);
    }
    engine::AutoreleasePool::current().drain();
    return sprites;
}

template <class SpriteT>
void release(std::vector<SpriteT*>& sprites) {
    for (SpriteT* s : sprites) s->release();
    sprites.clear();
}

// The engine's own sprites, each drawn by itself.
void BM_EngineSpriteDraw(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    auto sprites = pieces<engine::Sprite>(int(state.range(0)), 32, 8);
    glbench::startClean();
    for (auto _ : state) {
        engine::Director::getInstance()->resetDrawCount();
        for (engine::Sprite* s : sprites) s->visit();
        glFinish();
    }
    glbench::checkDrawn(state);
    state.counters["draws_per_frame"] = engine::Director::getInstance()->getDrawCount();
    state.SetItemsProcessed(state.iterations() * state.range(0));
    release(sprites);
}
BENCHMARK(BM_EngineSpriteDraw)->Arg(300)->Unit(benchmark::kMillisecond);

// The same sprites drawn through a batch node and its quad batch of 29 (the
// game's capacity) or 300 quads: each sprite's quad is placed in the node's
// space, then the batch flushes when full.
void BM_QuadBatchDraw(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    qk::qkBatchNode* node = qk::qkBatchNode::create(qk::qkSprite2DBatch::create(int(state.range(0)), 1), 300);
    node->retain();
    auto sprites = pieces<engine::Sprite>(300, 32, 8);
    for (engine::Sprite* s : sprites) node->addChild(s);
    glbench::startClean();
    for (auto _ : state) {
        engine::Director::getInstance()->resetDrawCount();
        node->visit();
        glFinish();
    }
    glbench::checkDrawn(state);
    state.counters["draws_per_frame"] = engine::Director::getInstance()->getDrawCount();
    state.SetItemsProcessed(state.iterations() * 300);
    release(sprites);
    node->release();
}
BENCHMARK(BM_QuadBatchDraw)->Arg(29)->Arg(300)->Unit(benchmark::kMillisecond);

// A board of 6 x 7 shader-sprite pieces from one atlas: each drawn by itself,
// through the batch node (quad batch of 29), and through the engine's batch node.
void BM_BoardFrame(benchmark::State& state) {
    if (!context()) return state.SkipWithError("no GL context");
    const int mode = int(state.range(0));
    engine::Node* root = nullptr;
    if (mode == 0) {
        root = engine::Node::create();
        root->retain();  // the pool is drained while the pieces are made
        for (qk::qkShaderSprite* s : pieces<qk::qkShaderSprite>(42, 7, 36)) root->addChild(s), s->release();
    } else if (mode == 1) {
        qk::qkSprite2DBatch* batch = qk::qkSprite2DBatch::create(29, 1);
        root = qk::qkBatchNode::create(batch, 42);
        root->retain();
        for (qk::qkShaderSprite* s : pieces<qk::qkShaderSprite>(42, 7, 36)) root->addChild(s), s->release();
    } else {
        root = engine::SpriteBatchNode::createWithTexture(atlas(), 42);
        root->retain();
        for (engine::Sprite* s : pieces<engine::Sprite>(42, 7, 36)) root->addChild(s), s->release();
    }
    engine::AutoreleasePool::current().drain();
    glbench::startClean();
    for (auto _ : state) {
        engine::Director::getInstance()->resetDrawCount();
        root->visit();
        glFinish();
    }
    glbench::checkDrawn(state);
    state.counters["draws_per_frame"] = engine::Director::getInstance()->getDrawCount();
    state.SetItemsProcessed(state.iterations() * 42);
    root->release();
}
BENCHMARK(BM_BoardFrame)->ArgName("own0_qkBatchNode1_engineBatch2")->DenseRange(0, 2)->Unit(benchmark::kMillisecond);

}  // namespace
