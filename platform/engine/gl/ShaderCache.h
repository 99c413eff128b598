// The engine's programs by key. The default programs are built by
// loadDefaultShaders (on first use of the cache) and rebuilt by
// reloadDefaultShaders after the context was lost.
#pragma once

#include <string>
#include <unordered_map>

#include "engine/gl/GLProgram.h"

namespace engine {

extern const char* const kShader_PositionTextureColor;           // "ShaderPositionTextureColor"
extern const char* const kShader_PositionTextureColorAlphaTest;  // "ShaderPositionTextureColorAlphaTest"
extern const char* const kShader_PositionColor;                  // "ShaderPositionColor"
extern const char* const kShader_Position_uColor;                // "ShaderPosition_uColor"

class ShaderCache : public Object {
public:
    // The cache, created with the default programs on first call; without a
    // current GL context they are built when first used.
    static ShaderCache* getInstance();
    // Releases the cache and every program only it holds.
    static void purge();

    void loadDefaultShaders();
    // With a new context current: rebuilds every default program in place (same
    // objects, new GL names); every other program's names count as lost.
    void reloadDefaultShaders();
    // Null when no program is stored under the key.
    GLProgram* programForKey(const std::string& key) const;
    // Retains program, then releases what the key held before.
    void addProgram(GLProgram* program, const std::string& key);

private:
    ShaderCache() = default;
    ~ShaderCache() override;
    std::unordered_map<std::string, GLProgram*> m_programs;
};

}  // namespace engine
