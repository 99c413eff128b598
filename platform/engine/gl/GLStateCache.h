// Cache of the GL state the engine sets most: the program in use, the blend
// function, the texture bound per unit and the enabled vertex attributes. Calls
// that would not change the state are skipped; invalidate() forgets everything
// (after a context loss, or when code made raw GL calls that bypassed the cache).
#pragma once

#include <GLES2/gl2.h>

namespace engine {

class GLStateCache {
public:
    static constexpr int kMaxTextureUnits = 4;

    static void useProgram(GLuint program);
    // (GL_ONE, GL_ZERO) disables blending; anything else enables it.
    static void blendFunc(GLenum src, GLenum dst);
    // Binds on unit 0.
    static void bindTexture2D(GLuint texture);
    // Binds on the given unit and leaves the active unit at 0.
    static void bindTexture2DN(GLuint unit, GLuint texture);
    // Enables the attributes whose kVertexAttribFlag bits are set, disables the others.
    static void enableVertexAttribs(unsigned flags);
    // Deletes and forgets the binding of a texture / the use of a program.
    static void deleteTexture(GLuint texture);
    static void deleteProgram(GLuint program);
    static void invalidate();
    // Applies a node's GL server-state flags before it draws. No flag needs a GL
    // call under OpenGL ES 2.0 (blending follows blendFunc), so only the last
    // flags are kept for inspection.
    static void enableServerState(int flags);
    static int serverState();

    static GLuint currentProgram();
    static GLuint boundTexture(GLuint unit);

    GLStateCache() = delete;
};

}  // namespace engine
