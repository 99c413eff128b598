// A linked GL program with the engine's attribute bindings and built-in uniforms.
//
// Every program binds "a_position" 0, "a_color" 1 and "a_texCoord" 2 before it
// links. The built-in uniforms are declared by a header put in front of every
// source, so the engine layer's own programs use them without declaring them.
#pragma once

#include <GLES2/gl2.h>

#include <string>
#include <unordered_map>
#include <vector>

#include "engine/base/Object.h"

namespace engine {

// Names shared with the engine layer's programs.
extern const char* const kAttributeNamePosition;  // "a_position"
extern const char* const kAttributeNameColor;     // "a_color"
extern const char* const kAttributeNameTexCoord;  // "a_texCoord"
extern const char* const kUniformPMatrix;         // projection
extern const char* const kUniformMVMatrix;        // model-view
extern const char* const kUniformMVPMatrix;       // model-view-projection
extern const char* const kUniformSampler[4];      // texture units 0 to 3
extern const char* const kUniformAlphaValue;      // alpha-test threshold
extern const char* const kVaryingColor;           // colour from the standard vertex program
extern const char* const kVaryingTexCoord;        // texture coordinate from it
// The standard position-texture-colour vertex program (without the header).
extern const char* const kVertexShaderPositionTextureColor;

class GLProgram : public Object {
public:
    enum BuiltinUniform {
        kUniformIndex_PMatrix,
        kUniformIndex_MVMatrix,
        kUniformIndex_MVPMatrix,
        kUniformIndex_Sampler0,
        kUniformIndex_Sampler1,
        kUniformIndex_Sampler2,
        kUniformIndex_Sampler3,
        kUniformIndex_AlphaValue,
        kUniformIndex_Count
    };

    GLProgram();
    // Deletes its GL objects only when they belong to the current context.
    ~GLProgram() override;

    // After the context was lost: every program's GL names belong to the old
    // context; they are never deleted, only forgotten. Called by GLContext::create
    // and ShaderCache::reloadDefaultShaders, before rebuildStalePrograms.
    static void markContextLost();
    // Rebuilds, from their stored sources and attributes, the live programs still
    // holding names of a lost context (those the shader cache did not rebuild
    // already). Answers how many were rebuilt.
    static unsigned rebuildStalePrograms();

    // Compiles both sources (the built-in header goes in front of each); false with
    // the shader's info log in the engine log when either fails to compile.
    bool initWithVertexShaderByteArray(const char* vertexSource, const char* fragmentSource);
    void addAttribute(const char* name, GLuint index);
    // Links; false with the info log on failure. The shaders are deleted either way.
    bool link();
    // Looks up the built-in uniforms (after link).
    void updateUniforms();
    // Binds the three standard attributes, links and looks up the uniforms.
    bool linkWithStandardAttributes();
    // reset drops the GL objects: deleted when they belong to the current context,
    // only forgotten when they belong to a lost one. rebuild then builds again
    // from the stored sources and attributes; false as link() answers.
    bool reset();
    bool rebuild();
    // Keeps the sources and the standard attributes and builds on first use,
    // for programs asked for before any GL context exists.
    void deferBuild(const char* vertexSource, const char* fragmentSource);
    bool isBuilt() const { return m_program != 0; }

    // Makes this program current through the state cache.
    void use();
    // Projection, model-view and their product from the matrix stack; the samplers of
    // units 0 to 3 to their unit numbers.
    void setUniformsForBuiltins();
    void setUniformsWithMatrices(const float* projection, const float* modelView);

    GLint getUniformLocationForName(const char* name);
    GLint builtinUniformLocation(BuiltinUniform which) {
        ensureBuilt();
        return m_builtin[which];
    }
    GLuint getProgram() const { return m_program; }
    const std::string& vertexSource() const { return m_vertexSource; }
    const std::string& fragmentSource() const { return m_fragmentSource; }

    // Setters skip the GL call when the location already holds the value.
    void setUniformLocationWith1i(GLint location, GLint i1);
    void setUniformLocationWith1f(GLint location, GLfloat f1);
    void setUniformLocationWith2f(GLint location, GLfloat f1, GLfloat f2);
    void setUniformLocationWith4f(GLint location, GLfloat f1, GLfloat f2, GLfloat f3, GLfloat f4);
    void setUniformLocationWith2fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWith4fv(GLint location, const GLfloat* values, unsigned count);
    void setUniformLocationWithMatrix4fv(GLint location, const GLfloat* matrices, unsigned count);

    // The last compile or link log (empty after a success).
    const std::string& lastLog() const { return m_lastLog; }

private:
    bool compile(GLuint* shader, GLenum type, const std::string& source);
    void ensureBuilt();
    // Deletes the program and shaders when they belong to the current context;
    // zeroes the names either way.
    void deleteGLObjects();
    bool cacheUniform(GLint location, const void* data, size_t bytes);

    GLuint m_program = 0;
    GLuint m_vertShader = 0;
    GLuint m_fragShader = 0;
    GLint m_builtin[kUniformIndex_Count] = {-1, -1, -1, -1, -1, -1, -1, -1};
    std::string m_vertexSource;
    std::string m_fragmentSource;
    std::vector<std::pair<std::string, GLuint>> m_attributes;
    std::unordered_map<GLint, std::vector<unsigned char>> m_uniformValues;
    std::string m_lastLog;
    bool m_deferred = false;
    unsigned m_generation = 0;  // of the context the GL names belong to
};

}  // namespace engine
