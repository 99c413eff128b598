// A texture with an array of quads drawn from one vertex buffer: the batch
// behind sprite batch nodes and particle systems. The caller has made a program
// current and set its uniforms and blend function before drawing.
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <vector>

#include "engine/gl/GLTypes.h"
#include "engine/base/Object.h"

namespace engine {

class Texture2D;

class TextureAtlas : public Object {
public:
    TextureAtlas();
    ~TextureAtlas() override;

    // Autoreleased; a null texture is allowed (set one before drawing, or the
    // quads draw untextured). create answers null when the file cannot be loaded.
    static TextureAtlas* createWithTexture(Texture2D* texture, unsigned capacity);
    static TextureAtlas* create(const std::string& file, unsigned capacity);
    // Retains texture (may be null).
    virtual bool initWithTexture(Texture2D* texture, unsigned capacity);
    // False (with the cache's log line) when the picture cannot be loaded.
    virtual bool initWithFile(const std::string& file, unsigned capacity);

    // "<TextureAtlas | totalQuads = N>".
    virtual std::string description() const;

    unsigned getTotalQuads() const { return static_cast<unsigned>(m_quadCount); }
    unsigned getCapacity() const { return static_cast<unsigned>(m_quads.size()); }
    Texture2D* getTexture() const { return m_texture; }
    // Retains the new texture before releasing the old.
    void setTexture(Texture2D* texture);
    V3F_C4B_T2F_Quad* getQuads() { return m_quads.data(); }
    bool isDirty() const { return m_dirty; }
    void setDirty(bool dirty) { m_dirty = dirty; }

    // Index checks assert and do nothing when out of range.
    void updateQuad(const V3F_C4B_T2F_Quad& quad, unsigned index);  // index <= total (appends at total)
    void insertQuad(const V3F_C4B_T2F_Quad& quad, unsigned index);  // shifts the rest up
    void removeQuadAtIndex(unsigned index);
    void removeAllQuads() { m_quadCount = 0; }
    // Grows or shrinks the capacity (the count is cut to it); false when 0.
    bool resizeCapacity(unsigned capacity);

    void drawQuads();
    // Draws count quads from start: six indices a quad, 0,1,2 / 3,2,1.
    void drawNumberOfQuads(unsigned count, unsigned start = 0);
    // Recreates the GL buffers after a context loss (the old names are forgotten).
    void reloadBuffers();
    // Every live atlas recreates its buffers.
    static void reloadAll();

    static const std::vector<GLushort>& indexPattern(unsigned capacity);
    // For subclasses that copy quads in themselves: the count of quads in use
    // (cut to the capacity); marks the atlas dirty.
    void setTotalQuads(unsigned count);

protected:
    void setupIndices();
    Texture2D* m_texture = nullptr;
    std::vector<V3F_C4B_T2F_Quad> m_quads;
    std::vector<GLushort> m_indices;
    size_t m_quadCount = 0;
    GLuint m_buffers[2] = {0, 0};  // vertices, indices
    bool m_dirty = true;
};

}  // namespace engine
