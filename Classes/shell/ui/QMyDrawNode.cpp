/*
 * Draws a rectangle between two corners and builds the table and cell variants that pass on
 * colour. Byte colours become float components once, when a rectangle is made. Each draw then
 * reads the corners and style and works out the alpha again, so a change to any of them shows at
 * the next draw.
 */
#include "shell/ui/QMyDrawNode.h"

#include "engine/base/Create.h"
#include "engine/gl/DrawPrimitives.h"

namespace kelvo {

QMyDrawNode* QMyDrawNode::create(const engine::Point& a, const engine::Point& b, unsigned int color) {
    auto* node = new QMyDrawNode();
    if (!node->init()) {
        node->release();
        return nullptr;
    }
    node->m_a = a;
    node->m_b = b;
    // For example, 0x80FF0000 gives red 1, green and blue 0, and alpha 128 / 255, about 0.5.
    node->m_color = engine::Color4F(((color >> 16) & 0xFF) / 255.0f, ((color >> 8) & 0xFF) / 255.0f,
                                    (color & 0xFF) / 255.0f, ((color >> 24) & 0xFF) / 255.0f);
    node->autorelease();
    return node;
}

QMyDrawNode::QMyDrawNode(const engine::Point& a, const engine::Point& b, const engine::Color3B& color)
    : m_a(a), m_b(b), m_color(color.r / 255.0f, color.g / 255.0f, color.b / 255.0f, 1.0f) {
    init();
}

void QMyDrawNode::SetDrawPos(const engine::Point& a, const engine::Point& b) {
    m_a = a;
    m_b = b;
}

// A colour alpha of 0.5 at opacity 128 gives about 0.25.
float QMyDrawNode::GetDrawAlpha() const { return m_color.a * static_cast<float>(m_realOpacity) / 255.0f; }

void QMyDrawNode::draw() {
    const engine::Color4F color(m_color.r, m_color.g, m_color.b, GetDrawAlpha());
    // A style that is neither fill nor outline draws nothing.
    if (m_style == kStyleFill) {
        engine::drawSolidRect(m_a, m_b, color);
    } else if (m_style == kStyleOutline) {
        // drawRect takes no colour, so the current drawing colour must be set first.
        engine::drawColor4F(color.r, color.g, color.b, color.a);
        engine::drawRect(m_a, m_b);
    }
}

QMyTableViewRGBA* QMyTableViewRGBA::create(qk::qkTableViewDataSource* source, const engine::Size& viewSize,
                                           engine::Node* container) {
    auto* table = new QMyTableViewRGBA();
    if (!table->initWithViewSize(viewSize, container)) {
        table->release();
        return nullptr;
    }
    table->autorelease();
    table->setDataSource(source);
    // Must follow setDataSource, since the content size is computed from what the source reports.
    table->updateContentSize();
    return table;
}

QMyTableViewCellRGBA* QMyTableViewCellRGBA::create() {
    auto* cell = new QMyTableViewCellRGBA();
    return engine::autoreleasedIf(cell, cell->init());
}

}  // namespace kelvo
