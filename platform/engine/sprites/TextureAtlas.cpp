/*
 * Keeps an array of quads in memory and mirrors it in a GL vertex buffer, so that many quads of
 * one texture go out in one draw call. Edits change the array and set m_dirty; the next draw sends
 * the used quads first. The index buffer depends on the capacity alone. Live atlases are listed so
 * that reloadAll can give them new buffers after a context loss. An init must come before drawing,
 * since the constructor makes no buffers.
 */
#include "engine/sprites/TextureAtlas.h"

#include <algorithm>
#include <cstring>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLStateCache.h"
#include "engine/base/Macros.h"
#include "engine/sprites/Texture2D.h"
#include "engine/sprites/TextureCache.h"

namespace engine {

namespace {
// Gives 16384 quads of four vertices; the last one uses vertices 65532 to 65535, the top of the
// 16-bit range.
constexpr unsigned kMaxQuads = 65536 / 4;  // 16-bit indices
std::vector<TextureAtlas*>& liveAtlases() {
    static std::vector<TextureAtlas*> all;
    return all;
}
}  // namespace

TextureAtlas::TextureAtlas() { liveAtlases().push_back(this); }

void TextureAtlas::reloadAll() {
    const std::vector<TextureAtlas*> all = liveAtlases();
    for (TextureAtlas* atlas : all) {
        // Zeroed, not deleted, as the names died with the old context. An atlas of capacity 0
        // stays without buffers until resizeCapacity makes them.
        atlas->m_buffers[0] = atlas->m_buffers[1] = 0;
        if (!atlas->m_quads.empty()) atlas->reloadBuffers();
    }
}

TextureAtlas::~TextureAtlas() {
    auto& all = liveAtlases();
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    if (m_buffers[0]) glDeleteBuffers(2, m_buffers);
    if (m_texture) m_texture->release();
}

TextureAtlas* TextureAtlas::createWithTexture(Texture2D* texture, unsigned capacity) {
    TextureAtlas* atlas = new TextureAtlas();
    return autoreleasedIf(atlas, atlas->initWithTexture(texture, capacity));
}

TextureAtlas* TextureAtlas::create(const std::string& file, unsigned capacity) {
    TextureAtlas* atlas = new TextureAtlas();
    return autoreleasedIf(atlas, atlas->initWithFile(file, capacity));
}

void TextureAtlas::setTotalQuads(unsigned count) {
    m_quadCount = std::min<size_t>(count, m_quads.size());
    // A raised count can take in quads the vertex buffer has not received yet.
    m_dirty = true;
}

bool TextureAtlas::initWithFile(const std::string& file, unsigned capacity) {
    Texture2D* texture = TextureCache::getInstance()->addImage(file);
    return texture && initWithTexture(texture, capacity);
}

bool TextureAtlas::initWithTexture(Texture2D* texture, unsigned capacity) {
    setTexture(texture);
    m_quadCount = 0;
    if (capacity > kMaxQuads) capacity = kMaxQuads;
    m_quads.assign(capacity, V3F_C4B_T2F_Quad());
    setupIndices();
    reloadBuffers();
    return true;
}

std::string TextureAtlas::description() const {
    return "<TextureAtlas | totalQuads = " + std::to_string(m_quadCount) + ">";
}

void TextureAtlas::setTexture(Texture2D* texture) {
    // With the same texture passed again, releasing first could destroy it.
    if (texture) texture->retain();
    if (m_texture) m_texture->release();
    m_texture = texture;
}

// One pattern is shared and only grows, so the result may be longer than asked for: use the first
// capacity * 6 entries. A larger request later can move the storage, so keep no pointers into it.
const std::vector<GLushort>& TextureAtlas::indexPattern(unsigned capacity) {
    static std::vector<GLushort> pattern;
    if (pattern.size() < size_t(capacity) * 6) {
        pattern.resize(size_t(capacity) * 6);
        for (unsigned i = 0; i < capacity; ++i) {
            // Quad 1 has base 4 and gets 4, 5, 6, 7, 6, 5: two triangles sharing the edge from 5
            // to 6.
            const GLushort base = static_cast<GLushort>(i * 4);
            const GLushort six[6] = {base,
                                     GLushort(base + 1),
                                     GLushort(base + 2),
                                     GLushort(base + 3),
                                     GLushort(base + 2),
                                     GLushort(base + 1)};
            std::memcpy(&pattern[size_t(i) * 6], six, sizeof six);
        }
    }
    return pattern;
}

void TextureAtlas::setupIndices() {
    const auto& pattern = indexPattern(getCapacity());
    m_indices.assign(pattern.begin(), pattern.begin() + size_t(getCapacity()) * 6);
}

// Overwrites the names without deleting them, so resizeCapacity deletes first. The vertex buffer
// is sized for the full capacity, which lets drawNumberOfQuads refill it with glBufferSubData for
// any count.
void TextureAtlas::reloadBuffers() {
    glGenBuffers(2, m_buffers);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(sizeof(V3F_C4B_T2F_Quad) * m_quads.size()), m_quads.data(),
                 GL_DYNAMIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(sizeof(GLushort) * m_indices.size()), m_indices.data(),
                 GL_STATIC_DRAW);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    m_dirty = true;
}

void TextureAtlas::updateQuad(const V3F_C4B_T2F_Quad& quad, unsigned index) {
    ENGINE_ASSERT(index < getCapacity(), "updateQuadWithTexture: Invalid index");
    if (index >= getCapacity()) return;
    // With 3 quads in use, updating index 3 makes the count 4.
    if (index >= m_quadCount) m_quadCount = index + 1;
    m_quads[index] = quad;
    m_dirty = true;
}

void TextureAtlas::insertQuad(const V3F_C4B_T2F_Quad& quad, unsigned index) {
    ENGINE_ASSERT(index <= m_quadCount && m_quadCount < getCapacity(), "insertQuadWithTexture: Invalid index");
    if (index > m_quadCount || m_quadCount >= getCapacity()) return;
    // The ranges overlap, hence memmove. With 5 quads and index 2, quads 2 to 4 move to 3 to 5.
    std::memmove(&m_quads[index + 1], &m_quads[index], sizeof(V3F_C4B_T2F_Quad) * (m_quadCount - index));
    m_quads[index] = quad;
    ++m_quadCount;
    m_dirty = true;
}

void TextureAtlas::removeQuadAtIndex(unsigned index) {
    ENGINE_ASSERT(index < m_quadCount, "removeQuadAtIndex: Invalid index");
    if (index >= m_quadCount) return;
    std::memmove(&m_quads[index], &m_quads[index + 1], sizeof(V3F_C4B_T2F_Quad) * (m_quadCount - index - 1));
    --m_quadCount;
    m_dirty = true;
}

bool TextureAtlas::resizeCapacity(unsigned capacity) {
    if (capacity == 0) return false;
    if (capacity > kMaxQuads) capacity = kMaxQuads;
    if (capacity == getCapacity()) return true;
    m_quads.resize(capacity);
    if (m_quadCount > capacity) m_quadCount = capacity;
    // The indices must match the new capacity before reloadBuffers uploads them.
    setupIndices();
    if (m_buffers[0]) glDeleteBuffers(2, m_buffers);
    reloadBuffers();
    return true;
}

void TextureAtlas::drawQuads() { drawNumberOfQuads(static_cast<unsigned>(m_quadCount), 0); }

void TextureAtlas::drawNumberOfQuads(unsigned count, unsigned start) {
    if (count == 0 || start >= m_quadCount) return;
    // With 10 quads in use, start 8 and count 5 draw only 2.
    if (start + count > m_quadCount) count = static_cast<unsigned>(m_quadCount) - start;
    GLStateCache::bindTexture2D(m_texture ? m_texture->getName() : 0);
    glBindBuffer(GL_ARRAY_BUFFER, m_buffers[0]);
    // Sends all quads in use, not just the range drawn; otherwise clearing the flag would leave
    // later draws of other ranges with old data.
    if (m_dirty) {
        glBufferSubData(GL_ARRAY_BUFFER, 0, GLsizeiptr(sizeof(V3F_C4B_T2F_Quad) * m_quadCount), m_quads.data());
        m_dirty = false;
    }
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_PosColorTex);
    setQuadVertexPointers(nullptr);  // offsets into the vertex buffer
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m_buffers[1]);
    // With an index buffer bound, the pointer is a byte offset: start 8 gives 2 * 6 * 8 = 96.
    glDrawElements(GL_TRIANGLES, GLsizei(count) * 6, GL_UNSIGNED_SHORT,
                   reinterpret_cast<const void*>(sizeof(GLushort) * 6 * start));
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
    Director::getInstance()->incrementDraws(1);
    ENGINE_CHECK_GL_ERROR();
}

}  // namespace engine
