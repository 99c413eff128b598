// The GL side of Node: its program.
#include "engine/gl/GLProgram.h"
#include "engine/scene/Node.h"

namespace engine {

void Node::setShaderProgram(GLProgram* program) {
    if (program) program->retain();
    if (m_pShaderProgram) m_pShaderProgram->release();
    m_pShaderProgram = program;
}

}  // namespace engine
