/*
 * Two nodes that animate light effects with their own small shaders. The spot light covers a
 * square with a colour that fades out towards a centre; its update shrinks the radius to a target
 * and then lets it pulse. The lightning node recomputes jagged lines between given points at each
 * update, and its draw sends the latest set to GL. Both get their program through
 * buildPositionProgram, which shares it between nodes, and both load it again in
 * listenBackToForeground from the sources kept by initWithVertex.
 */
#include "draw/qkLightNode.h"

#include <GLES2/gl2.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/base/Create.h"
#include "engine/scene/Director.h"
#include "engine/gl/GLProgram.h"
#include "engine/gl/GLRecovery.h"
#include "engine/gl/GLStateCache.h"
#include "engine/gl/GLTypes.h"
#include "engine/gl/ShaderCache.h"
#include "engine/services/NotificationCenter.h"
#include "draw/qkProgram.h"
#include "math/qkMath.h"

namespace qk {

namespace {

const char* const kSpotVertex =
    "attribute vec4 a_position;\n"
    "varying highp vec2 v_position;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_position = a_position.xy;\n"
    "}\n";

// s is the squared distance from the centre in units of the radii, 0 at the centre and 1 on the
// ellipse, so the colour is absent in the middle and full from the ellipse outwards. Halfway out s
// is 0.25 and smoothstep gives 0.25² · (3 - 0.5), about 0.156.
const char* const kSpotFragment =
    "precision highp float;\n"
    "varying highp vec2 v_position;\n"
    "uniform vec2 u_center;\n"
    "uniform vec2 u_radius;\n"
    "uniform vec4 u_color;\n"
    "void main() {\n"
    "    vec2 p = v_position - u_center;\n"
    "    float s = p.x * p.x / (u_radius.x * u_radius.x) + p.y * p.y / (u_radius.y * u_radius.y);\n"
    "    gl_FragColor = u_color * smoothstep(0.0, 1.0, s);\n"
    "}\n";

const char* const kLightningVertex =
    "attribute vec4 a_position;\n"
    "uniform vec4 u_color;\n"
    "varying lowp vec4 v_color;\n"
    "void main() {\n"
    "    gl_Position = u_MVPMatrix * a_position;\n"
    "    v_color = u_color;\n"
    "}\n";

const char* const kLightningFragment =
    "varying lowp vec4 v_color;\n"
    "void main() {\n"
    "    gl_FragColor = v_color;\n"
    "}\n";

// [0, 1) from the visual generator: a bolt on screen never moves the
// lrand48 sequence the fight's board is drawn from.
float randomUnit() { return qk_visualRandomf(); }

// A program of the sources with only a_position bound, made node's program
// (the node keeps the only reference).
// One program per pair of sources, shared through the shader cache: a
// layout may ask for thousands of lights, and each program costs the driver
// megabytes. A program reset after a lost context is replaced.
engine::GLProgram* buildPositionProgram(engine::Node* node, const char* vertexSource, const char* fragmentSource) {
    // The '\0' marks where the vertex source ends, so two pairs whose joined text is equal still
    // get different keys.
    const std::string key = std::string("qkLightNode\n") + vertexSource + '\0' + fragmentSource;
    engine::ShaderCache* cache = engine::ShaderCache::getInstance();
    engine::GLProgram* program = cache->programForKey(key);
    // A cached program without a GL name was reset after a lost context; the first node to come by
    // builds a new one under the same key, and the others pick that up.
    if (!program || !program->getProgram()) {
        program = new engine::GLProgram();
        program->initWithVertexShaderByteArray(vertexSource, fragmentSource);
        // The attribute binding takes effect at link, and uniform locations exist only after it,
        // so these calls must keep their order.
        program->addAttribute(engine::kAttributeNamePosition, engine::kVertexAttrib_Position);
        program->link();
        program->updateUniforms();
        cache->addProgram(program, key);
        program->release();
    }
    node->setShaderProgram(program);
    return program;
}

// After a lost context the old program's GL names belong to nobody, and the
// new context may already have handed them out again: forget them instead
// of deleting them, then drop the program.
void dropLostProgram(engine::Node* node) {
    if (engine::GLProgram* old = node->getShaderProgram()) old->reset();
    node->setShaderProgram(nullptr);
}

void observeForeground(engine::Object* target, engine::SEL_CallFuncO selector) {
    engine::NotificationCenter* centre = engine::NotificationCenter::getInstance();
    // Removing first keeps a single registration when a node is initialised again.
    centre->removeObserver(target, engine::kEventComeToForeground);
    centre->addObserver(target, selector, engine::kEventComeToForeground, nullptr);
}

void drawPositions(const GLfloat* positions, GLenum mode, GLsizei count, GLenum src, GLenum dst) {
    engine::GLStateCache::blendFunc(src, dst);
    engine::GLStateCache::enableVertexAttribs(engine::kVertexAttribFlag_Position);
    glBindBuffer(GL_ARRAY_BUFFER, 0);
    glVertexAttribPointer(engine::kVertexAttrib_Position, 2, GL_FLOAT, GL_FALSE, 0, positions);
    glDrawArrays(mode, 0, count);
    engine::Director::getInstance()->incrementDraws(1);
}

}  // namespace

// ---- spot light ----

qkSpotLightShaderNode::qkSpotLightShaderNode()
    : m_center{0, 0},
      m_color{0, 0, 0},
      m_fAlpha(0.8f),
      m_fTime(0),
      m_radius{640, 640},
      m_target{100, 100},
      m_fAmplitude(20),
      m_fDelta(0),
      m_fStep(1.0f),
      m_bSettled(false),
      m_locCenter(-1),
      m_locRadius(-1),
      m_locColor(-1) {}

qkSpotLightShaderNode::~qkSpotLightShaderNode() {
    engine::NotificationCenter::getInstance()->removeObserver(this, engine::kEventComeToForeground);
}

qkSpotLightShaderNode* qkSpotLightShaderNode::create() {
    auto* node = new qkSpotLightShaderNode();
    return engine::autoreleasedIf(node, node->init() && node->initWithVertex());
}

bool qkSpotLightShaderNode::initWithVertex() {
    observeForeground(this, ENGINE_CALLFUNCO_SELECTOR(qkSpotLightShaderNode::listenBackToForeground));
    loadShaderVertex(kSpotVertex, kSpotFragment);
    m_fTime = 0;
    m_fDelta = 0;
    m_bSettled = false;
    m_fStep = 1.0f;
    scheduleUpdate();
    // Kept as strings because listenBackToForeground builds the program again from them.
    m_vertexSource = kSpotVertex;
    m_fragmentSource = kSpotFragment;
    return true;
}

void qkSpotLightShaderNode::loadShaderVertex(const char* vertexSource, const char* fragmentSource) {
    engine::GLProgram* program = buildPositionProgram(this, vertexSource, fragmentSource);
    m_locCenter = program->getUniformLocationForName("u_center");
    m_locRadius = program->getUniformLocationForName("u_radius");
    m_locColor = program->getUniformLocationForName("u_color");
}

void qkSpotLightShaderNode::listenBackToForeground(engine::Object*) {
    dropLostProgram(this);
    loadShaderVertex(m_vertexSource.c_str(), m_fragmentSource.c_str());
}

// Moves the light's centre, not the node: the square stays at the node's origin. With a content
// scale of 2 the point (100, 50) is stored as (200, 100).
void qkSpotLightShaderNode::setPosition(const engine::Point& point) {
    const float scale = engine::Director::getInstance()->getContentScaleFactor();
    m_center[0] = point.x * scale;
    m_center[1] = point.y * scale;
}

// radius is where the light starts and target where it shrinks to. m_bSettled is left alone, so on
// a settled light a larger radius comes down by m_fStep per update instead of in the accelerating
// opening.
void qkSpotLightShaderNode::setRadius(float radius, float target) {
    m_radius[0] = m_radius[1] = radius;
    m_target[0] = m_target[1] = target;
}

void qkSpotLightShaderNode::setRadius(float radiusX, float radiusY, float targetX) {
    m_radius[0] = radiusX;
    m_radius[1] = radiusY;
    m_target[0] = targetX;
    // Keeps the shape of the ellipse: radii 200 and 100 with targetX 50 give a target of 25 for y.
    // A zero radiusX cannot be divided by, so targetX then serves both axes.
    m_target[1] = radiusX != 0 ? targetX * radiusY / radiusX : targetX;
}

// The sign is dropped because update uses m_fAmplitude to place an upper limit above the target.
void qkSpotLightShaderNode::setAniRadius(float value) { m_fAmplitude = std::fabs(value); }

void qkSpotLightShaderNode::setColor(const qkColor& color) {
    m_color[0] = color.r;
    m_color[1] = color.g;
    m_color[2] = color.b;
    m_fAlpha = color.a;
}

void qkSpotLightShaderNode::onEnter() {
    engine::NodeRGBA::onEnter();
    // initWithVertex has already scheduled the update; taking it off first leaves one schedule.
    unscheduleUpdate();
    scheduleUpdate();
}

void qkSpotLightShaderNode::update(float) {
    // Advances by a fixed amount per update, not by elapsed seconds, so the speed follows the
    // frame rate.
    m_fTime += 0.01f;
    const float ratio = m_target[0] != 0 ? m_target[1] / m_target[0] : 1.0f;
    if (!m_bSettled) {
        if (m_radius[0] > m_target[0]) {
            // The step grows by 0.5 with each update: 0.5, 1, 1.5 and so on. From 640 to a target
            // of 100 this takes about 46 updates, and the one after that sets the exact target,
            // undoing any overshoot.
            m_radius[0] -= m_fTime * 50;
            m_radius[1] -= ratio * 50 * m_fTime;
        } else {
            m_radius[0] = m_target[0];
            m_radius[1] = m_target[1];
            m_bSettled = true;
        }
        return;
    }
    // Pulses between the target and twice the amplitude above it, 100 to 140 with the defaults;
    // between the limits the last direction holds. The lower test comes second, so it wins when
    // the amplitude is 0 and both are true.
    if (m_radius[0] >= m_target[0] + 2 * m_fAmplitude) m_fDelta = -m_fStep;
    if (m_radius[0] <= m_target[0]) m_fDelta = m_fStep;
    m_radius[0] += m_fDelta;
    m_radius[1] += m_fDelta * ratio;
}

void qkSpotLightShaderNode::draw() {
    engine::GLStateCache::enableServerState(m_glServerState);
    if (!qkUseProgram(nullptr, m_pShaderProgram)) return;
    const engine::Size win = engine::Director::getInstance()->getWinSize();
    const float e = std::max(win.width, win.height);
    m_pShaderProgram->setUniformLocationWith2f(m_locCenter, m_center[0], m_center[1]);
    m_pShaderProgram->setUniformLocationWith2f(m_locRadius, m_radius[0], m_radius[1]);
    m_pShaderProgram->setUniformLocationWith4f(m_locColor, m_color[0], m_color[1], m_color[2], m_fAlpha);
    const GLfloat triangles[12] = {0, 0, e, 0, e, e, 0, 0, 0, e, e, e};
    drawPositions(triangles, GL_TRIANGLES, 6, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
}

// ---- lightning ----

qkLightningShaderNode::qkLightningShaderNode()
    : m_pSegments(nullptr),
      m_color{1, 1, 1, 1},
      m_fDetail(10.0f),
      m_fDisplacement(100.0f),
      m_nSegments(0),
      m_nCapacity(10),
      m_fLineWidth(1.0f),
      m_locColor(-1) {}

qkLightningShaderNode::~qkLightningShaderNode() {
    engine::NotificationCenter::getInstance()->removeObserver(this, engine::kEventComeToForeground);
    std::free(m_pSegments);
}

qkLightningShaderNode* qkLightningShaderNode::create() {
    auto* node = new qkLightningShaderNode();
    return engine::autoreleasedIf(node, node->init() && node->initWithVertex());
}

bool qkLightningShaderNode::initWithVertex() {
    observeForeground(this, ENGINE_CALLFUNCO_SELECTOR(qkLightningShaderNode::listenBackToForeground));
    loadShaderVertex(kLightningVertex, kLightningFragment);
    auto* segments = static_cast<Segment*>(std::calloc(size_t(m_nCapacity), sizeof(Segment)));
    if (!segments) return false;
    std::free(m_pSegments);
    m_pSegments = segments;
    m_nSegments = 0;
    scheduleUpdate();
    m_vertexSource = kLightningVertex;
    m_fragmentSource = kLightningFragment;
    return true;
}

void qkLightningShaderNode::loadShaderVertex(const char* vertexSource, const char* fragmentSource) {
    m_locColor = buildPositionProgram(this, vertexSource, fragmentSource)->getUniformLocationForName("u_color");
}

void qkLightningShaderNode::listenBackToForeground(engine::Object*) {
    dropLostProgram(this);
    loadShaderVertex(m_vertexSource.c_str(), m_fragmentSource.c_str());
}

void qkLightningShaderNode::addPosition(const engine::Point& start, const engine::Point& end) {
    m_positions.push_back({start.x, start.y, end.x, end.y});
}

void qkLightningShaderNode::setDisplace(float detail, float displacement) {
    m_fDetail = detail;
    m_fDisplacement = displacement;
}

void qkLightningShaderNode::setColor(float r, float g, float b) {
    m_color[0] = r;
    m_color[1] = g;
    m_color[2] = b;
}

void qkLightningShaderNode::drawLightning(float x1, float y1, float x2, float y2, float d) {
    drawLightning(x1, y1, x2, y2, d, 0);
}

void qkLightningShaderNode::drawLightning(float x1, float y1, float x2, float y2, float d, int depth) {
    constexpr int kMaxSplits = 16;
    // d halves at each level: 100 with a detail of 10 runs 100, 50, 25, 12.5, 6.25, which is four
    // levels of splits and 16 lines. The depth limit ends the recursion when the detail is 0 or
    // negative, at 65536 lines for one bolt.
    if (d <= m_fDetail || depth >= kMaxSplits) {
        drawLightLine(engine::Point(x1, y1), engine::Point(x2, y2));
        return;
    }
    // Each coordinate of the midpoint is shifted by up to d / 2 either way, independently of the
    // other.
    const float mx = (x1 + x2) / 2 + (randomUnit() - 0.5f) * d;
    const float my = (y1 + y2) / 2 + (randomUnit() - 0.5f) * d;
    drawLightning(x1, y1, mx, my, d / 2, depth + 1);
    drawLightning(x2, y2, mx, my, d / 2, depth + 1);
}

void qkLightningShaderNode::drawLightLine(const engine::Point& start, const engine::Point& end) {
    if (!m_pSegments) return;
    // Nothing is drawn yet, the line is only stored. A slot is free on entry because the array
    // doubles as soon as it is full: the tenth line takes the capacity from 10 to 20.
    m_pSegments[m_nSegments++] = {start.x, start.y, end.x, end.y};
    if (m_nSegments < m_nCapacity) return;
    auto* grown = static_cast<Segment*>(std::realloc(m_pSegments, size_t(m_nCapacity) * 2 * sizeof(Segment)));
    if (!grown) {
        --m_nSegments;  // keep room for the next one rather than overflow
        return;
    }
    m_pSegments = grown;
    m_nCapacity *= 2;
}

void qkLightningShaderNode::onEnter() {
    engine::NodeRGBA::onEnter();
    unscheduleUpdate();
    scheduleUpdate();
}

void qkLightningShaderNode::update(float) {
    m_nSegments = 0;
    m_color[3] = randomUnit();
    // Between 1 and 3, and exactly 1 about a third of the time.
    m_fLineWidth = std::max(1.0f, randomUnit() * 3.0f);
    const std::vector<Segment> bolts = m_positions;
    for (const Segment& bolt : bolts) drawLightning(bolt.x1, bolt.y1, bolt.x2, bolt.y2, m_fDisplacement);
}

void qkLightningShaderNode::draw() {
    if (m_nSegments == 0) return;
    engine::GLStateCache::enableServerState(m_glServerState);
    if (!qkUseProgram(nullptr, m_pShaderProgram)) return;
    // The width is the node's own: the nodes drawn after it get back theirs.
    GLfloat previousWidth = 1.0f;
    glGetFloatv(GL_LINE_WIDTH, &previousWidth);
    glLineWidth(m_fLineWidth);
    m_pShaderProgram->setUniformLocationWith4f(m_locColor, m_color[0], m_color[1], m_color[2], m_color[3]);
    // Reads the array as plain floats, two vertices for each segment, so Segment must remain four
    // packed GLfloats in the order x1, y1, x2, y2.
    drawPositions(&m_pSegments[0].x1, GL_LINES, GLsizei(m_nSegments * 2), GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glLineWidth(previousWidth);
}

}  // namespace qk
