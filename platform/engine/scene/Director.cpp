/*
 * Switches scenes and drives the program frame by frame from one shared object. Scene calls edit
 * the retained stack, point m_pNextScene at the scene to show and set m_bSendCleanupToScene;
 * setNextScene carries the switch out when the next frame begins. The running scene holds its own
 * reference beside the stack's, so a scene taken off the stack lives until it has exited. mainLoop
 * measures dt for step, which either purges, or runs a frame if not stopped and drains the pool.
 * The projection and coordinate conversions read a cached window size, which must be refreshed
 * before setProjection.
 */
#include "engine/scene/Director.h"

#include <algorithm>
#include <cmath>

#include "engine/actions/ActionManager.h"
#include "engine/base/AutoreleasePool.h"
#include "engine/base/Clock.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLView.h"
#include "engine/input/Accelerometer.h"
#include "engine/input/Keypad.h"
#include "engine/scene/Layer.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/scene/Scheduler.h"
#include "engine/input/TouchDispatcher.h"
#include "engine/scene/Transition.h"

namespace engine {

namespace {
constexpr float kDefaultFrameWidth = 640;
constexpr float kDefaultFrameHeight = 960;
}  // namespace

Director* Director::getInstance() {
    static Director* director = new Director();  // lives to the end of the process
    return director;
}

Director::Director()
    : m_pScheduler(new Scheduler()),
      m_pActionManager(new ActionManager()),
      m_pTouchDispatcher(new TouchDispatcher()),
      m_pKeypadDispatcher(new KeypadDispatcher()),
      m_pAccelerometer(new Accelerometer()),
      m_pView(new GLView()),
      m_pRunningScene(nullptr),
      m_pNextScene(nullptr),
      m_pNotificationNode(nullptr),
      m_bSendCleanupToScene(false),
      m_bPurgeDirectorInNextLoop(false),
      m_bInvalid(false),
      m_bPaused(false),
      m_dAnimationInterval(1.0 / 60),
      m_uTotalFrames(0),
      m_fDeltaTime(0),
      m_lastMicros(-1),
      m_fContentScaleFactor(1.0f),
      m_eProjection(Projection::Default) {
    // Actions advance through the scheduler, so pausing the director, which skips the scheduler's
    // update, holds them still too.
    m_pScheduler->scheduleUpdateForTarget(m_pActionManager, ENGINE_SCHEDULE_SELECTOR(ActionManager::update),
                                          kPrioritySystem, false);
    m_pView->setFrameSize(kDefaultFrameWidth, kDefaultFrameHeight);
    // setProjection works from this cached size, so it has to be filled before the call below.
    m_obWinSizeInPoints = m_pView->getDesignResolutionSize();
    setProjection(m_eProjection);
}

// ---- scenes ----

void Director::runWithScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr,
                  "This command can only be used to start the Director. There is already a scene present.");
    ENGINE_ASSERT(m_pRunningScene == nullptr && m_scenesStack.empty(), "m_pRunningScene should be null");
    // Repeats the asserted conditions as plain checks, so the call has no effect if execution
    // continues past the assertions.
    if (!scene || m_pRunningScene || !m_scenesStack.empty()) return;
    pushScene(scene);
    startAnimation();
}

void Director::replaceScene(Scene* scene) {
    ENGINE_ASSERT(m_pRunningScene || m_pNextScene, "Use runWithScene: instead to start the director");
    ENGINE_ASSERT(scene != nullptr, "the scene should not be null");
    if (!scene) return;
    // An empty stack has no top to overwrite, so the scene goes in as a push, which also clears
    // the cleanup flag.
    if (m_scenesStack.empty()) {
        pushScene(scene);
        return;
    }
    m_bSendCleanupToScene = true;
    // Swaps the top entry in place, so the stack keeps its depth. If B and then C replace A within
    // one frame, C takes B's slot and B is never entered.
    assignRetained(m_scenesStack.back(), scene);
    m_pNextScene = scene;
}

void Director::pushScene(Scene* scene) {
    ENGINE_ASSERT(scene != nullptr, "the scene should not null");
    if (!scene) return;
    // The covered scene stays on the stack and is shown again after a pop, so it must exit without
    // cleanup.
    m_bSendCleanupToScene = false;
    scene->retain();
    m_scenesStack.push_back(scene);
    m_pNextScene = scene;
}

void Director::popScene() {
    ENGINE_ASSERT(m_pRunningScene != nullptr, "running scene should not null");
    if (m_scenesStack.empty()) return;
    // Drops the stack's reference; a running scene survives this on the one setNextScene took.
    // From [A, B], B goes and A is shown next; from [A], the stack empties and the director ends.
    m_scenesStack.back()->release();
    m_scenesStack.pop_back();
    if (m_scenesStack.empty()) {
        end();
    } else {
        m_bSendCleanupToScene = true;
        m_pNextScene = m_scenesStack.back();
    }
}

// Sets a flag because the call may come from a scene's own callback, where an immediate purge
// could destroy the object whose code is still executing.
void Director::end() { m_bPurgeDirectorInNextLoop = true; }

void Director::setNextScene() {
    TransitionScene* runningTransition = dynamic_cast<TransitionScene*>(m_pRunningScene);
    const bool newIsTransition = dynamic_cast<TransitionScene*>(m_pNextScene) != nullptr;
    Scene* next = m_pNextScene;
    // This is the running scene's own reference. It is taken before the old one is released, so a
    // scene that follows itself is not destroyed in between.
    next->retain();
    // Cleared before any callback runs, so a switch requested from onExit or onEnter is kept for
    // the next frame instead of being wiped here.
    m_pNextScene = nullptr;
    // A finished transition hands over to its new scene, which it has entered
    // already; any other scene asked for meanwhile is entered here, and the
    // transition's new scene, never shown, leaves with it.
    const bool handsOver = runningTransition && next == runningTransition->getInScene();
    // A transition scene exits the old scene itself.
    if (!newIsTransition && m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        if (runningTransition && !handsOver) {
            Scene* abandoned = runningTransition->getInScene();
            abandoned->onExitTransitionDidStart();
            abandoned->onExit();
            abandoned->cleanup();
            // The old scene's part of the effect must not keep it alive either.
            Scene* out = runningTransition->getOutScene();
            // An old scene still on the stack was covered by a push and will return, so it keeps
            // its state; one no longer there is finished.
            if (std::find(m_scenesStack.begin(), m_scenesStack.end(), out) == m_scenesStack.end()) out->cleanup();
        }
        // Set by a replace or a pop and cleared by a push, so a scene that is merely covered is
        // not cleaned up.
        if (m_bSendCleanupToScene) m_pRunningScene->cleanup();
    }
    if (m_pRunningScene) m_pRunningScene->release();
    m_pRunningScene = next;
    if (!handsOver) {
        m_pRunningScene->onEnter();
        m_pRunningScene->onEnterTransitionDidFinish();
    }
}

// ---- the loop ----

void Director::startAnimation() {
    m_bInvalid = false;
    // Forgets the last time stamp, so the first mainLoop after a restart passes dt 0 rather than
    // the time spent stopped.
    m_lastMicros = -1;
}

void Director::step(float dt) {
    // Tested before the frame, so a scene switch still waiting is dropped by purge and never
    // entered.
    if (m_bPurgeDirectorInNextLoop) {
        m_bPurgeDirectorInNextLoop = false;
        purge();
        return;
    }
    if (!m_bInvalid) frame(dt);
    // Runs after the visit, so objects autoreleased during the frame stay usable until it has been
    // drawn, and also while stopped, so they do not pile up.
    AutoreleasePool::current().drain();
}

void Director::frame(float dt) {
    m_fDeltaTime = dt;
    // Switching before the scheduler runs lets the new scene take part in this frame's update and
    // drawing.
    if (m_pNextScene) setNextScene();
    if (!m_bPaused) m_pScheduler->update(dt);
    MatrixStack& stack = MatrixStack::instance();
    resetDrawCount();
    beginFrameDrawing(m_pView->getViewPortRect());
    stack.setMode(MatrixMode::ModelView);
    stack.push();
    if (m_pRunningScene) m_pRunningScene->visit();
    if (m_pNotificationNode) m_pNotificationNode->visit();
    // A visit may leave another matrix mode selected; the pop must act on the stack that was
    // pushed above.
    stack.setMode(MatrixMode::ModelView);
    stack.pop();
    ++m_uTotalFrames;
}

void Director::mainLoop() {
    const long long now = clock().monotonicMicros();
    float dt = 0;
    // A first call or a clock that has not moved forward gives 0, so dt is never negative. A gap
    // of 16667 microseconds gives about 0.0167 seconds.
    if (m_lastMicros >= 0 && now > m_lastMicros) dt = static_cast<float>((now - m_lastMicros) / 1e6);
    m_lastMicros = now;
    step(dt);
}

// ---- sizes and projection ----

Size Director::getWinSizeInPixels() const { return m_obWinSizeInPoints * m_fContentScaleFactor; }

Size Director::getVisibleSize() const { return m_pView->getVisibleSize(); }

Point Director::getVisibleOrigin() const { return m_pView->getVisibleOrigin(); }

void Director::setContentScaleFactor(float scale) {
    // Zero and negative factors are ignored. With a factor of 2, a window of 480 x 320 points
    // counts as 960 x 640 pixels.
    if (scale <= 0 || scale == m_fContentScaleFactor) return;
    m_fContentScaleFactor = scale;
}

void Director::resetWinSize() {
    m_obWinSizeInPoints = m_pView->getDesignResolutionSize();
    setProjection(m_eProjection);
}

// Exactly h / (2·tan 30°), so that the z = 0 plane fills the view as in 2D.
float Director::getZEye() const { return m_obWinSizeInPoints.height / 1.1547005f; }

void Director::setProjection(Projection projection) {
    const Size size = m_obWinSizeInPoints;
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::Projection);
    if (projection == Projection::TwoD) {
        stack.load(Mat4::orthographic(0, size.width, 0, size.height, -1024, 1024));
    } else {
        // A height of 960 puts the eye about 831.4 in front of z = 0. The far plane lies at twice
        // that distance, so content may recede as far behind the plane as the eye stands before
        // it.
        const float zeye = getZEye();
        stack.load(Mat4::perspective(60, size.width / size.height, 0.1f, zeye * 2) *
                   Mat4::lookAt(size.width / 2, size.height / 2, zeye, size.width / 2, size.height / 2, 0, 0, 1, 0));
    }
    // Leaves model-view mode with an identity matrix, discarding the current transform, so later
    // drawing does not alter the projection by mistake.
    stack.setMode(MatrixMode::ModelView);
    stack.loadIdentity();
    m_eProjection = projection;
}

// Flips y about the window height: at height 960, y = 100 becomes 860. The same flip applied again
// restores it, which is why convertToUI uses the same formula.
Point Director::convertToGL(const Point& uiPoint) const {
    return Point(uiPoint.x, m_obWinSizeInPoints.height - uiPoint.y);
}

Point Director::convertToUI(const Point& glPoint) const {
    return Point(glPoint.x, m_obWinSizeInPoints.height - glPoint.y);
}

void Director::setNotificationNode(Node* node) { assignRetained(m_pNotificationNode, node); }

void Director::purge() {
    // The scene exits while the services are still populated, so its layers can take themselves
    // off the dispatchers before those are cleared.
    if (m_pRunningScene) {
        m_pRunningScene->onExitTransitionDidStart();
        m_pRunningScene->onExit();
        m_pRunningScene->cleanup();
        m_pRunningScene->release();
        m_pRunningScene = nullptr;
    }
    // Not a retained pointer, so it is just forgotten; the stack's references are released next.
    m_pNextScene = nullptr;
    for (Scene* s : m_scenesStack) s->release();
    m_scenesStack.clear();
    setNotificationNode(nullptr);
    m_pScheduler->unscheduleAll();
    m_pActionManager->removeAllActions();
    m_pTouchDispatcher->removeAllDelegates();
    m_pTouchDispatcher->setDispatchEvents(true);
    m_pKeypadDispatcher->removeAllDelegates();
    m_pAccelerometer->removeAllDelegates();
    m_pView->cancelAllTouches();
    m_bSendCleanupToScene = false;
    m_bPurgeDirectorInNextLoop = false;
    m_bPaused = false;
    m_uTotalFrames = 0;
    // Frames stay off until startAnimation, which runWithScene calls.
    stopAnimation();
    AutoreleasePool::current().drain();
}

}  // namespace engine
