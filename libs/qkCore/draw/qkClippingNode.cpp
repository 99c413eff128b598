/*
 * Clips a subtree with the GL stencil buffer, using one bit for each nested clipping node. visit
 * marks the stencil node's shape in its own bit, draws the children where that bit and those of
 * the enclosing nodes are set, then puts the previous stencil state back. The bit comes from
 * g_layer, which all clipping nodes share, so its increment and decrement in visit must stay
 * paired. The progress timer at the end repeats colour and opacity calls on its sprite.
 */
#include "draw/qkClippingNode.h"

#include <GLES2/gl2.h>

#include <utility>
#include <vector>

#include "engine/base/Create.h"
#include "engine/gl/DrawPrimitives.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLTypes.h"
#include "engine/base/Macros.h"
#include "engine/base/Matrix.h"
#include "engine/gl/ShaderCache.h"
#include "base/qkLogger.h"

namespace qk {

namespace {
GLint g_stencilBits = -1;  // -1: not read yet
bool g_nestingWarned = false;
int g_layer = -1;

// The node and everything below it get program; the old programs are kept
// (retained) to be put back.
void swapPrograms(engine::Node* node, engine::GLProgram* program,
                  std::vector<std::pair<engine::Node*, engine::GLProgram*>>& saved) {
    engine::GLProgram* old = node->getShaderProgram();
    // This reference keeps the old program alive while the node holds another; restorePrograms
    // drops it. The nodes are not retained, so the stencil's tree must keep them until then.
    if (old) old->retain();
    saved.emplace_back(node, old);
    node->setShaderProgram(program);
    if (engine::Array* children = node->getChildren())
        for (unsigned i = 0; i < children->count(); ++i)
            swapPrograms(static_cast<engine::Node*>(children->objectAtIndex(i)), program, saved);
}

void restorePrograms(std::vector<std::pair<engine::Node*, engine::GLProgram*>>& saved) {
    for (auto& entry : saved) {
        entry.first->setShaderProgram(entry.second);
        if (entry.second) entry.second->release();
    }
    saved.clear();
}

struct StencilState {
    GLboolean enabled;
    GLuint writeMask;
    GLenum func;
    GLint ref;
    GLuint valueMask;
    GLenum fail, passDepthFail, passDepthPass;
    GLboolean depthWrites;

    void save() {
        enabled = glIsEnabled(GL_STENCIL_TEST);
        GLint v = 0;
        glGetIntegerv(GL_STENCIL_WRITEMASK, &v), writeMask = GLuint(v);
        glGetIntegerv(GL_STENCIL_FUNC, &v), func = GLenum(v);
        glGetIntegerv(GL_STENCIL_REF, &ref);
        glGetIntegerv(GL_STENCIL_VALUE_MASK, &v), valueMask = GLuint(v);
        glGetIntegerv(GL_STENCIL_FAIL, &v), fail = GLenum(v);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_FAIL, &v), passDepthFail = GLenum(v);
        glGetIntegerv(GL_STENCIL_PASS_DEPTH_PASS, &v), passDepthPass = GLenum(v);
        glGetBooleanv(GL_DEPTH_WRITEMASK, &depthWrites);
    }
    void restoreStencil() const {
        glStencilFunc(func, ref, valueMask);
        glStencilOp(fail, passDepthFail, passDepthPass);
        glStencilMask(writeMask);
        if (!enabled) glDisable(GL_STENCIL_TEST);
    }
};
}  // namespace

// ---- clipping node ----

qkClippingNode::qkClippingNode() : m_pStencil(nullptr), m_fAlphaThreshold(1.0f), m_bInverted(false) {}

qkClippingNode::~qkClippingNode() {
    if (m_pStencil) m_pStencil->release();
}

qkClippingNode* qkClippingNode::create() { return create(nullptr); }

qkClippingNode* qkClippingNode::create(engine::Node* stencil) {
    auto* node = new qkClippingNode();
    return engine::autoreleasedIf(node, node->init(stencil));
}

bool qkClippingNode::init() { return init(nullptr); }

bool qkClippingNode::init(engine::Node* stencil) {
    engine::NodeRGBA::init();
    setStencil(stencil);
    m_fAlphaThreshold = 1.0f;
    m_bInverted = false;
    if (g_stencilBits < 0) {
        // Set to 0 first, so a query that writes nothing counts as no stencil buffer instead of
        // being repeated by every init.
        g_stencilBits = 0;
        glGetIntegerv(GL_STENCIL_BITS, &g_stencilBits);
        if (g_stencilBits <= 0) qkLogger::log("Stencil buffer is not enabled.");
    }
    return true;
}

void qkClippingNode::setStencil(engine::Node* stencil) { engine::assignRetained(m_pStencil, stencil); }

int qkClippingNode::currentStencilLayer() { return g_layer; }

void qkClippingNode::resetStencilBits() {
    g_stencilBits = -1;
    g_nestingWarned = false;
}

void qkClippingNode::onEnter() {
    engine::NodeRGBA::onEnter();
    // The stencil is not in the child list, so scene events are passed on by hand: entering after
    // the node, leaving before it.
    if (m_pStencil) m_pStencil->onEnter();
}

void qkClippingNode::onEnterTransitionDidFinish() {
    engine::NodeRGBA::onEnterTransitionDidFinish();
    if (m_pStencil) m_pStencil->onEnterTransitionDidFinish();
}

void qkClippingNode::onExitTransitionDidStart() {
    if (m_pStencil) m_pStencil->onExitTransitionDidStart();
    engine::NodeRGBA::onExitTransitionDidStart();
}

void qkClippingNode::onExit() {
    if (m_pStencil) m_pStencil->onExit();
    engine::NodeRGBA::onExit();
}

void qkClippingNode::drawFullScreenQuadClearStencil() {
    engine::MatrixStack& stack = engine::MatrixStack::instance();
    // Identity matrices on both stacks make -1..1 span the whole viewport, wherever the node
    // stands. ModelView is the current mode again on return.
    stack.setMode(engine::MatrixMode::ModelView);
    stack.push();
    stack.loadIdentity();
    stack.setMode(engine::MatrixMode::Projection);
    stack.push();
    stack.loadIdentity();
    engine::drawSolidRect(engine::Point(-1, -1), engine::Point(1, 1), engine::Color4F(1, 1, 1, 1));
    stack.pop();
    stack.setMode(engine::MatrixMode::ModelView);
    stack.pop();
}

void qkClippingNode::visit() {
    // Also true for -1: after resetStencilBits, existing nodes draw unclipped until some init
    // reads the bits again.
    if (g_stencilBits < 1) {
        engine::NodeRGBA::visit();
        return;
    }
    if (!m_pStencil || !m_pStencil->isVisible()) {
        if (m_bInverted) engine::NodeRGBA::visit();
        return;
    }
    // With 8 bits the layers are 0 to 7, so a ninth nested node stops here: g_layer is 7 and 7 + 1
    // == 8. It still draws inside the clip of the outer nodes, whose stencil test stays on.
    if (g_layer + 1 == g_stencilBits) {
        if (!g_nestingWarned) {
            qkLogger::log(
                "Nesting more than %d stencils is not supported. Everything will be drawn without stencil "
                "for this node and its childs.",
                g_stencilBits);
            g_nestingWarned = true;
        }
        engine::NodeRGBA::visit();
        return;
    }
    ++g_layer;
    const GLuint mask = 1u << g_layer;
    // This node's bit and all lower ones: in layer 2 mask is 4 and maskLessEqual is 4 | 3 = 7.
    const GLuint maskLessEqual = mask | (mask - 1);

    StencilState saved;
    saved.save();
    glEnable(GL_STENCIL_TEST);
    engine::checkGLError(__FILE__, "visit", __LINE__);
    glStencilMask(mask);
    glDepthMask(GL_FALSE);
    // Clear this bit everywhere by a rectangle that never passes.
    glStencilFunc(GL_NEVER, GLint(mask), mask);
    // Under GL_NEVER the stencil test fails for every pixel, so the first operation does the
    // writing and no colour reaches the screen. Inverted, the bit starts as 1 and the stencil's
    // shape sets it to 0.
    glStencilOp(m_bInverted ? GL_REPLACE : GL_ZERO, GL_KEEP, GL_KEEP);
    drawFullScreenQuadClearStencil();
    // Every pixel the stencil draws writes the bit (the function stays GL_NEVER).
    glStencilOp(m_bInverted ? GL_ZERO : GL_REPLACE, GL_KEEP, GL_KEEP);

    std::vector<std::pair<engine::Node*, engine::GLProgram*>> swapped;
    // At threshold 1 the stencil's whole geometry counts, transparent pixels too; below 1 the
    // alpha test program discards pixels, which then leave the bit alone.
    if (m_fAlphaThreshold < 1.0f) {
        engine::GLProgram* program =
            engine::ShaderCache::getInstance()->programForKey(engine::kShader_PositionTextureColorAlphaTest);
        if (program) {
            program->use();
            program->setUniformLocationWith1f(
                program->builtinUniformLocation(engine::GLProgram::kUniformIndex_AlphaValue), m_fAlphaThreshold);
            swapPrograms(m_pStencil, program, swapped);
        }
    }
    engine::MatrixStack& stack = engine::MatrixStack::instance();
    stack.setMode(engine::MatrixMode::ModelView);
    stack.push();
    // The stencil lives in this node's space, so the node's transform is applied for it here; the
    // pop takes it off before the node's own visit.
    transform();
    m_pStencil->visit();
    stack.setMode(engine::MatrixMode::ModelView);
    stack.pop();
    restorePrograms(swapped);

    glDepthMask(saved.depthWrites);
    // A pixel passes when the bits of all layers up to this one are set, which intersects the
    // clips: in layer 1 both bits of 3 are needed. With every operation at KEEP the children do
    // not disturb the bits.
    glStencilFunc(GL_EQUAL, GLint(maskLessEqual), maskLessEqual);
    glStencilOp(GL_KEEP, GL_KEEP, GL_KEEP);
    engine::NodeRGBA::visit();
    saved.restoreStencil();
    --g_layer;
}

// ---- progress timer ----

qkProgressTimer* qkProgressTimer::create(engine::Node* sprite) {
    auto* timer = new qkProgressTimer();
    return engine::autoreleasedIf(timer, timer->initWithSprite(sprite));
}

namespace {
// Null for a null node too, so the setters below also work while the timer has no sprite, or one
// without colour support.
engine::RGBAProtocol* rgbaOf(engine::Node* node) { return dynamic_cast<engine::RGBAProtocol*>(node); }
}  // namespace

void qkProgressTimer::setColor(const engine::Color3B& color) {
    engine::ProgressTimer::setColor(color);
    if (auto* sprite = rgbaOf(getSprite())) sprite->setColor(color);
}

void qkProgressTimer::setOpacity(uint8_t opacity) {
    engine::ProgressTimer::setOpacity(opacity);
    if (auto* sprite = rgbaOf(getSprite())) sprite->setOpacity(opacity);
}

void qkProgressTimer::updateDisplayedColor(const engine::Color3B& parentColor) {
    engine::ProgressTimer::updateDisplayedColor(parentColor);
    // The sprite has the timer's own colour from setColor, so it is given the parent's colour
    // alone; the timer's combined colour would count that tint twice.
    if (auto* sprite = rgbaOf(getSprite())) sprite->updateDisplayedColor(parentColor);
}

void qkProgressTimer::updateDisplayedOpacity(uint8_t parentOpacity) {
    engine::ProgressTimer::updateDisplayedOpacity(parentOpacity);
    if (auto* sprite = rgbaOf(getSprite())) sprite->updateDisplayedOpacity(parentOpacity);
}

}  // namespace qk
