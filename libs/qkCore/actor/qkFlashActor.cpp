/*
 * Plays keyframed actors whose sprites are placed inside one another, and draws them through a
 * sprite batch. Each step walks the sprite tree with an explicit stack: a sprite places the
 * children its current key frame asks for, then moves on to its next key frame when that is due.
 * The walk leaves a flat draw list, parents before children, which drawing later turns into quads.
 * Sprites hold plain pointers into the actor's library, so the library must outlive them. An actor
 * draws alone, in a run with neighbouring actors, or inside a batch layer that opens the batch
 * once for all its children.
 */
#include "actor/qkFlashActor.h"

#include <cstring>

#include "draw/qkSprite2DBatch.h"
#include "engine/base/Array.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/scene/Scheduler.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/TextureCache.h"

namespace qk {

// Seconds between steps, shared by the playAction forms that take no interval.
float qkFlashActor::s_frameInterval = 1.0f / 30;

namespace {
// The repeat count that never runs out: updateFrame compares against it and leaves it alone, while
// other counts are taken down by one per finished pass.
constexpr unsigned int kForever = 0xFFFFFFFEu;

// Keeps an object alive while its delegates run (they often remove it).
class KeepAlive {
public:
    explicit KeepAlive(engine::Object* object) : m_object(object) { m_object->retain(); }
    ~KeepAlive() { m_object->release(); }
    // No copies: a second destructor would release a reference that was never retained.
    KeepAlive(const KeepAlive&) = delete;
    KeepAlive& operator=(const KeepAlive&) = delete;

private:
    engine::Object* m_object;
};
}  // namespace

// ---- flash sprite ----

qkFlashSprite::qkFlashSprite(qkFlashActor* actor, const qkActSpriteInfo* info) : m_info(info), m_actor(actor) {}

// Takes a position in this sprite's own action list and follows it to the library's shared table.
// The position must be valid, and the pointer lasts as long as the actor's library.
const qkActAction* qkFlashSprite::actionAt(size_t named) const {
    const qkActLib& lib = m_actor->getLib()->lib();
    return &lib.actions[size_t(m_info->actions[named].actionIndex)];
}

// Returns true only when the action really changes, which is how the actor decides whether to
// restart. An unknown name falls back to the sprite's first action, and a sprite without actions
// ends up with none. The key frame index is left as it is; updateFlashActor brings it back into
// range.
bool qkFlashSprite::runActionByName(const std::string& name) {
    if (m_info->actions.empty()) {
        const bool changed = m_action != nullptr;
        m_action = nullptr;
        return changed;
    }
    auto it = m_info->actionByName.find(name);
    if (it == m_info->actionByName.end()) return runDefaultAction();
    const qkActAction* action = actionAt(it->second);
    const bool changed = action != m_action;
    m_action = action;
    return changed;
}

bool qkFlashSprite::runDefaultAction() {
    const qkActAction* action = m_info->actions.empty() ? nullptr : actionAt(0);
    const bool changed = action != m_action;
    m_action = action;
    return changed;
}

qkFlashSprite* qkFlashSprite::childForBody(int body) const {
    auto it = m_children.find(body);
    return it == m_children.end() ? nullptr : it->second;
}

// Places one control's child and schedules the rest of the walk. The child is pushed above its
// parent, so its whole subtree is placed before the parent's next control. If the root places A
// and B, and A places C, the draw list becomes root, A, C, B.
void qkFlashSprite::placeChild(std::vector<qkFlashSprite*>& stack, const qkActControl& control) {
    qkFlashSprite* child = childForBody(control.bodyIndex);
    if (!child) {
        child = m_actor->createFlashSprite(control.bodyIndex);
        // The map holds a plain pointer for finding the child again; the node tree is what keeps
        // the sprite alive, so both must be emptied together.
        m_children[control.bodyIndex] = child;
        addChild(child);
    }
    // The actor's action name is handed down at every placement, so a child follows a new name the
    // next time its parent places it.
    child->runActionByName(m_actor->m_actionName);
    // Counted before this sprite goes back on the stack, so that its next visit takes the
    // following control and not the same one again.
    ++m_controlIndex;
    stack.push_back(this);
    m_actor->m_drawList.push_back(child);
    stack.push_back(child);
    child->m_controlIndex = 0;
    // Must come before the elements: a control lists only what it sets, and the rest would
    // otherwise keep the values of an earlier placement.
    child->resetFrame();
    for (const qkActControlElement& element : control.elements) child->applyElement(element);
}

// One visit of the walk. While the current key frame has controls left, a visit places one and
// returns; only the visit after the last of them may move the key frame, so the move shows on the
// next step.
void qkFlashSprite::updateFlashActor(std::vector<qkFlashSprite*>& stack, unsigned int frameCounter) {
    if (!m_action) return;
    const std::vector<qkActFrame>& frames = m_action->frames;
    // An action without frames counts as finished at once, so a root with such an action still
    // uses up its repeats.
    if (frames.empty()) {
        m_finished = true;
        return;
    }
    // The first visit in a step starts a changed action from its beginning. The range check covers
    // a child that was given an action with fewer key frames than its old one.
    if ((m_controlIndex == 0 && m_actor->isActionChanged()) || size_t(m_keyFrameIndex) >= frames.size())
        m_keyFrameIndex = 0;
    const qkActFrame& frame = frames[size_t(m_keyFrameIndex)];
    if (size_t(m_controlIndex) < frame.controls.size()) {
        placeChild(stack, frame.controls[size_t(m_controlIndex)]);
        return;
    }
    const int last = int(frames.size()) - 1;
    const bool isLast = m_keyFrameIndex >= last;
    const int candidate = isLast ? m_keyFrameIndex : m_keyFrameIndex + 1;
    const unsigned int length = unsigned(frames[size_t(last)].frameNumber) + 1;
    // The number of the frame after this one. With key frames at 0, 5 and 9 the length is 10:
    // counter 4 gives 5 and selects the key at 5, counter 8 gives 9 and selects the last, and
    // counter 9 gives 10, which wraps to the first key and marks the pass finished.
    const unsigned int d = frameCounter % length + 1;
    if (d < unsigned(frames[size_t(candidate)].frameNumber)) return;
    if (isLast) {
        m_keyFrameIndex = 0;
        m_finished = true;
    } else {
        m_keyFrameIndex = candidate;
    }
}

// The seeking twin of updateFlashActor: it looks the key frame up directly, never advances it and
// never marks a pass finished. The lookup happens on the first visit only, before any control is
// placed.
void qkFlashSprite::gotoFrame(std::vector<qkFlashSprite*>& stack, unsigned int frame) {
    if (!m_action || m_action->frames.empty()) return;
    const std::vector<qkActFrame>& frames = m_action->frames;
    if (m_controlIndex == 0) {
        // Frames past the end wrap. With key frames at 0, 5 and 9, frame 17 becomes 7, and the
        // last key not after 7 is the one at 5.
        const unsigned int shown = frame % (unsigned(frames.back().frameNumber) + 1);
        m_keyFrameIndex = 0;
        for (size_t i = 0; i < frames.size(); ++i)
            if (unsigned(frames[i].frameNumber) <= shown) m_keyFrameIndex = int(i);
    }
    const qkActFrame& current = frames[size_t(m_keyFrameIndex)];
    if (size_t(m_controlIndex) < current.controls.size()) placeChild(stack, current.controls[size_t(m_controlIndex)]);
}

void qkFlashSprite::resetFrame() {
    m_local = engine::AffineTransform();
    // Most sprites are white and opaque on every step: skip the quad and cascade updates then.
    const engine::Color3B white(255, 255, 255);
    if (!(getColor() == white)) setColor(white);
    if (getOpacity() != 255) setOpacity(255);
    setDirty(true);
}

void qkFlashSprite::applyElement(const qkActControlElement& e) {
    switch (e.code) {
    case qkActScale:
        m_local.a = e.f[0];
        m_local.d = e.f[1];
        break;
    case qkActMove:
        m_local.tx = e.f[0];
        m_local.ty = e.f[1];
        break;
    case qkActSkew:
        m_local.b = -e.f[0];
        m_local.c = -e.f[1];
        break;
    case qkActColor: {
        // Only the low byte of each channel counts, so 255 stays 255 and 256 becomes 0.
        const engine::Color3B color(uint8_t(e.s[0] & 0xFF), uint8_t(e.s[1] & 0xFF), uint8_t(e.s[2] & 0xFF));
        if (!(getColor() == color)) setColor(color);
        if (getOpacity() != uint8_t(e.s[3] & 0xFF)) setOpacity(uint8_t(e.s[3] & 0xFF));
        break;
    }
    default: break;  // the angle of a rotation is not used
    }
    setDirty(true);
}

// Works out this sprite's matrix and corners. The parent's matrix must already be current, which
// holds because the draw list has parents before their children.
void qkFlashSprite::updateTransform() {
    engine::Node* parent = getParent();
    if (parent == m_actor) {
        // Sprites directly under the actor take in the actor's own matrix only when quads are in
        // batch space; otherwise the matrix stack applies it, and adding it here would move them
        // twice.
        m_transformToBatch = m_actor->quadsInBatchSpace()
                                 ? engine::affineTransformConcat(m_local, m_actor->getTransformToBatch())
                                 : m_local;
    } else if (auto* sprite = dynamic_cast<qkFlashSprite*>(parent)) {
        m_transformToBatch = engine::affineTransformConcat(m_local, sprite->m_transformToBatch);
    } else {
        ENGINE_LOG("Logic error in qkFlashSprite. Parent must be a qkFlashSprite");
        m_transformToBatch = m_local;
    }
    if (!isVisible()) {
        m_sQuad.tl.vertices = m_sQuad.bl.vertices = m_sQuad.tr.vertices = m_sQuad.br.vertices =
            engine::Vertex3F{0, 0, 0};
    } else {
        // The picture hangs from its anchor point (the placing matrix moves the anchor).
        const float x1 = m_obOffsetPosition.x - m_obAnchorPointInPoints.x;
        const float y1 = m_obOffsetPosition.y - m_obAnchorPointInPoints.y;
        const float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
        const engine::AffineTransform& t = m_transformToBatch;
        auto at = [&](float x, float y) {
            return engine::Vertex3F{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, m_fVertexZ};
        };
        m_sQuad.bl.vertices = at(x1, y1);
        m_sQuad.br.vertices = at(x2, y1);
        m_sQuad.tl.vertices = at(x1, y2);
        m_sQuad.tr.vertices = at(x2, y2);
    }
    m_bDirty = m_bRecursiveDirty = false;
}

void qkFlashSprite::setBatchNode(engine::SpriteBatchNode* batch) {
    engine::Sprite::setBatchNode(batch);
    setDirty(true);
    m_transformToBatch = engine::AffineTransform();
}

void qkFlashSprite::setTextureRect(const engine::Rect& rect, bool rotated, const engine::Size& untrimmedSize) {
    engine::Sprite::setTextureRect(rect, rotated, untrimmedSize);
    setDirty(true);
}

// Clears the body map together with the children, since its pointers would otherwise refer to
// removed sprites, then swaps in an empty array of the given capacity.
void qkFlashSprite::childrenAlloc(unsigned int capacity) {
    removeAllChildrenWithCleanup(true);
    m_children.clear();
    if (m_pChildren) m_pChildren->release();
    m_pChildren = engine::Array::createWithCapacity(capacity);
    m_pChildren->retain();
}

// ---- actor ----

qkFlashActor::qkFlashActor() = default;

qkFlashActor::~qkFlashActor() {
    stopAction();
    removeAllChildrenWithCleanup(true);  // the sprites point into the library
    m_drawList.clear();
    if (m_lib) m_lib->release();
    if (m_batch) m_batch->release();
    if (m_shader) m_shader->release();
}

// Returns an autoreleased actor, or null when it cannot be set up. The caller must retain it or
// add it to a node to keep it.
qkFlashActor* qkFlashActor::create(qkFlashActorLib* lib, bool useSpriteFrames, qkSprite2DBatch* batch) {
    auto* actor = new qkFlashActor();
    if (!actor->initWithLib(lib, useSpriteFrames, batch)) {
        actor->release();
        return nullptr;
    }
    actor->autorelease();
    return actor;
}

// An actor without a library has no sprites to play; setLib supplies the library and builds them.
qkFlashActor* qkFlashActor::create() {
    auto* actor = new qkFlashActor();
    if (!actor->init()) {
        actor->release();
        return nullptr;
    }
    actor->autorelease();
    return actor;
}

qkFlashActor* qkFlashActor::createWithFile(const char* path, bool useSpriteFrames, qkSprite2DBatch* batch,
                                           const char* sheetName) {
    auto* actor = new qkFlashActor();
    if (!actor->initWithFile(path, useSpriteFrames, batch, sheetName)) {
        actor->release();
        return nullptr;
    }
    actor->autorelease();
    return actor;
}

qkFlashActor* qkFlashActor::createWithFileExtPlist(const char* path, qkSprite2DBatch* batch, const char* sheetName) {
    auto* actor = new qkFlashActor();
    if (!actor->initWithFileExtPlist(path, batch, sheetName)) {
        actor->release();
        return nullptr;
    }
    actor->autorelease();
    return actor;
}

bool qkFlashActor::init() {
    if (!engine::NodeRGBA::init()) return false;
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    m_actionName = "default";
    return true;
}

bool qkFlashActor::initWithFile(const char* path, bool useSpriteFrames, qkSprite2DBatch* batch, const char* sheetName) {
    qkFlashActorLib* lib = qkFlashActorLibCache::shareFlashActorLib()->addActorLib(path, useSpriteFrames, sheetName);
    return lib && initWithLib(lib, useSpriteFrames, batch);
}

bool qkFlashActor::initWithFileExtPlist(const char* path, qkSprite2DBatch* batch, const char* sheetName) {
    // The picture source is fixed to sprite frames here, hence the constant true below.
    qkFlashActorLib* lib = qkFlashActorLibCache::shareFlashActorLib()->addActorLibExtPlist(path, sheetName);
    return lib && initWithLib(lib, true, batch);
}

// The steps before buildTree matter: it reads the library and the picture source to create the
// root sprite.
bool qkFlashActor::initWithLib(qkFlashActorLib* lib, bool useSpriteFrames, qkSprite2DBatch* batch) {
    if (!lib || !init()) return false;
    lib->retain();
    m_lib = lib;
    m_useSpriteFrames = useSpriteFrames;
    setSpriteBatch(batch);
    m_blend = engine::BlendFunc{1, 0x303};
    buildTree();
    return true;
}

void qkFlashActor::buildTree() {
    m_drawList.clear();
    m_drawList.reserve(size_t(m_lib->lib().spriteCount));
    m_finished = true;
    m_root = createFlashSprite(m_lib->lib().rootBody);
    addChild(m_root);
    m_actionName = "default";
    m_root->runDefaultAction();
    m_frameCounter = 0;
    m_actionChanged = true;
    updateFrame(0);  // nothing yet: finished until it plays or seeks
}

// Swaps the library and rebuilds the sprites. The new one is retained first, so passing the
// current library does not destroy it, and the old one is released only after the sprites pointing
// into it are gone. Playback stops and must be started again.
void qkFlashActor::setLib(qkFlashActorLib* lib) {
    if (!lib) return;
    stopAction();
    lib->retain();
    if (m_root) removeChild(m_root, true);
    m_root = nullptr;
    m_drawList.clear();
    if (m_lib) m_lib->release();
    m_lib = lib;
    buildTree();
}

qkFlashSprite* qkFlashActor::createFlashSprite(int bodyIndex) {
    const qkActLib& lib = m_lib->lib();
    // Two lookups: the body index selects a body, and that body names its sprite info. Several
    // bodies may share one info.
    const qkActSpriteInfo* info = &lib.spriteInfos[size_t(lib.bodies[size_t(bodyIndex)].spriteInfo)];
    auto* sprite = new qkFlashSprite(this, info);
    bool ok = false;
    // Going through c_str ends the name at its first zero byte.
    const std::string picture = info->pictureName.c_str();
    if (m_useSpriteFrames) {
        engine::SpriteFrameCache* frames = engine::SpriteFrameCache::getInstance();
        if (frames->hasSpriteFrame(picture)) ok = sprite->initWithSpriteFrame(frames->spriteFrameByName(picture));
    } else {
        ok = sprite->initWithFile(qkActorJoin(lib.folder, picture));
    }
    if (!ok) sprite->init();  // no texture: drawn as nothing
    sprite->setDirty(true);
    // A symbol is a hidden carrier: it draws nothing itself, but its matrix still places its
    // children.
    if (info->isSymbol) sprite->setVisible(false);
    sprite->setCascadeColorEnabled(true);
    sprite->setCascadeOpacityEnabled(true);
    sprite->setAnchorPoint(engine::Point(info->anchorX, info->anchorY));
    sprite->autorelease();
    return sprite;
}

// ---- playback ----

void qkFlashActor::setActionByName(const char* name) {
    if (!name || m_actionName == name) return;
    // The name is kept even if the root's action does not change, because children read it when
    // they are placed.
    m_actionName = name;
    if (!m_root || !m_root->runActionByName(m_actionName)) return;
    KeepAlive alive(this);
    m_frameCounter = 0;
    m_finished = false;
    m_actionChanged = true;
    // Shows the first frame at once, without waiting for the scheduler. The delegate therefore
    // hears of this step before it hears of the change.
    updateFrame(0);
    if (m_delegate) m_delegate->changeActionHandle(this);
}

// Unlike setActionByName this takes no step, so the new action appears with the next one. If the
// root already runs its first action nothing changes, not even the recorded name.
void qkFlashActor::setDefaultAction() {
    if (!m_root || !m_root->runDefaultAction()) return;
    KeepAlive alive(this);
    m_actionName = "default";
    m_frameCounter = 0;
    m_finished = false;
    m_actionChanged = true;
    if (m_delegate) m_delegate->changeActionHandle(this);
}

void qkFlashActor::playAction(float interval, unsigned int repeat) { playAction(interval, repeat, 0); }

// The repeat count is the number of extra passes: 0 plays once and 2 plays three times. The
// scheduler itself repeats forever, because passes are counted in updateFrame. The frame counter
// is kept, so a stopped action goes on from where it was.
void qkFlashActor::playAction(float interval, unsigned int repeat, float delay) {
    m_repeat = repeat;
    m_finished = false;
    // Dropped first so that the new interval and delay replace those of a running schedule.
    unschedule(ENGINE_SCHEDULE_SELECTOR(qkFlashActor::updateFrame));
    schedule(ENGINE_SCHEDULE_SELECTOR(qkFlashActor::updateFrame), interval, engine::kRepeatForever, delay);
}

void qkFlashActor::playAction() { playAction(s_frameInterval, kForever); }
void qkFlashActor::playActionRepeat(unsigned int repeat) { playAction(s_frameInterval, repeat); }
void qkFlashActor::playActionRepeatDelay(unsigned int repeat, float delay) {
    playAction(s_frameInterval, repeat, delay);
}

void qkFlashActor::playActionByName(const char* name, unsigned int repeat, float interval) {
    setActionByName(name);
    // Set again after setActionByName, whose immediate step has already advanced the counter and
    // cleared the flag; it also restarts an action whose name is unchanged.
    m_frameCounter = 0;
    m_actionChanged = true;
    playAction(interval, repeat);
}

// Only ends the scheduled steps; the draw list stays, so the actor keeps showing its last frame.
void qkFlashActor::stopAction() { unschedule(ENGINE_SCHEDULE_SELECTOR(qkFlashActor::updateFrame)); }

void qkFlashActor::updateFrame(float) {
    if (m_finished || !m_root) return;
    KeepAlive alive(this);
    // The stack is one buffer shared through the library cache. The walk has to be over before a
    // delegate runs, since the delegate may step another actor with the same buffer.
    std::vector<qkFlashSprite*>& stack = qkFlashActorLibCache::shareFlashActorLib()->walkStack();
    m_drawList.clear();
    stack.clear();
    m_root->m_controlIndex = 0;
    m_drawList.push_back(m_root);
    stack.push_back(m_root);
    unsigned int shown = 0;
    const qkActAction* action = m_root->m_action;
    const bool hasFrames = action && !action->frames.empty();
    if (hasFrames) {
        if (m_actionChanged) m_root->m_keyFrameIndex = 0;
        // The frame reported to the delegate, taken before the counter moves: counter 12 in an
        // action whose last frame is 9 gives 2.
        shown = m_frameCounter % (unsigned(action->frames.back().frameNumber) + 1);
    }
    while (!stack.empty()) {
        qkFlashSprite* sprite = stack.back();
        stack.pop_back();
        sprite->updateFlashActor(stack, m_frameCounter);
    }
    ++m_frameCounter;
    bool ended = false;
    if (m_root->m_finished) {
        if (m_repeat == kForever) {
        } else if (m_repeat == 0) {
            stopAction();
            m_finished = true;
            ended = true;
        } else {
            --m_repeat;
        }
        // Cleared so that the end of the next pass can be noticed.
        m_root->m_finished = false;
    }
    // Stays set through the whole walk so that every sprite placed in it starts afresh, and is
    // cleared before the delegates, whose own change of action must survive.
    m_actionChanged = false;
    // A step sends at most one of these calls: the one that ends playback reports the finish and
    // not the frame.
    if (hasFrames && !ended && m_delegate) m_delegate->updateFrameHandle(this, shown);
    if (ended && m_delegate) m_delegate->actionFinishHandle(this);
}

// Takes a frame number, not a key frame index. It rebuilds the draw list without telling the
// delegate or starting the schedule, and later steps go on from this frame.
void qkFlashActor::gotoKeyFrame(unsigned int frame) {
    if (!m_root) return;
    std::vector<qkFlashSprite*>& stack = qkFlashActorLibCache::shareFlashActorLib()->walkStack();
    m_drawList.clear();
    stack.clear();
    m_root->m_controlIndex = 0;
    m_finished = false;
    m_drawList.push_back(m_root);
    stack.push_back(m_root);
    while (!stack.empty()) {
        qkFlashSprite* sprite = stack.back();
        stack.pop_back();
        sprite->gotoFrame(stack, frame);
    }
    m_frameCounter = frame;
}

void qkFlashActor::setInFlashBatchLayer(bool inLayer) {
    m_inBatchLayer = inLayer;
    if (!m_pChildren) return;
    for (unsigned i = 0; i < m_pChildren->count(); ++i) {
        engine::Object* child = m_pChildren->objectAtIndex(i);
        if (auto* actor = dynamic_cast<qkFlashActor*>(child))
            actor->setInFlashBatchLayer(inLayer);
        else if (inLayer && !dynamic_cast<qkFlashSprite*>(child))
            ENGINE_LOG("in batch layer only support qkFlashActor");
    }
}

// Retains before releasing, so setting the current batch again does not destroy it.
void qkFlashActor::setSpriteBatch(qkSprite2DBatch* batch) {
    if (batch) batch->retain();
    if (m_batch) m_batch->release();
    m_batch = batch;
}

// Besides the effect this replaces the blend factors chosen in initWithLib.
void qkFlashActor::setShaderInterface(qkShaderInterface* effect) {
    if (effect) {
        effect->createWithShader();
        effect->retain();
    }
    if (m_shader) m_shader->release();
    m_shader = effect;
    m_blend = engine::BlendFunc{0x302, 0x303};
}

engine::GLProgram* qkFlashActor::getShaderProgram() const { return m_batch ? m_batch->getShaderProgram() : nullptr; }

void qkFlashActor::setShaderProgram(engine::GLProgram* program) {
    if (m_batch) m_batch->setShaderProgram(program);
}

void qkFlashActor::addChild(engine::Node* child, int zOrder, int tag) {
    if (m_inBatchLayer && child && !dynamic_cast<qkFlashSprite*>(child) && !dynamic_cast<qkFlashActor*>(child))
        ENGINE_LOG("in batch layer only support qkFlashActor");
    engine::NodeRGBA::addChild(child, zOrder, tag);
}

void qkFlashActor::visit() {
    if (!isVisible()) return;
    m_transformToBatch = nodeToParentTransform();
    // The layer has already opened the batch, and no matrix is pushed here, so the actor's place
    // has to reach the vertices through the matrix computed above.
    if (m_inBatchLayer) {
        draw();
        return;
    }
    engine::MatrixStack& stack = engine::MatrixStack::instance();
    stack.setMode(engine::MatrixMode::ModelView);
    stack.push();
    transform();
    draw();
    stack.pop();
}

// Whether the actor can share one opening of the batch with its neighbours. Other kinds of
// children need a visit of their own, and a vertex Z cannot be carried by the flat matrix that
// replaces the matrix stack in a run.
bool qkFlashActor::joinsSiblingRun() const {
    if (!m_batch || m_inBatchLayer || m_batch->isDrawing() || getVertexZ() != 0) return false;
    if (m_pChildren) {
        const engine::PtrArray* children = m_pChildren->data();
        for (unsigned i = 0; i < children->num; ++i)
            if (!dynamic_cast<qkFlashSprite*>(children->arr[i])) return false;
    }
    return true;
}

// Draws this actor and, where possible, the siblings after it in one batch, and returns the index
// of the first sibling not handled. Given a visible actor, a hidden one, a visible one with the
// same batch and then a label, index 0 draws two actors and returns 3.
unsigned int qkFlashActor::visitFromParent(const engine::PtrArray& siblings, unsigned int index) {
    if (!isVisible() || !joinsSiblingRun()) {
        visit();
        return index + 1;
    }
    // The run: later siblings of the same side of the parent's own drawing.
    const bool behind = getZOrder() < 0;
    unsigned int end = index + 1;
    int drawing = 1;
    for (; end < siblings.num; ++end) {
        auto* next = dynamic_cast<qkFlashActor*>(static_cast<engine::Node*>(siblings.arr[end]));
        if (!next || (next->getZOrder() < 0) != behind) break;
        // Hidden actors neither draw nor end the run.
        if (!next->isVisible()) continue;
        if (next->m_batch != m_batch || !next->joinsSiblingRun()) break;
        ++drawing;
    }
    if (drawing == 1) {
        visit();
        return end;
    }
    qkSprite2DBatch* batch = m_batch;
    batch->begin();
    for (unsigned int i = index; i < end; ++i) {
        auto* actor = static_cast<qkFlashActor*>(static_cast<engine::Node*>(siblings.arr[i]));
        if (!actor->isVisible()) continue;
        actor->m_transformToBatch = actor->nodeToParentTransform();
        actor->m_inSiblingRun = true;
        const engine::PtrArray* children = actor->m_pChildren ? actor->m_pChildren->data() : nullptr;
        // Once per child, as draw() does; joinsSiblingRun has made sure that all of them are flash
        // sprites.
        for (unsigned c = 0; children && c < children->num; ++c) actor->draw(batch);
        actor->m_inSiblingRun = false;
    }
    batch->end();
    return end;
}

void qkFlashActor::draw() {
    if (!m_pChildren) return;
    // Copy: a visited child may change the children.
    std::vector<engine::Node*> children;
    for (unsigned i = 0; i < m_pChildren->count(); ++i)
        children.push_back(static_cast<engine::Node*>(m_pChildren->objectAtIndex(i)));
    for (engine::Node* child : children) {
        if (!dynamic_cast<qkFlashSprite*>(child)) {
            child->visit();
            continue;
        }
        if (!m_batch) continue;  // nothing to draw through
        // Opened and closed around each flash sprite, so that another child visited in between
        // does not find the batch open. In a batch layer the layer does both.
        if (!m_inBatchLayer) m_batch->begin();
        draw(m_batch);
        if (!m_inBatchLayer) m_batch->end();
    }
}

void qkFlashActor::draw(qkSprite2DBatch* batch) {
    if (!batch) return;
    // The actor's own effect, or none: never the one a previous actor left in force.
    if (batch->getProgramInterface() != m_shader) batch->switchProgramInterface(m_shader);
    for (qkFlashSprite* sprite : m_drawList) {
        sprite->updateTransform();  // also for a hidden symbol: its children place from it
        engine::Texture2D* texture = sprite->getTexture();
        // A hidden sprite's quad is all zeros: it would only switch textures and split the draw.
        if (!texture || !sprite->isVisible()) continue;
        batch->draw(texture, &sprite->getQuad(), 1, nullptr, m_shader, &m_blend);
    }
}

// ---- batch layer ----

qkFlashBatchLayer::~qkFlashBatchLayer() {
    if (m_batch) m_batch->release();
}

qkFlashBatchLayer* qkFlashBatchLayer::create(qkSprite2DBatch* batch) {
    auto* layer = new qkFlashBatchLayer();
    if (!layer->initWithBatch(batch)) {
        layer->release();
        return nullptr;
    }
    layer->autorelease();
    return layer;
}

bool qkFlashBatchLayer::initWithBatch(qkSprite2DBatch* batch) {
    if (!engine::Node::init() || !batch) return false;
    batch->retain();
    m_batch = batch;
    return true;
}

// The actor gets the layer's batch before it is added, replacing its own, since the layer opens
// only that one. Other nodes are logged but still added.
void qkFlashBatchLayer::addChild(engine::Node* child, int zOrder, int tag) {
    if (auto* actor = dynamic_cast<qkFlashActor*>(child)) {
        actor->setSpriteBatch(m_batch);
        actor->setInFlashBatchLayer(true);
    } else if (child) {
        ENGINE_LOG("child is not a qkFlashActor object.");
    }
    engine::Node::addChild(child, zOrder, tag);
}

void qkFlashBatchLayer::visit() {
    if (!isVisible()) return;
    engine::MatrixStack& stack = engine::MatrixStack::instance();
    stack.setMode(engine::MatrixMode::ModelView);
    stack.push();
    transform();
    // The batch is never null here, because initWithBatch refuses a layer without one.
    m_batch->begin();
    if (m_pChildren)
        for (unsigned i = 0; i < m_pChildren->count(); ++i)
            static_cast<engine::Node*>(m_pChildren->objectAtIndex(i))->visit();
    m_batch->end();
    stack.pop();
}

}  // namespace qk
