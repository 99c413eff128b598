/*
 * Draws a textured quad with an optional shader effect and gives it a full 3-D transform on top of
 * the engine's 2-D sprite. Factories run an initialiser that picks a cached frame, a file or a
 * texture, and a successful one leaves the sprite without an effect. Setters store their values
 * and mark the cached matrices dirty; getNodeToParentTransform rebuilds the matrix on demand, and
 * the inverse, world and 2-D versions derive from it. A sprite drawn alone goes through transform
 * and draw, while one in a batch gets its corners from updateTrans, which needs its parent updated
 * first. A pixel-format table, loaded once and shared by all sprites, steers how files are loaded.
 */
#include "draw/qkShaderSprite.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/Macros.h"
#include "engine/gl/RenderTexture.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/Texture2D.h"
#include "io/qkIniFile.h"
#include "base/qkLogger.h"
#include "math/qkMath.h"
#include "math/qkMatrix.h"

namespace qk {

namespace {

// Angles are kept in degrees and turned into radians only where a matrix is built: 90 * kDegToRad
// is about 1.5708.
constexpr float kDegToRad = 0.0174532924f;

// Shared by all sprites and holding one reference: GetCfgPixelFormat loads it on first use and
// purgePixelFormatTable drops it.
qkIniFile* g_pixelFormats = nullptr;

// Runs the initialiser before returning, so the factories' lambdas may capture their arguments by
// reference.
template <typename Init>
qkShaderSprite* make(Init init) {
    auto* sprite = new qkShaderSprite();
    return engine::autoreleasedIf(sprite, init(sprite));
}

// A default Mat4 is the identity, so every element is cleared here for a caller that writes only
// the ones it needs, including the final 1 at index 15.
engine::Mat4 zeroMatrix() {
    engine::Mat4 m;
    std::fill(m.m, m.m + 16, 0.0f);
    return m;
}

// Matrices are column-major: elements 0 to 3 are the first column and 12 to 14 the translation. A
// positive angle turns counter-clockwise with y up, so callers negate the sprite's clockwise
// degrees.
engine::Mat4 rotationZ(float radians) {
    engine::Mat4 m;
    m.m[0] = std::cos(radians), m.m[1] = std::sin(radians);
    m.m[4] = -std::sin(radians), m.m[5] = std::cos(radians);
    return m;
}

// The sine signs sit the other way round from rotationZ because the turn runs from z to x: at 90
// degrees the z axis lands on x and the x axis on -z.
engine::Mat4 rotationY(float radians) {
    engine::Mat4 m;
    m.m[0] = std::cos(radians), m.m[2] = -std::sin(radians);
    m.m[8] = std::sin(radians), m.m[10] = std::cos(radians);
    return m;
}

engine::Mat4 rotationX(float radians) {
    engine::Mat4 m;
    m.m[5] = std::cos(radians), m.m[6] = std::sin(radians);
    m.m[9] = -std::sin(radians), m.m[10] = std::cos(radians);
    return m;
}

// Identity except m1 = tan(ky), m4 = tan(kx).
engine::Mat4 skewMatrix(float skewX, float skewY) {
    engine::Mat4 m;
    m.m[1] = std::tan(skewY * kDegToRad);
    m.m[4] = std::tan(skewX * kDegToRad);
    return m;
}

// The inversion works in place on a copy, so the argument stays intact. If inv reports failure,
// the identity replaces whatever is in the copy and callers still get a usable matrix.
engine::Mat4 inverseOf(const engine::Mat4& matrix) {
    engine::Mat4 inverse = matrix;
    if (!qkMatrix4::inv(inverse.m)) inverse = engine::Mat4();
    return inverse;
}

}  // namespace

// ---- creation ----

qkShaderSprite::qkShaderSprite()
    : m_bTransform3DDirty(true),
      m_bInverse3DDirty(true),
      m_bUseAdditionalTransform(false),
      m_fPositionZ(0),
      m_fRotationZ_X(0),
      m_fRotationZ_Y(0),
      m_fScaleZ(1.0f),
      m_bCullFace(false),
      m_bDepthTest(false),
      m_fAnchorPointZ(0),
      m_pShaderInterface(nullptr) {}

// Gives back the reference that setShaderInterface took.
qkShaderSprite::~qkShaderSprite() {
    if (m_pShaderInterface) m_pShaderInterface->release();
}

qkShaderSprite* qkShaderSprite::create() {
    return make([](qkShaderSprite* s) { return s->init(); });
}
qkShaderSprite* qkShaderSprite::create(const std::string& name) {
    return make([&](qkShaderSprite* s) { return s->initWithFile(name); });
}
qkShaderSprite* qkShaderSprite::create(const std::string& name, const engine::Rect& rect) {
    return make([&](qkShaderSprite* s) { return s->initWithFile(name, rect); });
}
qkShaderSprite* qkShaderSprite::createWithFile(const std::string& name) {
    return make([&](qkShaderSprite* s) { return s->initWithRealFile(name); });
}
qkShaderSprite* qkShaderSprite::createWithFile(const std::string& name, const engine::Rect& rect) {
    return make([&](qkShaderSprite* s) { return s->initWithRealFile(name, rect); });
}
qkShaderSprite* qkShaderSprite::createWithSpriteFrameName(const std::string& name) {
    return make([&](qkShaderSprite* s) { return s->initWithSpriteFrameName(name); });
}
qkShaderSprite* qkShaderSprite::createWithSpriteFrameName(const std::string& name, const engine::Rect& rect) {
    return make([&](qkShaderSprite* s) { return s->initWithSpriteFrameName(name, rect); });
}
qkShaderSprite* qkShaderSprite::createWithSpriteFrame(engine::SpriteFrame* frame) {
    return make([&](qkShaderSprite* s) { return s->initWithSpriteFrame(frame); });
}
qkShaderSprite* qkShaderSprite::createWithSpriteFrame(engine::SpriteFrame* frame, const engine::Rect& rect) {
    return make([&](qkShaderSprite* s) { return s->initWithSpriteFrame(frame, rect); });
}
qkShaderSprite* qkShaderSprite::createWithTexture(engine::Texture2D* texture) {
    return make([&](qkShaderSprite* s) { return s->initWithTexture(texture); });
}
qkShaderSprite* qkShaderSprite::createWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return make([&](qkShaderSprite* s) { return s->initWithTexture(texture, rect); });
}

// ---- initialisers ----

namespace {
// Runs the engine initialiser; on success the sprite starts without an effect.
template <typename Init>
bool withoutEffect(qkShaderSprite* sprite, Init init) {
    // A failed initialiser returns before the effect or the blend function is touched.
    if (!init()) return false;
    // Also resets the blend function to premultiplied alpha, and releases an earlier effect if the
    // sprite is initialised a second time.
    sprite->setShaderInterface(nullptr);
    return true;
}
}  // namespace

bool qkShaderSprite::init() {
    return withoutEffect(this, [&] { return engine::Sprite::init(); });
}
bool qkShaderSprite::initWithTexture(engine::Texture2D* texture) {
    return withoutEffect(this, [&] { return engine::Sprite::initWithTexture(texture); });
}
bool qkShaderSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) {
    return withoutEffect(this, [&] { return engine::Sprite::initWithTexture(texture, rect); });
}
bool qkShaderSprite::initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) {
    return withoutEffect(this, [&] { return engine::Sprite::initWithTexture(texture, rect, rotated); });
}
bool qkShaderSprite::initWithSpriteFrame(engine::SpriteFrame* frame) {
    return withoutEffect(this, [&] { return engine::Sprite::initWithSpriteFrame(frame); });
}
bool qkShaderSprite::initWithSpriteFrameName(const std::string& name) {
    return withoutEffect(this, [&] { return engine::Sprite::initWithSpriteFrameName(name); });
}

// A cached sprite frame of this name wins over a file on disk; the file is tried only when the
// cache has no such frame.
bool qkShaderSprite::initWithFile(const std::string& name) {
    if (engine::SpriteFrameCache::getInstance()->spriteFrameByName(name)) return initWithSpriteFrameName(name);
    return initWithRealFile(name);
}

bool qkShaderSprite::initWithFile(const std::string& name, const engine::Rect& rect) {
    if (engine::SpriteFrameCache::getInstance()->spriteFrameByName(name)) return initWithSpriteFrameName(name, rect);
    return initWithRealFile(name, rect);
}

bool qkShaderSprite::initWithSpriteFrameName(const std::string& name, const engine::Rect& rect) {
    ENGINE_ASSERT(!name.empty(), "Invalid spriteFrameName");
    engine::SpriteFrame* frame = engine::SpriteFrameCache::getInstance()->spriteFrameByName(name);
    return initWithSpriteFrame(frame, rect);
}

// Here rect is measured in the frame's untrimmed image, not in the texture. The sprite is first
// set up with the frame's whole texture area, then setDisplayFrame narrows it to the part asked
// for.
bool qkShaderSprite::initWithSpriteFrame(engine::SpriteFrame* frame, const engine::Rect& rect) {
    ENGINE_ASSERT(frame != nullptr, "Invalid spriteFrame for sprite");
    if (!frame || !frame->getTexture()) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    setDisplayFrame(frame, rect);
    return true;
}

// The table may name a pixel format for this file. It is applied by changing the engine-wide
// default just for the load, so the old default must be put back before any return or later
// textures would inherit it.
bool qkShaderSprite::initWithRealFile(const std::string& name) {
    const int format = GetCfgPixelFormat(name.c_str());
    const engine::PixelFormat saved = engine::Texture2D::defaultAlphaPixelFormat();
    // A negative format means the table has no entry, and the current default stays in force.
    if (format >= 0) engine::Texture2D::setDefaultAlphaPixelFormat(static_cast<engine::PixelFormat>(format));
    const bool ok = engine::Sprite::initWithFile(name);
    if (format >= 0) engine::Texture2D::setDefaultAlphaPixelFormat(saved);
    // Recorded even when loading fails; draw prints this name in its GL error message.
    m_strRealFileName = name;
    if (!ok) {
        qkLogger::log("qkShaderSprite::initWithRealFile [%s] failed", name.c_str());
        return false;
    }
    setShaderInterface(nullptr);
    return true;
}

bool qkShaderSprite::initWithRealFile(const std::string& name, const engine::Rect& rect) {
    return withoutEffect(this, [&] { return engine::Sprite::initWithFile(name, rect); });
}

// ---- pixel formats and matrices ----

int qkShaderSprite::GetCfgPixelFormat(const char* name) {
    // A null or empty name gives -1, the same answer as a name without an entry, and does not load
    // the table.
    if (!name || !*name) return -1;
    if (!g_pixelFormats) {
        g_pixelFormats = qkIniFile::createWithFile("ini/pic.ini");
        // The table must outlive this call, so the global keeps its own reference until the purge.
        g_pixelFormats->retain();
    }
    return g_pixelFormats->getItemInt("PixelFormat", name, -1);
}

// Clearing the pointer makes a repeated purge harmless and lets the next lookup load the ini file
// afresh.
void qkShaderSprite::purgePixelFormatTable() {
    if (g_pixelFormats) g_pixelFormats->release();
    g_pixelFormats = nullptr;
}

// Writes 16 floats, so m must have room for a whole 4x4 matrix.
void qkShaderSprite::CGAffineToGL(const engine::AffineTransform& t, float* m) {
    const engine::Mat4 lifted = engine::Mat4::fromAffine(t);
    std::copy(lifted.m, lifted.m + 16, m);
}

// Keeps the x and y parts of the first two columns and of the translation. Everything that
// concerns z is dropped, so a tilted sprite comes out as its flat projection along z.
void qkShaderSprite::GLToCGAffine(const float* m, engine::AffineTransform* t) {
    t->a = m[0], t->b = m[1], t->c = m[4], t->d = m[5], t->tx = m[12], t->ty = m[13];
}

// ---- effect ----

void qkShaderSprite::setShaderInterface(qkShaderInterface* effect) {
    if (effect) {
        // The effect's shader is set up before the sprite takes hold of it.
        effect->createWithShader();
        // The new effect is retained before the old one is released. If both are the same object,
        // the other order could destroy it in between.
        effect->retain();
    }
    if (m_pShaderInterface) m_pShaderInterface->release();
    m_pShaderInterface = effect;
    // The blend function follows the effect: non-premultiplied alpha with one, premultiplied
    // without. Each call overwrites it, so a custom blend function has to be set afterwards.
    m_sBlendFunc = effect ? engine::kBlendFuncAlphaNonPremultiplied : engine::kBlendFuncAlphaPremultiplied;
}

// ---- frames and textures ----

void qkShaderSprite::setDisplayFrame(engine::SpriteFrame* frame) {
    engine::Sprite::setDisplayFrame(frame);
    markTransformsDirty();
}

// Shows the part of a frame that lies within rect, given in the untrimmed image with y down.
// Example: a 100x80 image trimmed to 60x40 at offset (10, 5) has its trimmed part at x 30 to 90
// and y 15 to 55. For rect (0, 0, 50, 50), qx is -30 and qy -15, and the visible part is 20x35.
void qkShaderSprite::setDisplayFrame(engine::SpriteFrame* frame, const engine::Rect& rect) {
    if (!frame) return;
    const engine::Point o = frame->getOffset();
    const engine::Size whole = frame->getOriginalSize();
    const engine::Rect fr = frame->getRect();
    engine::Texture2D* texture = frame->getTexture();
    if (texture != m_pobTexture) setTexture(texture);
    // Set before the source rectangle is worked out, because the branch below depends on it.
    m_bRectRotated = frame->isRotated();

    // The requested top-left relative to the trimmed part's top-left (y down).
    const float qx = rect.origin.x - whole.width / 2 + fr.size.width / 2 - o.x;
    const float qy = rect.origin.y - whole.height / 2 + fr.size.height / 2 + o.y;
    // Both edges are clamped to the trimmed part, so a rect that lies wholly in the trimmed border
    // gives a visible size of zero, not a negative one.
    const float ex = qk_clampf(qx + rect.size.width, 0.0f, fr.size.width);
    const float ey = qk_clampf(qy + rect.size.height, 0.0f, fr.size.height);
    const float cx = qk_clampf(qx, 0.0f, fr.size.width);
    const float cy = qk_clampf(qy, 0.0f, fr.size.height);
    const engine::Size visible(ex - cx, ey - cy);

    engine::Rect shown(fr.origin.x + cx, fr.origin.y + cy, visible.width, visible.height);
    // A rotated frame lies turned by 90 degrees in the texture: its height runs along texture x,
    // backwards, and its width along y. With the frame at (200, 100), size 60x40, and a visible
    // part of 20x35 from its top-left, the origin is (200 + 40 - 35 - 0, 100) = (205, 100).
    if (m_bRectRotated)
        shown.origin = engine::Point(fr.origin.x + fr.size.height - visible.height - cy, fr.origin.y + cx);
    // Distance from the centre of rect to the centre of the visible part, y up. In the 50x50
    // example that is (30 - 15, -15 + 7.5) = (15, -7.5): the visible pixels sit right of and below
    // the centre.
    m_obUnflippedOffsetPositionFromCenter = engine::Point((cx - qx) - (rect.size.width - visible.width) / 2,
                                                          (qy - cy) + (rect.size.height - visible.height) / 2);
    // Passing rect.size as the untrimmed size keeps the sprite as large as the area asked for,
    // even where part of it is empty.
    setTextureRect(shown, m_bRectRotated, rect.size);
    markTransformsDirty();
}

void qkShaderSprite::setTexture(engine::Texture2D* texture) {
    if (texture) {
        engine::Sprite::setTexture(texture);
        return;
    }
    // Null removes the texture, but only for a sprite outside a batch that has one; otherwise the
    // call does nothing. After removal draw returns early.
    if (m_pobBatchNode || !m_pobTexture) return;
    m_pobTexture->release();
    m_pobTexture = nullptr;
    updateBlendFunc();
}

// Draws the node into a new texture and shows that texture on this sprite. The node's position, y
// scale and anchor are changed for the drawing and put back afterwards; its x scale and rotation
// stay in effect.
engine::Texture2D* qkShaderSprite::renderNodeToTexture(engine::Node* node, const engine::Point& anchor) {
    if (!node) return nullptr;
    const engine::Size size = node->getContentSize();
    // Fractions are cut off, so a node 0.5 wide counts as having no width and the call returns
    // null.
    const int w = int(size.width), h = int(size.height);
    ENGINE_ASSERT(w > 0 && h > 0, "qkShaderSprite::renderNodeToTexture needs a node with a size");
    if (w <= 0 || h <= 0) return nullptr;
    engine::RenderTexture* target = engine::RenderTexture::create(w, h);
    if (!target) return nullptr;
    const engine::Point position = node->getPosition();
    const float scaleY = node->getScaleY();
    const engine::Point oldAnchor = node->getAnchorPoint();
    target->beginWithClear(0, 0, 0, 0);
    // Turned upside down: texture row 0 is then the node's top, as V expects.
    // The position puts the node's top-left corner on the texture's origin,
    // whatever the anchor and whether the node ignores it (for an anchor of
    // (0.5, 0.5) on a node that does not, that is (w / 2, h / 2)).
    node->setScaleY(-1.0f);
    node->setAnchorPoint(anchor);
    // With the position at zero, the transform read next holds only the effect of anchor, scale
    // and rotation.
    node->setPosition(engine::Point(0, 0));
    const engine::AffineTransform t = node->nodeToParentTransform();
    // The node's top-left corner is (0, h) in its own space, which the transform sends to (tx + c
    // * h, ty + d * h); the negated result moves it to the origin. For a 100x40 node with centre
    // anchor and x scale 1, the corner lands on (-50, -20), so the position becomes (50, 20).
    node->setPosition(engine::Point(-(t.tx + t.c * h), -(t.ty + t.d * h)));
    node->visit();
    target->end();
    node->setPosition(position);
    node->setScaleY(scaleY);
    node->setAnchorPoint(oldAnchor);
    engine::Texture2D* texture = target->getTexture();
    setTexture(texture);
    setTextureRect(engine::Rect(0, 0, float(w), float(h)));
    markTransformsDirty();
    return texture;
}

// ---- 3-D transform ----

void qkShaderSprite::markTransformsDirty() {
    m_bTransform3DDirty = m_bInverse3DDirty = true;
    setTransformDirty();
    setDirty(true);
}

void qkShaderSprite::setPositionZ(float z) {
    m_fPositionZ = z;
    markTransformsDirty();
}
void qkShaderSprite::setPosition3D(const qkVertex3F& p) { setPosition3D(p.x, p.y, p.z); }
void qkShaderSprite::setPosition3D(float x, float y, float z) {
    // Stored before setPosition, whose dirty marking then covers z as well.
    m_fPositionZ = z;
    setPosition(engine::Point(x, y));
}
qkVertex3F qkShaderSprite::getPosition3D() const { return {m_obPosition.x, m_obPosition.y, m_fPositionZ}; }

void qkShaderSprite::setScaleZ(float scale) {
    m_fScaleZ = scale;
    markTransformsDirty();
}

// One number can describe the turn only while both z angles agree. They differ after
// setRotationSkewX or setRotationSkewY is used alone.
float qkShaderSprite::getRotation() const {
    ENGINE_ASSERT(m_fRotationZ_X == m_fRotationZ_Y,
                  "qkShaderSprite#rotation. RotationX != RotationY. Don't know which one to return");
    return m_fRotationZ_X;
}

void qkShaderSprite::setRotation(float degrees) {
    // Nothing changed, so the cached matrices stay valid.
    if (m_fRotationZ_X == degrees && m_fRotationZ_Y == degrees) return;
    m_fRotationZ_X = m_fRotationZ_Y = degrees;
    markTransformsDirty();
}

void qkShaderSprite::setRotationSkewX(float degrees) {
    if (m_fRotationZ_X == degrees) return;
    m_fRotationZ_X = degrees;
    markTransformsDirty();
}

void qkShaderSprite::setRotationSkewY(float degrees) {
    if (m_fRotationZ_Y == degrees) return;
    m_fRotationZ_Y = degrees;
    markTransformsDirty();
}

void qkShaderSprite::setRotation3D(const qkVertex3F& r) {
    if (m_fRotationX == r.x && m_fRotationY == r.y && m_fRotationZ_X == r.z && m_fRotationZ_Y == r.z) return;
    m_fRotationX = r.x;
    m_fRotationY = r.y;
    m_fRotationZ_X = m_fRotationZ_Y = r.z;
    markTransformsDirty();
}

qkVertex3F qkShaderSprite::getRotation3D() const {
    ENGINE_ASSERT(m_fRotationZ_X == m_fRotationZ_Y, "_rotationZ_X != _rotationZ_Y");
    return {m_fRotationX, m_fRotationY, m_fRotationZ_X};
}

void qkShaderSprite::setAnchorPointZInPoints(float z) {
    m_fAnchorPointZ = z;
    markTransformsDirty();
}

// Converts points to the normalised anchor: (25, 10) on a 100x40 sprite becomes (0.25, 0.25). A
// zero dimension gives 0 instead of a division by zero.
void qkShaderSprite::setAnchorPointInPoints(const engine::Point& point) {
    const engine::Size& size = m_obContentSize;
    setAnchorPoint(
        engine::Point(size.width != 0 ? point.x / size.width : 0.0f, size.height != 0 ? point.y / size.height : 0.0f));
}

void qkShaderSprite::setAnchorPoint3DInPoints(const qkVertex3F& anchor) {
    m_fAnchorPointZ = anchor.z;
    setAnchorPointInPoints(engine::Point(anchor.x, anchor.y));
    markTransformsDirty();
}

qkVertex3F qkShaderSprite::getAnchorPoint3DInPoints() const {
    return {m_obAnchorPointInPoints.x, m_obAnchorPointInPoints.y, m_fAnchorPointZ};
}

// The matrix is copied, so the caller need not keep it. Null switches the extra transform off.
void qkShaderSprite::setAdditionalTransform(const engine::Mat4* matrix) {
    m_bUseAdditionalTransform = matrix != nullptr;
    if (matrix) m_additionalTransform = *matrix;
    markTransformsDirty();
}

// Installs a ready matrix in place of the computed one, with no additional transform applied. It
// lasts only until a setter marks the transform dirty; the next read then rebuilds it from
// position, scale and rotation.
void qkShaderSprite::setNodeToParentTransform(const engine::Mat4& matrix) {
    m_transform3D = matrix;
    m_bTransform3DDirty = false;
    m_bInverse3DDirty = true;  // the cached inverse was of the old matrix
}

const engine::Mat4& qkShaderSprite::getNodeToParentTransform() {
    if (!m_bTransform3DDirty) return m_transform3D;
    const float px = m_obPosition.x, py = m_obPosition.y, pz = m_fPositionZ;
    const float ax = m_obAnchorPointInPoints.x, ay = m_obAnchorPointInPoints.y, az = m_fAnchorPointZ;
    const float sx = m_fScaleX, sy = m_fScaleY, sz = m_fScaleZ;
    const bool skew = m_fSkewX != 0.0f || m_fSkewY != 0.0f;
    const bool anchored = ax != 0.0f || ay != 0.0f;
    float tx = px, ty = py, tz = pz;
    // The anchor is added here and taken off again further down, so without rotation, scale or
    // skew the position names the sprite's lower-left corner instead of its anchor.
    if (m_bIgnoreAnchorPointForPosition) tx += ax, ty += ay, tz += az;

    // Without a tilt about x or y the matrix is written out directly, which avoids a chain of
    // matrix products.
    if (m_fRotationX == 0.0f && m_fRotationY == 0.0f) {
        float cx = 1, snx = 0, cy = 1, sny = 0;
        if (m_fRotationZ_X != 0.0f || m_fRotationZ_Y != 0.0f) {
            // Negated because positive degrees turn clockwise. The X angle drives the second
            // column and the Y angle the first, so unequal angles shear the sprite.
            cx = std::cos(-m_fRotationZ_X * kDegToRad), snx = std::sin(-m_fRotationZ_X * kDegToRad);
            cy = std::cos(-m_fRotationZ_Y * kDegToRad), sny = std::sin(-m_fRotationZ_Y * kDegToRad);
        }
        // Folds the anchor shift into the translation so that the anchor lands on the position.
        // Example: position (200, 100), anchor (50, 25), 90 degrees, scale 1 gives tx = 200 - 25 =
        // 175 and ty = 100 + 50 = 150; the point (50, 25) then maps back to (200, 100).
        if (!skew && anchored) {
            tx += cy * (-ax * sx) - snx * (-ay * sy);
            ty += sny * (-ax * sx) + cx * (-ay * sy);
            tz -= az * sz;
        }
        engine::Mat4 m = zeroMatrix();
        m.m[0] = cy * sx, m.m[1] = sny * sx;
        m.m[4] = -snx * sy, m.m[5] = cx * sy;
        m.m[10] = sz;
        m.m[12] = tx, m.m[13] = ty, m.m[14] = tz, m.m[15] = 1;
        if (skew) {
            m = m * skewMatrix(m_fSkewX, m_fSkewY);
            // With skew the anchor shift has to wait until here, because it must pass through the
            // skewed columns.
            if (anchored) {
                m.m[12] += m.m[0] * -ax + m.m[4] * -ay;
                m.m[13] += m.m[1] * -ax + m.m[5] * -ay;
            }
        }
        m_transform3D = m;
    } else {
        // Each factor is multiplied on the right, so a point meets them in reverse: anchor shift,
        // skew, turns about x, y and z, scale, then translation. Reordering these lines changes
        // the result.
        engine::Mat4 m = engine::Mat4::translation(tx, ty, tz) * engine::Mat4::scaling(sx, sy, sz);
        if (m_fRotationZ_X != 0.0f || m_fRotationZ_Y != 0.0f) m = m * rotationZ(-m_fRotationZ_X * kDegToRad);
        if (m_fRotationY != 0.0f) m = m * rotationY(m_fRotationY * kDegToRad);
        if (m_fRotationX != 0.0f) m = m * rotationX(m_fRotationX * kDegToRad);
        if (skew) m = m * skewMatrix(m_fSkewX, m_fSkewY);
        if (anchored) m = m * engine::Mat4::translation(-ax, -ay, -az);
        m_transform3D = m;
    }
    // Being on the right, the additional transform acts in the sprite's own space, before its
    // scale, rotation and position.
    if (m_bUseAdditionalTransform) m_transform3D = m_transform3D * m_additionalTransform;
    m_bTransform3DDirty = false;
    return m_transform3D;
}

// Cached under its own flag, since the forward matrix can be clean while the inverse is still out
// of date.
const engine::Mat4& qkShaderSprite::getParentToNodeTransform() {
    if (m_bInverse3DDirty) {
        m_inverse3D = inverseOf(getNodeToParentTransform());
        m_bInverse3DDirty = false;
    }
    return m_inverse3D;
}

// Walks up to the root, putting each parent's matrix on the left: a child at (10, 0) under an
// unrotated, unscaled parent at (100, 50) ends up at (110, 50). The result is not cached, so each
// call repeats the walk.
engine::Mat4 qkShaderSprite::getNodeToWorldTransform() {
    engine::Mat4 t = getNodeToParentTransform();
    for (engine::Node* p = m_pParent; p; p = p->getParent()) {
        // A parent of this class contributes its full 3-D matrix; any other node has only a 2-D
        // transform, which is lifted to 4x4 with its vertex z.
        if (auto* sprite = dynamic_cast<qkShaderSprite*>(p)) {
            t = sprite->getNodeToParentTransform() * t;
        } else {
            t = engine::Mat4::fromAffine(p->nodeToParentTransform(), p->getVertexZ()) * t;
        }
    }
    return t;
}

engine::Mat4 qkShaderSprite::getWorldToNodeTransform() { return inverseOf(getNodeToWorldTransform()); }

engine::AffineTransform qkShaderSprite::nodeToParentTransform() {
    engine::AffineTransform t;
    GLToCGAffine(getNodeToParentTransform().m, &t);
    return t;
}

// Inverts the flattened 2-D transform instead of flattening the 3-D inverse. The two differ under
// a tilt: at 60 degrees about x the y factor is 0.5, and undoing it takes 2, whereas the 3-D
// inverse holds 0.5 there.
engine::AffineTransform qkShaderSprite::parentToNodeTransform() {
    return engine::affineTransformInvert(nodeToParentTransform());
}

void qkShaderSprite::transform() { engine::MatrixStack::instance().multiply(getNodeToParentTransform()); }

// ---- engine setters ----

void qkShaderSprite::setPosition(const engine::Point& p) {
    engine::Sprite::setPosition(p);
    markTransformsDirty();
}
void qkShaderSprite::setScaleX(float s) {
    engine::Sprite::setScaleX(s);
    markTransformsDirty();
}
void qkShaderSprite::setScaleY(float s) {
    engine::Sprite::setScaleY(s);
    markTransformsDirty();
}
void qkShaderSprite::setScale(float s) {
    engine::Sprite::setScale(s);
    markTransformsDirty();
}
void qkShaderSprite::setScale(float scaleX, float scaleY) {
    // Calls the base setters directly, so the transform is marked dirty once and not twice.
    engine::Sprite::setScaleX(scaleX);
    engine::Sprite::setScaleY(scaleY);
    markTransformsDirty();
}
void qkShaderSprite::setSkewX(float d) {
    engine::Sprite::setSkewX(d);
    markTransformsDirty();
}
void qkShaderSprite::setSkewY(float d) {
    engine::Sprite::setSkewY(d);
    markTransformsDirty();
}
void qkShaderSprite::setAnchorPoint(const engine::Point& a) {
    engine::Sprite::setAnchorPoint(a);
    markTransformsDirty();
}
void qkShaderSprite::setContentSize(const engine::Size& size) {
    // An unchanged size leaves the cached matrices alone.
    if (size == m_obContentSize) return;
    engine::Sprite::setContentSize(size);
    markTransformsDirty();
}

// ---- drawing ----

void qkShaderSprite::draw() {
    ENGINE_ASSERT(!m_pobBatchNode, "If qkShaderSprite is being rendered by a sprite batch, draw SHOULD NOT be called");
    if (m_pobBatchNode || !m_pobTexture) return;
    // The actual GL state is read first so that it can be restored at the end; each switch is
    // touched only if it differs from what this sprite wants.
    const bool cullWas = glIsEnabled(GL_CULL_FACE) == GL_TRUE;
    const bool depthWas = glIsEnabled(GL_DEPTH_TEST) == GL_TRUE;
    if (cullWas != m_bCullFace) m_bCullFace ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    if (depthWas != m_bDepthTest) m_bDepthTest ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
    engine::GLStateCache::enableServerState(m_glServerState);

    // When no program can be used, the quad and the draw count are skipped, but the state below is
    // still restored.
    if (qkUseProgram(m_pShaderInterface, m_pShaderProgram)) {
        engine::GLStateCache::blendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
        engine::GLStateCache::bindTexture2D(m_pobTexture->getName());
        engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_PosColorTex);
        // The attribute pointers below are addresses in client memory. With a buffer still bound,
        // GL would read them as offsets into that buffer.
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        const char* base = reinterpret_cast<const char*>(&m_sQuad);
        constexpr GLsizei kStride = sizeof(engine::V3F_C4B_T2F);
        glVertexAttribPointer(engine::kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kStride,
                              base + offsetof(engine::V3F_C4B_T2F, vertices));
        // GL_TRUE scales the colour bytes to the range 0 to 1, so 255 reaches the shader as 1.0.
        glVertexAttribPointer(engine::kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                              base + offsetof(engine::V3F_C4B_T2F, colors));
        glVertexAttribPointer(engine::kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                              base + offsetof(engine::V3F_C4B_T2F, texCoords));
        // The strip takes the corners in the order they lie in m_sQuad, so that layout decides how
        // the two triangles join.
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        // GL keeps an error until it is asked for, so the one logged here may come from an earlier
        // call elsewhere.
        const GLenum error = glGetError();
        if (error != GL_NO_ERROR)
            qkLogger::log("OpenGL error 0x%04X in %s %d qkShaderSprite [%s] [%x]", error, "draw", __LINE__,
                          m_strRealFileName.c_str(),
                          static_cast<unsigned>(reinterpret_cast<uintptr_t>(m_pShaderInterface)));
        engine::Director::getInstance()->incrementDraws(1);
    }

    if (cullWas != m_bCullFace) cullWas ? glEnable(GL_CULL_FACE) : glDisable(GL_CULL_FACE);
    if (depthWas != m_bDepthTest) depthWas ? glEnable(GL_DEPTH_TEST) : glDisable(GL_DEPTH_TEST);
}

// Batch counterpart of transform and draw: the corners are computed on the CPU, in the batch's
// space, and only when something changed.
void qkShaderSprite::updateTrans() {
    if (!isDirty()) return;
    if (!m_bVisible) {
        // A hidden sprite keeps its place in the batch, but with all four corners on one point it
        // covers no area.
        m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = {0, 0, 0};
    } else {
        m_transformToBatch3D = getNodeToParentTransform();
        if (m_pParent) {
            auto* parent = dynamic_cast<qkShaderSprite*>(m_pParent);
            ENGINE_ASSERT(parent, "Logic error in qkShaderSprite. Parent must be a qkShaderSprite");
            // Uses the parent's stored batch matrix as it stands, so the parent's updateTrans has
            // to run before its children's.
            if (parent) m_transformToBatch3D = parent->m_transformToBatch3D * m_transformToBatch3D;
        }
        // The offset position is the lower-left corner of the visible part within the sprite, so
        // trimmed borders move the quad without being drawn.
        const float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
        const float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
        auto apply = [&](float x, float y) {
            engine::Vertex3F v;
            m_transformToBatch3D.transformPoint(x, y, m_fPositionZ, v.x, v.y, v.z);
            return v;
        };
        m_sQuad.bl.vertices = apply(x1, y1);
        m_sQuad.br.vertices = apply(x2, y1);
        m_sQuad.tl.vertices = apply(x1, y2);
        m_sQuad.tr.vertices = apply(x2, y2);
    }
    setDirty(false);
}

}  // namespace qk
