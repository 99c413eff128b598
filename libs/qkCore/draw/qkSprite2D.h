// A texture region with a position, size, origin, rotation, scale, colour and
// blend factors that gives the quad batch a quad; not a scene-graph node.
//
// Corners (m_vertices, five floats each: x, y, packed colour, U, V): 1 lower
// left, 2 upper left, 3 upper right, 4 lower right. While the rotation is 0
// and both scales 1 the corner positions follow setBounds, setSize and
// translate at once; otherwise the sprite is marked dirty and getVertices
// places them again. Rendering thread only.
#pragma once

#include "draw/qkTexture2DRegion.h"
#include "engine/base/Geometry.h"
#include "engine/gl/GLTypes.h"
#include "math/qkColor.h"

namespace engine {
class GLProgram;
}

namespace qk {

class qkSprite2DBatch;

class qkSprite2D : public qkTexture2DRegion {
public:
    // Offsets into m_vertices.
    enum { X1 = 0, Y1, C1, U1, V1, X2, Y2, C2, U2, V2, X3, Y3, C3, U3, V3, X4, Y4, C4, U4, V4, kVertexFloats };

    qkSprite2D();
    qkSprite2D(const qkSprite2D& other);
    ~qkSprite2D() override;

    // Corners cleared, opaque white, scale 1, geometry 0, blend (1, 0x0303).
    void init();
    // The picture through the texture cache; false when it cannot be loaded.
    bool initWithFile(const char* path);

    using qkTexture2DRegion::setRegion;
    using qkTexture2DRegion::setTexture;
    using qkTexture2DRegion::setTextureRegion;
    // init, then the whole texture, its size, the origin at its centre.
    bool setTexture(engine::Texture2D* texture) override;
    bool setTextureRegion(qkTexture2DRegion* region) override;
    bool setTextureRegion(qkTexture2DRegion* region, int x, int y, int width, int height) override;
    // The region's coordinates, then the corners' texture coordinates.
    bool setRegion(float u, float v, float u2, float v2) override;
    void scroll(float dx, float dy) override;

    // init, then a pixel rectangle (not rotated), its size, the origin at its centre.
    virtual bool setTexture(engine::Texture2D* texture, int x, int y, int width, int height);
    // The region part and the geometry of another sprite (no init).
    virtual bool setSprite(qkSprite2D* sprite);
    virtual void setBounds(float x, float y, float width, float height);
    virtual void setPosition(float x, float y);
    // Stored swapped for a rotated region.
    virtual void setSize(float width, float height);
    virtual void setOrigin(float x, float y);
    // setOrigin (x times width, y times height).
    virtual void setAnchorPoint(float x, float y);
    // The region's flip and the corners' texture coordinates.
    virtual void flip(bool x, bool y);
    virtual float getX() const { return m_x; }
    virtual float getY() const { return m_y; }
    virtual float getWidth() const { return m_width; }
    virtual float getHeight() const { return m_height; }
    virtual float getOriginX() const { return m_originX; }
    virtual float getOriginY() const { return m_originY; }

    // Takes another region keeping position, origin, scale, rotation and the
    // quad's colour; the corners' colour reads transparent until setColor.
    void changeTextureRegion(qkTexture2DRegion* region);
    void translate(float dx, float dy);
    void setRotation(float degrees);
    void rotate(float degrees);
    void setScale(float scaleX, float scaleY);
    // Adds the amount to both scales.
    void scale(float amount);
    // Moves the texture coordinates one corner on.
    void rotate90(bool clockwise);

    void setColor(const qkColor& color);
    void setColor(float r, float g, float b, float a);
    // Keeps the colour of the quad's third vertex.
    void setOpacity(float alpha);
    // The packed colour of corner 1 (alpha 254/255 for opaque).
    qkColor getColor() const;

    // The corners, placed again first when dirty.
    const float* getVertices();
    // Slots top-left = corner 1, bottom-left = 2, top-right = 4, bottom-right = 3.
    const engine::V3F_C4B_T2F_Quad& getQuad();
    // Smallest box around the corners; nothing for null.
    void getBoundingRectangle(engine::Rect* rect);

    void draw(qkSprite2DBatch* batch);
    // Draws with the alpha times the factor, then puts the alpha back.
    void draw(qkSprite2DBatch* batch, float alphaFactor);

    // Retains the new program, releases the old; nothing when equal.
    void setProgram(engine::GLProgram* program);
    engine::GLProgram* getProgram() const { return m_program; }
    void setBlendFunc(int src, int dst) { m_blendSrc = src, m_blendDst = dst; }
    int getBlendSrc() const { return m_blendSrc; }
    int getBlendDst() const { return m_blendDst; }
    float getRotation() const { return m_rotation; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    bool isDirty() const { return m_dirty; }
    // The corners without placing them again (tests).
    const float* peekVertices() const { return m_vertices; }

protected:
    // Corner positions of the axis-aligned box at (x, y) of the size.
    void placeBox(float x, float y, float width, float height);
    void markDirtyIfTransformed();
    void cornerCoordinates();
    void sizeFromPixels();

    engine::V3F_C4B_T2F_Quad m_quad;
    float m_vertices[kVertexFloats];
    float m_x, m_y;
    float m_width, m_height;
    float m_originX, m_originY;
    float m_rotation;
    float m_scaleX, m_scaleY;
    bool m_dirty;
    engine::GLProgram* m_program;
    int m_blendSrc, m_blendDst;
};

}  // namespace qk
