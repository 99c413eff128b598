// Plain GL-side records of the engine stand-in: blend functions, vertices and
// quads as the GPU reads them, vertex-attribute numbers and the GL error check.
#pragma once

#include <GLES2/gl2.h>

#include <cstdint>

namespace engine {

struct BlendFunc {
    GLenum src;
    GLenum dst;
};
constexpr BlendFunc kBlendPremultiplied{GL_ONE, GL_ONE_MINUS_SRC_ALPHA};
constexpr BlendFunc kBlendStraight{GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA};

struct Color4Bv {  // a vertex colour: four bytes, normalised by GL
    GLubyte r, g, b, a;
};
struct Color4Fv {
    GLfloat r, g, b, a;
};
struct Vertex2F {
    GLfloat x, y;
};
struct Vertex3F {
    GLfloat x, y, z;
};
struct Tex2F {
    GLfloat u, v;
};

// One vertex of a textured, coloured quad: 24 bytes.
struct V3F_C4B_T2F {
    Vertex3F vertices;
    Color4Bv colors;
    Tex2F texCoords;
};
// Vertex order: top-left, bottom-left, top-right, bottom-right (a strip).
struct V3F_C4B_T2F_Quad {
    V3F_C4B_T2F tl;
    V3F_C4B_T2F bl;
    V3F_C4B_T2F tr;
    V3F_C4B_T2F br;
};
static_assert(sizeof(V3F_C4B_T2F) == 24, "the GPU reads 24-byte vertices");
static_assert(sizeof(V3F_C4B_T2F_Quad) == 96, "the GPU reads 96-byte quads");

// Attribute locations every program binds before linking.
enum VertexAttrib : GLuint {
    kVertexAttrib_Position = 0,
    kVertexAttrib_Color = 1,
    kVertexAttrib_TexCoords = 2,
};
// Flags for GLStateCache::enableVertexAttribs.
enum VertexAttribFlag : unsigned {
    kVertexAttribFlag_None = 0,
    kVertexAttribFlag_Position = 1u << 0,
    kVertexAttribFlag_Color = 1u << 1,
    kVertexAttribFlag_TexCoords = 1u << 2,
    kVertexAttribFlag_PosColorTex = 7,
};

// Logs "OpenGL error 0x%04X in <file> <function> <line>" for every pending GL error;
// answers true when there was one. Drawing goes on either way.
bool checkGLError(const char* file, const char* function, int line);

// Draw calls of the current frame: every draw adds its count; the director resets
// the counter at the start of a frame. Main thread only.
void incrementGLDraws(unsigned count);
unsigned glDrawCount();
void resetGLDrawCount();

} // namespace engine

#define ENGINE_CHECK_GL_ERROR() ::engine::checkGLError(__FILE__, __FUNCTION__, __LINE__)
