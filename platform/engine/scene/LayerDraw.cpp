// The GL side of the colour and gradient layers.
#include "engine/scene/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/scene/Layer.h"
#include "engine/gl/ShaderCache.h"

namespace engine {

void LayerColor::draw() {
    // The layer's own program wins over the shared position-and-colour one; with neither available
    // nothing is drawn and no draw is counted.
    GLProgram* program =
        m_pShaderProgram ? m_pShaderProgram : ShaderCache::getInstance()->programForKey(kShader_PositionColor);
    if (!program) return;
    // The program is made current before its uniforms are set, since plain GL uniform calls act on
    // the current program.
    program->use();
    program->setUniformsForBuiltins();
    GLStateCache::enableVertexAttribs(kVertexAttribFlag_Position | kVertexAttribFlag_Color);
    GLStateCache::blendFunc(m_tBlendFunc.src, m_tBlendFunc.dst);
    // The two pointers below are addresses in client memory; with a buffer still bound, GL would
    // read them as offsets into it.
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    // Corners in strip order: bottom-left, bottom-right, top-left, top-right.
    glVertexAttribPointer(kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, sizeof(Point), m_squareVertices);
    glVertexAttribPointer(kVertexAttrib_Color, 4, GL_FLOAT, GL_FALSE, sizeof(Color4F), m_squareColors);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    ENGINE_CHECK_GL_ERROR();
    Director::getInstance()->incrementDraws(1);
}

}  // namespace engine
