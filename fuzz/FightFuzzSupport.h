// The running scene of the targets that play onto a fight's board, and the
// writable folder they read from, made once and kept for every run.
#pragma once

#include <string>

#include "FuzzSupport.h"
#include "engine/gl/GLView.h"
#include "engine/scene/Director.h"
#include "engine/scene/Layer.h"
#include "engine/services/FileUtils.h"
#include "fight/model/FightMgr.h"

namespace fuzzsupport {

struct FightWorld {
    std::string folder;              // ends in "/"
    engine::Scene* scene = nullptr;  // retained

    static FightWorld& shared() {
        static FightWorld* world = new FightWorld();
        return *world;
    }

private:
    FightWorld() : folder(tempFolder()) {
        engine::FileUtils::shared().setWritablePath(folder);
        kelvo::SetFightTraceSink([](const char*, void*) {}, nullptr);
        engine::Director* d = engine::Director::getInstance();
        d->getOpenGLView()->setFrameSize(640, 960);
        d->getOpenGLView()->setDesignResolutionSize(640, 960, engine::ResolutionPolicy::ShowAll);
        d->startAnimation();
        scene = engine::Scene::create();
        scene->retain();
        d->runWithScene(scene);
        d->step(0);
    }
};

}  // namespace fuzzsupport
