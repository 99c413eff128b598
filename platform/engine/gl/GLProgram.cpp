/*
 * Builds GL programs from two shader sources and caches the uniform values sent to them. The usual
 * order is initWithVertexShaderByteArray, addAttribute, link, updateUniforms; sources and
 * attribute bindings are kept on the object so that rebuild can repeat that order later. A
 * deferred program stores its inputs and goes through rebuild once a context is current. Two
 * file-wide values tie the objects together: a list of live programs and a context generation. An
 * object whose generation differs from the global one holds names of a lost context, which decides
 * between deleting and merely forgetting them.
 */
#include "engine/gl/GLProgram.h"

#include <algorithm>
#include <cstring>

#include "engine/gl/GLContext.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"

namespace engine {

const char* const kAttributeNamePosition = "a_position";
const char* const kAttributeNameColor = "a_color";
const char* const kAttributeNameTexCoord = "a_texCoord";
// These spellings must match the declarations in kHeader. A name that GL cannot find gets location
// -1, and the setters then skip it without an error.
const char* const kUniformPMatrix = "u_PMatrix";
const char* const kUniformMVMatrix = "u_MVMatrix";
const char* const kUniformMVPMatrix = "u_MVPMatrix";
const char* const kUniformSampler[4] = {"u_Texture0", "u_Texture1", "u_Texture2", "u_Texture3"};
const char* const kUniformAlphaValue = "u_AlphaValue";
const char* const kVaryingColor = "v_fragmentColor";
const char* const kVaryingTexCoord = "v_texCoord";

// Cannot be compiled on its own: u_MVPMatrix is declared by the header that compile puts in front.
const char* const kVertexShaderPositionTextureColor =
    "attribute vec4 a_position;\n"
    "attribute vec2 a_texCoord;\n"
    "attribute vec4 a_color;\n"
    "varying lowp vec4 v_fragmentColor;\n"
    "varying mediump vec2 v_texCoord;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_fragmentColor = a_color;\n"
    "    v_texCoord = a_texCoord;\n"
    "}\n";

// ---- private helpers ----

namespace {
// Declared in front of every source, so programs use the built-ins undeclared.
const char* const kHeader =
    "precision mediump float;\n"
    "uniform mat4 u_PMatrix;\n"
    "uniform mat4 u_MVMatrix;\n"
    "uniform mat4 u_MVPMatrix;\n"
    "uniform sampler2D u_Texture0;\n"
    "uniform sampler2D u_Texture1;\n"
    "uniform sampler2D u_Texture2;\n"
    "uniform sampler2D u_Texture3;\n"
    "uniform float u_AlphaValue;\n"
    "#line 1\n";

// GL counts the terminating zero in the reported length, so 1 or less means an empty log. A log of
// 10 characters reports 11: the string gets 11 bytes for GL to write into and is then trimmed to
// 10.
std::string infoLog(GLuint object, bool program) {
    GLint length = 0;
    if (program)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    if (length <= 1) return std::string();
    std::string text(static_cast<size_t>(length), '\0');
    if (program)
        glGetProgramInfoLog(object, length, nullptr, &text[0]);
    else
        glGetShaderInfoLog(object, length, nullptr, &text[0]);
    text.resize(std::strlen(text.c_str()));
    return text;
}

// Bumped on every context loss; names from an older generation are not ours to delete.
unsigned g_generation = 1;
// Holds plain pointers without owning them; the constructor adds each object and the destructor
// removes it. Being a function-local static, the list exists even for a program constructed during
// static initialisation.
std::vector<GLProgram*>& livePrograms() {
    static std::vector<GLProgram*> all;
    return all;
}
}  // namespace

// ---- building ----

GLProgram::GLProgram() : m_generation(g_generation) { livePrograms().push_back(this); }

GLProgram::~GLProgram() {
    auto& all = livePrograms();
    // Leaving the list keeps rebuildStalePrograms from reaching a destroyed object.
    all.erase(std::remove(all.begin(), all.end(), this), all.end());
    deleteGLObjects();
}

void GLProgram::deleteGLObjects() {
    // Names of a lost context are forgotten, never deleted: the new context may
    // have given the same numbers to its own objects.
    if (m_generation == g_generation) {
        // Shaders are still held here only if link has not run since they were compiled, because
        // link deletes them and zeroes their names.
        if (m_vertShader) glDeleteShader(m_vertShader);
        if (m_fragShader) glDeleteShader(m_fragShader);
        if (m_program) GLStateCache::deleteProgram(m_program);
    }
    m_program = m_vertShader = m_fragShader = 0;
}

// Touches no program object. With the generation going from 1 to 2, programs stamped 1 become
// stale until reset or initWithVertexShaderByteArray stamps them 2.
void GLProgram::markContextLost() { ++g_generation; }

unsigned GLProgram::rebuildStalePrograms() {
    unsigned rebuilt = 0;
    const std::vector<GLProgram*> all = livePrograms();  // rebuilding adds none, but stay safe
    for (GLProgram* program : all) {
        if (program->m_generation == g_generation) continue;
        // Nothing to rebuild yet: reset just stamps the current generation. A deferred program
        // keeps its flag and sources, so it still builds on first use, and it is not counted.
        if (!program->m_program || program->m_deferred) {
            program->reset();
            continue;
        }
        program->rebuild();
        ++rebuilt;
    }
    return rebuilt;
}

bool GLProgram::compile(GLuint* shader, GLenum type, const std::string& source) {
    *shader = glCreateShader(type);
    // The header ends with a #line directive so that line numbers in the compile log follow the
    // caller's source instead of counting the header.
    const std::string full = std::string(kHeader) + source;
    const char* text = full.c_str();
    glShaderSource(*shader, 1, &text, nullptr);
    glCompileShader(*shader);
    GLint status = 0;
    glGetShaderiv(*shader, GL_COMPILE_STATUS, &status);
    if (status) return true;
    m_lastLog = infoLog(*shader, false);
    ENGINE_LOG("GLProgram: %s shader failed to compile: %s", type == GL_VERTEX_SHADER ? "vertex" : "fragment",
               m_lastLog.c_str());
    // Zeroing the name after deletion makes the caller skip attaching it and keeps deleteGLObjects
    // from deleting it again.
    glDeleteShader(*shader);
    *shader = 0;
    return false;
}

bool GLProgram::initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource) {
    m_vertexSource = vertexSource ? vertexSource : "";
    m_fragmentSource = fragmentSource ? fragmentSource : "";
    m_attributes.clear();
    m_uniformValues.clear();
    m_lastLog.clear();
    deleteGLObjects();  // a second init must not leak the first one's objects
    // Must come after deleteGLObjects, which compares the old stamp. Stamping first would make
    // names of a lost context look current and delete objects of the new one.
    m_generation = g_generation;
    m_program = glCreateProgram();
    bool ok = compile(&m_vertShader, GL_VERTEX_SHADER, m_vertexSource);
    // The compile call stands before "&& ok" so that the fragment shader is compiled, and its
    // errors logged, even when the vertex shader failed. If both fail, m_lastLog ends up with the
    // fragment log.
    ok = compile(&m_fragShader, GL_FRAGMENT_SHADER, m_fragmentSource) && ok;
    if (m_vertShader) glAttachShader(m_program, m_vertShader);
    if (m_fragShader) glAttachShader(m_program, m_fragShader);
    ENGINE_CHECK_GL_ERROR();
    return ok;
}

// Call between initWithVertexShaderByteArray, which clears the recorded list and creates the
// program, and link, because GL applies a binding only at the next link. The recorded pair lets
// rebuild bind the same index again.
void GLProgram::addAttribute(const char* name, GLuint index) {
    m_attributes.emplace_back(name, index);
    glBindAttribLocation(m_program, index, name);
}

bool GLProgram::link() {
    glLinkProgram(m_program);
    // GL only marks an attached shader for deletion and frees it once the program lets go of it,
    // so deleting here does not harm the linked program.
    if (m_vertShader) glDeleteShader(m_vertShader);
    if (m_fragShader) glDeleteShader(m_fragShader);
    m_vertShader = m_fragShader = 0;
    GLint status = 0;
    glGetProgramiv(m_program, GL_LINK_STATUS, &status);
    if (status) return true;
    m_lastLog = infoLog(m_program, true);
    ENGINE_LOG("GLProgram: link failed: %s", m_lastLog.c_str());
    return false;
}

void GLProgram::updateUniforms() {
    // The order must follow BuiltinUniform, since the loop index is used for both arrays.
    const char* names[kUniformIndex_Count] = {kUniformPMatrix,    kUniformMVMatrix,   kUniformMVPMatrix,
                                              kUniformSampler[0], kUniformSampler[1], kUniformSampler[2],
                                              kUniformSampler[3], kUniformAlphaValue};
    for (int i = 0; i < kUniformIndex_Count; ++i) m_builtin[i] = glGetUniformLocation(m_program, names[i]);
    // glUniform calls write to the program in use, so this has to precede the sampler setters.
    // Each sampler gets its own unit number, for example u_Texture2 gets 2; samplers the shaders
    // do not use have location -1 and are skipped.
    use();
    for (int unit = 0; unit < 4; ++unit) setUniformLocationWith1i(m_builtin[kUniformIndex_Sampler0 + unit], unit);
}

bool GLProgram::linkWithStandardAttributes() {
    addAttribute(kAttributeNamePosition, kVertexAttrib_Position);
    addAttribute(kAttributeNameColor, kVertexAttrib_Color);
    addAttribute(kAttributeNameTexCoord, kVertexAttrib_TexCoords);
    // A failed link returns before updateUniforms, so the failed program is not put into use.
    if (!link()) return false;
    updateUniforms();
    return true;
}

// Keeps sources, attributes and the deferred flag. The cached values and locations must go because
// they describe the dropped program: a kept value would make a setter skip a call that the next
// program needs.
bool GLProgram::reset() {
    deleteGLObjects();
    m_generation = g_generation;
    m_uniformValues.clear();
    for (GLint& location : m_builtin) location = -1;
    return true;
}

bool GLProgram::rebuild() {
    // Copies are needed because initWithVertexShaderByteArray clears m_attributes and assigns the
    // source members, which its arguments would otherwise point into.
    const auto attributes = m_attributes;
    const std::string vertex = m_vertexSource;
    const std::string fragment = m_fragmentSource;
    reset();
    bool ok = initWithVertexShaderByteArray(vertex.c_str(), fragment.c_str());
    for (const auto& a : attributes) addAttribute(a.first.c_str(), a.second);
    ok = link() && ok;
    updateUniforms();
    return ok;
}

void GLProgram::deferBuild(const char* vertexSource, const char* fragmentSource) {
    m_vertexSource = vertexSource ? vertexSource : "";
    m_fragmentSource = fragmentSource ? fragmentSource : "";
    // Recorded without any GL call; rebuild later binds them from this list.
    m_attributes = {{kAttributeNamePosition, kVertexAttrib_Position},
                    {kAttributeNameColor, kVertexAttrib_Color},
                    {kAttributeNameTexCoord, kVertexAttrib_TexCoords}};
    m_deferred = true;
}

void GLProgram::ensureBuilt() {
    // Without a current context the flag stays set, so a later call tries again.
    if (!m_deferred || !hasCurrentGLContext()) return;
    // Cleared before rebuild, which reaches use through updateUniforms and so comes back here;
    // with the flag still set it would recurse without end.
    m_deferred = false;
    rebuild();
}

// ---- use and uniforms ----

void GLProgram::use() {
    ensureBuilt();
    GLStateCache::useProgram(m_program);
}

// The program must already be in use. Samplers are not sent again, as updateUniforms set them and
// a program keeps its uniform values.
void GLProgram::setUniformsForBuiltins() {
    const MatrixStack& stack = MatrixStack::instance();
    setUniformsWithMatrices(stack.top(MatrixMode::Projection).m, stack.top(MatrixMode::ModelView).m);
}

// Both pointers must supply a full matrix of 16 floats. The product is computed here once per
// call, so the vertex shader needs a single multiplication for each vertex.
void GLProgram::setUniformsWithMatrices(const float* projection, const float* modelView) {
    Mat4 p, mv;
    std::memcpy(p.m, projection, sizeof p.m);
    std::memcpy(mv.m, modelView, sizeof mv.m);
    const Mat4 mvp = p * mv;
    setUniformLocationWithMatrix4fv(m_builtin[kUniformIndex_PMatrix], p.m, 1);
    setUniformLocationWithMatrix4fv(m_builtin[kUniformIndex_MVMatrix], mv.m, 1);
    setUniformLocationWithMatrix4fv(m_builtin[kUniformIndex_MVPMatrix], mvp.m, 1);
}

// Builds a deferred program first, since locations exist only after linking. Do not keep the
// answer across a rebuild: the new program may number its uniforms differently.
GLint GLProgram::getUniformLocationForName(const char* name) {
    ENGINE_ASSERT(name, "uniform name must not be null");
    ensureBuilt();
    if (!name || !m_program) return -1;
    return glGetUniformLocation(m_program, name);
}

// Answers whether the GL call is needed, and records the value as sent. The program must therefore
// be in use before a setter runs, or the cache would claim a value that went to another program.
// The comparison is by bytes: setting the integer 3 twice at one location stores 4 bytes and
// answers true, then false.
bool GLProgram::cacheUniform(GLint location, const void* data, size_t bytes) {
    if (location < 0) return false;
    auto& slot = m_uniformValues[location];
    if (slot.size() == bytes && std::memcmp(slot.data(), data, bytes) == 0) return false;
    slot.assign(static_cast<const unsigned char*>(data), static_cast<const unsigned char*>(data) + bytes);
    return true;
}

void GLProgram::setUniformLocationWith1i(GLint location, GLint i1) {
    if (cacheUniform(location, &i1, sizeof i1)) glUniform1i(location, i1);
}
void GLProgram::setUniformLocationWith1f(GLint location, GLfloat f1) {
    if (cacheUniform(location, &f1, sizeof f1)) glUniform1f(location, f1);
}
void GLProgram::setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2) {
    const GLfloat v[2] = {f1, f2};
    if (cacheUniform(location, v, sizeof v)) glUniform2f(location, f1, f2);
}
void GLProgram::setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4) {
    const GLfloat v[4] = {f1, f2, f3, f4};
    if (cacheUniform(location, v, sizeof v)) glUniform4f(location, f1, f2, f3, f4);
}
void GLProgram::setUniformLocationWith2fv(GLint location, const GLfloat* values, unsigned count) {
    // The byte count covers the whole array, so three vec2 values compare 24 bytes, and a
    // different count at the same location is sent again.
    if (cacheUniform(location, values, sizeof(GLfloat) * 2 * count))
        glUniform2fv(location, static_cast<GLsizei>(count), values);
}
void GLProgram::setUniformLocationWith4fv(GLint location, const GLfloat* values, unsigned count) {
    if (cacheUniform(location, values, sizeof(GLfloat) * 4 * count))
        glUniform4fv(location, static_cast<GLsizei>(count), values);
}
void GLProgram::setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned count) {
    if (cacheUniform(location, matrices, sizeof(GLfloat) * 16 * count))
        glUniformMatrix4fv(location, static_cast<GLsizei>(count), GL_FALSE, matrices);
}

}  // namespace engine
