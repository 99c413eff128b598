/*
 * Holds timed frame lists and plays them on a target that can display frames. An Animation sums
 * the delay units of its frames; Animate turns them into split times when it is initialised, and
 * update() shows the frames whose split time has been reached. m_nextFrame and m_uExecutedLoops
 * carry the position from one update to the next and are reset by startWithTarget(). An animation,
 * its copies and its reversal share the same AnimationFrame objects.
 */
#include "engine/actions/Animation.h"

#include <cmath>

#include "engine/actions/ActionInterval.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"

namespace engine {

// ---- AnimationFrame ----

AnimationFrame::AnimationFrame() : m_pFrame(nullptr), m_fDelayUnits(0), m_pUserInfo(nullptr) {}

AnimationFrame::~AnimationFrame() {
    assignRetained(m_pFrame, nullptr);
    assignRetained(m_pUserInfo, nullptr);
}

bool AnimationFrame::init(Object* frame, float delayUnits, Dictionary* info) {
    assignRetained(m_pFrame, frame);
    assignRetained(m_pUserInfo, info);
    m_fDelayUnits = delayUnits;
    return true;
}

Object* AnimationFrame::copyWithZone(Zone*) {
    AnimationFrame* copy = new AnimationFrame();
    copy->init(m_pFrame, m_fDelayUnits, m_pUserInfo);
    return copy;
}

// ---- Animation ----

Animation::Animation()
    : m_pFrames(new Array()), m_fTotalDelayUnits(0), m_fDelayPerUnit(0), m_uLoops(1), m_bRestoreOriginalFrame(false) {}

Animation::~Animation() { m_pFrames->release(); }

Animation* Animation::create() {
    Animation* a = new Animation();
    a->autorelease();
    return a;
}

Animation* Animation::createWithFrames(Array* frames, float delayPerUnit, unsigned int loops) {
    Animation* a = create();
    a->m_fDelayPerUnit = delayPerUnit;
    a->m_uLoops = loops;
    if (frames)
        for (unsigned int i = 0; i < frames->count(); ++i) a->addFrame(frames->objectAtIndex(i));
    return a;
}

void Animation::addFrame(Object* frame) {
    AnimationFrame* f = new AnimationFrame();
    f->init(frame, 1, nullptr);
    addAnimationFrame(f);
    // The array holds the frame by now, so the creating reference can go.
    f->release();
}

void Animation::addAnimationFrame(AnimationFrame* frame) {
    if (!frame) return;
    m_pFrames->addObject(frame);
    // The total is kept up only here, so a frame put straight into getFrames() would not count in
    // getDuration().
    m_fTotalDelayUnits += frame->getDelayUnits();
}

Object* Animation::copyWithZone(Zone*) {
    Animation* copy = new Animation();
    for (unsigned int i = 0; i < m_pFrames->count(); ++i)
        copy->addAnimationFrame(static_cast<AnimationFrame*>(m_pFrames->objectAtIndex(i)));
    copy->m_fDelayPerUnit = m_fDelayPerUnit;
    copy->m_uLoops = m_uLoops;
    copy->m_bRestoreOriginalFrame = m_bRestoreOriginalFrame;
    return copy;
}

// ---- Animate ----

Animate::Animate() : m_pAnimation(nullptr), m_nextFrame(0), m_pOrigFrame(nullptr), m_uExecutedLoops(0) {}

Animate::~Animate() {
    assignRetained(m_pAnimation, nullptr);
    assignRetained(m_pOrigFrame, nullptr);
}

Animate* Animate::create(Animation* animation) {
    Animate* a = new Animate();
    return autoreleasedIf(a, a->initWithAnimation(animation));
}

bool Animate::initWithAnimation(Animation* animation) {
    ENGINE_ASSERT(animation != nullptr, "Animate: argument Animation must be non-NULL");
    if (!animation) return false;
    // The action lasts for all loops together, which is why update() multiplies t by the loop
    // count.
    ActionInterval::initWithDuration(animation->getDuration() * animation->getLoops());
    assignRetained(m_pAnimation, animation);
    m_splitTimes.clear();
    const float single = animation->getDuration();
    float accumulated = 0;
    Array* frames = animation->getFrames();
    for (unsigned int i = 0; i < frames->count(); ++i) {
        // Units before this frame, as a share of the whole loop. Delays of 1, 2 and 1 units at 0.5
        // s each make a 2 s loop with splits 0, 0.25 and 0.75. When the loop has no duration, each
        // split is 0, which avoids a division by zero.
        m_splitTimes.push_back(single > 0 ? accumulated * animation->getDelayPerUnit() / single : 0);
        accumulated += static_cast<AnimationFrame*>(frames->objectAtIndex(i))->getDelayUnits();
    }
    return true;
}

Object* Animate::copyWithZone(Zone* zone) {
    Animate* copy = copyBase<Animate, ActionInterval>(this, zone);
    Animation* animation = static_cast<Animation*>(m_pAnimation->copy());
    copy->initWithAnimation(animation);
    animation->release();
    return copy;
}

void Animate::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    FrameDisplay* display = dynamic_cast<FrameDisplay*>(target);
    // A frame kept from an earlier run goes first, so that stop() cannot put back a stale one.
    assignRetained(m_pOrigFrame, nullptr);
    if (m_pAnimation->getRestoreOriginalFrame() && display)
        assignRetained(m_pOrigFrame, display->currentAnimationFrame());
    m_nextFrame = 0;
    m_uExecutedLoops = 0;
}

void Animate::stop() {
    if (m_pAnimation->getRestoreOriginalFrame() && m_pOrigFrame)
        if (FrameDisplay* display = dynamic_cast<FrameDisplay*>(m_pTarget)) display->showAnimationFrame(m_pOrigFrame);
    ActionInterval::stop();
}

void Animate::update(float t) {
    FrameDisplay* display = dynamic_cast<FrameDisplay*>(m_pTarget);
    if (!display) return;
    // t = 1 skips the loop arithmetic, since fmod would turn it into 0 and the last frames would
    // not be shown.
    if (t < 1.0f) {
        // With 3 loops, t = 0.5 becomes 1.5, which is loop 1 at half of its length.
        t *= m_pAnimation->getLoops();
        const unsigned int loop = static_cast<unsigned int>(t);
        if (loop > m_uExecutedLoops) {
            m_nextFrame = 0;
            ++m_uExecutedLoops;
        }
        t = std::fmod(t, 1.0f);
    }
    Array* frames = m_pAnimation->getFrames();
    for (size_t i = m_nextFrame; i < m_splitTimes.size(); ++i) {
        // The first split time ahead of t ends the walk. A long step shows the frames it passed
        // one after another, ending with the current one.
        if (m_splitTimes[i] > t) break;
        display->showAnimationFrame(
            static_cast<AnimationFrame*>(frames->objectAtIndex(static_cast<unsigned int>(i)))->getFrame());
        m_nextFrame = i + 1;
    }
}

Action* Animate::reverse() {
    Animation* reversed = Animation::create();
    Array* frames = m_pAnimation->getFrames();
    for (unsigned int i = frames->count(); i-- > 0;)
        reversed->addAnimationFrame(static_cast<AnimationFrame*>(frames->objectAtIndex(i)));
    reversed->setDelayPerUnit(m_pAnimation->getDelayPerUnit());
    reversed->setLoops(m_pAnimation->getLoops());
    reversed->setRestoreOriginalFrame(m_pAnimation->getRestoreOriginalFrame());
    // create() computes new split times: delays of 1 and 3 units have splits 0 and 0.25, but 0 and
    // 0.75 when reversed.
    return create(reversed);
}

}  // namespace engine
