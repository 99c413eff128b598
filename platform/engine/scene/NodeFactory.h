// Hooks through which the interaction classes (menus, edit boxes) get
// pictures and text labels, and the plain text node used headless (no GL
// context, as in most tests). Installed hooks win over the defaults.
#pragma once

#include <functional>
#include <string>

#include "engine/scene/Node.h"

namespace engine {

// A node that only holds its text (no glyphs, zero size).
class TextNode : public NodeRGBA, public LabelProtocol {
public:
    static TextNode* create(const char* text);  // autoreleased
    void setString(const char* text) override { m_text = text ? text : ""; }
    const char* getString() const override { return m_text.c_str(); }

private:
    std::string m_text;
};

// Makes a node showing a picture file; null when the file cannot be shown.
using ImageLoader = std::function<Node*(const char* file)>;
// Makes a text label (a node that takes part in LabelProtocol and RGBAProtocol).
using LabelFactory = std::function<Node*(const char* text, const char* fontName, float fontSize)>;
// Makes a label drawn from a character map: cells of itemWidth × itemHeight
// holding the characters from startChar on.
using AtlasLabelFactory =
    std::function<Node*(const char* text, const char* charMapFile, int itemWidth, int itemHeight, int startChar)>;

// An empty hook restores the default. Main thread only.
void setImageLoader(ImageLoader loader);
void setLabelFactory(LabelFactory factory);
void setAtlasLabelFactory(AtlasLabelFactory factory);
// Autoreleased; null when it fails. Without a loader: a sprite of the file
// when a GL context is current, else null.
Node* createImageNode(const char* file);
// Autoreleased. Without a factory: a text label when a GL context is
// current; a TextNode headless or when that fails.
Node* createLabelNode(const char* text, const char* fontName, float fontSize);
// Autoreleased; a TextNode when no factory is installed or it fails.
Node* createAtlasLabelNode(const char* text, const char* charMapFile, int itemWidth, int itemHeight, int startChar);

}  // namespace engine
