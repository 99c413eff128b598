// Shared pieces of the engine tests: a fixture that leaves the director as
// at start-up, and nodes that write their life-cycle hooks into a journal.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/base/AutoreleasePool.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Layer.h"
#include "engine/base/Matrix.h"
#include "engine/scene/Scheduler.h"
#include "support/TestSupport.h"

namespace enginetest {

using Journal = std::vector<std::string>;

// Writes "<name>.<hook>" for every enter/exit hook.
template <class Base>
class Logged : public Base {
public:
    static Logged* make(Journal* journal, const std::string& name) {
        Logged* n = new Logged();
        n->m_journal = journal;
        n->m_name = name;
        n->init();
        n->autorelease();
        return n;
    }
    void onEnter() override {
        note("onEnter");
        Base::onEnter();
    }
    void onEnterTransitionDidFinish() override {
        note("onEnterTransitionDidFinish");
        Base::onEnterTransitionDidFinish();
    }
    void onExitTransitionDidStart() override {
        note("onExitTransitionDidStart");
        Base::onExitTransitionDidStart();
    }
    void onExit() override {
        note("onExit");
        Base::onExit();
    }
    void cleanup() override {
        note("cleanup");
        Base::cleanup();
    }
    void visit() override {
        if (m_logVisit) note("visit");
        Base::visit();
    }
    void tick(float dt) {
        ticks.push_back(dt);
        note("tick");
    }
    void note(const std::string& hook) {
        if (m_journal) m_journal->push_back(m_name + "." + hook);
    }
    bool m_logVisit = false;
    std::vector<float> ticks;

private:
    Journal* m_journal = nullptr;
    std::string m_name;
};

using LoggedNode = Logged<engine::Node>;
using LoggedScene = Logged<engine::Scene>;
using LoggedLayer = Logged<engine::Layer>;

// Each test starts with an idle director, an empty pool and a manual clock.
class EngineFixture : public ::testing::Test {
protected:
    void SetUp() override { reset(); }
    void TearDown() override { reset(); }
    void reset() {
        engine::Director* d = engine::Director::getInstance();
        d->purge();
        d->getOpenGLView()->setFrameSize(640, 960);
        d->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        d->setProjection(engine::Projection::Default);
        d->getScheduler()->setTimeScale(1.0f);
        d->startAnimation();
        engine::AutoreleasePool::current().drain();
    }
    engine::Director* director() { return engine::Director::getInstance(); }
    // Runs frames of dt until total seconds have passed (the clock moves too).
    void run(float seconds, float dt = 1.0f / 60) {
        int frames = static_cast<int>(seconds / dt + 0.5f);
        for (int i = 0; i < frames; ++i) frame(dt);
    }
    void frame(float dt) {
        m_clock->advanceSeconds(dt);
        director()->step(dt);
    }
    testsupport::ScopedManualClock m_clock;
    // Outlives the scenes: the fixture ends them in TearDown.
    Journal j;
};

// The same with a plain scene already running.
class RunningSceneFixture : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        scene = engine::Scene::create();
        director()->runWithScene(scene);
        frame(0);
    }
    engine::Scene* scene = nullptr;
};

}  // namespace enginetest
