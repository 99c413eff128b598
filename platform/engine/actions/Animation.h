// Frame animations: an animation is a list of frames (any engine object the
// target knows how to show: sprite frames in the drawing part) with delays in
// units, and Animate plays one on a target that implements FrameDisplay.
#pragma once

#include <vector>

#include "engine/actions/Action.h"
#include "engine/base/Array.h"
#include "engine/base/Dictionary.h"

namespace engine {

// A node that can show an animation frame.
class FrameDisplay {
public:
    virtual ~FrameDisplay() = default;
    virtual void showAnimationFrame(Object* frame) = 0;
    // The frame shown now (null when unknown).
    virtual Object* currentAnimationFrame() = 0;
};

class AnimationFrame : public Object {
public:
    AnimationFrame();
    ~AnimationFrame() override;
    // Retains frame and info (info may be null).
    bool init(Object* frame, float delayUnits, Dictionary* info);
    Object* copyWithZone(Zone* zone) override;
    Object* getFrame() const { return m_pFrame; }
    float getDelayUnits() const { return m_fDelayUnits; }
    Dictionary* getUserInfo() const { return m_pUserInfo; }

private:
    Object* m_pFrame;
    float m_fDelayUnits;
    Dictionary* m_pUserInfo;
};

class Animation : public Object {
public:
    Animation();
    ~Animation() override;
    // Autoreleased; frames are plain frames of one delay unit each.
    static Animation* create();
    static Animation* createWithFrames(Array* frames, float delayPerUnit, unsigned int loops = 1);
    // Appends a frame of one delay unit.
    void addFrame(Object* frame);
    void addAnimationFrame(AnimationFrame* frame);
    Array* getFrames() const { return m_pFrames; }
    float getTotalDelayUnits() const { return m_fTotalDelayUnits; }
    void setDelayPerUnit(float delay) { m_fDelayPerUnit = delay; }
    float getDelayPerUnit() const { return m_fDelayPerUnit; }
    // One loop, in seconds.
    float getDuration() const { return m_fTotalDelayUnits * m_fDelayPerUnit; }
    void setLoops(unsigned int loops) { m_uLoops = loops; }
    unsigned int getLoops() const { return m_uLoops; }
    void setRestoreOriginalFrame(bool restore) { m_bRestoreOriginalFrame = restore; }
    bool getRestoreOriginalFrame() const { return m_bRestoreOriginalFrame; }
    Object* copyWithZone(Zone* zone) override;

private:
    Array* m_pFrames;  // of AnimationFrame
    float m_fTotalDelayUnits;
    float m_fDelayPerUnit;
    unsigned int m_uLoops;
    bool m_bRestoreOriginalFrame;
};

class Animate : public ActionInterval {
public:
    Animate();
    ~Animate() override;
    // Autoreleased; null for a null animation.
    static Animate* create(Animation* animation);
    bool initWithAnimation(Animation* animation);
    Object* copyWithZone(Zone* zone) override;
    void startWithTarget(Node* target) override;
    void stop() override;
    void update(float t) override;
    Action* reverse() override;
    Animation* getAnimation() const { return m_pAnimation; }

private:
    Animation* m_pAnimation;
    std::vector<float> m_splitTimes;  // start of each frame within one loop, 0..1
    size_t m_nextFrame;
    Object* m_pOrigFrame;
    unsigned int m_uExecutedLoops;
};

}  // namespace engine
