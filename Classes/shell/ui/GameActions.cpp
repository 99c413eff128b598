/*
 * Implements the game's own engine actions: one without effect, two instant ones that open a
 * message box or write a trace line, tweens of position, progress and flash frame, and three
 * shader tweens. Where a tween depends on its target's state, startWithTarget records it and
 * update(t) works from that record, t being the elapsed fraction. Copies carry the settings, not
 * this running state, so a new setting must also be added to copyWithZone. The shader tweens get
 * their effect by name from qkShaderManager, hold a reference to it through CShaderAction and take
 * it off the sprite when they stop.
 */
#include "shell/ui/GameActions.h"

#include <cfloat>
#include <cmath>
#include <cstdarg>
#include <cstdio>

#include "actor/qkFlashActor.h"
#include "draw/qkProgram.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Create.h"
#include "engine/scene/Node.h"
#include "shell/ui/MsgBox.h"
#include "shell/text/Utility.h"

using engine::Action;
using engine::Node;
using engine::Object;
using engine::Point;
using engine::Zone;

namespace {

// Formats into 1,024 bytes (longer texts keep their first 1,023).
std::string formatBounded(const char* format, va_list args) {
    // A null format or a formatting error gives an empty string, so callers need no check of their
    // own. vsnprintf ends the buffer with a zero even when it cuts the text.
    char buffer[1024];
    if (!format) return std::string();
    const int n = vsnprintf(buffer, sizeof buffer, format, args);
    if (n < 0) return std::string();
    return std::string(buffer);
}

}  // namespace

// ---- CEmptyAction ----
CEmptyAction* CEmptyAction::create() {
    auto* action = new CEmptyAction();
    return engine::autoreleasedIf(action, true);
}

Object* CEmptyAction::copyWithZone(Zone* zone) { return engine::copyBase<CEmptyAction, engine::Action>(this, zone); }

void CEmptyAction::step(float) {}

void CEmptyAction::update(float) {}

Action* CEmptyAction::reverse() { return CEmptyAction::create(); }

// ---- CMsgBoxAction, CConTraceLn ----
CMsgBoxAction* CMsgBoxAction::create(const char* format, ...) {
    auto* action = new CMsgBoxAction();
    va_list args;
    va_start(args, format);
    action->m_template = formatBounded(format, args);
    va_end(args);
    return engine::autoreleasedIf(action, true);
}

Object* CMsgBoxAction::copyWithZone(Zone* zone) {
    CMsgBoxAction* copy = engine::copyBase<CMsgBoxAction, engine::ActionInstant>(this, zone);
    // The string is not part of what copyBase is told to copy, the ActionInstant base, so it is
    // assigned by hand; CConTraceLn does the same.
    copy->m_template = m_template;
    return copy;
}

void CMsgBoxAction::update(float) { kelvo::MsgBox(m_template.c_str(), 21, nullptr, nullptr, 0, nullptr); }

CConTraceLn* CConTraceLn::create(const char* format, ...) {
    auto* action = new CConTraceLn();
    va_list args;
    va_start(args, format);
    action->m_text = formatBounded(format, args);
    va_end(args);
    return engine::autoreleasedIf(action, true);
}

Object* CConTraceLn::copyWithZone(Zone* zone) {
    CConTraceLn* copy = engine::copyBase<CConTraceLn, engine::ActionInstant>(this, zone);
    copy->m_text = m_text;
    return copy;
}

// The stored text goes through "%s" because it is already formatted: a percent sign in it must not
// be read as a new conversion. The time is taken when the action runs, not when it was created.
void CConTraceLn::update(float) { ConTraceLn("%s %s", GetDebugTime().c_str(), m_text.c_str()); }

// ---- CElasticActionBy ----
CElasticActionBy* CElasticActionBy::create(float duration, const Point& offset, unsigned int swings) {
    auto* action = new CElasticActionBy();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, offset, swings));
}

bool CElasticActionBy::initWithDuration(float duration, const Point& offset, unsigned int swings) {
    ActionInterval::initWithDuration(duration);
    m_offset = offset;
    m_swings = swings;
    return true;
}

Object* CElasticActionBy::copyWithZone(Zone* zone) {
    CElasticActionBy* copy = engine::copyBase<CElasticActionBy, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_offset, m_swings);
    return copy;
}

// Both points start at the current position, so the first update finds no outside movement. They
// are read again at each start, which lets the action run again from wherever the node then
// stands.
void CElasticActionBy::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_base = m_last = target->getPosition();
}

void CElasticActionBy::update(float t) {
    if (!m_pTarget) return;
    const float x = fmodf(t * static_cast<float>(m_swings), 1.0f);
    const float c = 1.0f - x;
    const Point displacement(m_offset.x * 4.0f * x * c, m_offset.y * 4.0f * x * c);
    const Point current = m_pTarget->getPosition();
    // Whatever moved the node since the last update, such as another action, shows up as current
    // minus m_last and is added to the base. If a node last placed at x 100 is now at 103, the
    // base moves by 3 and the swing goes on around it.
    m_base = Point(m_base.x + current.x - m_last.x, m_base.y + current.y - m_last.y);
    m_last = Point(m_base.x + displacement.x, m_base.y + displacement.y);
    m_pTarget->setPosition(m_last);
}

// Swings to the opposite side; since a run ends where it began, this mirrors the motion and does
// not undo a move.
Action* CElasticActionBy::reverse() {
    return CElasticActionBy::create(m_fDuration, Point(-m_offset.x, -m_offset.y), m_swings);
}

// ---- CParabolicActionTo ----
CParabolicActionTo* CParabolicActionTo::create(float duration, const Point& destination, const Point& height) {
    auto* action = new CParabolicActionTo();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, destination, height));
}

bool CParabolicActionTo::initWithDuration(float duration, const Point& destination, const Point& height) {
    ActionInterval::initWithDuration(duration);
    m_destination = destination;
    m_height = height;
    return true;
}

Object* CParabolicActionTo::copyWithZone(Zone* zone) {
    CParabolicActionTo* copy = engine::copyBase<CParabolicActionTo, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_destination, m_height);
    return copy;
}

// Fixes the whole flight at the start: the horizontal speed is constant and only y accelerates. Of
// the height point only y is used, and it is taken relative to the start's y, so it is a
// coordinate and not a distance.
void CParabolicActionTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    const float d = m_fDuration;
    // This also keeps the divisions by d and by the squared quarter below away from a zero
    // duration.
    if (d <= FLT_EPSILON) {
        // No time to fly (the engine keeps 0 as FLT_EPSILON): update lands on
        // the destination.
        m_velocity = m_acceleration = Point(0, 0);
        return;
    }
    const float quarter = d * 0.25f;
    m_acceleration = Point(0, -2.0f * (m_height.y - m_start.y) / (quarter * quarter));
    // The y speed is solved from the acceleration so that the flight ends on the destination,
    // which is why the acceleration comes first. From (0, 0) to (80, 0) with height y 10 and d =
    // 4, the quarter is 1, the acceleration -20 and the velocity (20, 40); at 4 s y is 160 - 160 =
    // 0.
    m_velocity =
        Point((m_destination.x - m_start.x) / d, ((m_destination.y - m_start.y) - m_acceleration.y * d * d * 0.5f) / d);
}

void CParabolicActionTo::update(float t) {
    if (!m_pTarget) return;
    if (m_fDuration <= FLT_EPSILON) {
        m_pTarget->setPosition(m_destination);
        return;
    }
    // Turns the fraction back into seconds, the unit of the velocity and acceleration. The
    // position is computed from the start alone, so unlike CElasticActionBy this overwrites any
    // other movement of the node.
    const float s = t * m_fDuration;
    m_pTarget->setPosition(Point(m_start.x + m_velocity.x * s + m_acceleration.x * 0.5f * s * s,
                                 m_start.y + m_velocity.y * s + m_acceleration.y * 0.5f * s * s));
}

// ---- CMyProgressTo ----
CMyProgressTo* CMyProgressTo::create(float duration, float percent) {
    auto* action = new CMyProgressTo();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, percent));
}

Object* CMyProgressTo::copyWithZone(Zone* zone) {
    CMyProgressTo* copy = engine::copyBase<CMyProgressTo, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_fTo);
    return copy;
}

void CMyProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // Unlike the engine's tween a full bar goes on from 100.
    if (auto* bar = dynamic_cast<engine::ProgressTimer*>(target)) m_fFrom = bar->getPercentage();
}

// The cast also covers a null target and a node that is no progress timer; both leave the action
// without effect. From 20 to 80, t = 0.5 sets 50.
void CMyProgressTo::update(float t) {
    if (auto* bar = dynamic_cast<engine::ProgressTimer*>(m_pTarget))
        bar->setPercentage(m_fFrom + (m_fTo - m_fFrom) * t);
}

// ---- CFrameFromTo ----
CFrameFromTo* CFrameFromTo::create(float duration, int first, int last) {
    auto* action = new CFrameFromTo();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, first, last));
}

bool CFrameFromTo::initWithDuration(float duration, int first, int last) {
    ActionInterval::initWithDuration(duration);
    m_first = first;
    m_last = last;
    return true;
}

Object* CFrameFromTo::copyWithZone(Zone* zone) {
    CFrameFromTo* copy = engine::copyBase<CFrameFromTo, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_first, m_last);
    return copy;
}

// The frame is cut towards zero, not rounded: from 0 to 10, t = 0.55 gives 5, and frame 10 comes
// only at t = 1. In reverse, from 10 to 0, t = 0.05 already gives 9.
void CFrameFromTo::update(float t) {
    auto* actor = dynamic_cast<qk::qkFlashActor*>(m_pTarget);
    if (!actor) return;
    const int frame = static_cast<int>(static_cast<float>(m_first) + static_cast<float>(m_last - m_first) * t);
    // Must come before the conversions to unsigned, where a negative frame would become a huge
    // one.
    if (frame < 0) return;
    // Jumps only when the frame changes, as several updates can fall on the same frame.
    if (static_cast<unsigned int>(frame) != actor->getCurFrame()) actor->gotoKeyFrame(static_cast<unsigned int>(frame));
}

Action* CFrameFromTo::reverse() { return CFrameFromTo::create(m_fDuration, m_last, m_first); }

// ---- shader tweens ----
template <class T>
T* CreateShaderInterface(Node* node, const char* name) {
    // Returns null, and leaves the node as it was, when the node is not a qkShaderSprite or the
    // name is null. Otherwise the effect found under the name is used again, so sprites given the
    // same name share one object, and configuring it for one changes it for the others. It is
    // created only when the name yields no effect of type T.
    auto* sprite = dynamic_cast<qk::qkShaderSprite*>(node);
    if (!sprite || !name) return nullptr;
    T* effect = dynamic_cast<T*>(qk::qkShaderManager::get(name));
    if (!effect) {
        effect = T::create();
        if (!effect) return nullptr;
        qk::qkShaderManager::add(effect, name);
    }
    sprite->setShaderInterface(effect);
    return effect;
}

// The template's body is in this source file, so other source files can link only to the types
// instantiated here. A new effect type needs its own line.
template qk::qkShaderBlur* CreateShaderInterface<qk::qkShaderBlur>(Node*, const char*);
template qk::qkShaderDiffuseColor* CreateShaderInterface<qk::qkShaderDiffuseColor>(Node*, const char*);
template qk::qkShaderDiffuseColor2* CreateShaderInterface<qk::qkShaderDiffuseColor2>(Node*, const char*);

CShaderAction::~CShaderAction() {
    if (m_effect) m_effect->release();
}

// Retains the new effect before releasing the old one, because a restarted action can be handed
// the same shared object, which a release first could destroy. Passing null drops the old effect,
// and the updates then do nothing.
void CShaderAction::keepEffect(qk::qkShaderInterface* effect) {
    if (effect) effect->retain();
    if (m_effect) m_effect->release();
    m_effect = effect;
}

// The detach reads m_pTarget, so it has to come before the base class ends the action.
void CShaderAction::stop() {
    StopShaderEffect(m_effect);
    ActionInterval::stop();
}

// Clears the sprite's effect only while it is still this one, so an effect of another kind set in
// the meantime stays in place.
void CShaderAction::StopShaderEffect(qk::qkShaderInterface* effect) {
    auto* sprite = dynamic_cast<qk::qkShaderSprite*>(m_pTarget);
    if (sprite && effect && sprite->getShaderInterface() == effect) sprite->setShaderInterface(nullptr);
}

namespace {

// The cast is unchecked: call this only with a target for which CreateShaderInterface has returned
// an effect, as that proves it is a qkShaderSprite. The callers make sure of it by testing the
// effect first.
void cornerCoordinates(Node* target, engine::Tex2F& bottomLeft, engine::Tex2F& topRight) {
    auto* sprite = static_cast<qk::qkShaderSprite*>(target);
    bottomLeft = sprite->getQuad().bl.texCoords;
    topRight = sprite->getQuad().tr.texCoords;
}

}  // namespace

CBlurActionFromTo* CBlurActionFromTo::create(float duration, const engine::Size& size, int mode, float from, float to) {
    auto* action = new CBlurActionFromTo();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, size, mode, from, to));
}

bool CBlurActionFromTo::initWithDuration(float duration, const engine::Size& size, int mode, float from, float to) {
    ActionInterval::initWithDuration(duration);
    m_size = size;
    m_mode = mode;
    m_from = from;
    m_to = to;
    return true;
}

Object* CBlurActionFromTo::copyWithZone(Zone* zone) {
    CBlurActionFromTo* copy = engine::copyBase<CBlurActionFromTo, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_size, m_mode, m_from, m_to);
    return copy;
}

// The result is kept even when it is null, so a start on an unsuitable node also drops the effect
// of an earlier run. Size and mode are set once here; update changes only the blur.
void CBlurActionFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    qk::qkShaderBlur* blur = CreateShaderInterface<qk::qkShaderBlur>(target, "qkShaderBlur");
    keepEffect(blur);
    if (!blur) return;
    blur->setQuality(false);
    blur->config(m_size, static_cast<qk::qkShaderBlur::qkBlurMode>(m_mode));
}

void CBlurActionFromTo::update(float t) {
    if (!m_pTarget || !m_effect) return;
    // The cast relies on startWithTarget having stored a qkShaderBlur. From 0 to 4, t = 0.25
    // passes 1.
    static_cast<qk::qkShaderBlur*>(m_effect)->setBlur(9, m_from + (m_to - m_from) * t, 0.0f);
}

Action* CBlurActionFromTo::reverse() { return CBlurActionFromTo::create(m_fDuration, m_size, m_mode, m_to, m_from); }

CDiffuseColorActionFromTo* CDiffuseColorActionFromTo::create(float duration, const engine::Color3B& from,
                                                             const engine::Color3B& to, float level) {
    auto* action = new CDiffuseColorActionFromTo();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, from, to, level));
}

bool CDiffuseColorActionFromTo::initWithDuration(float duration, const engine::Color3B& from, const engine::Color3B& to,
                                                 float level) {
    ActionInterval::initWithDuration(duration);
    m_from = from;
    m_to = to;
    m_level = level;
    return true;
}

Object* CDiffuseColorActionFromTo::copyWithZone(Zone* zone) {
    CDiffuseColorActionFromTo* copy = engine::copyBase<CDiffuseColorActionFromTo, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_from, m_to, m_level);
    return copy;
}

void CDiffuseColorActionFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    qk::qkShaderDiffuseColor* diffuse = CreateShaderInterface<qk::qkShaderDiffuseColor>(target, "qkShaderDiffuseColor");
    keepEffect(diffuse);
    if (!diffuse) return;
    // The corners are read from the sprite's quad, so the effect works on the part of the texture
    // the sprite shows. The first colour is configured here, before any update.
    engine::Tex2F bl, tr;
    cornerCoordinates(target, bl, tr);
    diffuse->config(bl, tr, m_from, m_level);
    m_applied = m_from;
}

void CDiffuseColorActionFromTo::update(float t) {
    if (!m_pTarget || !m_effect) return;
    // Mixes one channel in float and cuts the fraction: 10 to 20 at t = 0.55 gives 15, and 200 to
    // 100 at t = 0.25 gives 175. With t from 0 to 1 the result stays between the two ends and so
    // fits the byte.
    auto mix = [t](uint8_t a, uint8_t b) {
        return static_cast<uint8_t>(static_cast<float>(a) + (static_cast<float>(b) - static_cast<float>(a)) * t);
    };
    const engine::Color3B color(mix(m_from.r, m_to.r), mix(m_from.g, m_to.g), mix(m_from.b, m_to.b));
    if (color.r == m_applied.r && color.g == m_applied.g && color.b == m_applied.b) return;
    engine::Tex2F bl, tr;
    cornerCoordinates(m_pTarget, bl, tr);
    static_cast<qk::qkShaderDiffuseColor*>(m_effect)->config(bl, tr, color, m_level);
}

Action* CDiffuseColorActionFromTo::reverse() {
    return CDiffuseColorActionFromTo::create(m_fDuration, m_to, m_from, m_level);
}

CDiffuseColor2ActionFromTo* CDiffuseColor2ActionFromTo::create(float duration, const engine::Color3B& color,
                                                               float levelFrom, float levelTo) {
    auto* action = new CDiffuseColor2ActionFromTo();
    return engine::autoreleasedIf(action, action->initWithDuration(duration, color, levelFrom, levelTo));
}

bool CDiffuseColor2ActionFromTo::initWithDuration(float duration, const engine::Color3B& color, float levelFrom,
                                                  float levelTo) {
    ActionInterval::initWithDuration(duration);
    m_color = color;
    m_levelFrom = levelFrom;
    m_levelTo = levelTo;
    return true;
}

Object* CDiffuseColor2ActionFromTo::copyWithZone(Zone* zone) {
    CDiffuseColor2ActionFromTo* copy = engine::copyBase<CDiffuseColor2ActionFromTo, engine::ActionInterval>(this, zone);
    copy->initWithDuration(m_fDuration, m_color, m_levelFrom, m_levelTo);
    return copy;
}

// Here the colour stays fixed and the level is tweened, the other way round from
// CDiffuseColorActionFromTo. The starting level is applied at once.
void CDiffuseColor2ActionFromTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    qk::qkShaderDiffuseColor2* diffuse =
        CreateShaderInterface<qk::qkShaderDiffuseColor2>(target, "qkShaderDiffuseColor2");
    keepEffect(diffuse);
    if (!diffuse) return;
    engine::Tex2F bl, tr;
    cornerCoordinates(target, bl, tr);
    diffuse->config(bl, tr, m_color, m_levelFrom);
    m_current = m_levelFrom;
}

void CDiffuseColor2ActionFromTo::update(float t) {
    if (!m_pTarget || !m_effect) return;
    // With practically equal levels there is nothing to tween, and startWithTarget has already
    // configured the effect.
    if (std::fabs(m_levelFrom - m_levelTo) < 0.001f) return;
    const float level = m_levelFrom + (m_levelTo - m_levelFrom) * t;
    engine::Tex2F bl, tr;
    // The corners are read again for each step, so a change of the sprite's quad during the tween
    // is followed.
    cornerCoordinates(m_pTarget, bl, tr);
    static_cast<qk::qkShaderDiffuseColor2*>(m_effect)->config(bl, tr, m_color, level);
    // Records the level last given to the effect: from 0.2 to 1.0, t = 0.5 leaves 0.6 here.
    m_current = level;
}

Action* CDiffuseColor2ActionFromTo::reverse() {
    return CDiffuseColor2ActionFromTo::create(m_fDuration, m_color, m_levelTo, m_levelFrom);
}
