// The director: owns the scheduler, the action manager, the touch and keypad
// dispatchers and the view, and runs the frame.
//
// One frame (step): apply a pending scene switch (old scene
// onExitTransitionDidStart, onExit, cleanup, release; new scene onEnter and,
// unless it is reached through a transition, onEnterTransitionDidFinish),
// scheduler update with dt, visit the running scene, drain the autorelease
// pool. A scene switch asked for during a frame takes effect at the start of
// the next one; during a transition the running scene is the transition scene.
// Main thread only.
#pragma once

#include <vector>

#include "engine/base/Geometry.h"
#include "engine/base/Object.h"

namespace engine {

class ActionManager;
class GLView;
class Accelerometer;
class KeypadDispatcher;
class Node;
class Scene;
class Scheduler;
class TouchDispatcher;

enum class Projection {
    TwoD,    // orthographic
    ThreeD,  // perspective, 60° field of view; z = 0 maps like TwoD
    Default = ThreeD,
};

class Director {
public:
    // The one director, created on first use.
    static Director* getInstance();

    // ---- scenes ----
    // The scene being shown; null before the first frame after runWithScene.
    Scene* getRunningScene() const { return m_pRunningScene; }
    // The first scene; refused with an assertion while a scene runs or waits.
    void runWithScene(Scene* scene);
    // Replaces the running scene (the top of the scene stack) at the next frame.
    void replaceScene(Scene* scene);
    // Suspends the running scene under scene (no cleanup of the old one).
    void pushScene(Scene* scene);
    // Back to the scene below; with none left, end().
    void popScene();
    // Tears everything down at the start of the next frame.
    void end();
    unsigned int getSceneCount() const { return static_cast<unsigned int>(m_scenesStack.size()); }
    bool isSendCleanupToScene() const { return m_bSendCleanupToScene; }
    Scene* getNextScene() const { return m_pNextScene; }

    // ---- the loop ----
    // One frame with dt seconds (see above).
    void step(float dt);
    // The real loop's entry: dt from the engine clock since the last call (0
    // the first time), then step.
    void mainLoop();
    void stopAnimation() { m_bInvalid = true; }
    void startAnimation();
    bool isAnimationRunning() const { return !m_bInvalid; }
    void setAnimationInterval(double interval) { m_dAnimationInterval = interval; }
    double getAnimationInterval() const { return m_dAnimationInterval; }
    // While paused the scheduler does not run (scenes are still visited).
    void pause() { m_bPaused = true; }
    void resume() { m_bPaused = false; }
    bool isPaused() const { return m_bPaused; }
    unsigned int getTotalFrames() const { return m_uTotalFrames; }
    // The frame-statistics display; nothing draws it here, the flag is kept.
    void setDisplayStats(bool shown) { m_bDisplayStats = shown; }
    bool isDisplayStats() const { return m_bDisplayStats; }
    // Draw calls of the frame being drawn (reset when a frame starts); every GL
    // draw adds its count.
    void incrementDraws(unsigned int count) { m_uDrawCount += count; }
    unsigned int getDrawCount() const { return m_uDrawCount; }
    void resetDrawCount() { m_uDrawCount = 0; }
    float getDeltaTime() const { return m_fDeltaTime; }

    // ---- sizes and projection ----
    GLView* getOpenGLView() const { return m_pView; }
    // The design size (points).
    Size getWinSize() const { return m_obWinSizeInPoints; }
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    float getContentScaleFactor() const { return m_fContentScaleFactor; }
    void setContentScaleFactor(float scale);
    void setProjection(Projection projection);
    Projection getProjection() const { return m_eProjection; }
    // The eye's distance from the z = 0 plane under the 3D projection.
    float getZEye() const;
    // View space (y down) to GL space and back.
    Point convertToGL(const Point& uiPoint) const;
    Point convertToUI(const Point& glPoint) const;
    // Called by the view when the design resolution changes.
    void resetWinSize();

    // ---- services ----
    Scheduler* getScheduler() const { return m_pScheduler; }
    ActionManager* getActionManager() const { return m_pActionManager; }
    TouchDispatcher* getTouchDispatcher() const { return m_pTouchDispatcher; }
    KeypadDispatcher* getKeypadDispatcher() const { return m_pKeypadDispatcher; }
    Accelerometer* getAccelerometer() const { return m_pAccelerometer; }
    // A node visited after the scene every frame (retained); null clears it.
    void setNotificationNode(Node* node);
    Node* getNotificationNode() const { return m_pNotificationNode; }

    // Ends the running scenes at once and clears every service, leaving a
    // director as at start-up (tests; end() does the same at the next frame).
    void purge();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

private:
    Director();
    void setNextScene();
    void frame(float dt);

    Scheduler* m_pScheduler;
    ActionManager* m_pActionManager;
    TouchDispatcher* m_pTouchDispatcher;
    KeypadDispatcher* m_pKeypadDispatcher;
    Accelerometer* m_pAccelerometer;
    GLView* m_pView;
    Scene* m_pRunningScene;
    Scene* m_pNextScene;
    Node* m_pNotificationNode;
    std::vector<Scene*> m_scenesStack;  // retained
    bool m_bSendCleanupToScene;
    bool m_bPurgeDirectorInNextLoop;
    bool m_bInvalid;
    bool m_bPaused;
    double m_dAnimationInterval;
    unsigned int m_uTotalFrames;
    unsigned int m_uDrawCount = 0;
    bool m_bDisplayStats = false;
    float m_fDeltaTime;
    long long m_lastMicros;  // -1 before the first mainLoop
    float m_fContentScaleFactor;
    Projection m_eProjection;
    Size m_obWinSizeInPoints;
};

}  // namespace engine
