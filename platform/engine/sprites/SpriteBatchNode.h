// Draws every sprite below it with one texture in one draw call through a
// texture atlas. Children must be sprites of the batch's texture. The
// descendants are kept in the order they were added; the atlas holds them in
// drawing order (rebuilt after a reorder). Main thread only.
#pragma once

#include <string>

#include "engine/scene/Node.h"

namespace engine {

class Sprite;
class Texture2D;
class TextureAtlas;

class SpriteBatchNode : public Node, public BlendProtocol {
public:
    static constexpr unsigned kDefaultCapacity = 29;

    SpriteBatchNode();
    ~SpriteBatchNode() override;
    // Autoreleased; null when the texture is missing. Capacity 0 means 29.
    static SpriteBatchNode* createWithTexture(Texture2D* texture, unsigned capacity = kDefaultCapacity);
    static SpriteBatchNode* create(const std::string& file, unsigned capacity = kDefaultCapacity);
    virtual bool initWithTexture(Texture2D* texture, unsigned capacity);
    virtual bool initWithFile(const std::string& file, unsigned capacity);

    TextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    Texture2D* getTexture() const;
    void setTexture(Texture2D* texture);
    // Sprites below the batch in the order they were added. Not for mutation.
    Array* getDescendants() const { return m_pobDescendants; }

    void setBlendFunc(const BlendFunc& blend) override { m_blendFunc = blend; }
    BlendFunc getBlendFunc() const override { return m_blendFunc; }

    void addChild(Node* child) override { Node::addChild(child); }
    void addChild(Node* child, int zOrder) override { Node::addChild(child, zOrder); }
    // Asserts and refuses a child that is not a sprite of the batch's texture.
    void addChild(Node* child, int zOrder, int tag) override;
    using Node::removeChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;
    void visit() override;
    void draw() override;

    // A sprite (and its sprite children, depth first) joins the descendants.
    void appendChild(Sprite* sprite);
    // A sprite (and its children) leaves the descendants and the atlas.
    void removeSpriteFromAtlas(Sprite* sprite);
    // The atlas order must be rebuilt before the next draw.
    void reorderBatch(bool reorder) {
        m_bReorderChildDirty = reorder;
        m_bAtlasOrderDirty |= reorder;
    }

protected:
    virtual void updateBlendFunc();
    void rebuildAtlasOrder();

    TextureAtlas* m_pobTextureAtlas;  // retained
    BlendFunc m_blendFunc;
    Array* m_pobDescendants;  // retained, holds weak sprites' order only
    bool m_bAtlasOrderDirty;
};

}  // namespace engine
