// The textured sprite: a quad of four vertices (top-left, bottom-left,
// top-right, bottom-right) showing a rectangle of a texture, drawn with
// "ShaderPositionTextureColor" on its own or through a sprite batch node.
//
// Alone, the quad is in the sprite's own space and the model-view matrix places
// it; in a batch, updateTransform writes the quad in the batch's space into the
// batch's atlas. Colour and opacity are written into the quad's vertices
// (premultiplied when the texture is). Main thread only.
#pragma once

#include <string>

#include "engine/actions/Animation.h"
#include "engine/gl/GLTypes.h"
#include "engine/scene/Node.h"

namespace engine {

class SpriteBatchNode;
class SpriteFrame;
class Texture2D;
class TextureAtlas;

class Sprite : public NodeRGBA, public BlendProtocol, public FrameDisplay {
public:
    Sprite();
    ~Sprite() override;

    // Autoreleased; null when the initialiser fails.
    static Sprite* create();
    static Sprite* create(const std::string& file);
    static Sprite* create(const std::string& file, const Rect& rect);
    static Sprite* createWithTexture(Texture2D* texture);
    static Sprite* createWithTexture(Texture2D* texture, const Rect& rect);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    static Sprite* createWithSpriteFrameName(const std::string& name);

    // ---- initialisers: false on failure ----
    // No texture, empty rect.
    bool init() override;
    // The whole texture; false for none.
    virtual bool initWithTexture(Texture2D* texture);
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect);
    // rect in points; rotated: stored turned 90° clockwise in the texture.
    virtual bool initWithTexture(Texture2D* texture, const Rect& rect, bool rotated);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    // Asserts and answers false when the frame cache has no such frame.
    virtual bool initWithSpriteFrameName(const std::string& name);
    // Through the texture cache; false (with the cache's log line) when the file
    // is missing or not a picture.
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithFile(const std::string& file, const Rect& rect);

    // ---- texture and rectangle ----
    // Retains the new texture before releasing the old, recomputes the blend
    // function. In a batch the texture must be the batch's (asserted).
    virtual void setTexture(Texture2D* texture);
    virtual Texture2D* getTexture() const { return m_pobTexture; }
    // The content size becomes the rect's size.
    virtual void setTextureRect(const Rect& rect);
    // Content size = untrimmedSize; the quad covers rect where it lies in it.
    virtual void setTextureRect(const Rect& rect, bool rotated, const Size& untrimmedSize);
    virtual void setVertexRect(const Rect& rect);
    const Rect& getTextureRect() const { return m_obRect; }
    bool isTextureRectRotated() const { return m_bRectRotated; }
    const Point& getOffsetPosition() const { return m_obOffsetPosition; }

    virtual void setDisplayFrame(SpriteFrame* frame);
    virtual bool isFrameDisplayed(SpriteFrame* frame);
    // A new autoreleased frame describing what is shown.
    virtual SpriteFrame* displayFrame();
    // Frame animations: a sprite frame is shown with setDisplayFrame.
    void showAnimationFrame(Object* frame) override;
    Object* currentAnimationFrame() override;

    // ---- flips, colour, blending ----
    void setFlipX(bool flip);
    bool isFlipX() const { return m_bFlipX; }
    void setFlipY(bool flip);
    bool isFlipY() const { return m_bFlipY; }
    void setBlendFunc(const BlendFunc& blend) override { m_sBlendFunc = blend; }
    BlendFunc getBlendFunc() const override { return m_sBlendFunc; }
    void setColor(const Color3B& color) override;
    void setOpacity(uint8_t opacity) override;
    void updateDisplayedColor(const Color3B& parentColor) override;
    void updateDisplayedOpacity(uint8_t parentOpacity) override;
    void setOpacityModifyRGB(bool modify) override;
    bool isOpacityModifyRGB() const override { return m_bOpacityModifyRGB; }
    const V3F_C4B_T2F_Quad& getQuad() const { return m_sQuad; }

    // ---- geometry (marks the batch quad dirty) ----
    using NodeRGBA::setPosition;
    void setPosition(const Point& position) override;
    void setRotation(float degrees) override;
    void setRotationX(float degrees) override;
    void setRotationY(float degrees) override;
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setVertexZ(float z) override;
    void setAnchorPoint(const Point& anchor) override;
    void ignoreAnchorPointForPosition(bool ignore) override;
    void setVisible(bool visible) override;

    // ---- children (batch-aware) ----
    void addChild(Node* child) override { Node::addChild(child); }
    void addChild(Node* child, int zOrder) override { Node::addChild(child, zOrder); }
    void addChild(Node* child, int zOrder, int tag) override;
    using NodeRGBA::removeChild;
    void removeChild(Node* child, bool cleanup) override;
    void removeAllChildrenWithCleanup(bool cleanup) override;
    void reorderChild(Node* child, int zOrder) override;
    void sortAllChildren() override;

    void draw() override;

    // ---- batch hooks ----
    virtual void updateTransform();
    SpriteBatchNode* getBatchNode() const { return m_pobBatchNode; }
    // Null takes the sprite out of batch rendering (its quad goes back to local space).
    virtual void setBatchNode(SpriteBatchNode* batch);
    TextureAtlas* getTextureAtlas() const { return m_pobTextureAtlas; }
    void setTextureAtlas(TextureAtlas* atlas) { m_pobTextureAtlas = atlas; }
    unsigned int getAtlasIndex() const { return m_uAtlasIndex; }
    void setAtlasIndex(unsigned int index) { m_uAtlasIndex = index; }
    bool isDirty() const { return m_bDirty; }
    virtual void setDirty(bool dirty) { m_bDirty = dirty; }
    virtual void setDirtyRecursively(bool dirty);
    static constexpr unsigned int kIndexNotInitialized = 0xffffffff;

protected:
    void updateColor();
    // The quad in the sprite's own space (drawing without a batch).
    void setLocalQuadVertices();
    virtual void setTextureCoords(const Rect& rect);
    virtual void updateBlendFunc();
    void setReorderChildDirtyRecursively();
    void markBatchDirty();

    // Batch rendering.
    TextureAtlas* m_pobTextureAtlas;  // weak: the batch's
    unsigned int m_uAtlasIndex;
    SpriteBatchNode* m_pobBatchNode;  // weak
    bool m_bDirty;
    bool m_bRecursiveDirty;
    bool m_bHasChildren;
    bool m_bShouldBeHidden;
    AffineTransform m_transformToBatch;

    BlendFunc m_sBlendFunc;
    Texture2D* m_pobTexture;  // retained
    Rect m_obRect;            // points
    bool m_bRectRotated;
    Point m_obOffsetPosition;
    Point m_obUnflippedOffsetPositionFromCenter;
    V3F_C4B_T2F_Quad m_sQuad;
    bool m_bOpacityModifyRGB;
    bool m_bFlipX;
    bool m_bFlipY;
};

}  // namespace engine
