/*
 * Shows a stretched splash picture, then finishes the start-up and fades to the next scene.
 * Entering the layer starts a short delay whose callback, DelayAction, does the remaining work in
 * a fixed order: launch step, scene creation and OnInit, record in the UI manager, transition. A
 * missing picture does not stop this chain, but a scene that the factory cannot build does, and
 * the splash layer then stays up.
 */
#include "shell/screens/LaunchLayer.h"

#include "base/qkLogger.h"
#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/scene/Transition.h"
#include "engine/sprites/Sprite.h"
#include "shell/AppDelegate.h"
#include "shell/screens/SceneFactory.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

engine::Scene* LaunchLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    // A layer that fails to initialise leaves an empty scene, so the caller must not take a
    // non-null result as proof that the launch sequence will run.
    if (LaunchLayer* layer = create()) scene->addChild(layer);
    return scene;
}

LaunchLayer* LaunchLayer::create() {
    // The new object starts with one reference held here: a failed init gives it back at once, a
    // good one passes it to the autorelease pool.
    auto* layer = new LaunchLayer();
    if (!layer->init()) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool LaunchLayer::init() {
    if (!engine::Layer::init()) return false;
    engine::Director* director = engine::Director::getInstance();
    const engine::Size visible = director->getVisibleSize();
    const engine::Point origin = director->getVisibleOrigin();
    engine::Sprite* splash = engine::Sprite::create(kSplashPicture);
    if (!splash) return true;  // the engine logged the missing picture
    const engine::Size picture = splash->getContentSize();
    splash->setPosition(engine::Point(origin.x + visible.width / 2, origin.y + visible.height / 2));
    // Width and height scale separately, so the picture fills the area without keeping its
    // proportions: 640 wide on a visible 960 gives 1.5. The checks avoid dividing by an empty
    // picture size.
    if (picture.width > 0) splash->setScaleX(visible.width / picture.width);
    if (picture.height > 0) splash->setScaleY(visible.height / picture.height);
    addChild(splash, 0);
    return true;
}

void LaunchLayer::onEnter() {
    engine::Layer::onEnter();
    // The start-up work runs from an action rather than inside onEnter, so the layer has fully
    // entered before DelayAction replaces its scene.
    runAction(engine::Sequence::createWithTwoActions(
        engine::DelayTime::create(kDelay),
        engine::CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(LaunchLayer::DelayAction))));
}

void LaunchLayer::onExit() { engine::Layer::onExit(); }

void LaunchLayer::DelayAction() {
    // Comes before the factory call, so that the next scene is built after the launch-finished
    // step.
    AppDidFinishLaunching();
    QMyScene* next = CMySceneFactory::createScene(kNextScene);
    if (!next) {
        qk::qkLogger::log("LaunchLayer: no scene %d to go to", kNextScene);
        return;
    }
    next->OnInit();
    // The director gets the scene without the manager's switch: record it, so
    // that the rules of scene 37 hold during its first visit too.
    UIMgr* ui = UIMgr::GetInstance();
    SCENE_PARAM current;
    current.type = kNextScene;
    ui->SetCurrentSceneParam(current);
    ui->SetCurrentSceneObject(next);
    engine::Director::getInstance()->replaceScene(engine::TransitionFade::create(kFadeSeconds, next));
}

}  // namespace kelvo
