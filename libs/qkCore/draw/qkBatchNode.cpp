/*
 * Draws a tree of sprites through one qkSprite2DBatch. Direct children sit in the child array,
 * while a flat descendant list, filled by appendChild, decides what draw sends to the batch and in
 * which order. Listed sprites point back to this node, so code that adds or removes them must keep
 * child array, list and back pointer in step. init has to succeed before other use, since the
 * methods take the batch and the list as given.
 */
#include "draw/qkBatchNode.h"

#include <climits>
#include <utility>

#include "engine/base/Create.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/Macros.h"
#include "engine/gl/ShaderCache.h"
#include "engine/sprites/Sprite.h"
#include "draw/qkProgram.h"
#include "draw/qkSprite2DBatch.h"

namespace qk {

qkBatchNode::qkBatchNode() : m_pBatch(nullptr), m_descendantCapacity(0) {}

qkBatchNode::~qkBatchNode() {
    // Gives back the reference taken in init; the pointer is still null when init refused its
    // arguments.
    if (m_pBatch) m_pBatch->release();
}

qkBatchNode* qkBatchNode::create(qkSprite2DBatch* batch, unsigned capacity) {
    auto* node = new qkBatchNode();
    return engine::autoreleasedIf(node, node->init(batch, capacity));
}

bool qkBatchNode::init(qkSprite2DBatch* batch, unsigned capacity) {
    // Tested before anything is retained, so a refused call leaves no reference behind.
    if (!batch || !engine::Node::init()) return false;
    engine::assignRetained(m_pBatch, batch);
    if (capacity == 0) capacity = kDefaultCapacity;
    m_descendantCapacity = capacity;
    // The engine's atlas stays empty (sprites draw through the batch); the
    // sprites only reach it for their texture, which is none here.
    if (!m_pobTextureAtlas) {
        m_pobTextureAtlas = qkTextureAtlas::createWithTexture(nullptr, capacity);
        // The factory's reference is not ours to keep; without this one the atlas could vanish
        // with the autorelease pool.
        m_pobTextureAtlas->retain();
    }
    updateBlendFunc();
    if (!m_pChildren) m_pChildren = new engine::Array(capacity);
    if (!m_pobDescendants) m_pobDescendants = new engine::Array(capacity);
    setShaderProgram(engine::ShaderCache::getInstance()->programForKey(engine::kShader_PositionTextureColor));
    return true;
}

// Fixed, as the atlas has no texture to derive a blend mode from.
void qkBatchNode::updateBlendFunc() { m_blendFunc = engine::kBlendFuncAlphaNonPremultiplied; }

void qkBatchNode::addChild(engine::Node* child, int zOrder, int tag) {
    ENGINE_ASSERT(child != nullptr, "child should not be null");
    if (!child) return;
    auto* sprite = dynamic_cast<engine::Sprite*>(child);
    ENGINE_ASSERT(sprite != nullptr, "qkBatchNode only supports Sprites as children");
    if (!sprite) return;
    engine::Node::addChild(child, zOrder, tag);
    // The parent shows whether the base class accepted the child. Without this test a refused
    // sprite would be listed and drawn.
    if (child->getParent() == this) appendChild(sprite);
}

// Lists a sprite and then its sprite children, depth first: A with children B and C, where B has
// D, is listed as A, B, D, C. A parent is therefore sent to the batch before its children.
void qkBatchNode::appendChild(engine::Sprite* sprite) {
    m_bReorderChildDirty = true;
    sprite->setBatchNode(this);
    // Marks the transform as outdated, so that it is worked out again under this node.
    sprite->setDirty(true);
    m_pobDescendants->addObject(sprite);
    if (engine::Array* children = sprite->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (auto* child = dynamic_cast<engine::Sprite*>(children->objectAtIndex(i))) appendChild(child);
}

void qkBatchNode::removeSpriteFromAtlas(engine::Sprite* sprite) {
    sprite->setBatchNode(nullptr);
    const unsigned index = m_pobDescendants->indexOfObject(sprite);
    // UINT_MAX is the answer for a sprite that is not listed; its children are still visited.
    if (index != UINT_MAX) m_pobDescendants->removeObjectAtIndex(index);
    if (engine::Array* children = sprite->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            if (auto* child = dynamic_cast<engine::Sprite*>(children->objectAtIndex(i))) removeSpriteFromAtlas(child);
}

void qkBatchNode::removeChild(engine::Node* child, bool cleanup) {
    if (!child) return;
    const bool mine = m_pChildren && m_pChildren->containsObject(child);
    ENGINE_ASSERT(mine, "sprite batch node should contain the child");
    // Only direct children pass; a nested sprite has to be removed through its own parent.
    if (!mine) return;
    // Runs before the base removal, which may drop the last other reference while the list and the
    // back pointer still need the sprite.
    if (auto* sprite = dynamic_cast<engine::Sprite*>(child)) removeSpriteFromAtlas(sprite);
    engine::Node::removeChild(child, cleanup);
}

void qkBatchNode::removeAllChildrenWithCleanup(bool cleanup) {
    // Back pointers are cleared while the sprites are still held, nested ones included. The cast
    // holds because appendChild, which takes only sprites, is what fills the list.
    for (unsigned i = 0; i < m_pobDescendants->count(); ++i)
        static_cast<engine::Sprite*>(m_pobDescendants->objectAtIndex(i))->setBatchNode(nullptr);
    engine::Node::removeAllChildrenWithCleanup(cleanup);
    m_pobDescendants->removeAllObjects();
}

void qkBatchNode::sortAllChildren() {
    // appendChild sets this flag; with no change since the last sort the whole pass is skipped,
    // children included.
    if (!m_bReorderChildDirty) return;
    if (m_pChildren) {
        // Insertion sort: stable, and cheap for the nearly sorted lists of a frame.
        engine::PtrArray* data = m_pChildren->data();
        const unsigned count = data->num;
        for (unsigned i = 1; i < count; ++i) {
            for (unsigned j = i; j > 0; --j) {
                auto* a = static_cast<engine::Node*>(data->arr[j - 1]);
                auto* b = static_cast<engine::Node*>(data->arr[j]);
                // Order is by z, then by arrival. As (z, arrival), the list (1,5) (0,7) (1,3)
                // first swaps to (0,7) (1,5) (1,3), then to (0,7) (1,3) (1,5).
                const bool after = a->getZOrder() > b->getZOrder() || (a->getZOrder() == b->getZOrder() &&
                                                                       a->getOrderOfArrival() > b->getOrderOfArrival());
                // The part before i is already sorted, so the first pair in order ends the search.
                if (!after) break;
                std::swap(data->arr[j - 1], data->arr[j]);
            }
        }
        for (unsigned i = 0; i < count; ++i)
            static_cast<engine::Node*>(m_pChildren->objectAtIndex(i))->sortAllChildren();
    }
    m_bReorderChildDirty = false;
}

void qkBatchNode::draw() {
    engine::GLStateCache::enableServerState(m_glServerState);
    // Without a usable program nothing is drawn and the transforms stay as they were.
    if (!qkUseProgram(nullptr, m_pShaderProgram)) return;
    // Transforms are updated before the batch opens, since drawSprite takes the sprites as they
    // stand.
    if (m_pChildren)
        for (unsigned i = 0; i < m_pChildren->count(); ++i)
            static_cast<engine::Sprite*>(m_pChildren->objectAtIndex(i))->updateTransform();
    engine::GLStateCache::blendFunc(m_blendFunc.src, m_blendFunc.dst);
    m_pBatch->begin();
    // Goes by the descendant list, so nested sprites are drawn here too and not by their parents.
    for (unsigned i = 0; i < m_pobDescendants->count(); ++i)
        m_pBatch->drawSprite(static_cast<engine::Sprite*>(m_pobDescendants->objectAtIndex(i)));
    m_pBatch->end();
}

}  // namespace qk
