// A fixture for layers on the offscreen GL context: 64 x 96 pixels show the
// 640 x 960 design window at a tenth, the manual clock steps the director,
// and probes read the colour at a design point.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/scene/Director.h"
#include "qkCore/draw/DrawTestSupport.h"
#include "shell/ui/QMyScene.h"
#include "shell/ui/UIMgr.h"
#include "support/TestSupport.h"

namespace layertest {

class LayerTest : public drawtest::DrawTest {
protected:
    // After the pictures are written: the context and the window (by
    // default 640 x 960 at a tenth).
    bool makeContext(int width = 640, int height = 960, int scaleDown = 10) {
        m_context = gltest::createContext(width / scaleDown, height / scaleDown);
        if (!m_context) return false;
        engine::GLStateCache::invalidate();
        window(width, height, scaleDown);
        return true;
    }
    // The window in design units, drawn onto the context scaled down.
    static void window(int width, int height, int scaleDown = 10) {
        engine::Director* d = director();
        d->getOpenGLView()->setFrameSize(float(width) / float(scaleDown), float(height) / float(scaleDown));
        d->getOpenGLView()->setDesignResolutionSize(float(width), float(height), engine::ResolutionPolicy::ShowAll);
        d->resetWinSize();
        d->setProjection(engine::Projection::TwoD);
    }
    static engine::Director* director() { return engine::Director::getInstance(); }
    // Runs the scene, lets it enter and makes it the manager's current one.
    template <class SceneType>
    SceneType* runStable(SceneType* scene) {
        director()->runWithScene(scene);
        step(0);
        kelvo::UIMgr::GetInstance()->SetCurrentSceneObject(scene);
        return scene;
    }
    void step(float dt) {
        m_clock->advanceSeconds(dt);
        director()->step(dt);
    }
    // The colour at a point of the design window after drawing the node.
    uint32_t probe(engine::Node* root, float x, float y) {
        glClear(GL_COLOR_BUFFER_BIT);
        root->visit();
        return pixel(static_cast<int>(x / 10), static_cast<int>(y / 10));
    }
    testsupport::ScopedFileFolders m_folders;
    testsupport::ScopedManualClock m_clock;
};

}  // namespace layertest
