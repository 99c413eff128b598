/*
 * Runs a scene change as a scene of its own, which retains the incoming and outgoing scenes and
 * draws both. Entering turns touch dispatch off and enters the incoming scene; finish() resets
 * both scenes and schedules setNewScene, which gives the incoming scene to the director. Leaving
 * turns touches on again and completes the exit and enter notifications.
 */
#include "Transition.h"

#include "Director.h"
#include "Macros.h"
#include "Matrix.h"
#include "TouchDispatcher.h"

namespace engine {

// ---- TransitionScene ----

TransitionScene::TransitionScene()
    : m_pInScene(nullptr), m_pOutScene(nullptr), m_fDuration(0), m_bIsInSceneOnTop(true),
      m_bIsSendCleanupToScene(false) {}

TransitionScene::~TransitionScene() {
    if (m_pInScene) m_pInScene->release();
    if (m_pOutScene) m_pOutScene->release();
}

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    TransitionScene* t = new TransitionScene();
    if (t->initWithDuration(duration, scene)) {
        t->autorelease();
        return t;
    }
    t->release();
    return nullptr;
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "Argument scene must be non-nil");
    if (!scene || !Scene::init()) return false;
    Director* director = Director::getInstance();
    m_fDuration = duration;
    // Retain comes before release, so passing the scene already held cannot destroy it.
    scene->retain();
    if (m_pInScene) m_pInScene->release();
    m_pInScene = scene;
    Scene* out = director->getRunningScene();
    if (!out) out = Scene::create();  // first scene: fade in from nothing
    out->retain();
    if (m_pOutScene) m_pOutScene->release();
    m_pOutScene = out;
    ENGINE_ASSERT(m_pInScene != m_pOutScene, "Incoming scene must be different from the outgoing scene");
    if (m_pInScene == m_pOutScene) return false;
    sceneOrder();
    return true;
}

void TransitionScene::visit() {
    Scene::visit();
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::ModelView);
    // The scene visited last is drawn over the other.
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void TransitionScene::finish() {
    m_pInScene->setVisible(true);
    m_pInScene->setPosition(Point(0, 0));
    m_pInScene->setScale(1.0f);
    m_pInScene->setRotation(0.0f);
    m_pOutScene->setVisible(false);
    m_pOutScene->setPosition(Point(0, 0));
    m_pOutScene->setScale(1.0f);
    m_pOutScene->setRotation(0.0f);
    // The replacement is left to a scheduled call with no delay, so finish() itself does not touch
    // the director.
    scheduleOnce(ENGINE_SCHEDULE_SELECTOR(TransitionScene::setNewScene), 0);
}

void TransitionScene::setNewScene(float) {
    unschedule(ENGINE_SCHEDULE_SELECTOR(TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // Read before the scene is replaced; cleanup() uses it to decide whether the outgoing scene is
    // cleaned up too.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(m_pInScene);
    director->getTouchDispatcher()->setDispatchEvents(true);
    // Undoes the hiding in finish(), so the outgoing scene does not stay invisible if it is shown
    // again.
    m_pOutScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    // The outgoing scene only learns here that the transition began; its onExit() waits until the
    // transition itself exits.
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (m_bIsSendCleanupToScene) m_pOutScene->cleanup();
}

} // namespace engine
