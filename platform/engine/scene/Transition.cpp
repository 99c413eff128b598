/*
 * Shows an outgoing and an incoming scene together for a duration, then makes the incoming one the
 * running scene. Each kind's onEnter() first calls the base, which turns touches off and enters
 * the incoming scene, then starts actions whose last step is finish(). That resets both scenes and
 * schedules setNewScene(), which asks the director for the replacement. The transition retains
 * both scenes until its destructor, so they outlast the hand-over hooks in onExit() and cleanup().
 */
#include "engine/scene/Transition.h"

#include "engine/actions/ActionInstant.h"
#include "engine/actions/ActionInterval.h"
#include "engine/scene/Director.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/input/TouchDispatcher.h"

namespace engine {

// ---- TransitionScene ----

TransitionScene::TransitionScene()
    : m_pInScene(nullptr),
      m_pOutScene(nullptr),
      m_fDuration(0),
      m_bIsInSceneOnTop(true),
      m_bIsSendCleanupToScene(false) {}

TransitionScene::~TransitionScene() {
    // Either pointer can still be null when initWithDuration() failed early.
    if (m_pInScene) m_pInScene->release();
    if (m_pOutScene) m_pOutScene->release();
}

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    TransitionScene* t = new TransitionScene();
    return autoreleasedIf(t, t->initWithDuration(duration, scene));
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "Argument scene must be non-nil");
    if (!scene || !Scene::init()) return false;
    Director* director = Director::getInstance();
    m_fDuration = duration;
    assignRetained(m_pInScene, scene);
    Scene* out = director->getRunningScene();
    if (!out) out = Scene::create();  // first scene: fade in from nothing
    assignRetained(m_pOutScene, out);
    ENGINE_ASSERT(m_pInScene != m_pOutScene, "Incoming scene must be different from the outgoing scene");
    // Both scenes are already retained here; the destructor gives them back.
    if (m_pInScene == m_pOutScene) return false;
    // Called from init and not from the constructor, where a subclass's override would not yet be
    // reached.
    sceneOrder();
    return true;
}

void TransitionScene::draw() {
    // The scene visited last covers the other.
    if (m_bIsInSceneOnTop) {
        m_pOutScene->visit();
        m_pInScene->visit();
    } else {
        m_pInScene->visit();
        m_pOutScene->visit();
    }
}

void TransitionScene::finish() {
    // The kinds animate position, scale and rotation, so both scenes are put back to neutral
    // values, whichever kind ran.
    m_pInScene->setVisible(true);
    m_pInScene->setPosition(Point(0, 0));
    m_pInScene->setScale(1.0f);
    m_pInScene->setRotation(0.0f);
    m_pOutScene->setVisible(false);
    m_pOutScene->setPosition(Point(0, 0));
    m_pOutScene->setScale(1.0f);
    m_pOutScene->setRotation(0.0f);
    // finish() is called from inside a running action, so the replacement is left to a scheduled
    // callback.
    scheduleOnce(ENGINE_SCHEDULE_SELECTOR(TransitionScene::setNewScene), 0);
}

void TransitionScene::setNewScene(float) {
    unschedule(ENGINE_SCHEDULE_SELECTOR(TransitionScene::setNewScene));
    Director* director = Director::getInstance();
    // Remembered for cleanup(), which uses it to decide whether the outgoing scene is cleaned up
    // as well.
    m_bIsSendCleanupToScene = director->isSendCleanupToScene();
    director->replaceScene(m_pInScene);
    director->getTouchDispatcher()->setDispatchEvents(true);
    // Undoes the hiding done in finish(), so that the old scene is visible if it is shown again
    // later.
    m_pOutScene->setVisible(true);
}

void TransitionScene::hideOutShowIn() {
    m_pInScene->setVisible(true);
    m_pOutScene->setVisible(false);
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(false);
    m_pOutScene->onExitTransitionDidStart();
    m_pInScene->onEnter();
}

void TransitionScene::onExit() {
    Scene::onExit();
    // Repeated here because a transition can be left before setNewScene() has turned touches on.
    Director::getInstance()->getTouchDispatcher()->setDispatchEvents(true);
    m_pOutScene->onExit();
    m_pInScene->onEnterTransitionDidFinish();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    // The flag starts false and is set only in setNewScene(), so a transition cut short leaves the
    // outgoing scene without cleanup.
    if (m_bIsSendCleanupToScene) m_pOutScene->cleanup();
}

// ---- the kinds ----

namespace {

// Lets onExit() find the colour layer again without a stored pointer.
constexpr int kFadeLayerTag = 0xFADE;

}  // namespace

TransitionFade* TransitionFade::create(float duration, Scene* scene) { return create(duration, scene, kColorBlack); }

TransitionFade* TransitionFade::create(float duration, Scene* scene, const Color3B& color) {
    TransitionFade* t = new TransitionFade();
    return autoreleasedIf(t, t->initWithDuration(duration, scene, color));
}

bool TransitionFade::initWithDuration(float duration, Scene* scene, const Color3B& color) {
    m_tColor = color;
    return TransitionScene::initWithDuration(duration, scene);
}

bool TransitionFade::initWithDuration(float duration, Scene* scene) {
    // Goes through the three-argument overload so that m_tColor is set on this path too; that
    // overload names the base version explicitly, so the virtual call does not come back here.
    return initWithDuration(duration, scene, kColorBlack);
}

void TransitionFade::onEnter() {
    TransitionScene::onEnter();
    // The layer starts with alpha 0 and sits at z 2, above the scenes drawn by draw(). For a
    // duration of 1 it grows opaque over the old scene until 0.5, the scenes are swapped while it
    // covers them, and it clears until 1.
    LayerColor* layer = LayerColor::create(Color4B(m_tColor.r, m_tColor.g, m_tColor.b, 0));
    m_pInScene->setVisible(false);
    addChild(layer, 2, kFadeLayerTag);
    layer->runAction(Sequence::create(FadeIn::create(m_fDuration / 2),
                                      CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::hideOutShowIn)),
                                      FadeOut::create(m_fDuration / 2),
                                      CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::finish)),
                                      nullptr));
}

void TransitionFade::onExit() {
    TransitionScene::onExit();
    // With cleanup: a fade cut short must not leave its actions holding the scenes.
    removeChildByTag(kFadeLayerTag, true);
}

TransitionSlideInL* TransitionSlideInL::create(float duration, Scene* scene) {
    TransitionSlideInL* t = new TransitionSlideInL();
    return autoreleasedIf(t, t->initWithDuration(duration, scene));
}

Point TransitionSlideInL::inStart() const { return Point(-Director::getInstance()->getWinSize().width, 0); }

void TransitionSlideInL::onEnter() {
    TransitionScene::onEnter();
    const Point start = inStart();
    m_pInScene->setPosition(start);
    // Moving by -start ends at the origin for either side: with a width of 480, the left slide
    // starts at -480 and moves by +480, the right one starts at 480 and moves by -480.
    // TransitionSlideInR therefore only overrides inStart() and the scene order.
    m_pInScene->runAction(Sequence::create(MoveBy::create(m_fDuration, -start),
                                           CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::finish)),
                                           nullptr));
}

TransitionSlideInR* TransitionSlideInR::create(float duration, Scene* scene) {
    TransitionSlideInR* t = new TransitionSlideInR();
    return autoreleasedIf(t, t->initWithDuration(duration, scene));
}

Point TransitionSlideInR::inStart() const { return Point(Director::getInstance()->getWinSize().width, 0); }

TransitionJumpZoom* TransitionJumpZoom::create(float duration, Scene* scene) {
    TransitionJumpZoom* t = new TransitionJumpZoom();
    return autoreleasedIf(t, t->initWithDuration(duration, scene));
}

void TransitionJumpZoom::onEnter() {
    TransitionScene::onEnter();
    const Size s = Director::getInstance()->getWinSize();
    // The new scene waits at half size, one screen width to the right.
    m_pInScene->setScale(0.5f);
    m_pInScene->setPosition(Point(s.width, 0));
    m_pInScene->setAnchorPoint(Point(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(Point(0.5f, 0.5f));
    // With a duration of 4 and a width of 480, the old scene shrinks in second 1 and leaves by
    // -480 in second 2, in two hops 120 high. The new one waits 2 seconds, hops in during second 3
    // and grows to full size in second 4.
    const float quarter = m_fDuration / 4;
    m_pOutScene->runAction(Sequence::create(ScaleTo::create(quarter, 0.5f),
                                            JumpBy::create(quarter, Point(-s.width, 0), s.width / 4, 2), nullptr));
    m_pInScene->runAction(
        Sequence::create(DelayTime::create(m_fDuration / 2),
                         JumpBy::create(quarter, Point(-s.width, 0), s.width / 4, 2), ScaleTo::create(quarter, 1.0f),
                         CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::finish)), nullptr));
}

TransitionRotoZoom* TransitionRotoZoom::create(float duration, Scene* scene) {
    TransitionRotoZoom* t = new TransitionRotoZoom();
    return autoreleasedIf(t, t->initWithDuration(duration, scene));
}

void TransitionRotoZoom::onEnter() {
    TransitionScene::onEnter();
    // A tiny scale instead of 0, because the incoming scene grows by multiplication and could
    // never leave 0.
    m_pInScene->setScale(0.001f);
    m_pOutScene->setScale(1.0f);
    m_pInScene->setAnchorPoint(Point(0.5f, 0.5f));
    m_pOutScene->setAnchorPoint(Point(0.5f, 0.5f));
    const float half = m_fDuration / 2;
    // One sequence serves both scenes. The old one shrinks while turning 720 degrees and then
    // waits; reversed, the new one waits for the first half and then undoes the same change, 0.001
    // times 1000 giving scale 1.
    Sequence* rotozoom =
        Sequence::create(Spawn::create(ScaleBy::create(half, 0.001f), RotateBy::create(half, 360 * 2), nullptr),
                         DelayTime::create(half), nullptr);
    m_pOutScene->runAction(rotozoom);
    m_pInScene->runAction(Sequence::create(static_cast<FiniteTimeAction*>(rotozoom->reverse()),
                                           CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::finish)),
                                           nullptr));
}

TransitionSplitCols* TransitionSplitCols::create(float duration, Scene* scene) {
    TransitionSplitCols* t = new TransitionSplitCols();
    return autoreleasedIf(t, t->initWithDuration(duration, scene));
}

void TransitionSplitCols::onEnter() {
    TransitionScene::onEnter();
    m_pInScene->setVisible(false);
    const float half = m_fDuration / 2;
    // The actions run on the transition itself, as neither scene is moved here. With a duration of
    // 3, the scenes are swapped at 1.5 and finish() runs at 3.
    runAction(Sequence::create(
        DelayTime::create(half), CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::hideOutShowIn)),
        DelayTime::create(half), CallFunc::create(this, ENGINE_CALLFUNC_SELECTOR(TransitionScene::finish)), nullptr));
}

}  // namespace engine
