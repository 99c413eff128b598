// Transition scenes: a scene that shows the old and the new scene for a
// duration and then hands over to the new one.
//
// Hook order with a transition T from scene A to scene B (replaceScene(T)):
// next frame: T.onEnter → A.onExitTransitionDidStart, B.onEnter (touches are
// off while the transition runs); at the end T asks the director for B; next
// frame: T.onExitTransitionDidStart, T.onExit → A.onExit, B.onEnterTransitionDidFinish;
// then A.cleanup; B is the running scene.
#pragma once

#include "engine/base/Geometry.h"
#include "engine/scene/Layer.h"

namespace engine {

class TransitionScene : public Scene {
public:
    TransitionScene();
    ~TransitionScene() override;
    // Null (with an assertion) when scene is null or the running scene.
    static TransitionScene* create(float duration, Scene* scene);
    virtual bool initWithDuration(float duration, Scene* scene);

    // Called by the transition's own actions at the end.
    void finish();
    // Shows the new scene and hides the old one.
    void hideOutShowIn();

    Scene* getInScene() const { return m_pInScene; }
    Scene* getOutScene() const { return m_pOutScene; }
    float getDuration() const { return m_fDuration; }

    // Draws the two scenes (between the transition's own children below and above z 0).
    void draw() override;
    void onEnter() override;
    void onExit() override;
    void cleanup() override;

protected:
    // Which scene is drawn on top.
    virtual void sceneOrder() { m_bIsInSceneOnTop = true; }
    void setNewScene(float dt);

    Scene* m_pInScene;
    Scene* m_pOutScene;
    float m_fDuration;
    bool m_bIsInSceneOnTop;
    bool m_bIsSendCleanupToScene;
};

// Fades to a colour (black by default) over the first half, then from it.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    static TransitionFade* create(float duration, Scene* scene, const Color3B& color);
    virtual bool initWithDuration(float duration, Scene* scene, const Color3B& color);
    bool initWithDuration(float duration, Scene* scene) override;
    void onEnter() override;
    void onExit() override;
    const Color3B& getColor() const { return m_tColor; }

protected:
    Color3B m_tColor;
};

// The new scene slides in from the left (the old one stays in place).
class TransitionSlideInL : public TransitionScene {
public:
    static TransitionSlideInL* create(float duration, Scene* scene);
    void onEnter() override;

protected:
    void sceneOrder() override { m_bIsInSceneOnTop = false; }
    // Where the new scene starts (it moves to the origin).
    virtual Point inStart() const;
};

// The new scene slides in from the right.
class TransitionSlideInR : public TransitionSlideInL {
public:
    static TransitionSlideInR* create(float duration, Scene* scene);

protected:
    void sceneOrder() override { m_bIsInSceneOnTop = true; }
    Point inStart() const override;
};

// The old scene shrinks and jumps out, the new one jumps in and grows.
class TransitionJumpZoom : public TransitionScene {
public:
    static TransitionJumpZoom* create(float duration, Scene* scene);
    void onEnter() override;
};

// The old scene spins and shrinks away, then the new one spins and grows in.
class TransitionRotoZoom : public TransitionScene {
public:
    static TransitionRotoZoom* create(float duration, Scene* scene);
    void onEnter() override;
};

// The old scene splits into columns that move apart over the first half;
// the new one closes in over the second half.
class TransitionSplitCols : public TransitionScene {
public:
    static TransitionSplitCols* create(float duration, Scene* scene);
    void onEnter() override;
    // Column offsets are an effect of the drawing part; the timing is here.
    unsigned int getColumns() const { return 3; }
};

}  // namespace engine
