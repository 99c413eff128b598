/*
 * Shows a rectangle of a texture as one coloured quad, either drawn by itself or as an entry in a
 * batch node's atlas. The initialisers lead to the initWithTexture overload that takes a rotation
 * flag, which resets the state before the texture and rectangle are applied. Alone, m_sQuad holds
 * vertices in the sprite's own space and draw() sends them to GL. In a batch, setters mark the
 * sprite dirty, and updateTransform later writes batch-space vertices into the atlas, parents
 * before children. Colour and texture coordinates live in the same quad in both modes.
 */
#include "engine/sprites/Sprite.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/Macros.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/SpriteBatchNode.h"
#include "engine/sprites/SpriteFrame.h"
#include "engine/sprites/SpriteFrameCache.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureAtlas.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

// ---- private helpers ----

namespace {
// Factor from points to texture pixels, read from the director on each use.
float contentScale() { return Director::getInstance()->getContentScaleFactor(); }
}  // namespace

// ---- creation ----

Sprite::Sprite()
    : m_pobTextureAtlas(nullptr),
      m_uAtlasIndex(kIndexNotInitialized),
      m_pobBatchNode(nullptr),
      m_bDirty(false),
      m_bRecursiveDirty(false),
      m_bHasChildren(false),
      m_bShouldBeHidden(false),
      m_sBlendFunc(kBlendFuncAlphaPremultiplied),
      m_pobTexture(nullptr),
      m_bRectRotated(false),
      m_sQuad(),
      m_bOpacityModifyRGB(true),
      m_bFlipX(false),
      m_bFlipY(false) {}

Sprite::~Sprite() {
    // The texture is the one reference this class retains itself; setBatchNode stores the batch
    // and its atlas without retaining them.
    if (m_pobTexture) m_pobTexture->release();
}

Sprite* Sprite::create() {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->init());
}
Sprite* Sprite::create(const std::string& file) {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->initWithFile(file));
}
Sprite* Sprite::create(const std::string& file, const Rect& rect) {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->initWithFile(file, rect));
}
Sprite* Sprite::createWithTexture(Texture2D* texture) {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->initWithTexture(texture));
}
Sprite* Sprite::createWithTexture(Texture2D* texture, const Rect& rect) {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->initWithTexture(texture, rect));
}
Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->initWithSpriteFrame(frame));
}
Sprite* Sprite::createWithSpriteFrameName(const std::string& name) {
    Sprite* s = new Sprite();
    return autoreleasedIf(s, s->initWithSpriteFrameName(name));
}

// ---- initialisers ----

bool Sprite::init() { return initWithTexture(nullptr, Rect(), false); }

bool Sprite::initWithTexture(Texture2D* texture) {
    ENGINE_ASSERT(texture != nullptr, "Invalid texture for sprite");
    // A null texture is refused here because its size is needed; the overload with a rotation flag
    // accepts null, and init() relies on that.
    if (!texture) return false;
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height), false);
}

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect) { return initWithTexture(texture, rect, false); }

bool Sprite::initWithTexture(Texture2D* texture, const Rect& rect, bool rotated) {
    if (!NodeRGBA::init()) return false;
    // Cleared before the texture and rectangle are set, so that those calls work on the sprite's
    // own texture and quad instead of a former batch's atlas.
    m_pobBatchNode = nullptr;
    m_bRecursiveDirty = false;
    m_bDirty = false;
    m_bOpacityModifyRGB = true;
    m_sBlendFunc = kBlendFuncAlphaPremultiplied;
    m_bFlipX = m_bFlipY = false;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_obOffsetPosition = Point();
    m_bHasChildren = false;
    m_sQuad = V3F_C4B_T2F_Quad();
    // White must be written explicitly: for a premultiplied texture the opacity flag stays true,
    // setOpacityModifyRGB returns early and updateColor does not fill the zeroed quad.
    const Color4B white(255, 255, 255, 255);
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = white;
    setShaderProgram(ShaderCache::getInstance()->programForKey(kShader_PositionTextureColor));
    // The texture comes before the rectangle, because texture coordinates are fractions of the
    // texture's pixel size.
    setTexture(texture);
    setTextureRect(rect, rotated, rect.size);
    // Also clears the atlas pointer, the atlas index and the dirty flags, which the assignment
    // above leaves alone.
    setBatchNode(nullptr);
    return true;
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    ENGINE_ASSERT(frame != nullptr, "Invalid sprite frame");
    if (!frame || !frame->getTexture()) return false;
    if (!initWithTexture(frame->getTexture(), frame->getRect())) return false;
    // The call above used the frame's rectangle as if it were upright and untrimmed. This one
    // applies the rotation, trim offset and original size.
    setDisplayFrame(frame);
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& name) {
    ENGINE_ASSERT(!name.empty(), "Invalid spriteFrameName");
    SpriteFrame* frame = SpriteFrameCache::getInstance()->spriteFrameByName(name);
    ENGINE_ASSERT(frame != nullptr, "no sprite frame of that name");
    // A name that is not in the cache makes initialisation fail, so the create method does not
    // hand out a half-built sprite.
    return frame && initWithSpriteFrame(frame);
}

bool Sprite::initWithFile(const std::string& file) {
    ENGINE_ASSERT(!file.empty(), "Invalid filename for sprite");
    // The empty name is kept away from the cache and fails like a picture that cannot be loaded.
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    if (!texture) return false;
    const Size size = texture->getContentSize();
    return initWithTexture(texture, Rect(0, 0, size.width, size.height));
}

bool Sprite::initWithFile(const std::string& file, const Rect& rect) {
    ENGINE_ASSERT(!file.empty(), "Invalid filename for sprite");
    Texture2D* texture = file.empty() ? nullptr : TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture, rect);
}

// ---- texture and rectangle ----

void Sprite::setTexture(Texture2D* texture) {
    ENGINE_ASSERT(!m_pobBatchNode || texture == m_pobBatchNode->getTexture(),
                  "Sprite: Batched sprites should use the same texture as the batchnode");
    // A batch draws its quads with one texture, so a batched sprite keeps its own when offered a
    // different one.
    if (m_pobBatchNode && texture != m_pobBatchNode->getTexture()) return;
    if (texture != m_pobTexture) {
        // The new texture is retained before the old one is released, so the swap does not depend
        // on who else holds them.
        if (texture) texture->retain();
        if (m_pobTexture) m_pobTexture->release();
        m_pobTexture = texture;
    }
    // Runs even when the texture is unchanged and replaces a blend function set earlier.
    updateBlendFunc();
}

void Sprite::updateBlendFunc() {
    // Blend function and colour format must change together: premultiplied blending expects vertex
    // colours already multiplied by opacity, the other mode expects them plain. No texture counts
    // as not premultiplied.
    if (!m_pobTexture || !m_pobTexture->hasPremultipliedAlpha()) {
        m_sBlendFunc = kBlendFuncAlphaNonPremultiplied;
        setOpacityModifyRGB(false);
    } else {
        m_sBlendFunc = kBlendFuncAlphaPremultiplied;
        setOpacityModifyRGB(true);
    }
}

void Sprite::setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }

void Sprite::setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize) {
    // Set before setTextureCoords, which reads it to choose the spans and the corner order.
    m_bRectRotated = rotated;
    setContentSize(untrimmedSize);
    setVertexRect(rect);
    setTextureCoords(rect);

    // The offset runs from the centre of the untrimmed picture to the centre of the trimmed one
    // and is turned into a lower-left corner here. With original size 100 x 80, trimmed 60 x 40
    // and offset (5, -10), the corner is (25, 10). Flipped in x, it is (15, 10).
    Point relative = m_obUnflippedOffsetPositionFromCenter;
    if (m_bFlipX) relative.x = -relative.x;
    if (m_bFlipY) relative.y = -relative.y;
    m_obOffsetPosition.x = relative.x + (m_obContentSize.width - m_obRect.size.width) / 2;
    m_obOffsetPosition.y = relative.y + (m_obContentSize.height - m_obRect.size.height) / 2;

    // Batched vertices need the transform to the batch, which may still change this frame, so they
    // are left to updateTransform. Alone, they depend just on the offset and the rectangle.
    if (m_pobBatchNode) {
        setDirty(true);
    } else {
        setLocalQuadVertices();
    }
}

void Sprite::setVertexRect(const Rect& rect) { m_obRect = rect; }

void Sprite::setLocalQuadVertices() {
    // Position, rotation and scale are not included; for a sprite drawn alone they come from the
    // matrix in the shader's uniforms.
    const float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
    const float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
    m_sQuad.bl.vertices = {x1, y1, 0};
    m_sQuad.br.vertices = {x2, y1, 0};
    m_sQuad.tl.vertices = {x1, y2, 0};
    m_sQuad.tr.vertices = {x2, y2, 0};
}

void Sprite::setTextureCoords(const Rect& pointsRect) {
    // A batched sprite is measured against the atlas texture, the one its quad is drawn with.
    Texture2D* texture = m_pobBatchNode ? m_pobTextureAtlas->getTexture() : m_pobTexture;
    if (!texture) return;
    const float s = contentScale();
    // Rectangles are in points, texture sizes in pixels. At scale 2, a rectangle at x 10, width
    // 60, covers pixels 20 to 140; in a texture 256 wide that is 0.078125 to 0.546875.
    const Rect rect(pointsRect.origin * s, pointsRect.size * s);
    const float atlasWidth = float(texture->getPixelsWide());
    const float atlasHeight = float(texture->getPixelsHigh());
    // Stored turned 90° clockwise, the picture's width runs down the texture.
    const float spanX = m_bRectRotated ? rect.size.height : rect.size.width;
    const float spanY = m_bRectRotated ? rect.size.width : rect.size.height;
    float left = rect.origin.x / atlasWidth;
    float right = (rect.origin.x + spanX) / atlasWidth;
    float top = rect.origin.y / atlasHeight;
    float bottom = (rect.origin.y + spanY) / atlasHeight;
    // In a rotated frame the picture's x axis runs along the texture's v, so flipping in x swaps
    // top and bottom there, and flipping in y swaps left and right.
    if (m_bRectRotated ? m_bFlipY : m_bFlipX) std::swap(left, right);
    if (m_bRectRotated ? m_bFlipX : m_bFlipY) std::swap(top, bottom);
    if (m_bRectRotated) {
        // After the clockwise turn the picture's bottom-left corner lies at the stored top-left
        // and its top-left at the stored top-right; the other two follow from that.
        m_sQuad.bl.texCoords = {left, top};
        m_sQuad.br.texCoords = {left, bottom};
        m_sQuad.tl.texCoords = {right, top};
        m_sQuad.tr.texCoords = {right, bottom};
    } else {
        // The smaller v is the picture's top, so the lower vertices take the larger one.
        m_sQuad.bl.texCoords = {left, bottom};
        m_sQuad.br.texCoords = {right, bottom};
        m_sQuad.tl.texCoords = {left, top};
        m_sQuad.tr.texCoords = {right, top};
    }
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (!frame) return;
    // Stored first, because setTextureRect at the end computes the vertex offset from it.
    m_obUnflippedOffsetPositionFromCenter = frame->getOffset();
    Texture2D* texture = frame->getTexture();
    // Skipped for frames of the same texture, so animating within one sheet leaves the blend
    // function alone.
    if (texture != m_pobTexture) setTexture(texture);
    m_bRectRotated = frame->isRotated();
    setTextureRect(frame->getRect(), m_bRectRotated, frame->getOriginalSize());
}

bool Sprite::isFrameDisplayed(SpriteFrame* frame) {
    // Frames are matched by rectangle, texture pointer and offset, not by the identity of the
    // frame object.
    return frame && frame->getRect() == m_obRect && frame->getTexture() == m_pobTexture &&
           frame->getOffset() == m_obUnflippedOffsetPositionFromCenter;
}

SpriteFrame* Sprite::displayFrame() {
    // Builds a frame from the current state rather than returning the one last set. The offset is
    // the unflipped one, so giving the frame back to a flipped sprite does not mirror it twice.
    return SpriteFrame::createWithTexture(m_pobTexture, m_obRect, m_bRectRotated, m_obUnflippedOffsetPositionFromCenter,
                                          m_obContentSize);
}

void Sprite::showAnimationFrame(Object* frame) {
    // Objects that are not sprite frames are ignored and the current picture stays.
    if (auto* spriteFrame = dynamic_cast<SpriteFrame*>(frame)) setDisplayFrame(spriteFrame);
}

Object* Sprite::currentAnimationFrame() { return displayFrame(); }

// ---- flips, colour ----

void Sprite::setFlipX(bool flip) {
    if (m_bFlipX == flip) return;
    m_bFlipX = flip;
    // Reapplying the same rectangle swaps the texture coordinates and mirrors the trim offset. The
    // node's scale and its children are not touched.
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void Sprite::setFlipY(bool flip) {
    if (m_bFlipY == flip) return;
    m_bFlipY = flip;
    setTextureRect(m_obRect, m_bRectRotated, m_obContentSize);
}

void Sprite::updateColor() {
    Color4B c(m_displayedColor.r, m_displayedColor.g, m_displayedColor.b, m_displayedOpacity);
    if (m_bOpacityModifyRGB) {
        // Scales the channel by opacity in integer arithmetic, rounding down: 200 at opacity 128
        // gives 100. The alpha itself stays 128.
        c.r = static_cast<uint8_t>(c.r * m_displayedOpacity / 255);
        c.g = static_cast<uint8_t>(c.g * m_displayedOpacity / 255);
        c.b = static_cast<uint8_t>(c.b * m_displayedOpacity / 255);
    }
    m_sQuad.bl.colors = m_sQuad.br.colors = m_sQuad.tl.colors = m_sQuad.tr.colors = c;
    if (m_pobBatchNode) {
        // With an atlas slot the new colour is uploaded at once, together with the vertices last
        // computed. Without one the sprite is marked dirty, so updateTransform handles the upload
        // when a slot exists.
        if (m_uAtlasIndex != kIndexNotInitialized)
            m_pobTextureAtlas->updateQuad(m_sQuad, m_uAtlasIndex);
        else
            m_bRecursiveDirty = m_bDirty = true;
    }
}

void Sprite::setColor(const Color3B& color) {
    // The base class goes first, since updateColor reads the displayed colour and not the
    // argument. The three methods below keep the same order.
    NodeRGBA::setColor(color);
    updateColor();
}
void Sprite::setOpacity(uint8_t opacity) {
    NodeRGBA::setOpacity(opacity);
    updateColor();
}
void Sprite::updateDisplayedColor(const Color3B& parentColor) {
    NodeRGBA::updateDisplayedColor(parentColor);
    updateColor();
}
void Sprite::updateDisplayedOpacity(uint8_t parentOpacity) {
    NodeRGBA::updateDisplayedOpacity(parentOpacity);
    updateColor();
}
void Sprite::setOpacityModifyRGB(bool modify) {
    // An unchanged flag leaves the quad as it is, so callers cannot count on this method to
    // refresh colours.
    if (m_bOpacityModifyRGB == modify) return;
    m_bOpacityModifyRGB = modify;
    updateColor();
}

// ---- geometry ----

void Sprite::markBatchDirty() {
    // The recursive flag stops repeated walks: after the first change, further setters cost
    // nothing until updateTransform clears it. Children are marked as well because their batch
    // transforms are built on this one.
    if (m_pobBatchNode && !m_bRecursiveDirty) {
        m_bRecursiveDirty = true;
        setDirty(true);
        if (m_bHasChildren) setDirtyRecursively(true);
    }
}

void Sprite::setDirtyRecursively(bool dirty) {
    m_bRecursiveDirty = dirty;
    setDirty(dirty);
    if (!m_bHasChildren || !m_pChildren) return;
    for (unsigned i = 0; i < m_pChildren->count(); ++i)
        if (auto* child = dynamic_cast<Sprite*>(m_pChildren->objectAtIndex(i))) child->setDirtyRecursively(true);
}

// The value is stored first and the batch copy is marked stale afterwards. These overrides exist
// for batched sprites, as markBatchDirty does nothing for others. A new property that affects the
// transform needs the same treatment, or the atlas keeps the old vertices.
void Sprite::setPosition(const Point& p) { NodeRGBA::setPosition(p), markBatchDirty(); }
void Sprite::setRotation(float d) { NodeRGBA::setRotation(d), markBatchDirty(); }
void Sprite::setRotationX(float d) { NodeRGBA::setRotationX(d), markBatchDirty(); }
void Sprite::setRotationY(float d) { NodeRGBA::setRotationY(d), markBatchDirty(); }
void Sprite::setSkewX(float d) { NodeRGBA::setSkewX(d), markBatchDirty(); }
void Sprite::setSkewY(float d) { NodeRGBA::setSkewY(d), markBatchDirty(); }
void Sprite::setScaleX(float s) { NodeRGBA::setScaleX(s), markBatchDirty(); }
void Sprite::setScaleY(float s) { NodeRGBA::setScaleY(s), markBatchDirty(); }
void Sprite::setScale(float s) { NodeRGBA::setScale(s), markBatchDirty(); }
void Sprite::setVertexZ(float z) { NodeRGBA::setVertexZ(z), markBatchDirty(); }
void Sprite::setAnchorPoint(const Point& a) { NodeRGBA::setAnchorPoint(a), markBatchDirty(); }
// Visibility belongs here too, because a batched sprite is hidden by collapsing its quad in
// updateTransform.
void Sprite::setVisible(bool v) { NodeRGBA::setVisible(v), markBatchDirty(); }

void Sprite::ignoreAnchorPointForPosition(bool ignore) {
    ENGINE_ASSERT(!m_pobBatchNode, "ignoreAnchorPointForPosition is invalid in Sprite");
    // The setting is left unchanged for a batched sprite.
    if (!m_pobBatchNode) NodeRGBA::ignoreAnchorPointForPosition(ignore);
}

// ---- children ----

void Sprite::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "Argument must be non-NULL");
    if (!child) return;
    Sprite* sprite = dynamic_cast<Sprite*>(child);
    if (m_pobBatchNode) {
        ENGINE_ASSERT(sprite && sprite->getTexture() == m_pobTextureAtlas->getTexture(),
                      "Sprite only supports Sprites as children when using SpriteBatchNode");
        // A batch can hold nothing but sprite quads, so another kind of node is turned away before
        // it is attached.
        if (!sprite) return;
    }
    NodeRGBA::addChild(child, zOrder, tag);
    // The parent check makes sure the child was really attached here before it enters the batch.
    if (m_pobBatchNode && child->getParent() == this) m_pobBatchNode->appendChild(sprite);
    m_bHasChildren = true;
}

void Sprite::removeChild(Node* child, bool cleanup) {
    // The atlas entry goes first, while the child is still attached and alive, because the base
    // call may drop the last reference to it.
    if (m_pobBatchNode)
        if (auto* sprite = dynamic_cast<Sprite*>(child)) m_pobBatchNode->removeSpriteFromAtlas(sprite);
    NodeRGBA::removeChild(child, cleanup);
    // Counted again rather than cleared, as other children may remain.
    m_bHasChildren = getChildrenCount() > 0;
}

void Sprite::removeAllChildrenWithCleanup(bool cleanup) {
    // The child list has to be walked before the base call empties it, or the quads would stay in
    // the atlas with no sprite behind them.
    if (m_pobBatchNode && m_pChildren) {
        for (unsigned i = 0; i < m_pChildren->count(); ++i)
            if (auto* sprite = dynamic_cast<Sprite*>(m_pChildren->objectAtIndex(i)))
                m_pobBatchNode->removeSpriteFromAtlas(sprite);
    }
    NodeRGBA::removeAllChildrenWithCleanup(cleanup);
    m_bHasChildren = false;
}

void Sprite::reorderChild(Node* child, int zOrder) {
    if (!child || zOrder == child->getZOrder()) return;
    // In a batch the drawing order is the order of quads in the atlas, so sorting this sprite's
    // own children would not be enough.
    if (m_pobBatchNode) setReorderChildDirtyRecursively();
    NodeRGBA::reorderChild(child, zOrder);
}

void Sprite::setReorderChildDirtyRecursively() {
    // Sets the flag on this sprite alone and leaves the rest to the batch, which is asked to
    // reorder.
    m_bReorderChildDirty = true;
    if (m_pobBatchNode) m_pobBatchNode->reorderBatch(true);
}

void Sprite::sortAllChildren() { NodeRGBA::sortAllChildren(); }

// ---- drawing ----

void Sprite::setBatchNode(SpriteBatchNode* batch) {
    // The batch is not retained, so this must be called with null before the sprite outlives it.
    m_pobBatchNode = batch;
    if (!batch) {
        m_uAtlasIndex = kIndexNotInitialized;
        m_pobTextureAtlas = nullptr;
        m_bRecursiveDirty = m_bDirty = false;
        // updateTransform leaves batch-space vertices in the quad; drawn alone, they would have
        // the transform applied twice.
        setLocalQuadVertices();
    } else {
        // A placeholder until updateTransform computes the real matrix. The atlas index is not
        // assigned here.
        m_transformToBatch = affineTransformIdentity();
        m_pobTextureAtlas = batch->getTextureAtlas();
    }
}

void Sprite::updateTransform() {
    if (!m_pobBatchNode) return;
    if (isDirty()) {
        Sprite* parentSprite = dynamic_cast<Sprite*>(m_pParent);
        const bool parentIsBatch = m_pParent == static_cast<Node*>(m_pobBatchNode);
        // A batch draws its atlas in one go and cannot skip an entry, so a hidden sprite becomes a
        // quad without area and keeps its slot. The flag is passed down: a visible child under a
        // hidden sprite collapses as well.
        if (!m_bVisible || (parentSprite && !parentIsBatch && parentSprite->m_bShouldBeHidden)) {
            m_sQuad.br.vertices = m_sQuad.tl.vertices = m_sQuad.tr.vertices = m_sQuad.bl.vertices = {0, 0, 0};
            m_bShouldBeHidden = true;
        } else {
            m_bShouldBeHidden = false;
            // Directly under the batch, the sprite's own transform is enough. Deeper down it is
            // joined with the parent's stored matrix: with plain shifts, a child at (10, 5) in a
            // parent at (100, 50) lands at (110, 55).
            if (!m_pParent || parentIsBatch || !parentSprite)
                m_transformToBatch = nodeToParentTransform();
            else
                m_transformToBatch = affineTransformConcat(nodeToParentTransform(), parentSprite->m_transformToBatch);
            const AffineTransform& t = m_transformToBatch;
            const float x1 = m_obOffsetPosition.x, y1 = m_obOffsetPosition.y;
            const float x2 = x1 + m_obRect.size.width, y2 = y1 + m_obRect.size.height;
            // Every corner is transformed separately because rotation or skew can turn the
            // rectangle. With scale 2, shift (5, 5) and no rotation, the local corner (20, 10)
            // becomes (45, 25).
            auto apply = [&](float x, float y) {
                return Vertex3F{t.a * x + t.c * y + t.tx, t.b * x + t.d * y + t.ty, m_fVertexZ};
            };
            m_sQuad.bl.vertices = apply(x1, y1);
            m_sQuad.br.vertices = apply(x2, y1);
            m_sQuad.tl.vertices = apply(x1, y2);
            m_sQuad.tr.vertices = apply(x2, y2);
        }
        // Without a slot the result stays in m_sQuad and nothing is uploaded.
        if (m_pobTextureAtlas && m_uAtlasIndex != kIndexNotInitialized)
            m_pobTextureAtlas->updateQuad(m_sQuad, m_uAtlasIndex);
        m_bRecursiveDirty = false;
        setDirty(false);
    }
    // Children are visited even when this sprite was clean, since one of them may have changed
    // alone. They come after the block above because they read this sprite's matrix and hidden
    // flag.
    if (m_bHasChildren && m_pChildren) {
        for (unsigned i = 0; i < m_pChildren->count(); ++i)
            if (auto* child = dynamic_cast<Sprite*>(m_pChildren->objectAtIndex(i))) child->updateTransform();
    }
}

void Sprite::draw() {
    ENGINE_ASSERT(!m_pobBatchNode, "If Sprite is being rendered by SpriteBatchNode, Sprite#draw SHOULD NOT be called");
    // A sprite without a texture, such as one from create() with no arguments, serves as a plain
    // container and draws nothing itself.
    if (m_pobBatchNode || !m_pobTexture || !m_pShaderProgram) return;
    GLStateCache::enableServerState(m_glServerState);
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    GLStateCache::blendFunc(m_sBlendFunc.src, m_sBlendFunc.dst);
    GLStateCache::bindTexture2D(m_pobTexture->getName());
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex);
    // The quad lies in ordinary memory. A buffer left bound by earlier drawing would make GL read
    // the address below as an offset into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    setQuadVertexPointers(&m_sQuad);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ENGINE_CHECK_GL_ERROR();
    Director::getInstance()->incrementDraws(1);
}

}  // namespace engine
