/*
 * Draws a tree of sprites that share one texture with a single atlas draw call. Two records run
 * side by side: the descendants array lists sprites in the order they joined, and the atlas holds
 * one quad for each, found through the sprite's own atlas index. Adding, removing and reordering
 * children keep both in step, and a change of order sets m_bAtlasOrderDirty. The next draw then
 * renumbers the quads, lets the sprites refresh them and sends the atlas out. An init method must
 * have succeeded first, because the child methods use the atlas and arrays directly.
 */
#include "engine/sprites/SpriteBatchNode.h"

#include <climits>
#include <functional>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureAtlas.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

SpriteBatchNode::SpriteBatchNode()
    : m_pobTextureAtlas(nullptr),
      m_blendFunc(kBlendFuncAlphaPremultiplied),
      m_pobDescendants(nullptr),
      m_bAtlasOrderDirty(false) {}

SpriteBatchNode::~SpriteBatchNode() {
    // Sprites can outlive the batch and hold only a weak pointer to it, so they are detached
    // before the array goes. The null checks cover a batch whose init stopped before the array or
    // atlas existed.
    if (m_pobDescendants) {
        for (unsigned i = 0; i < m_pobDescendants->count(); ++i)
            static_cast<Sprite*>(m_pobDescendants->objectAtIndex(i))->setBatchNode(nullptr);
        m_pobDescendants->release();
    }
    if (m_pobTextureAtlas) m_pobTextureAtlas->release();
}

SpriteBatchNode* SpriteBatchNode::createWithTexture(Texture2D* texture, unsigned capacity) {
    SpriteBatchNode* batch = new SpriteBatchNode();
    return autoreleasedIf(batch, batch->initWithTexture(texture, capacity));
}

SpriteBatchNode* SpriteBatchNode::create(const std::string& file, unsigned capacity) {
    return createWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

bool SpriteBatchNode::initWithFile(const std::string& file, unsigned capacity) {
    return initWithTexture(TextureCache::getInstance()->addImage(file), capacity);
}

bool SpriteBatchNode::initWithTexture(Texture2D* texture, unsigned capacity) {
    if (!texture || !Node::init()) return false;
    if (capacity == 0) capacity = kDefaultCapacity;
    m_pobTextureAtlas = new TextureAtlas();
    if (!m_pobTextureAtlas->initWithTexture(texture, capacity)) return false;
    // Comes after the atlas is set up, because getTexture reads the texture from the atlas.
    updateBlendFunc();
    m_pChildren = new Array(capacity);
    m_pobDescendants = new Array(capacity);
    setShaderProgram(ShaderCache::getInstance()->programForKey(kShader_PositionTextureColor));
    return true;
}

Texture2D* SpriteBatchNode::getTexture() const { return m_pobTextureAtlas ? m_pobTextureAtlas->getTexture() : nullptr; }

// Recomputing the blend function here replaces one chosen earlier with setBlendFunc, so a custom
// blend has to be set again after a texture change.
void SpriteBatchNode::setTexture(Texture2D* texture) {
    m_pobTextureAtlas->setTexture(texture);
    updateBlendFunc();
}

void SpriteBatchNode::updateBlendFunc() {
    Texture2D* texture = getTexture();
    m_blendFunc =
        texture && texture->hasPremultipliedAlpha() ? kBlendFuncAlphaPremultiplied : kBlendFuncAlphaNonPremultiplied;
}

// ---- children ----

void SpriteBatchNode::addChild(Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "child should not be null");
    Sprite* sprite = dynamic_cast<Sprite*>(child);
    ENGINE_ASSERT(sprite != nullptr, "SpriteBatchNode only supports Sprites as children");
    if (!sprite) return;
    ENGINE_ASSERT(sprite->getTexture() == getTexture(), "Sprite is not using the same texture id");
    if (sprite->getTexture() != getTexture()) return;
    Node::addChild(child, zOrder, tag);
    // The sprite joins the atlas only if the base call really made this node its parent; otherwise
    // the atlas would draw a sprite that is not in the tree.
    if (child->getParent() == this) appendChild(sprite);
}

void SpriteBatchNode::appendChild(Sprite* sprite) {
    m_bReorderChildDirty = true;
    m_bAtlasOrderDirty = true;
    sprite->setBatchNode(this);
    sprite->setDirtyRecursively(true);
    TextureAtlas* atlas = m_pobTextureAtlas;
    // Makes room before the insert. The added 1 lets even a capacity of 0 grow (to 1); a full
    // atlas of 29 grows to 30 * 4 / 3 = 40.
    if (atlas->getTotalQuads() == atlas->getCapacity()) atlas->resizeCapacity((atlas->getCapacity() + 1) * 4 / 3);
    // With one quad per descendant, the descendant count is also the first free atlas slot. The
    // slot is provisional: the dirty flag set above makes the next draw move the quad to its
    // drawing position.
    const unsigned index = m_pobDescendants->count();
    m_pobDescendants->addObject(sprite);
    sprite->setAtlasIndex(index);
    atlas->insertQuad(sprite->getQuad(), index);
    // Children attached to the sprite before it joined need quads too, so the whole subtree is
    // appended depth first.
    if (Array* children = sprite->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (auto* child = dynamic_cast<Sprite*>(children->objectAtIndex(i))) appendChild(child);
}

void SpriteBatchNode::removeSpriteFromAtlas(Sprite* sprite) {
    const unsigned index = m_pobDescendants->indexOfObject(sprite);
    if (index != UINT_MAX) {
        // The atlas index is taken from the sprite, not from its place in the descendants, since
        // the two differ once rebuildAtlasOrder has run.
        const unsigned atlasIndex = sprite->getAtlasIndex();
        if (atlasIndex < m_pobTextureAtlas->getTotalQuads()) m_pobTextureAtlas->removeQuadAtIndex(atlasIndex);
        for (unsigned i = 0; i < m_pobDescendants->count(); ++i) {
            auto* other = static_cast<Sprite*>(m_pobDescendants->objectAtIndex(i));
            // Closes the gap: after removing quad 1 of 0 to 3, the sprites at 2 and 3 become 1 and
            // 2. The uninitialised marker is the largest unsigned value, so without the first test
            // it would be decremented into something that looks like a real index. The relative
            // order is unchanged, so no rebuild is requested.
            if (other->getAtlasIndex() != Sprite::kIndexNotInitialized && other->getAtlasIndex() > atlasIndex)
                other->setAtlasIndex(other->getAtlasIndex() - 1);
        }
        m_pobDescendants->removeObjectAtIndex(index);
    }
    sprite->setBatchNode(nullptr);
    if (Array* children = sprite->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (auto* child = dynamic_cast<Sprite*>(children->objectAtIndex(i))) removeSpriteFromAtlas(child);
}

void SpriteBatchNode::removeChild(Node* child, bool cleanup) {
    auto* sprite = dynamic_cast<Sprite*>(child);
    if (!sprite) return;
    ENGINE_ASSERT(m_pChildren->containsObject(sprite), "sprite batch node should contain the child");
    if (!m_pChildren->containsObject(sprite)) return;
    // Detaching comes first, while the child list still holds the sprite; the base removal may
    // drop its last reference.
    removeSpriteFromAtlas(sprite);
    Node::removeChild(sprite, cleanup);
}

void SpriteBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Walks the descendants rather than the direct children, so that nested sprites lose their
    // batch pointer as well.
    for (unsigned i = 0; i < m_pobDescendants->count(); ++i)
        static_cast<Sprite*>(m_pobDescendants->objectAtIndex(i))->setBatchNode(nullptr);
    Node::removeAllChildrenWithCleanup(cleanup);
    m_pobDescendants->removeAllObjects();
    m_pobTextureAtlas->removeAllQuads();
}

void SpriteBatchNode::reorderChild(Node* child, int zOrder) {
    if (!child || zOrder == child->getZOrder()) return;
    m_bAtlasOrderDirty = true;
    Node::reorderChild(child, zOrder);
}

void SpriteBatchNode::sortAllChildren() {
    // Read before the base call, which may clear the flag once it has sorted.
    const bool wasDirty = m_bReorderChildDirty;
    Node::sortAllChildren();
    if (wasDirty) m_bAtlasOrderDirty = true;
}

// The atlas follows the drawing order: children with z < 0 before their
// parent, the rest after it.
void SpriteBatchNode::rebuildAtlasOrder() {
    unsigned next = 0;
    TextureAtlas* atlas = m_pobTextureAtlas;
    // Places one subtree and recurses by name, hence std::function. A parent with children a (z
    // -1) and b (z 0) gets a at 0, itself at 1 and b at 2, so a is drawn behind it and b in front.
    std::function<void(Sprite*)> place = [&](Sprite* sprite) {
        sprite->sortAllChildren();
        Array* children = sprite->getChildren();
        unsigned i = 0;
        if (children)
            for (; i < children->count(); ++i) {
                auto* child = static_cast<Sprite*>(children->objectAtIndex(i));
                // Relies on the sort above: the first child with z >= 0 ends the group behind the
                // parent, and i stays there for the second loop.
                if (child->getZOrder() >= 0) break;
                place(child);
            }
        sprite->setAtlasIndex(next);
        atlas->updateQuad(sprite->getQuad(), next++);
        // The quad just copied may not match the sprite's current place in the batch. Marking the
        // subtree dirty makes the updateTransform calls in draw write it again at the new index.
        sprite->setDirtyRecursively(true);
        if (children)
            for (; i < children->count(); ++i) place(static_cast<Sprite*>(children->objectAtIndex(i)));
    };
    if (m_pChildren)
        for (unsigned i = 0; i < m_pChildren->count(); ++i) place(static_cast<Sprite*>(m_pChildren->objectAtIndex(i)));
    m_bAtlasOrderDirty = false;
}

// ---- drawing ----

void SpriteBatchNode::visit() {
    if (!m_bVisible) return;
    MatrixStack& stack = MatrixStack::instance();
    stack.setMode(MatrixMode::ModelView);
    stack.push();
    // Sorting must precede draw, as it is what turns a pending child reorder into an atlas
    // rebuild. The children are not visited one by one; their quads go out with the atlas.
    sortAllChildren();
    transform();
    draw();
    // The mode is selected again in case drawing changed it, so that the pop matches the push
    // above.
    stack.setMode(MatrixMode::ModelView);
    stack.pop();
    m_uOrderOfArrival = 0;
}

void SpriteBatchNode::draw() {
    // Indices have to be final before updateTransform runs below, since sprites write their quads
    // at their atlas index.
    if (m_bAtlasOrderDirty) rebuildAtlasOrder();
    if (m_pobTextureAtlas->getTotalQuads() == 0 || !m_pShaderProgram) return;
    m_pShaderProgram->use();
    m_pShaderProgram->setUniformsForBuiltins();
    if (m_pChildren)
        for (unsigned i = 0; i < m_pChildren->count(); ++i)
            static_cast<Sprite*>(m_pChildren->objectAtIndex(i))->updateTransform();
    GLStateCache::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pobTextureAtlas->drawQuads();
}

}  // namespace engine
