// Small colour-taking widgets: a rectangle node drawn filled or outlined, and
// a table view and table cell that take and pass on colour and opacity (the
// engine's colour-node rules; opacity never modifies the colour). Main
// thread only.
#pragma once

#include "engine/scene/Node.h"
#include "ui/qkTableView.h"

namespace kelvo {

class QMyDrawNode : public engine::RGBA<engine::Node> {
public:
    enum { kStyleFill = 0, kStyleOutline = 1 };

    // colour 0xAARRGGBB: a six-digit value has alpha 0; -1 is opaque white.
    static QMyDrawNode* create(const engine::Point& a, const engine::Point& b, unsigned int color);
    QMyDrawNode(const engine::Point& a, const engine::Point& b, const engine::Color3B& color);

    void SetDrawPos(const engine::Point& a, const engine::Point& b);
    void SetDrawStyle(int style) { m_style = style; }
    int GetDrawStyle() const { return m_style; }
    const engine::Point& GetCornerA() const { return m_a; }
    const engine::Point& GetCornerB() const { return m_b; }
    // The draw colour, components 0 to 1.
    const engine::Color4F& GetDrawColor() const { return m_color; }
    // The alpha draw uses: colour alpha x own opacity / 255 (the displayed
    // opacity and the protocol colour do not enter).
    float GetDrawAlpha() const;

    void draw() override;

private:
    QMyDrawNode() = default;
    int m_style = kStyleFill;
    engine::Point m_a;
    engine::Point m_b;
    engine::Color4F m_color{1, 1, 1, 1};
};

class QMyTableViewRGBA : public engine::RGBA<qk::qkTableView> {
public:
    // Initialised with the size and container, the data source set and the
    // content size computed; autoreleased, null when it cannot be made.
    static QMyTableViewRGBA* create(qk::qkTableViewDataSource* source, const engine::Size& viewSize,
                                    engine::Node* container);
};

class QMyTableViewCellRGBA : public engine::RGBA<qk::qkTableViewCell> {
public:
    static QMyTableViewCellRGBA* create();
};

}  // namespace kelvo
