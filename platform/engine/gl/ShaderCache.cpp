/*
 * Stores GL programs by key and builds the default ones from the sources below. The first
 * getInstance() creates the cache and fills it through buildDefault(), which compiles at once or
 * defers until a context is current. After a context loss the same program objects are reset and
 * built again, so pointers held elsewhere stay valid. The cache owns one reference to each stored
 * program and gives it up on replacement or destruction.
 */
#include "engine/gl/ShaderCache.h"

#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLContext.h"
#include "engine/gl/GLTypes.h"
#include "engine/base/Macros.h"

namespace engine {

const char* const kShader_PositionTextureColor = "ShaderPositionTextureColor";
const char* const kShader_PositionTextureColorAlphaTest = "ShaderPositionTextureColorAlphaTest";
const char* const kShader_PositionColor = "ShaderPositionColor";
const char* const kShader_Position_uColor = "ShaderPosition_uColor";

// ---- program sources ----

namespace {
// u_Texture0 here, like u_MVPMatrix and u_AlphaValue below, is used without a declaration; GLSL
// has no implicit ones, so the text must get them before it is compiled.
const char* const kFragPositionTextureColor =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor * texture2D(u_Texture0, v_texCoord);\n"
    "}\n";

// The test uses the texture's alpha before the vertex colour is applied, so fading a sprite does
// not change which pixels are dropped. With a limit of 0 only fully transparent texels go.
const char* const kFragPositionTextureColorAlphaTest =
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    vec4 texColor = texture2D(u_Texture0, v_texCoord);\n"
    "    if (texColor.a <= u_AlphaValue) discard;\n"
    "    gl_FragColor = texColor * v_fragmentColor;\n"
    "}\n";

const char* const kVertPositionColor =
    "attribute vec4 a_position;\n"
    "attribute vec4 a_color;\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "}\n";

const char* const kFragColor =
    "varying lowp vec4 v_fragmentColor;\n"
    "void main() {\n"
    "    gl_FragColor = v_fragmentColor;\n"
    "}\n";

// Writes one uniform colour into the same varying as kVertPositionColor, which lets both share
// kFragColor.
const char* const kVertPosition_uColor =
    "attribute vec4 a_position;\n"
    "uniform vec4 u_color;\n"
    "uniform float u_pointSize;\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    gl_PointSize = u_pointSize;\n"
    "    v_fragmentColor = u_color;\n"
    "}\n";

struct Source {
    const char* key;
    const char* vertex;
    const char* fragment;
};
const Source kDefaults[] = {
    {kShader_PositionTextureColor, kVertexShaderPositionTextureColor, kFragPositionTextureColor},
    {kShader_PositionTextureColorAlphaTest, kVertexShaderPositionTextureColor, kFragPositionTextureColorAlphaTest},
    {kShader_PositionColor, kVertPositionColor, kFragColor},
    {kShader_Position_uColor, kVertPosition_uColor, kFragColor},
};

ShaderCache* g_cache = nullptr;

// Builds a default program now, or on first use when no context is current yet.
void buildDefault(GLProgram* program, const Source& source) {
    // Compiling needs a current context, so without one only the sources are handed over.
    if (!hasCurrentGLContext()) {
        program->deferBuild(source.vertex, source.fragment);
        return;
    }
    program->initWithVertexShaderByteArray(source.vertex, source.fragment);
    program->linkWithStandardAttributes();
    ENGINE_CHECK_GL_ERROR();
}
}  // namespace

// ---- API ----

ShaderCache* ShaderCache::getInstance() {
    if (!g_cache) {
        g_cache = new ShaderCache();
        g_cache->loadDefaultShaders();
    }
    return g_cache;
}

void ShaderCache::purge() {
    // The primitives hold one of the programs; let it go while its context is current.
    resetDrawPrimitives();
    if (g_cache) g_cache->release();
    g_cache = nullptr;
}

ShaderCache::~ShaderCache() {
    for (auto& entry : m_programs) entry.second->release();
}

void ShaderCache::loadDefaultShaders() {
    for (const Source& s : kDefaults) {
        GLProgram* program = new GLProgram();
        buildDefault(program, s);
        addProgram(program, s.key);
        // The new program starts at count 1 and addProgram() makes it 2; this release leaves the
        // cache as its owner.
        program->release();
    }
}

void ShaderCache::reloadDefaultShaders() {
    // Only ever called with a new context: no program may delete its old names.
    GLProgram::markContextLost();
    for (const Source& s : kDefaults) {
        GLProgram* program = programForKey(s.key);
        if (!program) continue;
        // Reset and refilled in place rather than replaced, so the map entry stays as it is.
        program->reset();
        buildDefault(program, s);
    }
}

GLProgram* ShaderCache::programForKey(const std::string& key) const {
    auto it = m_programs.find(key);
    return it == m_programs.end() ? nullptr : it->second;
}

void ShaderCache::addProgram(GLProgram* program, const std::string& key) {
    ENGINE_ASSERT(program, "program must not be null");
    if (!program) return;
    // Retaining first matters when a program is stored again under its own key: the count goes 1,
    // 2, 1, while releasing first would destroy it. A new key starts with a null slot, hence the
    // test.
    program->retain();
    GLProgram*& slot = m_programs[key];
    if (slot) slot->release();
    slot = program;
}

}  // namespace engine
