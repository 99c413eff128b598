// The sprite the whole game draws with: the engine sprite with an optional
// shader effect, a name that resolves as a sprite frame before a picture file
// (loaded in the pixel format "ini/pic.ini" gives it), a 3-D transform that
// replaces the engine's 2-D one (also for bounding boxes, touches and children,
// which see it reduced to 2-D), display of a sub-rectangle of a frame, and
// rendering of any node into a texture it then shows. Main (GL) thread only.
#pragma once

#include <string>

#include "engine/base/Matrix.h"
#include "engine/sprites/Sprite.h"
#include "draw/qkProgram.h"

namespace engine {
class SpriteFrame;
class Texture2D;
}  // namespace engine

namespace qk {

struct qkVertex3F {
    float x, y, z;
};

class qkShaderSprite : public engine::Sprite, public qkShaderInterfaceProtocol {
public:
    qkShaderSprite();
    // Releases the effect.
    ~qkShaderSprite() override;

    // Autoreleased; null when the initialiser fails.
    static qkShaderSprite* create();
    static qkShaderSprite* create(const std::string& name);
    static qkShaderSprite* create(const std::string& name, const engine::Rect& rect);
    static qkShaderSprite* createWithFile(const std::string& name);
    static qkShaderSprite* createWithFile(const std::string& name, const engine::Rect& rect);
    static qkShaderSprite* createWithSpriteFrameName(const std::string& name);
    static qkShaderSprite* createWithSpriteFrameName(const std::string& name, const engine::Rect& rect);
    static qkShaderSprite* createWithSpriteFrame(engine::SpriteFrame* frame);
    static qkShaderSprite* createWithSpriteFrame(engine::SpriteFrame* frame, const engine::Rect& rect);
    static qkShaderSprite* createWithTexture(engine::Texture2D* texture);
    static qkShaderSprite* createWithTexture(engine::Texture2D* texture, const engine::Rect& rect);

    // ---- initialisers (each ends with no effect) ----
    bool init() override;
    bool initWithTexture(engine::Texture2D* texture) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect) override;
    bool initWithTexture(engine::Texture2D* texture, const engine::Rect& rect, bool rotated) override;
    bool initWithSpriteFrame(engine::SpriteFrame* frame) override;
    bool initWithSpriteFrameName(const std::string& name) override;
    // A frame of that name in the frame cache wins over a picture file.
    bool initWithFile(const std::string& name) override;
    bool initWithFile(const std::string& name, const engine::Rect& rect) override;
    // rect: a part of the frame's untrimmed picture (origin top-left).
    virtual bool initWithSpriteFrame(engine::SpriteFrame* frame, const engine::Rect& rect);
    virtual bool initWithSpriteFrameName(const std::string& name, const engine::Rect& rect);
    // The picture in its configured pixel format; logs
    // "qkShaderSprite::initWithRealFile [name] failed" and answers false when
    // it cannot be loaded. The default pixel format is the same afterwards.
    virtual bool initWithRealFile(const std::string& name);
    virtual bool initWithRealFile(const std::string& name, const engine::Rect& rect);

    // The "PixelFormat" entry of "ini/pic.ini" for the path, or -1.
    static int GetCfgPixelFormat(const char* name);
    // Forgets the loaded table (tests; the game loads it once).
    static void purgePixelFormatTable();
    // a ↔ m0, b ↔ m1, c ↔ m4, d ↔ m5, tx ↔ m12, ty ↔ m13.
    static void CGAffineToGL(const engine::AffineTransform& affine, float* matrix);
    static void GLToCGAffine(const float* matrix, engine::AffineTransform* affine);

    // ---- effect ----
    // Builds the effect's program if needed and retains it; the blend function
    // becomes (SRC_ALPHA, ONE_MINUS_SRC_ALPHA) with an effect and (ONE,
    // ONE_MINUS_SRC_ALPHA) without.
    void setShaderInterface(qkShaderInterface* effect) override;
    qkShaderInterface* getShaderInterface() override { return m_pShaderInterface; }

    // ---- frames and textures ----
    using engine::Sprite::setDisplayFrame;
    // Shows the part rect (untrimmed picture, origin top-left) of the frame;
    // the content size becomes the rect's size.
    virtual void setDisplayFrame(engine::SpriteFrame* frame, const engine::Rect& rect);
    void setDisplayFrame(engine::SpriteFrame* frame) override;
    // Null clears the texture (outside a batch): the sprite then draws nothing.
    void setTexture(engine::Texture2D* texture) override;
    // Renders node (its content size, turned the right way up) into a new
    // texture that this sprite then shows; the node is turned about anchor
    // while it renders and gets its position, y scale and anchor back.
    // Answers the texture; null, with an assertion, for no node or a zero size.
    engine::Texture2D* renderNodeToTexture(engine::Node* node, const engine::Point& anchor);

    // ---- 3-D transform (degrees, points) ----
    virtual void setPositionZ(float z);
    virtual float getPositionZ() const { return m_fPositionZ; }
    virtual void setPosition3D(const qkVertex3F& position);
    virtual void setPosition3D(float x, float y, float z);
    virtual qkVertex3F getPosition3D() const;
    virtual void setScaleZ(float scale);
    virtual float getScaleZ() const { return m_fScaleZ; }
    // Rotation about z (clockwise); asserts when the two parts differ.
    float getRotation() const override;
    void setRotation(float degrees) override;
    virtual float getRotationSkewX() const { return m_fRotationZ_X; }
    virtual void setRotationSkewX(float degrees);
    virtual float getRotationSkewY() const { return m_fRotationZ_Y; }
    virtual void setRotationSkewY(float degrees);
    void setRotationX(float degrees) override { setRotationSkewX(degrees); }
    float getRotationX() const override { return getRotationSkewX(); }
    void setRotationY(float degrees) override { setRotationSkewY(degrees); }
    float getRotationY() const override { return getRotationSkewY(); }
    // (about x, about y, about z).
    virtual void setRotation3D(const qkVertex3F& rotation);
    virtual qkVertex3F getRotation3D() const;
    virtual void setAnchorPointZInPoints(float z);
    virtual float getAnchorPointZInPoints() const { return m_fAnchorPointZ; }
    virtual void setAnchorPointInPoints(const engine::Point& point);
    virtual void setAnchorPoint3DInPoints(const qkVertex3F& anchor);
    virtual qkVertex3F getAnchorPoint3DInPoints() const;
    // Multiplied on the right of the node-to-parent transform; null turns it off.
    virtual void setAdditionalTransform(const engine::Mat4* matrix);
    virtual const engine::Mat4& getNodeToParentTransform();
    // Stands in for the computed matrix until a setter marks it dirty again.
    virtual void setNodeToParentTransform(const engine::Mat4& matrix);
    virtual const engine::Mat4& getParentToNodeTransform();
    virtual engine::Mat4 getNodeToWorldTransform();
    virtual engine::Mat4 getWorldToNodeTransform();
    virtual void setCullFaceEnable(bool enable) { m_bCullFace = enable; }
    virtual bool isCullFaceEnable() const { return m_bCullFace; }
    virtual void setDepthEnable(bool enable) { m_bDepthTest = enable; }
    virtual bool isDepthEnable() const { return m_bDepthTest; }

    // The engine's 2-D views of the transform: the 4 x 4 matrix reduced.
    engine::AffineTransform nodeToParentTransform() override;
    engine::AffineTransform parentToNodeTransform() override;
    // Multiplies the model-view by the whole 4 x 4 matrix (the engine's visit
    // calls it, so children and drawing see the 3-D transform).
    void transform() override;

    // ---- engine setters (each also marks the transforms dirty) ----
    using engine::Sprite::setPosition;
    void setPosition(const engine::Point& position) override;
    void setScaleX(float scale) override;
    void setScaleY(float scale) override;
    void setScale(float scale) override;
    void setScale(float scaleX, float scaleY);
    void setSkewX(float degrees) override;
    void setSkewY(float degrees) override;
    void setAnchorPoint(const engine::Point& anchor) override;
    void setContentSize(const engine::Size& size) override;

    void draw() override;
    // Batch support: the quad in the parent shader sprite's batch space.
    virtual void updateTrans();

    const std::string& getRealFileName() const { return m_strRealFileName; }

protected:
    void markTransformsDirty();

    engine::Mat4 m_transformToBatch3D;
    engine::Mat4 m_transform3D;
    bool m_bTransform3DDirty;
    engine::Mat4 m_inverse3D;
    bool m_bInverse3DDirty;
    engine::Mat4 m_additionalTransform;
    bool m_bUseAdditionalTransform;
    float m_fPositionZ;
    float m_fRotationZ_X;
    float m_fRotationZ_Y;
    float m_fScaleZ;
    bool m_bCullFace;
    bool m_bDepthTest;
    float m_fAnchorPointZ;
    std::string m_strRealFileName;
    qkShaderInterface* m_pShaderInterface;  // retained
};

}  // namespace qk
