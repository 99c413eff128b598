// The engine's sprite batch node drawn through the quad batch: it keeps the
// engine's list of descendant sprites and hands them to a qkSprite2DBatch,
// which switches texture, program and effect as it goes, so the sprites need
// not share one texture. A sprite's texture is fixed while it belongs to the
// node. Main (GL) thread only.
#pragma once

#include "engine/sprites/SpriteBatchNode.h"

namespace engine {
class Sprite;
}

namespace qk {

class qkSprite2DBatch;

class qkBatchNode : public engine::SpriteBatchNode {
public:
    qkBatchNode();
    ~qkBatchNode() override;
    // Autoreleased; null when init fails.
    static qkBatchNode* create(qkSprite2DBatch* batch, unsigned capacity = 0);
    // Retains batch (releasing a previous one); capacity 0 means 29.
    // False for no batch.
    using engine::SpriteBatchNode::init;
    bool init(qkSprite2DBatch* batch, unsigned capacity);
    qkSprite2DBatch* getBatch() const { return m_pBatch; }

    // Asserts "child should not be null" and refuses anything but a sprite.
    using engine::SpriteBatchNode::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    // Asserts "sprite batch node should contain the child" for a stranger.
    using engine::SpriteBatchNode::removeChild;
    void removeChild(engine::Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    // Stable by z order, then order of arrival; the descendants keep theirs.
    void sortAllChildren() override;
    void draw() override;

    // The sprite and its sprite children (depth first) join the descendants.
    void appendChild(engine::Sprite* sprite);
    // The sprite and its children leave them.
    void removeSpriteFromAtlas(engine::Sprite* sprite);
    unsigned getDescendantCapacity() const { return m_descendantCapacity; }

protected:
    // Always (SRC_ALPHA, ONE_MINUS_SRC_ALPHA).
    void updateBlendFunc() override;

private:
    qkSprite2DBatch* m_pBatch;  // retained
    unsigned m_descendantCapacity;
};

}  // namespace qk
