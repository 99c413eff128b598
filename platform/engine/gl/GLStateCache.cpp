/*
 * Remembers the last GL state set through it in one file-wide record and skips calls that would
 * repeat it. Raw GL calls that change the same state leave the record out of step until invalidate
 * resets it to unknown.
 */
#include "engine/gl/GLStateCache.h"

#include "engine/gl/GLTypes.h"

namespace engine {

namespace {
// ~0u marks "unknown": the next call always reaches GL.
constexpr GLuint kUnknown = ~0u;
struct State {
    GLuint program = kUnknown;
    GLenum blendSrc = kUnknown;
    GLenum blendDst = kUnknown;
    GLuint textures[GLStateCache::kMaxTextureUnits] = {kUnknown, kUnknown, kUnknown, kUnknown};
    unsigned attribs = kUnknown;
};
State g_state;
}  // namespace

void GLStateCache::useProgram(GLuint program) {
    if (program == g_state.program) return;
    g_state.program = program;
    glUseProgram(program);
}

void GLStateCache::blendFunc(GLenum src, GLenum dst) {
    if (src == g_state.blendSrc && dst == g_state.blendDst) return;
    g_state.blendSrc = src;
    g_state.blendDst = dst;
    // With these factors the source simply replaces the destination, so blending can be off.
    if (src == GL_ONE && dst == GL_ZERO) {
        glDisable(GL_BLEND);
    } else {
        glEnable(GL_BLEND);
        glBlendFunc(src, dst);
    }
}

void GLStateCache::bindTexture2D(GLuint texture) { bindTexture2DN(0, texture); }

void GLStateCache::bindTexture2DN(GLuint unit, GLuint texture) {
    if (unit >= static_cast<GLuint>(kMaxTextureUnits)) return;
    if (g_state.textures[unit] == texture) return;
    g_state.textures[unit] = texture;
    glActiveTexture(GL_TEXTURE0 + unit);
    glBindTexture(GL_TEXTURE_2D, texture);
    if (unit != 0) glActiveTexture(GL_TEXTURE0);
}

// With known 7 and flags 1, position is skipped while colour and texture coordinates are disabled.
// An unknown state sets all three.
void GLStateCache::enableVertexAttribs(unsigned flags) {
    const unsigned known = g_state.attribs;
    const GLuint indices[] = {kVertexAttrib_Position, kVertexAttrib_Color, kVertexAttrib_TexCoords};
    for (int i = 0; i < 3; ++i) {
        const bool want = (flags >> i) & 1u;
        if (known != kUnknown && ((known >> i) & 1u) == want) continue;
        if (want)
            glEnableVertexAttribArray(indices[i]);
        else
            glDisableVertexAttribArray(indices[i]);
    }
    // The mask keeps only the three handled bits, so a stored value can never equal kUnknown.
    g_state.attribs = flags & kVertexAttribFlag_PosColorTex;
}

void GLStateCache::deleteTexture(GLuint texture) {
    // GL may give a deleted name to a new texture; a remembered binding would then make
    // bindTexture2DN skip the bind that texture needs.
    for (GLuint& bound : g_state.textures)
        if (bound == texture) bound = kUnknown;
    glDeleteTextures(1, &texture);
}

void GLStateCache::deleteProgram(GLuint program) {
    if (g_state.program == program) g_state.program = kUnknown;
    glDeleteProgram(program);
}

void GLStateCache::invalidate() { g_state = State(); }

namespace {
int g_serverState = 0;
}
void GLStateCache::enableServerState(int flags) { g_serverState = flags; }
int GLStateCache::serverState() { return g_serverState; }

GLuint GLStateCache::currentProgram() { return g_state.program; }
// Answers kUnknown, not 0, for a unit out of range or a binding not yet known.
GLuint GLStateCache::boundTexture(GLuint unit) {
    return unit < static_cast<GLuint>(kMaxTextureUnits) ? g_state.textures[unit] : kUnknown;
}

}  // namespace engine
