/*
 * Recolours, tints, blurs and haloes textures through small effect objects, each pairing a
 * fragment program with the uniform values it reads. Setters store values in the effect; they
 * reach GL when qkUseProgram makes the program current, sets the built-in uniforms and calls
 * updateShader. iniWithShader builds a program and records its uniform locations, and clones
 * retain that same program together with a copy of the locations. Each effect enters itself in
 * liveEffects, from which rebuildAllPrograms restores programs and locations once the manager
 * hears that the application is back in the foreground. The manager's get and add go through
 * getInstance, whose first call compiles the prototypes.
 */
#include "draw/qkProgram.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/base/Dictionary.h"
#include "engine/base/Geometry.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/gl/GLRecovery.h"
#include "engine/base/Macros.h"
#include "engine/services/NotificationCenter.h"
#include "engine/sprites/Texture2D.h"
#include "base/qkLogger.h"
#include "math/qkMath.h"

namespace qk {

// The header declares these extern, which gives the const pointers external linkage; without that
// declaration they would be private to this source file.
const char* const SHADER_GRAY = "shader_gray";
const char* const SHADER_ADVANCE = "shader_advance";
const char* const SHADER_APPEND = "shader_append";
const char* const SHADER_BLUR = "shader_blur";
const char* const SHADER_DIFFUSE = "shader_diffuse";
const char* const SHADER_DIFFUSE2 = "shader_diffuse2";
const char* const SHADER_HSL = "shader_hsl";
const char* const SHADER_GLOW = "shader_glow";

namespace {

// Every fragment program reads the standard vertex program's varyings.
#define QK_FRAG_HEAD                       \
    "varying lowp vec4 v_fragmentColor;\n" \
    "varying mediump vec2 v_texCoord;\n"

// The three weights add up to 1, so white stays white and a grey texel keeps its value, while pure
// red (1, 0, 0) becomes 0.299 in all three channels.
const char* const kFragGray = QK_FRAG_HEAD
    "void main() {\n"
    "    vec4 col = texture2D(u_Texture0, v_texCoord);\n"
    "    float g = 0.299 * col.r + 0.587 * col.g + 0.114 * col.b;\n"
    "    gl_FragColor = vec4(g, g, g, col.a) * v_fragmentColor;\n"
    "}\n";

// 1 / (1 - c) is kept finite at c = 1 (a hard threshold at 0.5).
const char* const kFragHSL = QK_FRAG_HEAD
    "uniform vec4 u_hsl;\n"
    "vec3 contrast(vec3 rgb, float c) {\n"
    "    if (c <= -1.0) return vec3(0.5);\n"
    "    if (c <= 0.0) return rgb + (rgb - 0.5) * c;\n"
    "    return rgb + (rgb - 0.5) * (1.0 / max(1.0 - c, 0.0001) - 1.0);\n"
    "}\n"
    "void main() {\n"
    "    vec4 col = texture2D(u_Texture0, v_texCoord);\n"
    "    vec3 rgb = contrast(col.rgb, u_hsl.w);\n"
    "    gl_FragColor = clamp(vec4(rgb, col.a), 0.0, 1.0) * v_fragmentColor;\n"
    "}\n";

// Both uniforms act on alpha too, so a caller who wants alpha kept passes 1 in percent and 0 in
// adding. The name u_precentColor must be spelt the same here and in getUniforms, or the lookup
// finds no location.
const char* const kFragAdvance = QK_FRAG_HEAD
    "uniform vec4 u_precentColor;\n"
    "uniform vec4 u_addingColor;\n"
    "void main() {\n"
    "    vec4 col = texture2D(u_Texture0, v_texCoord);\n"
    "    gl_FragColor = (col * u_precentColor + u_addingColor) * v_fragmentColor;\n"
    "}\n";

// A linear mix: with red at alpha 0.25 over a texel of (0.4, 0.4, 0.4) the result is (0.55, 0.3,
// 0.3). The appended colour's alpha is only the mixing weight; the texel's own alpha passes
// through.
const char* const kFragAppend = QK_FRAG_HEAD
    "uniform vec4 u_addingColor;\n"
    "void main() {\n"
    "    vec4 col = texture2D(u_Texture0, v_texCoord);\n"
    "    vec3 rgb = col.rgb * (1.0 - u_addingColor.a) + u_addingColor.rgb * u_addingColor.a;\n"
    "    gl_FragColor = vec4(rgb, col.a) * v_fragmentColor;\n"
    "}\n";

// Both textures are read at the same v_texCoord, so the second picture has to lie at the same
// place in its texture as the first does in its own. The alphas are multiplied as well.
const char* const kFragBlend = QK_FRAG_HEAD
    "void main() {\n"
    "    vec4 col = texture2D(u_Texture0, v_texCoord);\n"
    "    gl_FragColor = clamp(texture2D(u_Texture1, v_texCoord) * col, 0.0, 1.0);\n"
    "}\n";

// Weights 0.05 0.09 0.12 0.15 0.16 0.15 0.12 0.09 0.05; mode 2 (or any other
// value) adds the vertical taps to the horizontal ones, centre counted once.
const char* const kFragBlur = QK_FRAG_HEAD
    "uniform vec2 uTexelSize;\n"
    "uniform int uBlurAmount;\n"
    "uniform int uBlurMode;\n"
    "uniform float uBlurScale;\n"
    "uniform float uBlurStrength;\n"
    "uniform vec4 uColor;\n"
    "uniform float uPercent;\n"
    "uniform int uSenior;\n"
    "vec4 tap(vec2 s, float o) { return texture2D(u_Texture0, v_texCoord + s * o); }\n"
    "vec4 line(vec2 s) {\n"
    "    return tap(s, -4.0) * 0.05 + tap(s, -3.0) * 0.09 + tap(s, -2.0) * 0.12 + tap(s, -1.0) * 0.15\n"
    "         + tap(s, 0.0) * 0.16 + tap(s, 1.0) * 0.15 + tap(s, 2.0) * 0.12 + tap(s, 3.0) * 0.09\n"
    "         + tap(s, 4.0) * 0.05;\n"
    "}\n"
    "void main() {\n"
    "    vec2 h = vec2(uTexelSize.x * uBlurScale, 0.0);\n"
    "    vec2 v = vec2(0.0, uTexelSize.y * uBlurScale);\n"
    "    vec4 sum;\n"
    "    if (uBlurMode == 0) sum = line(h);\n"
    "    else if (uBlurMode == 1) sum = line(v);\n"
    "    else sum = line(h) + line(v) - tap(v, 0.0) * 0.16;\n"
    "    gl_FragColor = clamp(sum, 0.0, 1.0) * v_fragmentColor;\n"
    "}\n";

// The sample loop has a constant bound (GLSL ES 2.0) and breaks after uAmount.
// An amount of 0 or less would divide by zero: no halo then.
const char* const kFragGlow = QK_FRAG_HEAD
    "uniform vec4 uLightColor;\n"
    "uniform vec2 uTexelSize;\n"
    "uniform int uAmount;\n"
    "uniform float uStrength;\n"
    "uniform int uShowContent;\n"
    "float gauss(float x, float dev) {\n"
    "    return 1.0 / sqrt(2.0 * 3.141592 * dev) * exp(-(x * x) / (2.0 * dev));\n"
    "}\n"
    "vec4 spread(vec2 d, float halfAmount, float dev) {\n"
    "    vec4 sum = vec4(0.0);\n"
    "    for (int i = 0; i < 31; ++i) {\n"
    "        if (i > uAmount) break;\n"
    "        float off = float(i) - halfAmount;\n"
    "        vec4 t = texture2D(u_Texture0, v_texCoord + d * off);\n"
    "        sum += vec4(uLightColor.rgb, t.a * uLightColor.a) * gauss(off * 0.4, dev);\n"
    "    }\n"
    "    return sum;\n"
    "}\n"
    "void main() {\n"
    "    vec4 c = texture2D(u_Texture0, v_texCoord);\n"
    "    if (c.a != 0.0) {\n"
    "        if (uShowContent == 0) discard;\n"
    "        gl_FragColor = c;\n"
    "        return;\n"
    "    }\n"
    "    if (uAmount <= 0) { gl_FragColor = vec4(0.0); return; }\n"
    "    float halfAmount = float(uAmount) * 0.5;\n"
    "    float dev = (halfAmount * 0.35) * (halfAmount * 0.35);\n"
    "    vec2 tx = vec2(uTexelSize.x, 0.0);\n"
    "    vec2 ty = vec2(0.0, uTexelSize.y);\n"
    "    vec4 sum = spread(tx, halfAmount, dev) + spread(ty, halfAmount, dev)\n"
    "             + spread(tx + ty, halfAmount, dev) + spread(ty - tx, halfAmount, dev);\n"
    "    gl_FragColor = clamp(sum * uStrength, 0.0, 1.0) * v_fragmentColor;\n"
    "}\n";

// f runs from -0.5 to 0.5 across the rectangle, so dot(f, f) is 0 at the centre, 0.25 at the
// middle of an edge and 0.5 in a corner. With a level of 2 the tint factor r therefore reaches 1
// in the corners. The discard comes before the division by len. The macro leaves main open: each
// program that uses it must write gl_FragColor and the closing brace.
#define QK_DIFFUSE_HEAD                                               \
    QK_FRAG_HEAD                                                      \
    "uniform vec2 u_bottomLeftUV;\n"                                  \
    "uniform vec2 u_topRightUV;\n"                                    \
    "uniform float u_level;\n"                                        \
    "uniform vec4 u_addColor;\n"                                      \
    "void main() {\n"                                                 \
    "    vec2 len = u_topRightUV - u_bottomLeftUV;\n"                 \
    "    if (len.x == 0.0 || len.y == 0.0) discard;\n"                \
    "    vec2 f = (v_texCoord - u_bottomLeftUV) / len - vec2(0.5);\n" \
    "    float r = dot(f, f) * u_level;\n"                            \
    "    vec4 col = texture2D(u_Texture0, v_texCoord);\n"

// At r = 0 the texel is unchanged, at r = 1 it is multiplied by the whole colour. A texel channel
// of 0.8 with colour 0.5 and r = 0.5 gives 0.8 * (1 - 0.5 * 0.5) = 0.6.
const char* const kFragDiffuse = QK_DIFFUSE_HEAD
    "    gl_FragColor = vec4(col.rgb * (1.0 - (1.0 - u_addColor.rgb) * r), col.a) * v_fragmentColor;\n"
    "}\n";

// The same inputs as above (0.8, colour 0.5, r = 0.5) give 0.8 * 0.5 + 0.5 * 0.5 = 0.65 here. At r
// = 1 the texel's own colour is gone and only its alpha remains.
const char* const kFragDiffuse2 = QK_DIFFUSE_HEAD
    "    gl_FragColor = vec4(col.rgb * (1.0 - r) + u_addColor.rgb * r, col.a) * v_fragmentColor;\n"
    "}\n";

#undef QK_DIFFUSE_HEAD
#undef QK_FRAG_HEAD

// 1 / size, or no spread for an axis of size 0.
float texelOf(float size) { return size != 0.0f ? 1.0f / size : 0.0f; }

// Every effect alive, for rebuilding programs after a context loss.
std::vector<qkShaderInterface*>& liveEffects() {
    // A function-local static is constructed on first use, so even an effect created during static
    // initialisation finds the list ready.
    static std::vector<qkShaderInterface*> effects;
    return effects;
}

// Hands the reference that came with new to the autorelease pool: a caller that wants to keep the
// object must retain it.
template <class T>
T* autoreleased(T* object) {
    object->autorelease();
    return object;
}

}  // namespace

// ---- base ----

qkShaderInterface::qkShaderInterface() : m_program(nullptr) { liveEffects().push_back(this); }

// Leaving the list matters as much as releasing the program: a pointer left behind would be
// dereferenced by the next rebuildAllPrograms.
qkShaderInterface::~qkShaderInterface() {
    auto& live = liveEffects();
    live.erase(std::remove(live.begin(), live.end(), this), live.end());
    if (m_program) m_program->release();
}

qkShaderInterface* qkShaderInterface::create() { return autoreleased(new qkShaderInterface()); }

std::string qkShaderInterface::getClassName() const { return "qkShaderInterface"; }

// The last step of every clone. The new object starts without a program and takes a counted
// reference to this one, so its later createWithShader returns at once instead of compiling. If
// this effect has no program yet, neither has the clone, and each then builds its own.
qkShaderInterface* qkShaderInterface::finishClone(qkShaderInterface* clone) {
    engine::assignRetained(clone->m_program, m_program);
    return autoreleased(clone);
}

qkShaderInterface* qkShaderInterface::clone() { return finishClone(new qkShaderInterface()); }

// This program object gets no sources, which is the case rebuildAllPrograms tests for before it
// rebuilds.
engine::GLProgram* qkShaderInterface::createWithShader() {
    if (!m_program) m_program = new engine::GLProgram();
    return m_program;
}

// Both hooks are empty here so that qkUseProgram, iniWithShader and rebuildAllPrograms can call
// them on an effect without uniforms of its own.
void qkShaderInterface::updateShader() {}

void qkShaderInterface::getUniforms() {}

// Relies on the virtual getUniforms of the derived class, so it must not run from a constructor,
// where the override is not yet in place.
engine::GLProgram* qkShaderInterface::iniWithShader(const char* vertexSource, const char* fragmentSource) {
    // A second call ignores its sources, so an effect cannot be switched to other sources this
    // way; a clone with a shared program stops here too.
    if (m_program) return m_program;
    m_program = new engine::GLProgram();
    m_program->initWithVertexShaderByteArray(vertexSource, fragmentSource);
    engine::checkGLError(__FILE__, "iniWithShader", __LINE__);
    // GL applies attribute bindings when the program is linked, so they have to be made before
    // link.
    m_program->addAttribute(engine::kAttributeNamePosition, engine::kVertexAttrib_Position);
    m_program->addAttribute(engine::kAttributeNameColor, engine::kVertexAttrib_Color);
    m_program->addAttribute(engine::kAttributeNameTexCoord, engine::kVertexAttrib_TexCoords);
    engine::checkGLError(__FILE__, "iniWithShader", __LINE__);
    m_program->link();
    engine::checkGLError(__FILE__, "iniWithShader", __LINE__);
    // Uniform locations exist only after linking. The overrides use m_program without a null
    // check, which holds because it was set above.
    getUniforms();
    m_program->updateUniforms();
    engine::checkGLError(__FILE__, "iniWithShader", __LINE__);
    return m_program;
}

// Works in two passes: first the programs, then the locations. An effect and its two clones share
// one program, so it is rebuilt once, but getUniforms runs three times because each object keeps
// its own copy of the locations. The stored uniform values are left alone and are sent again at
// the next draw.
void qkShaderInterface::rebuildAllPrograms() {
    // Copy first: rebuilding runs no user code, but the list must not be
    // walked while an effect could be created or destroyed.
    const std::vector<qkShaderInterface*> effects = liveEffects();
    std::vector<engine::GLProgram*> rebuilt;
    for (qkShaderInterface* effect : effects) {
        engine::GLProgram* program = effect->m_program;
        // Skips effects whose program was never built and programs already handled through another
        // holder.
        if (!program || std::find(rebuilt.begin(), rebuilt.end(), program) != rebuilt.end()) continue;
        // An empty program object (the base class's) has no sources to build.
        if (!program->vertexSource().empty()) program->rebuild();
        rebuilt.push_back(program);
    }
    // Runs after all rebuilding, as locations from the old link need not match the new one.
    for (qkShaderInterface* effect : effects)
        if (effect->m_program) effect->getUniforms();
}

// ---- grey ----

qkShaderGray* qkShaderGray::create() { return autoreleased(new qkShaderGray()); }
qkShaderInterface* qkShaderGray::clone() { return finishClone(new qkShaderGray()); }
engine::GLProgram* qkShaderGray::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragGray);
}
std::string qkShaderGray::getClassName() const { return "qkShaderGray"; }

// ---- HSL ----

qkShaderHSL* qkShaderHSL::create() { return autoreleased(new qkShaderHSL()); }
// Copying the whole of m_f also copies the uniform location, which stays right because finishClone
// shares the program it belongs to. A field added to Fields is cloned without further work; one
// added outside it is not.
qkShaderInterface* qkShaderHSL::clone() {
    auto* c = new qkShaderHSL();
    c->m_f = m_f;
    return finishClone(c);
}
engine::GLProgram* qkShaderHSL::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragHSL);
}
std::string qkShaderHSL::getClassName() const { return "qkShaderHSL"; }
void qkShaderHSL::getUniforms() { m_f.locHsl = m_program->getUniformLocationForName("u_hsl"); }
// The four values travel as one vec4, and the fragment program takes the contrast from w, so their
// order here must not change.
void qkShaderHSL::updateShader() {
    if (!m_program) return;
    m_program->setUniformLocationWith4f(m_f.locHsl, m_f.hue, m_f.saturation, m_f.lightness, m_f.contrast);
}
// The hue is clamped before it is scaled: 0.5 is stored as 180 and 3 as 360.
void qkShaderHSL::setHSL(float h, float s, float l) {
    m_f.hue = qk_clampf(h, -1.0f, 1.0f) * 360.0f;
    m_f.saturation = qk_clampf(s, -1.0f, 1.0f);
    m_f.lightness = qk_clampf(l, -1.0f, 1.0f);
}
// Positive values steepen the curve around 0.5 and negative ones flatten it. At 0.5 the factor is
// 1 / 0.5 - 1 = 1, so a channel of 0.6 becomes 0.7; at -0.5 it becomes 0.55, and at -1 everything
// is 0.5.
void qkShaderHSL::setContrast(float c) { m_f.contrast = qk_clampf(c, -1.0f, 1.0f); }

// ---- advance colour ----

qkShaderAdvanceColor* qkShaderAdvanceColor::create() { return autoreleased(new qkShaderAdvanceColor()); }
qkShaderInterface* qkShaderAdvanceColor::clone() {
    auto* c = new qkShaderAdvanceColor();
    c->m_f = m_f;
    return finishClone(c);
}
engine::GLProgram* qkShaderAdvanceColor::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragAdvance);
}
std::string qkShaderAdvanceColor::getClassName() const { return "qkShaderAdvanceColor"; }
void qkShaderAdvanceColor::getUniforms() {
    m_f.locPercent = m_program->getUniformLocationForName("u_precentColor");
    m_f.locAdding = m_program->getUniformLocationForName("u_addingColor");
}
void qkShaderAdvanceColor::updateShader() {
    if (!m_program) return;
    const qkColor& p = m_f.percent;
    const qkColor& a = m_f.adding;
    m_program->setUniformLocationWith4f(m_f.locPercent, p.r, p.g, p.b, p.a);
    m_program->setUniformLocationWith4f(m_f.locAdding, a.r, a.g, a.b, a.a);
}
void qkShaderAdvanceColor::setAdvanceColor(const qkColor& percent, const qkColor& adding) {
    m_f.percent = percent;
    m_f.adding = adding;
}
// Scales the texel down by the size of the change and, for positive values only, adds the same
// amount back as white. 50 gives texel * 0.5 + 0.5, so black becomes 0.5 and white stays white;
// -50 gives texel * 0.5. Values beyond 100 either way are clamped. It overwrites whatever
// setAdvanceColor or setHue stored.
void qkShaderAdvanceColor::setLightness(int lightness) {
    const float v = qk_clampf(lightness / 100.0f, -1.0f, 1.0f);
    const float keep = 1.0f - std::fabs(v);
    const float add = std::max(v, 0.0f);
    m_f.percent = qkColor(keep, keep, keep, 1.0f);
    m_f.adding = qkColor(add, add, add, 0.0f);
}
// Mixes towards the colour: 25 percent of (255, 0, 0) keeps 0.75 of the texel and adds 0.25 to
// red, so grey 0.5 becomes (0.625, 0.375, 0.375). The percentage is clamped to 0..100, r, g and b
// are not. The alpha pair 1 and 0 keeps the texel's alpha.
void qkShaderAdvanceColor::setHue(int percent, int r, int g, int b) {
    const float e = qk_clampf(percent / 100.0f, 0.0f, 1.0f);
    m_f.percent = qkColor(1.0f - e, 1.0f - e, 1.0f - e, 1.0f);
    m_f.adding = qkColor(r / 255.0f * e, g / 255.0f * e, b / 255.0f * e, 0.0f);
}

// ---- appending colour ----

qkShaderAppendingColor* qkShaderAppendingColor::create() { return autoreleased(new qkShaderAppendingColor()); }
qkShaderInterface* qkShaderAppendingColor::clone() {
    auto* c = new qkShaderAppendingColor();
    c->m_f = m_f;
    return finishClone(c);
}
engine::GLProgram* qkShaderAppendingColor::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragAppend);
}
std::string qkShaderAppendingColor::getClassName() const { return "qkShaderAppendingColor"; }
void qkShaderAppendingColor::getUniforms() { m_f.locAdding = m_program->getUniformLocationForName("u_addingColor"); }
void qkShaderAppendingColor::updateShader() {
    if (!m_program) return;
    const qkColor& c = m_f.color;
    m_program->setUniformLocationWith4f(m_f.locAdding, c.r, c.g, c.b, c.a);
}
void qkShaderAppendingColor::setAppendingColor(const qkColor& color) { m_f.color = color; }

// ---- blend ----

qkShaderBlend* qkShaderBlend::create() { return autoreleased(new qkShaderBlend()); }
qkShaderBlend::~qkShaderBlend() {
    if (m_f.texture) m_f.texture->release();
}
qkShaderInterface* qkShaderBlend::clone() {
    auto* c = new qkShaderBlend();
    c->m_f = m_f;
    // The struct copy duplicates the raw pointer without counting it. Without this retain both
    // destructors would release the same single reference.
    if (c->m_f.texture) c->m_f.texture->retain();
    return finishClone(c);
}
engine::GLProgram* qkShaderBlend::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragBlend);
}
std::string qkShaderBlend::getClassName() const { return "qkShaderBlend"; }
void qkShaderBlend::getUniforms() {
    m_f.locSampler1 = m_program->getUniformLocationForName(engine::kUniformSampler[1]);
}
// Expects the program to be current already, as qkUseProgram arranges. The blend texture goes to
// unit 1 and the sampler is pointed there, leaving unit 0 to the picture being drawn.
void qkShaderBlend::updateShader() {
    if (!m_program) return;
    ENGINE_ASSERT(m_f.texture, "qkShaderBlend needs a blend texture");
    // Keeps a null texture from being dereferenced should execution go on past the assertion; the
    // sampler uniform is then not set.
    if (!m_f.texture) return;
    engine::GLStateCache::bindTexture2DN(1, m_f.texture->getName());
    m_program->setUniformLocationWith1i(m_f.locSampler1, 1);
}
void qkShaderBlend::setBlendTexture(engine::Texture2D* texture) { engine::assignRetained(m_f.texture, texture); }

// ---- blur ----

qkShaderBlur* qkShaderBlur::create() { return autoreleased(new qkShaderBlur()); }
qkShaderInterface* qkShaderBlur::clone() {
    auto* c = new qkShaderBlur();
    c->m_f = m_f;
    return finishClone(c);
}
engine::GLProgram* qkShaderBlur::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragBlur);
}
std::string qkShaderBlur::getClassName() const { return "qkShaderBlur"; }
void qkShaderBlur::getUniforms() {
    m_f.locSenior = m_program->getUniformLocationForName("uSenior");
    m_f.locPercent = m_program->getUniformLocationForName("uPercent");
    m_f.locColor = m_program->getUniformLocationForName("uColor");
    m_f.locMode = m_program->getUniformLocationForName("uBlurMode");
    m_f.locTexel = m_program->getUniformLocationForName("uTexelSize");
    m_f.locAmount = m_program->getUniformLocationForName("uBlurAmount");
    m_f.locScale = m_program->getUniformLocationForName("uBlurScale");
    m_f.locStrength = m_program->getUniformLocationForName("uBlurStrength");
}
void qkShaderBlur::updateShader() {
    if (!m_program) return;
    m_program->setUniformLocationWith2f(m_f.locTexel, m_f.texel[0], m_f.texel[1]);
    m_program->setUniformLocationWith1i(m_f.locAmount, m_f.amount);
    m_program->setUniformLocationWith1f(m_f.locScale, m_f.scale);
    m_program->setUniformLocationWith1f(m_f.locStrength, m_f.strength);
    // The shader compares this number with 0 and 1 and treats the rest as both directions, so the
    // values of qkBlurMode and the branches in kFragBlur must be changed together.
    m_program->setUniformLocationWith1i(m_f.locMode, static_cast<int>(m_f.mode));
    m_program->setUniformLocationWith1f(m_f.locPercent, m_f.percent);
    m_program->setUniformLocationWith4f(m_f.locColor, m_f.color.r, m_f.color.g, m_f.color.b, m_f.color.a);
    m_program->setUniformLocationWith1i(m_f.locSenior, m_f.quality);
}
// The scale stretches the distance between taps: the outermost lie 4 * scale texels from the
// centre, so a scale of 2 reaches 8 texels. At 0, the initial value, all taps read the same spot.
void qkShaderBlur::setBlur(int amount, float scale, float strength) {
    m_f.amount = amount;
    m_f.scale = scale;
    m_f.strength = strength;
}
// A texture 200 wide and 100 high gives steps of 0.005 and 0.01. Until this is called both steps
// are 0 and the taps do not spread at all.
void qkShaderBlur::config(const engine::Size& size, qkBlurMode mode) {
    m_f.texel[0] = texelOf(size.width);
    m_f.texel[1] = texelOf(size.height);
    m_f.mode = mode;
}
void qkShaderBlur::setQuality(bool quality) { m_f.quality = quality ? 1 : 0; }
void qkShaderBlur::setAppendingColor(float percent, const qkColor& color) {
    m_f.percent = percent;
    m_f.color = color;
}

// ---- glow ----

qkShaderGlow* qkShaderGlow::create() { return autoreleased(new qkShaderGlow()); }
qkShaderInterface* qkShaderGlow::clone() {
    auto* c = new qkShaderGlow();
    c->m_f = m_f;
    return finishClone(c);
}
engine::GLProgram* qkShaderGlow::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, kFragGlow);
}
std::string qkShaderGlow::getClassName() const { return "qkShaderGlow"; }
void qkShaderGlow::getUniforms() {
    m_f.locShowContent = m_program->getUniformLocationForName("uShowContent");
    m_f.locAmount = m_program->getUniformLocationForName("uAmount");
    m_f.locTexel = m_program->getUniformLocationForName("uTexelSize");
    m_f.locLight = m_program->getUniformLocationForName("uLightColor");
    m_f.locStrength = m_program->getUniformLocationForName("uStrength");
}
void qkShaderGlow::updateShader() {
    if (!m_program) return;
    const qkColor& l = m_f.light;
    m_program->setUniformLocationWith4f(m_f.locLight, l.r, l.g, l.b, l.a);
    m_program->setUniformLocationWith2f(m_f.locTexel, m_f.texel[0], m_f.texel[1]);
    // The shader's loop runs from 0 to this amount inclusive, but takes 31 samples at most.
    m_program->setUniformLocationWith1i(m_f.locAmount, m_f.amount);
    m_program->setUniformLocationWith1f(m_f.locStrength, m_f.strength);
    m_program->setUniformLocationWith1i(m_f.locShowContent, m_f.showContent ? 1 : 0);
}
// An amount of 10 samples offsets -5 to 5 along each of four directions, with a variance of (5 *
// 0.35)^2 = 3.0625 for the weights. Up to 30 the samples lie evenly on both sides of the pixel;
// beyond that the loop's fixed bound cuts off the far end.
void qkShaderGlow::setGlow(int amount, const qkColor& color, float strength) {
    m_f.amount = amount;
    m_f.light = color;
    m_f.strength = strength;
}
// The size must be that of the texture for one step to equal one texel. showContent starts out
// false, so opaque pixels are dropped unless it is set here.
void qkShaderGlow::config(const engine::Size& size, bool showContent) {
    m_f.texel[0] = texelOf(size.width);
    m_f.texel[1] = texelOf(size.height);
    m_f.showContent = showContent;
}

// ---- diffuse ----

qkShaderDiffuseColor* qkShaderDiffuseColor::create() { return autoreleased(new qkShaderDiffuseColor()); }
qkShaderInterface* qkShaderDiffuseColor::clone() {
    auto* c = new qkShaderDiffuseColor();
    c->m_f = m_f;
    return finishClone(c);
}
const char* qkShaderDiffuseColor::fragmentSource() const { return kFragDiffuse; }
// Calls the virtual fragmentSource, which is how the second variant gets its own program while
// inheriting this method, the uniform lookup and updateShader.
engine::GLProgram* qkShaderDiffuseColor::createWithShader() {
    return iniWithShader(engine::kVertexShaderPositionTextureColor, fragmentSource());
}
std::string qkShaderDiffuseColor::getClassName() const { return "qkShaderDiffuseColor"; }
void qkShaderDiffuseColor::getUniforms() {
    m_f.locBottomLeft = m_program->getUniformLocationForName("u_bottomLeftUV");
    m_f.locTopRight = m_program->getUniformLocationForName("u_topRightUV");
    m_f.locLevel = m_program->getUniformLocationForName("u_level");
    m_f.locColor = m_program->getUniformLocationForName("u_addColor");
}
void qkShaderDiffuseColor::updateShader() {
    if (!m_program) return;
    m_program->setUniformLocationWith2f(m_f.locBottomLeft, m_f.bottomLeft[0], m_f.bottomLeft[1]);
    m_program->setUniformLocationWith2f(m_f.locTopRight, m_f.topRight[0], m_f.topRight[1]);
    m_program->setUniformLocationWith4f(m_f.locColor, m_f.color.r, m_f.color.g, m_f.color.b, m_f.color.a);
    m_program->setUniformLocationWith1f(m_f.locLevel, m_f.level);
}
// Bytes are scaled to 0..1, so 51 becomes 0.2. The level is not clamped: 2 gives the full tint in
// the corners, and more pushes the factor past 1 there.
void qkShaderDiffuseColor::config(float bottomLeftU, float bottomLeftV, float topRightU, float topRightV,
                                  unsigned char r, unsigned char g, unsigned char b, float level) {
    m_f.bottomLeft[0] = bottomLeftU;
    m_f.bottomLeft[1] = bottomLeftV;
    m_f.topRight[0] = topRightU;
    m_f.topRight[1] = topRightV;
    m_f.color = qkColor(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
    m_f.level = level;
}

// Forwards to the other overload so that the byte conversion is done in one place.
void qkShaderDiffuseColor::config(const engine::Tex2F& bottomLeftUV, const engine::Tex2F& topRightUV,
                                  const engine::Color3B& color, float level) {
    config(bottomLeftUV.u, bottomLeftUV.v, topRightUV.u, topRightUV.v, color.r, color.g, color.b, level);
}

qkShaderDiffuseColor2* qkShaderDiffuseColor2::create() { return autoreleased(new qkShaderDiffuseColor2()); }
// Needs its own override: the inherited clone would create a qkShaderDiffuseColor, with that
// class's name and fragment source.
qkShaderInterface* qkShaderDiffuseColor2::clone() {
    auto* c = new qkShaderDiffuseColor2();
    c->m_f = m_f;
    return finishClone(c);
}
const char* qkShaderDiffuseColor2::fragmentSource() const { return kFragDiffuse2; }
std::string qkShaderDiffuseColor2::getClassName() const { return "qkShaderDiffuseColor2"; }

// An effect takes precedence over program even when it has none of its own: the call then fails
// and does not fall back to program.
bool qkUseProgram(qkShaderInterface* effect, engine::GLProgram* program) {
    engine::GLProgram* use = effect ? effect->getProgram() : program;
    ENGINE_ASSERT(use, "No shader program set for this node");
    if (!use) return false;
    // Uniform calls write to the program in use, so this must come first.
    use->use();
    use->setUniformsForBuiltins();
    // Sent at every draw because clones share one program: with one clone set to red and another
    // to blue, the program still holds the values of whichever was drawn last.
    if (effect) effect->updateShader();
    return true;
}

// ---- manager ----

namespace {
// Owned by the manager's own static methods: getInstance creates it and purgeInstance deletes it.
qkShaderManager* g_manager = nullptr;
}  // namespace

// This observer is what triggers rebuildAllPrograms here, and it covers every live effect,
// including those never stored in the manager.
qkShaderManager::qkShaderManager() : qkObject(true), m_pDictionary(new engine::Dictionary()) {
    engine::NotificationCenter::getInstance()->addObserver(
        this, ENGINE_CALLFUNCO_SELECTOR(qkShaderManager::listenBackToForeground), engine::kEventComeToForeground,
        nullptr);
}

// Unsubscribes before anything is torn down, so that no notification can reach a dead manager.
// Releasing the dictionary leaves alive the effects that nodes still retain.
qkShaderManager::~qkShaderManager() {
    engine::NotificationCenter::getInstance()->removeObserver(this, engine::kEventComeToForeground);
    m_pDictionary->release();
}

qkShaderManager* qkShaderManager::getInstance() {
    if (g_manager) return g_manager;
    // The pointer must be set before the loop below: add calls getInstance itself and would
    // otherwise start building another manager without end.
    g_manager = new qkShaderManager();
    struct Prototype {
        qkShaderInterface* (*make)();
        const char* name;
    };
    // Lambdas without captures convert to plain function pointers. qkShaderBlend is not in the
    // table, so get finds one only after somebody has added it.
    const Prototype prototypes[] = {
        {[]() -> qkShaderInterface* { return new qkShaderGray(); }, SHADER_GRAY},
        {[]() -> qkShaderInterface* { return new qkShaderAdvanceColor(); }, SHADER_ADVANCE},
        {[]() -> qkShaderInterface* { return new qkShaderAppendingColor(); }, SHADER_APPEND},
        {[]() -> qkShaderInterface* { return new qkShaderBlur(); }, SHADER_BLUR},
        {[]() -> qkShaderInterface* { return new qkShaderDiffuseColor(); }, SHADER_DIFFUSE},
        {[]() -> qkShaderInterface* { return new qkShaderDiffuseColor2(); }, SHADER_DIFFUSE2},
        {[]() -> qkShaderInterface* { return new qkShaderHSL(); }, SHADER_HSL},
        {[]() -> qkShaderInterface* { return new qkShaderGlow(); }, SHADER_GLOW},
    };
    for (const Prototype& p : prototypes) {
        qkShaderInterface* effect = p.make();
        const std::string className = effect->getClassName();
        qkLogger::log("ADD_SHADER_IN_MANAGER %s BEGIN", className.c_str());
        // Built before the effect is stored, so that the clones get hands out share a finished
        // program.
        effect->createWithShader();
        add(effect, p.name);
        effect->release();  // the dictionary's reference is the only one
        qkLogger::log("ADD_SHADER_IN_MANAGER %s END", className.c_str());
    }
    return g_manager;
}

// A count below 2 means only the dictionary holds the prototype. Two calls in a row without a
// retain between them therefore answer the same object, so a caller should retain the result
// first. Both the prototype and a clone carry the values last set on the prototype, so set every
// value the picture depends on after calling this.
qkShaderInterface* qkShaderManager::get(const std::string& name) {
    auto* effect = static_cast<qkShaderInterface*>(getInstance()->m_pDictionary->objectForKey(name));
    if (!effect) return nullptr;
    if (effect->retainCount() < 2) return effect;
    return effect->clone();
}

// The dictionary takes its own reference, and the caller still has to release the one it holds, as
// getInstance does.
void qkShaderManager::add(qkShaderInterface* effect, const std::string& name) {
    if (!effect) return;
    getInstance()->m_pDictionary->setObject(effect, name);
}

void qkShaderManager::remove(const std::string& name) { getInstance()->m_pDictionary->removeObjectForKey(name); }

// Collects the keys first and removes them together, so the dictionary does not change while its
// entries are being examined. A removed prototype is not rebuilt on demand: get answers null for
// its name until it is added again.
void qkShaderManager::removeUnused() {
    engine::Dictionary* dictionary = getInstance()->m_pDictionary;
    std::vector<engine::Dictionary::Key> unused;
    for (const engine::Dictionary::Key& key : dictionary->allKeys())
        if (dictionary->objectForKey(key.text)->retainCount() < 2) unused.push_back(key);
    dictionary->removeObjectsForKeys(unused);
}

// Leaves the manager in place but empty; the standard prototypes return only after purgeInstance
// and a new getInstance.
void qkShaderManager::removeAll() { getInstance()->m_pDictionary->removeAllObjects(); }

// Creates the manager if there is none yet, so even counting needs a current GL context on first
// use.
unsigned qkShaderManager::count() { return getInstance()->m_pDictionary->count(); }

void qkShaderManager::listenBackToForeground(engine::Object*) { qkShaderInterface::rebuildAllPrograms(); }

// Clearing the pointer lets the next getInstance start afresh. Calling this without a manager does
// nothing, since deleting null is harmless.
void qkShaderManager::purgeInstance() {
    delete g_manager;
    g_manager = nullptr;
}

}  // namespace qk
