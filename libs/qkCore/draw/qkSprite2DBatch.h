// The quad batch: textured, coloured quads collected between begin and end and
// drawn with as few draw calls as possible. Quads go into a ring of
// fixed-capacity buffers; the current buffer is drawn (flushed) when it is
// full, when the texture, program, shader effect, blend function, blending or
// depth mode changes, and at end. Rendering thread only.
#pragma once

#include "engine/gl/GLTypes.h"
#include "engine/sprites/TextureAtlas.h"
#include "math/qkColor.h"
#include "base/qkObject.h"

#include <vector>

namespace engine {
class GLProgram;
class Sprite;
class Texture2D;
}  // namespace engine

namespace qk {

class qkAnimatedSprite2D;
class qkShaderInterface;
class qkShaderSprite;
class qkSprite2D;
class qkTexture2DRegion;

// The corners of a width x height box at (x, y), scaled about and turned
// (degrees) about the origin (relative to x, y): corners[0..7] = lower-left,
// upper-left, upper-right, lower-right, each x then y. The scale is applied
// only when not exactly 1, the turn only when not exactly 0.
void qkTransformCorners(float x, float y, float originX, float originY, float width, float height, float scaleX,
                        float scaleY, float rotation, float corners[8]);

// One buffer of the batch: the engine atlas that may start without a texture.
class qkTextureAtlas : public engine::TextureAtlas {
public:
    // Autoreleased; null when the file cannot be loaded.
    static qkTextureAtlas* create(const char* file, unsigned capacity);
    // Autoreleased; a null texture gives an empty buffer that gets its
    // texture later. Null for a capacity of 0.
    static qkTextureAtlas* createWithTexture(engine::Texture2D* texture, unsigned capacity);
    // "<qkTextureAtlas | totalQuads = N>".
    std::string description() const;

    // Copies count quads into the slots index .. index + count - 1. Asserts and
    // copies nothing when the slots pass the capacity ("insertQuadWithTexture:
    // Invalid index + amount") or the total would ("invalid totalQuads").
    void addQuads(const engine::V3F_C4B_T2F_Quad* quads, unsigned index, unsigned count);
    void addQuad(const engine::V3F_C4B_T2F_Quad& quad, unsigned index) { addQuads(&quad, index, 1); }
};

class qkSprite2DBatch : public qkObject {
public:
    // Autoreleased; null when init fails.
    static qkSprite2DBatch* create(int capacity, int count = 1);
    qkSprite2DBatch();
    ~qkSprite2DBatch() override;
    // count below 1 becomes 1; false for a capacity below 1. The default
    // program is the engine's "ShaderPositionTextureColor".
    bool init(int capacity, int count = 1);

    engine::GLProgram* getShaderProgram() const { return m_defaultProgram; }
    // Retains the new program; null falls back to "ShaderPositionTextureColor".
    void setShaderProgram(engine::GLProgram* program);
    // The colour is kept packed (alpha reads back as 254/255 for opaque). The
    // quads the batch builds itself are opaque white whatever it is.
    void setColor(const qkColor& color) { m_packedColor = color.toFloatBits(); }
    qkColor getColor() const { return qkColor(m_packedColor); }

    // ---- frame ----
    // begin while drawing (and end while idle) assert and change nothing.
    void begin();
    void end();
    void flush() { renderMesh(); }
    void renderMesh();
    // Always flushes first (also for factors already set).
    void setBlendFunction(int src, int dst);
    void enableBlending();
    void disableBlending();
    bool isBlendingEnabled() const { return !m_blendingOff; }
    void enableDepth();
    void disableDepth();
    // Each flushes, retains the new value and releases the old.
    void switchTexture(engine::Texture2D* texture);
    void switchProgram(engine::GLProgram* program);
    void switchProgramInterface(qkShaderInterface* effect);

    // ---- drawing (nothing unless between begin and end) ----
    // The general entry: program, effect and blend may be null (keep the
    // current ones).
    void draw(engine::Texture2D* texture, const engine::V3F_C4B_T2F_Quad* quads, int count, engine::GLProgram* program,
              qkShaderInterface* effect, const engine::BlendFunc* blend);
    // A copy of the sprite's quad with its blend function, texture and program
    // (no effect of its own: the one in force stays). Nothing for null.
    void drawSprite(engine::Sprite* sprite);
    // As drawSprite, with the sprite's effect.
    void drawShaderSprite(qkShaderSprite* sprite);
    // An axis-aligned rectangle: the lower edge shows V, the upper edge V2.
    void draw_texture(engine::Texture2D* texture, float x, float y, float width, float height, float u, float v,
                      float u2, float v2);
    // The whole texture upright.
    void draw(engine::Texture2D* texture, float x, float y, float width, float height);
    // The whole texture at its pixel size.
    void draw(float x, float y, engine::Texture2D* texture);
    void draw(engine::Texture2D* texture, float x, float y, float width, float height, float u, float v, float u2,
              float v2) {
        draw_texture(texture, x, y, width, height, u, v, u2, v2);
    }
    // The source rectangle (texels, origin top-left) shown upright in the
    // destination rectangle. Nothing for a null texture.
    void draw(engine::Texture2D* texture, float x, float y, float width, float height, int srcX, int srcY, int srcWidth,
              int srcHeight);
    // A quad placed by origin, scale and rotation (degrees) about the origin;
    // the upper edge shows v and the lower edge v2 (a region's coordinates).
    void draw_transformed(engine::Texture2D* texture, float u, float v, float u2, float v2, float x, float y,
                          float originX, float originY, float width, float height, float scaleX, float scaleY,
                          float rotation);

    // The sprite's quad, texture, program and blend factors; nothing for null.
    void draw(qkSprite2D* sprite);
    // The animated sprite draws its current frame at its own position
    // (defined beside the animated sprite). Nothing for null.
    void draw(qkAnimatedSprite2D* sprite);
    // The region upright over the rectangle: the lower edge shows its V2,
    // the upper edge its V. Nothing for a null region.
    void draw(qkTexture2DRegion* region, float x, float y, float width, float height);
    // The region placed as draw_transformed places a quad. Nothing for null.
    void draw(qkTexture2DRegion* region, float x, float y, float originX, float originY, float width, float height,
              float scaleX, float scaleY, float rotation);

    // ---- state (tests and benches) ----
    bool isDrawing() const { return m_isDrawing; }
    int getPendingQuads() const { return m_pendingQuads; }
    int getLargestFlush() const { return m_largestFlush; }
    int getCapacity() const { return m_capacity; }
    int getBufferIndex() const { return m_bufferIndex; }
    int getBlendSrc() const { return m_blendSrc; }
    int getBlendDst() const { return m_blendDst; }
    engine::Texture2D* getTexture() const { return m_texture; }
    engine::GLProgram* getProgram() const { return m_program; }
    qkShaderInterface* getProgramInterface() const { return m_shaderInterface; }
    qkTextureAtlas* getCurrentBuffer() const { return m_currentBuffer; }

private:
    // Switches in a different texture, or flushes a full buffer.
    void prepareQuad(engine::Texture2D* texture);
    void addOne(const engine::V3F_C4B_T2F_Quad& quad);
    // Remembers the depth write mask in force, then turns depth writes off.
    void stopDepthWrites();

    qkTextureAtlas* m_currentBuffer;
    engine::Texture2D* m_texture;
    int m_pendingQuads;
    int m_bufferIndex;
    int m_capacity;
    int m_glFlags;
    bool m_savedDepthMask;
    bool m_depthWritesOff;
    bool m_isDrawing;
    bool m_blendingOff;
    int m_blendSrc;
    int m_blendDst;
    float m_packedColor;
    int m_largestFlush;
    engine::GLProgram* m_defaultProgram;
    engine::GLProgram* m_program;
    qkShaderInterface* m_shaderInterface;
    std::vector<qkTextureAtlas*> m_buffers;  // retained
};

}  // namespace qk
