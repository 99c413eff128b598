/*
 * Changes nodes over time: colour, blur and glow tweens write interpolated values into a shader
 * effect, the 3-D turns write angles into a qkShaderSprite, the call actions invoke member
 * functions, and qkSequence runs a list one entry after another. An effect tween works out its
 * deltas in initWithDuration, gets its effect in startWithTarget through installEffect, and then
 * has update write from + delta * t into the retained m_effect. So start must come before update,
 * and a target that cannot carry an effect leaves m_effect null and the effect writes are skipped.
 * Copies are rebuilt from the settings alone and need their own start.
 */
#include "draw/qkShaderTween.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <string>
#include <typeinfo>

#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/base/Protocols.h"
#include "engine/scene/Director.h"
#include "engine/scene/Node.h"

namespace qk {

namespace {

// A new action of class T from zone (or a fresh one), with the interval base
// copied, filled by init.
template <class T, class Init>
T* copyInto(engine::Zone* zone, Init init) {
    // The new object is handed back without an autorelease, so the caller owns it;
    // qkSequence::copyWithZone releases its copies for that reason.
    T* copy = engine::zoneObjectOr<T>(zone);
    // Only what init sets reaches the copy. The kept effect, start angles and progress stay
    // behind, so a copy taken in the middle of a run begins afresh at its own startWithTarget.
    init(copy);
    return copy;
}

// Takes the difference, not the end value: from 2 with delta 4 at t = 0.5 gives 4.
float lerp(float from, float delta, float t) { return from + delta * t; }

template <class T>
long typeInfoOf() {
    // The static makes the hash once for each T. std::hash promises equal results only within one
    // run of the program, so the number may be compared while running but must not be saved.
    static const long id = long(std::hash<std::string>()(typeid(T).name()));
    return id;
}

}  // namespace

// ---- effect installation ----

qkShaderTweenBase::~qkShaderTweenBase() {
    if (m_effect) m_effect->release();
}

// Swaps the effect this action holds a reference to; null just drops the old one. The retain comes
// before the release because both may be the same object, whose last reference could otherwise go
// in between.
void qkShaderTweenBase::keepEffect(qkShaderInterface* effect) {
    if (effect) effect->retain();
    if (m_effect) m_effect->release();
    m_effect = effect;
}

// Finds or makes the effect of the wanted type, puts it on the target and keeps it for update. The
// order is: the effect the target already carries, then the one registered under name, then a new
// one that is registered for the next caller. Nothing is copied here, so nodes that are handed the
// same object also share its values.
template <class Effect>
Effect* qkShaderTweenBase::installEffect(engine::Node* target, const char* name) {
    // The protocol is a separate base beside Node, so this needs a dynamic_cast; it gives null for
    // a null target as well as for a node without effects.
    auto* carrier = dynamic_cast<qkShaderInterfaceProtocol*>(target);
    if (!carrier) {
        // Drops an effect kept from an earlier run, so that update does not go on changing the
        // former target's effect.
        keepEffect(nullptr);
        return nullptr;
    }
    // An effect of the right type stays in place, so one tween following another on the same node
    // goes on with the same object and its other settings.
    auto* effect = dynamic_cast<Effect*>(carrier->getShaderInterface());
    if (!effect) {
        // An object of another type under this name counts as absent, which keeps the static_cast
        // in the update methods valid.
        effect = dynamic_cast<Effect*>(qkShaderManager::get(name));
        if (!effect) {
            effect = Effect::create();
            qkShaderManager::add(effect, name);
        }
        // Reached only when the effect changes. On a qkShaderSprite this call also switches the
        // blend function, so it is not repeated for an effect that is already installed.
        carrier->setShaderInterface(effect);
    }
    keepEffect(effect);
    return effect;
}

// ---- advanced colour ----

qkAdvancedColorFromTo* qkAdvancedColorFromTo::create(float duration, const qkColor& percentFrom,
                                                     const qkColor& addingFrom, const qkColor& percentTo,
                                                     const qkColor& addingTo) {
    auto* a = new qkAdvancedColorFromTo();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, percentFrom, addingFrom, percentTo, addingTo));
}

bool qkAdvancedColorFromTo::initWithDuration(float duration, const qkColor& percentFrom, const qkColor& addingFrom,
                                             const qkColor& percentTo, const qkColor& addingTo) {
    // The base goes first: when it refuses the duration, the fields below stay untouched.
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_percentFrom = percentFrom;
    m_percentTo = percentTo;
    // The deltas are fixed here and update reads only them and the start values, so changing an
    // end value later has no effect without a new delta. A component going from 0.2 to 1.0 has
    // delta 0.8 and stands at 0.6 when t is 0.5.
    m_percentDelta = percentTo - percentFrom;
    m_addingFrom = addingFrom;
    m_addingTo = addingTo;
    m_addingDelta = addingTo - addingFrom;
    return true;
}

engine::Object* qkAdvancedColorFromTo::copyWithZone(engine::Zone* zone) {
    return copyInto<qkAdvancedColorFromTo>(zone, [&](qkAdvancedColorFromTo* c) {
        c->initWithDuration(m_fDuration, m_percentFrom, m_addingFrom, m_percentTo, m_addingTo);
    });
}

void qkAdvancedColorFromTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // The start values are written at once, so a frame drawn before the first update does not show
    // what the effect held before.
    if (auto* effect = installEffect<qkShaderAdvanceColor>(target, SHADER_ADVANCE))
        effect->setAdvanceColor(m_percentFrom, m_addingFrom);
}

void qkAdvancedColorFromTo::update(float t) {
    // The static_cast holds because m_effect is filled only by installEffect with this same effect
    // type, or is null.
    if (auto* effect = static_cast<qkShaderAdvanceColor*>(m_effect))
        effect->setAdvanceColor(m_percentFrom + m_percentDelta * t, m_addingFrom + m_addingDelta * t);
}

// Builds a new action with both pairs swapped; percent stays with percent and adding with adding.
// It takes the configured ends, not the values reached so far.
engine::Action* qkAdvancedColorFromTo::reverse() {
    return create(m_fDuration, m_percentTo, m_addingTo, m_percentFrom, m_addingFrom);
}

// ---- appending colour ----

qkAppendColorFromTo* qkAppendColorFromTo::create(float duration, const qkColor& from, const qkColor& to) {
    auto* a = new qkAppendColorFromTo();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, from, to));
}

bool qkAppendColorFromTo::initWithDuration(float duration, const qkColor& from, const qkColor& to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_from = from;
    m_to = to;
    m_delta = to - from;
    return true;
}

engine::Object* qkAppendColorFromTo::copyWithZone(engine::Zone* zone) {
    return copyInto<qkAppendColorFromTo>(
        zone, [&](qkAppendColorFromTo* c) { c->initWithDuration(m_fDuration, m_from, m_to); });
}

void qkAppendColorFromTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* effect = installEffect<qkShaderAppendingColor>(target, SHADER_APPEND)) effect->setAppendingColor(m_from);
}

void qkAppendColorFromTo::update(float t) {
    if (auto* effect = static_cast<qkShaderAppendingColor*>(m_effect)) effect->setAppendingColor(m_from + m_delta * t);
}

engine::Action* qkAppendColorFromTo::reverse() { return create(m_fDuration, m_to, m_from); }

// ---- HSL ----

qkHSLFromTo* qkHSLFromTo::create(float duration, const qkColorHSL& from, const qkColorHSL& to) {
    auto* a = new qkHSLFromTo();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, from, to));
}

bool qkHSLFromTo::initWithDuration(float duration, const qkColorHSL& from, const qkColorHSL& to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_from = from;
    m_to = to;
    m_delta = to - from;
    return true;
}

engine::Object* qkHSLFromTo::copyWithZone(engine::Zone* zone) {
    return copyInto<qkHSLFromTo>(zone, [&](qkHSLFromTo* c) { c->initWithDuration(m_fDuration, m_from, m_to); });
}

// Splits one value between two receivers: hue, saturation, lightness and contrast go to the
// effect, alpha goes to the node's own opacity. The two are checked separately, so a node that has
// an opacity but cannot carry an effect still fades.
void qkHSLFromTo::apply(const qkColorHSL& value) {
    if (auto* effect = static_cast<qkShaderHSL*>(m_effect)) {
        effect->setHSL(value.h, value.s, value.l);
        effect->setContrast(value.contrast);
    }
    if (auto* rgba = dynamic_cast<engine::RGBAProtocol*>(m_pTarget)) {
        // Clamped: an alpha outside 0..1 would wrap around as a byte.
        const float opacity = std::min(255.0f, std::max(0.0f, value.alpha * 255.0f));
        // The cast cuts off the fraction: alpha 0.5 gives 127.5 and so 127, while alpha 1.5 has
        // been clamped to 255.
        rgba->setOpacity(uint8_t(opacity));
    }
}

void qkHSLFromTo::startWithTarget(engine::Node* target) {
    // Must run before apply, which reads the target from m_pTarget.
    ActionInterval::startWithTarget(target);
    // The result is not needed here, since apply looks at m_effect itself and also has to set the
    // opacity when there is no effect.
    installEffect<qkShaderHSL>(target, SHADER_HSL);
    apply(m_from);
}

void qkHSLFromTo::update(float t) { apply(m_from + m_delta * t); }

engine::Action* qkHSLFromTo::reverse() { return create(m_fDuration, m_to, m_from); }

// ---- lightness ----

qkLightnessFromTo* qkLightnessFromTo::create(float duration, int from, int to) {
    auto* a = new qkLightnessFromTo();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, from, to));
}

bool qkLightnessFromTo::initWithDuration(float duration, int from, int to) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The whole numbers are held as floats so that lerp can pass through fractions between them;
    // update turns them back for the effect.
    m_from = float(from);
    m_to = float(to);
    m_delta = m_to - m_from;
    return true;
}

engine::Object* qkLightnessFromTo::copyWithZone(engine::Zone* zone) {
    // Going back to int loses nothing for whole numbers up to 16777216, beyond which a float can
    // no longer hold each one.
    return copyInto<qkLightnessFromTo>(
        zone, [&](qkLightnessFromTo* c) { c->initWithDuration(m_fDuration, int(m_from), int(m_to)); });
}

// Uses the same effect type and name as qkAdvancedColorFromTo but a different setter, so both
// tweens can run on one node: the second to start finds the effect already installed.
void qkLightnessFromTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* effect = installEffect<qkShaderAdvanceColor>(target, SHADER_ADVANCE)) effect->setLightness(int(m_from));
}

void qkLightnessFromTo::update(float t) {
    // The conversion cuts toward zero, so the value moves in whole steps: from 0 to 50 it is 12 at
    // t = 0.25 (12.5), and from 0 to -50 it is -12.
    if (auto* effect = static_cast<qkShaderAdvanceColor*>(m_effect))
        effect->setLightness(int(lerp(m_from, m_delta, t)));
}

engine::Action* qkLightnessFromTo::reverse() { return create(m_fDuration, int(m_to), int(m_from)); }

// ---- blur ----

qkBlurFromTo* qkBlurFromTo::create(float duration, qkShaderBlur::qkBlurMode mode, float scaleFrom, float scaleTo) {
    auto* a = new qkBlurFromTo();
    // Each pair except the scale has equal ends, so its delta is 0 and only the scale moves:
    // amount stays 2, strength 0 and percent 1. The last argument leaves quality off.
    return engine::autoreleasedIf(a, a->initWithDuration(duration, mode, 2, 2, scaleFrom, scaleTo, 0, 0, 1, 1,
                                                         qkColor(0, 0, 0, 1), qkColor(0, 0, 0, 1), false));
}

qkBlurFromTo* qkBlurFromTo::create(float duration, qkShaderBlur::qkBlurMode mode, int amount, float scaleFrom,
                                   float scaleTo, float strengthFrom, float strengthTo) {
    auto* a = new qkBlurFromTo();
    // The single amount is passed as both ends and so stays constant; scale and strength move,
    // percent and colour are fixed, and quality is on.
    return engine::autoreleasedIf(
        a, a->initWithDuration(duration, mode, amount, amount, scaleFrom, scaleTo, strengthFrom, strengthTo, 1, 1,
                               qkColor(0, 0, 0, 1), qkColor(0, 0, 0, 1), true));
}

qkBlurFromTo* qkBlurFromTo::create(float duration, qkShaderBlur::qkBlurMode mode, int amountFrom, int amountTo,
                                   float scaleFrom, float scaleTo, float strengthFrom, float strengthTo,
                                   float percentFrom, float percentTo, const qkColor& colorFrom,
                                   const qkColor& colorTo) {
    auto* a = new qkBlurFromTo();
    return engine::autoreleasedIf(
        a, a->initWithDuration(duration, mode, amountFrom, amountTo, scaleFrom, scaleTo, strengthFrom, strengthTo,
                               percentFrom, percentTo, colorFrom, colorTo, true));
}

// The other creators and copyWithZone all end here, so a new parameter has to be passed on in each
// of them as well as in reverse.
bool qkBlurFromTo::initWithDuration(float duration, qkShaderBlur::qkBlurMode mode, int amountFrom, int amountTo,
                                    float scaleFrom, float scaleTo, float strengthFrom, float strengthTo,
                                    float percentFrom, float percentTo, const qkColor& colorFrom,
                                    const qkColor& colorTo, bool quality) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_mode = mode;
    // Amounts are interpolated as floats and cut to int only when handed to the effect.
    m_amountFrom = float(amountFrom);
    m_amountTo = float(amountTo);
    m_amountDelta = m_amountTo - m_amountFrom;
    m_scaleFrom = scaleFrom;
    m_scaleTo = scaleTo;
    m_scaleDelta = scaleTo - scaleFrom;
    m_strengthFrom = strengthFrom;
    m_strengthTo = strengthTo;
    m_strengthDelta = strengthTo - strengthFrom;
    m_colorFrom = colorFrom;
    m_colorTo = colorTo;
    m_colorDelta = colorTo - colorFrom;
    m_percentFrom = percentFrom;
    m_percentTo = percentTo;
    m_percentDelta = percentTo - percentFrom;
    m_quality = quality;
    return true;
}

engine::Object* qkBlurFromTo::copyWithZone(engine::Zone* zone) {
    return copyInto<qkBlurFromTo>(zone, [&](qkBlurFromTo* c) {
        c->initWithDuration(m_fDuration, m_mode, int(m_amountFrom), int(m_amountTo), m_scaleFrom, m_scaleTo,
                            m_strengthFrom, m_strengthTo, m_percentFrom, m_percentTo, m_colorFrom, m_colorTo,
                            m_quality);
    });
}

void qkBlurFromTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* effect = installEffect<qkShaderBlur>(target, SHADER_BLUR)) {
        effect->setQuality(m_quality);
        // The content size and mode are given to the effect only at the start; update does not
        // repeat this, so a node resized during the tween keeps the blur set up for its old size.
        effect->config(target->getContentSize(), m_mode);
        // Sets the first values after the set-up, so the effect does not show those of an earlier
        // tween until update runs.
        effect->setBlur(int(m_amountFrom), m_scaleFrom, m_strengthFrom);
        effect->setAppendingColor(m_percentFrom, m_colorFrom);
    }
}

void qkBlurFromTo::update(float t) {
    if (auto* effect = static_cast<qkShaderBlur*>(m_effect)) {
        // The amount goes in whole steps while scale and strength move smoothly: from 2 to 6 at t
        // = 0.6 the amount is 4.4 and is passed as 4.
        effect->setBlur(int(lerp(m_amountFrom, m_amountDelta, t)), lerp(m_scaleFrom, m_scaleDelta, t),
                        lerp(m_strengthFrom, m_strengthDelta, t));
        effect->setAppendingColor(lerp(m_percentFrom, m_percentDelta, t), m_colorFrom + m_colorDelta * t);
    }
}

engine::Action* qkBlurFromTo::reverse() {
    return create(m_fDuration, m_mode, int(m_amountTo), int(m_amountFrom), m_scaleTo, m_scaleFrom, m_strengthTo,
                  m_strengthFrom, m_percentTo, m_percentFrom, m_colorTo, m_colorFrom);
}

// ---- glow ----

qkGlowFromTo* qkGlowFromTo::create(float duration, int amountFrom, int amountTo, const qkColor& colorFrom,
                                   const qkColor& colorTo, float strengthFrom, float strengthTo, bool showContent) {
    auto* a = new qkGlowFromTo();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, amountFrom, amountTo, colorFrom, colorTo,
                                                         strengthFrom, strengthTo, showContent));
}

bool qkGlowFromTo::initWithDuration(float duration, int amountFrom, int amountTo, const qkColor& colorFrom,
                                    const qkColor& colorTo, float strengthFrom, float strengthTo, bool showContent) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_amountFrom = float(amountFrom);
    m_amountTo = float(amountTo);
    m_amountDelta = m_amountTo - m_amountFrom;
    m_colorFrom = colorFrom;
    m_colorTo = colorTo;
    m_colorDelta = colorTo - colorFrom;
    m_strengthFrom = strengthFrom;
    m_strengthTo = strengthTo;
    m_strengthDelta = strengthTo - strengthFrom;
    // Has no from and to: it is passed to the effect's config at the start and stays the same for
    // the whole run.
    m_showContent = showContent;
    return true;
}

engine::Object* qkGlowFromTo::copyWithZone(engine::Zone* zone) {
    return copyInto<qkGlowFromTo>(zone, [&](qkGlowFromTo* c) {
        c->initWithDuration(m_fDuration, int(m_amountFrom), int(m_amountTo), m_colorFrom, m_colorTo, m_strengthFrom,
                            m_strengthTo, m_showContent);
    });
}

void qkGlowFromTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    if (auto* effect = installEffect<qkShaderGlow>(target, SHADER_GLOW)) {
        // As with the blur, the size is read once here, so the node should have its final content
        // size before the action starts.
        effect->config(target->getContentSize(), m_showContent);
        effect->setGlow(int(m_amountFrom), m_colorFrom, m_strengthFrom);
    }
}

void qkGlowFromTo::update(float t) {
    // The amount is cut to int: from 0 to 10 at t = 0.37 it is 3, while colour and strength take
    // the exact fraction.
    if (auto* effect = static_cast<qkShaderGlow*>(m_effect))
        effect->setGlow(int(lerp(m_amountFrom, m_amountDelta, t)), m_colorFrom + m_colorDelta * t,
                        lerp(m_strengthFrom, m_strengthDelta, t));
}

engine::Action* qkGlowFromTo::reverse() {
    return create(m_fDuration, int(m_amountTo), int(m_amountFrom), m_colorTo, m_colorFrom, m_strengthTo, m_strengthFrom,
                  m_showContent);
}

// ---- 3-D rotation ----

qkRotate3DBy* qkRotate3DBy::create(float duration, float dx, float dy, float dz) {
    auto* a = new qkRotate3DBy();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, dx, dy, dz));
}

bool qkRotate3DBy::initWithDuration(float duration, float dx, float dy, float dz) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    // The angles are a change in degrees and are not reduced, so a delta of 720 makes two full
    // turns.
    m_delta = {dx, dy, dz};
    return true;
}

engine::Object* qkRotate3DBy::copyWithZone(engine::Zone* zone) {
    return copyInto<qkRotate3DBy>(
        zone, [&](qkRotate3DBy* c) { c->initWithDuration(m_fDuration, m_delta.x, m_delta.y, m_delta.z); });
}

void qkRotate3DBy::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // The start angles are read here and not at creation, so in a sequence the turn begins where
    // the action before it left the sprite. For another kind of node nothing is read, and update
    // does nothing either.
    if (auto* sprite = dynamic_cast<qkShaderSprite*>(target)) m_start = sprite->getRotation3D();
}

void qkRotate3DBy::update(float t) {
    // Works from the stored start and not from the current angles, so rounding does not pile up,
    // and changes made to the rotation by others during the run are overwritten. From 10 with a
    // delta of 90, t = 0.5 gives 55.
    if (auto* sprite = dynamic_cast<qkShaderSprite*>(m_pTarget))
        sprite->setRotation3D({m_start.x + m_delta.x * t, m_start.y + m_delta.y * t, m_start.z + m_delta.z * t});
}

engine::Action* qkRotate3DBy::reverse() { return create(m_fDuration, -m_delta.x, -m_delta.y, -m_delta.z); }

qkRotate3DTo* qkRotate3DTo::create(float duration, float x, float y, float z) {
    auto* a = new qkRotate3DTo();
    return engine::autoreleasedIf(a, a->initWithDuration(duration, x, y, z));
}

bool qkRotate3DTo::initWithDuration(float duration, float x, float y, float z) {
    if (!ActionInterval::initWithDuration(duration)) return false;
    m_to = {x, y, z};
    return true;
}

engine::Object* qkRotate3DTo::copyWithZone(engine::Zone* zone) {
    return copyInto<qkRotate3DTo>(zone,
                                  [&](qkRotate3DTo* c) { c->initWithDuration(m_fDuration, m_to.x, m_to.y, m_to.z); });
}

// The target angles are absolute, so the deltas can be found only now, from the rotation the
// sprite has at this moment. Each axis is worked out on its own.
void qkRotate3DTo::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    auto* sprite = dynamic_cast<qkShaderSprite*>(target);
    if (!sprite) return;
    const qkVertex3F now = sprite->getRotation3D();
    // Takes whole turns off the current angle, keeping its sign, and then picks the shorter
    // direction: from 725 to 90 the start becomes 5 and the delta 85.
    auto shortWay = [](float current, float to, float* start, float* delta) {
        *start = current > 0 ? std::fmod(current, 360.0f) : std::fmod(current, -360.0f);
        *delta = to - *start;
        // From 350 to 10 the delta is -340 and becomes 20, so the turn runs on to 370, which looks
        // the same as 10. A single correction is enough for target angles from -180 to 180; a half
        // turn of exactly 180 either way is left as it is.
        if (*delta > 180) *delta -= 360;
        if (*delta < -180) *delta += 360;
    };
    shortWay(now.x, m_to.x, &m_start.x, &m_delta.x);
    shortWay(now.y, m_to.y, &m_start.y, &m_delta.y);
    shortWay(now.z, m_to.z, &m_start.z, &m_delta.z);
}

void qkRotate3DTo::update(float t) {
    if (auto* sprite = dynamic_cast<qkShaderSprite*>(m_pTarget))
        sprite->setRotation3D({m_start.x + m_delta.x * t, m_start.y + m_delta.y * t, m_start.z + m_delta.z * t});
}

qkRemoveShader* qkRemoveShader::create() {
    auto* a = new qkRemoveShader();
    a->autorelease();
    return a;
}

// There are no settings to carry over, so a fresh object is already a full copy.
engine::Object* qkRemoveShader::copyWithZone(engine::Zone* zone) { return engine::zoneObjectOr<qkRemoveShader>(zone); }

void qkRemoveShader::update(float) {
    // Works on qkShaderSprite only, while installEffect accepts any node with the effect protocol.
    // Clearing the effect also returns the sprite to its blend function for drawing without one.
    if (auto* sprite = dynamic_cast<qkShaderSprite*>(m_pTarget)) sprite->setShaderInterface(nullptr);
}

// The removed effect is not remembered, so the reverse is another removal and does not bring it
// back.
engine::Action* qkRemoveShader::reverse() { return create(); }

// ---- call-function actions ----

bool qkCallFuncInterval::initWithDuration(float duration) {
    // The engine lengthens 0 to FLT_EPSILON, which would give a second call.
    m_once = duration <= 0;
    return ActionInterval::initWithDuration(duration);
}

void qkCallFuncInterval::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Lets the same action make its single call again when it is started anew, for example inside
    // a repeat.
    m_called = false;
}

// With a positive duration the engine's step drives update, and the function can be called many
// times during the run. With a duration of 0 or less it is called once, on the first step, with t
// = 1.
void qkCallFuncInterval::step(float dt) {
    if (!m_once) {
        ActionInterval::step(dt);
        return;
    }
    // Puts the elapsed time at the full duration, so the action counts as finished after this
    // step.
    m_elapsed = m_fDuration;
    if (m_called) return;
    // Set before the call, so a function that steps this action again does not cause a second
    // call.
    m_called = true;
    update(1.0f);
}

qkCallFunc::qkCallFunc() = default;

qkCallFunc::~qkCallFunc() {
    if (m_selectorTarget) m_selectorTarget->release();
}

qkCallFunc* qkCallFunc::create(float duration, engine::Object* target, engine::SEL_CallFunc function) {
    auto* a = new qkCallFunc();
    a->m_callFunc = function;
    return engine::autoreleasedIf(a, a->initWithDuration(duration) && a->initWithTarget(target));
}

bool qkCallFunc::initWithTarget(engine::Object* target) {
    // The action owns a reference to the target for as long as it lives, so the function cannot be
    // called on a freed object. Retaining first covers being given the same target again.
    if (target) target->retain();
    if (m_selectorTarget) m_selectorTarget->release();
    m_selectorTarget = target;
    return true;
}

void qkCallFunc::execute() {
    // A missing target or function makes the action a plain delay that calls nothing.
    if (m_selectorTarget && m_callFunc) (m_selectorTarget->*m_callFunc)();
}

engine::Object* qkCallFunc::copyWithZone(engine::Zone* zone) {
    return copyInto<qkCallFunc>(zone, [&](qkCallFunc* c) {
        // m_fDuration would not do here: for a given 0 it holds FLT_EPSILON, which
        // initWithDuration takes as a positive duration, and the copy would lose its single-call
        // behaviour.
        c->initWithDuration(givenDuration());
        c->initWithTarget(m_selectorTarget);
        c->m_callFunc = m_callFunc;
    });
}

// Goes through execute so that the variants below need to replace only the call itself and share
// the timing.
void qkCallFunc::update(float) { execute(); }

qkCallFuncN* qkCallFuncN::create(float duration, engine::Object* target, engine::SEL_CallFuncN function) {
    auto* a = new qkCallFuncN();
    return engine::autoreleasedIf(a, a->initWithDuration(duration) && a->initWithTarget(target, function));
}

long qkCallFuncN::getClassTypeInfo() { return typeInfoOf<qkCallFuncN>(); }

bool qkCallFuncN::initWithTarget(engine::Object* target, engine::SEL_CallFuncN function) {
    // The function lives in a member of its own because its signature differs; the base's
    // m_callFunc stays unused in this class.
    m_callFuncN = function;
    return qkCallFunc::initWithTarget(target);
}

void qkCallFuncN::execute() {
    // The argument is the node the action runs on, which need not be the object whose method is
    // called.
    if (m_selectorTarget && m_callFuncN) (m_selectorTarget->*m_callFuncN)(m_pTarget);
}

engine::Object* qkCallFuncN::copyWithZone(engine::Zone* zone) {
    return copyInto<qkCallFuncN>(zone, [&](qkCallFuncN* c) {
        c->initWithDuration(givenDuration());
        c->initWithTarget(m_selectorTarget, m_callFuncN);
    });
}

qkCallFuncND* qkCallFuncND::create(float duration, engine::Object* target, SEL_CallFuncND function, void* data) {
    auto* a = new qkCallFuncND();
    return engine::autoreleasedIf(a, a->initWithDuration(duration) && a->initWithTarget(target, function, data));
}

bool qkCallFuncND::initWithTarget(engine::Object* target, SEL_CallFuncND function, void* data) {
    m_callFuncND = function;
    // Kept as a bare pointer that the action neither owns nor frees, and copies point to the same
    // data. It must stay valid for as long as the action or a copy of it can still run.
    m_data = data;
    return qkCallFunc::initWithTarget(target);
}

void qkCallFuncND::execute() {
    if (m_selectorTarget && m_callFuncND) (m_selectorTarget->*m_callFuncND)(m_pTarget, m_data);
}

engine::Object* qkCallFuncND::copyWithZone(engine::Zone* zone) {
    return copyInto<qkCallFuncND>(zone, [&](qkCallFuncND* c) {
        c->initWithDuration(givenDuration());
        c->initWithTarget(m_selectorTarget, m_callFuncND, m_data);
    });
}

qkCallFuncO::~qkCallFuncO() {
    // Only the argument object is released here; the base destructor releases the selector target.
    if (m_object) m_object->release();
}

qkCallFuncO* qkCallFuncO::create(float duration, engine::Object* target, engine::SEL_CallFuncO function,
                                 engine::Object* object) {
    auto* a = new qkCallFuncO();
    return engine::autoreleasedIf(a, a->initWithDuration(duration) && a->initWithTarget(target, function, object));
}

long qkCallFuncO::getClassTypeInfo() { return typeInfoOf<qkCallFuncO>(); }

bool qkCallFuncO::initWithTarget(engine::Object* target, engine::SEL_CallFuncO function, engine::Object* object) {
    m_callFuncO = function;
    // Unlike the data pointer of qkCallFuncND, the object is retained; null is allowed and is then
    // passed to the function as it is. Copies share the object and do not clone it.
    if (object) object->retain();
    if (m_object) m_object->release();
    m_object = object;
    return qkCallFunc::initWithTarget(target);
}

void qkCallFuncO::execute() {
    if (m_selectorTarget && m_callFuncO) (m_selectorTarget->*m_callFuncO)(m_object);
}

engine::Object* qkCallFuncO::copyWithZone(engine::Zone* zone) {
    return copyInto<qkCallFuncO>(zone, [&](qkCallFuncO* c) {
        c->initWithDuration(givenDuration());
        c->initWithTarget(m_selectorTarget, m_callFuncO, m_object);
    });
}

qkCallFuncTime::~qkCallFuncTime() {
    if (m_selectorTarget) m_selectorTarget->release();
}

qkCallFuncTime* qkCallFuncTime::create(float duration, engine::Object* target, SEL_CallFuncTime function) {
    auto* a = new qkCallFuncTime();
    a->m_callFunc = function;
    return engine::autoreleasedIf(a, a->initWithDuration(duration) && a->initWithTarget(target));
}

bool qkCallFuncTime::initWithTarget(engine::Object* target) {
    if (target) target->retain();
    if (m_selectorTarget) m_selectorTarget->release();
    m_selectorTarget = target;
    return true;
}

engine::Object* qkCallFuncTime::copyWithZone(engine::Zone* zone) {
    return copyInto<qkCallFuncTime>(zone, [&](qkCallFuncTime* c) {
        c->initWithDuration(givenDuration());
        c->initWithTarget(m_selectorTarget);
        c->m_callFunc = m_callFunc;
    });
}

void qkCallFuncTime::update(float t) {
    // Hands the progress to the function, so a positive duration gives it a running value from the
    // engine and a duration of 0 gives one call with 1.
    if (m_selectorTarget && m_callFunc) (m_selectorTarget->*m_callFunc)(t);
}

qkCallFuncRetB::~qkCallFuncRetB() {
    if (m_selectorTarget) m_selectorTarget->release();
}

qkCallFuncRetB* qkCallFuncRetB::create(float interval, engine::Object* target, SEL_CallFuncRetB function) {
    auto* a = new qkCallFuncRetB();
    a->m_callFunc = function;
    a->m_interval = interval;
    // The length of the wait is not known beforehand, so the duration is 0 and the step below does
    // not look at it; what counts is the answer kept in m_done.
    return engine::autoreleasedIf(a, a->initWithDuration(0) && a->initWithTarget(target));
}

qkCallFuncRetB* qkCallFuncRetB::create(engine::Object* target, SEL_CallFuncRetB function) {
    // Takes the director's frame interval, so the function is asked about once a frame.
    return create(float(engine::Director::getInstance()->getAnimationInterval()), target, function);
}

bool qkCallFuncRetB::initWithTarget(engine::Object* target) {
    if (target) target->retain();
    if (m_selectorTarget) m_selectorTarget->release();
    m_selectorTarget = target;
    return true;
}

void qkCallFuncRetB::execute() {
    // Each call overwrites the last answer; without a target or function m_done keeps its value.
    if (m_selectorTarget && m_callFunc) m_done = (m_selectorTarget->*m_callFunc)();
}

engine::Object* qkCallFuncRetB::copyWithZone(engine::Zone* zone) {
    return copyInto<qkCallFuncRetB>(zone, [&](qkCallFuncRetB* c) {
        c->initWithDuration(0);
        c->initWithTarget(m_selectorTarget);
        c->m_callFunc = m_callFunc;
        c->m_interval = m_interval;
    });
}

void qkCallFuncRetB::startWithTarget(engine::Node* target) {
    ActionInterval::startWithTarget(target);
    // Clears the answer and the collected time of an earlier run, so the action can be started
    // again.
    m_done = false;
    m_elapsedPoll = 0;
}

// Collects frame time and asks at most once a step, carrying the rest over. With an interval of
// 0.1 and steps of 0.06 the total reaches 0.12 on the second step, which calls and leaves 0.02;
// the next call comes on the fourth step, at 0.14.
void qkCallFuncRetB::step(float dt) {
    m_elapsedPoll += dt;
    if (m_elapsedPoll >= m_interval) {
        update(1.0f);
        m_elapsedPoll -= m_interval;
    }
}

void qkCallFuncRetB::update(float) { execute(); }

// ---- step-driven sequence ----

qkSequence::qkSequence() = default;

qkSequence::~qkSequence() {
    if (m_actions) m_actions->release();
}

qkSequence* qkSequence::create(engine::FiniteTimeAction* first, ...) {
    va_list args;
    va_start(args, first);
    qkSequence* s = createWithVariableList(first, args);
    va_end(args);
    return s;
}

qkSequence* qkSequence::createWithVariableList(engine::FiniteTimeAction* first, va_list args) {
    auto* s = new qkSequence();
    return engine::autoreleasedIf(s, s->initWithVariableList(first, args));
}

qkSequence* qkSequence::create(engine::Array* actions) {
    auto* s = new qkSequence();
    return engine::autoreleasedIf(s, s->initWithArrayOfActions(actions));
}

bool qkSequence::initWithVariableList(engine::FiniteTimeAction* first, va_list args) {
    engine::Array* actions = engine::Array::create();
    // Reads until the first null, so the caller must end the list with a null pointer. A null
    // first argument gives an empty sequence, which is done at once.
    for (engine::FiniteTimeAction* a = first; a; a = va_arg(args, engine::FiniteTimeAction*)) actions->addObject(a);
    return initWithArrayOfActions(actions);
}

bool qkSequence::initWithArrayOfActions(engine::Array* actions) {
    // Keeps the caller's array itself and not a copy, so later changes to that array also change
    // this sequence.
    if (actions) actions->retain();
    if (m_actions) m_actions->release();
    m_actions = actions;
    m_index = 0;
    return true;
}

engine::Object* qkSequence::copyWithZone(engine::Zone* zone) {
    return copyInto<qkSequence>(zone, [&](qkSequence* c) {
        // The entries are copied one by one because each holds the state of its own run; two
        // sequences sharing them would restart and stop each other's actions.
        engine::Array* copies = engine::Array::create();
        if (m_actions)
            for (unsigned i = 0; i < m_actions->count(); ++i) {
                engine::Object* copy = m_actions->objectAtIndex(i)->copy();
                copies->addObject(copy);
                // copy() returns an owned object and the array retains it, so this release leaves
                // the array as the only owner.
                copy->release();
            }
        c->initWithArrayOfActions(copies);
    });
}

void qkSequence::startWithTarget(engine::Node* target) {
    ActionInstant::startWithTarget(target);
    m_index = 0;
    // Starts the first entry only. The others start when their turn comes, so an action that reads
    // the node at its start, such as qkRotate3DBy, sees the result of the ones before it.
    if (m_actions && m_actions->count() > 0)
        static_cast<engine::Action*>(m_actions->objectAtIndex(0))->startWithTarget(target);
}

// Here update receives the frame time in seconds and not a progress from 0 to 1, so this sequence
// has to be driven by step; a fraction passed to update would be taken as seconds.
void qkSequence::step(float dt) { update(dt); }

// Advances the current entry and, once it is done, stops it and starts the next. The next gets its
// first step on the following call and unused time is not carried over, so three entries of zero
// duration take three steps.
void qkSequence::update(float dt) {
    if (!m_actions || m_index >= m_actions->count()) return;
    auto* current = static_cast<engine::Action*>(m_actions->objectAtIndex(m_index));
    current->step(dt);
    if (!current->isDone()) return;
    current->stop();
    ++m_index;
    if (m_index < m_actions->count())
        static_cast<engine::Action*>(m_actions->objectAtIndex(m_index))->startWithTarget(m_pTarget);
}

// The index passes the end only when the last entry has finished; a missing or empty array counts
// as done from the beginning.
bool qkSequence::isDone() { return !m_actions || m_index >= m_actions->count(); }

void qkSequence::stop() {
    // Only the current entry is running: earlier ones were stopped by update and later ones have
    // not started. After a full run the index equals the count, so the last entry is not stopped
    // twice.
    if (m_actions && m_index < m_actions->count())
        static_cast<engine::Action*>(m_actions->objectAtIndex(m_index))->stop();
    ActionInstant::stop();
}

engine::Action* qkSequence::reverse() {
    engine::Array* reversed = engine::Array::create();
    if (m_actions)
        for (unsigned i = 0; i < m_actions->count(); ++i) {
            engine::Object* entry = m_actions->objectAtIndex(i);
            engine::Action* back = entry ? static_cast<engine::Action*>(entry)->reverse() : nullptr;
            if (!back) break;
            reversed->addObject(back);
        }
    return create(reversed);
}

}  // namespace qk
