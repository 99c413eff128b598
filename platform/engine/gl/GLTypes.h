// Plain GL-side records of the engine stand-in: blend functions, vertices and
// quads as the GPU reads them, vertex-attribute numbers and the GL error check.
#pragma once

#include <GLES2/gl2.h>

#include <cstddef>
#include <cstdint>

#include "engine/base/Geometry.h"
#include "engine/base/Protocols.h"

namespace engine {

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
    Color4B colors;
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

// Points the position, colour and texture-coordinate attributes at
// V3F_C4B_T2F vertices starting at base: a client pointer with no array
// buffer bound, or an offset into the bound one.
inline void setQuadVertexPointers(const void* base) {
    // Integer arithmetic: base is null when it stands for buffer offset 0.
    const auto at = [base](size_t offset) {
        return reinterpret_cast<const void*>(reinterpret_cast<uintptr_t>(base) + offset);
    };
    constexpr GLsizei kStride = sizeof(V3F_C4B_T2F);
    glVertexAttribPointer(kVertexAttrib_Position, 3, GL_FLOAT, GL_FALSE, kStride, at(offsetof(V3F_C4B_T2F, vertices)));
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_UNSIGNED_BYTE, GL_TRUE, kStride,
                          at(offsetof(V3F_C4B_T2F, colors)));
    glVertexAttribPointer(kVertexAttrib_TexCoords, 2, GL_FLOAT, GL_FALSE, kStride,
                          at(offsetof(V3F_C4B_T2F, texCoords)));
}

// Logs "OpenGL error 0x%04X in <file> <function> <line>" for every pending GL error;
// answers true when there was one. Drawing goes on either way.
bool checkGLError(const char* file, const char* function, int line);

}  // namespace engine

#define ENGINE_CHECK_GL_ERROR() ::engine::checkGLError(__FILE__, __FUNCTION__, __LINE__)
