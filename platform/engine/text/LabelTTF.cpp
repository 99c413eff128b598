/*
 * Implements a sprite whose picture is its own text. Creation and the setters store their values
 * in the members and then call updateTexture, which renders a fresh texture from all of them and
 * hands it to the sprite. Each setter first compares with the stored value, because every change
 * costs a full render.
 */
#include "engine/text/LabelTTF.h"

#include "engine/base/Create.h"
#include "engine/sprites/Texture2D.h"

namespace engine {

LabelTTF::LabelTTF()
    : m_fontSize(12), m_alignment(TextAlignment::Center), m_verticalAlignment(VerticalTextAlignment::Top) {}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize) {
    return create(text, fontName, fontSize, Size(), TextAlignment::Center, VerticalTextAlignment::Top);
}

LabelTTF* LabelTTF::create(const std::string& text, const std::string& fontName, float fontSize, const Size& dimensions,
                           TextAlignment alignment, VerticalTextAlignment verticalAlignment) {
    LabelTTF* label = new LabelTTF();
    return autoreleasedIf(label,
                          label->initWithString(text, fontName, fontSize, dimensions, alignment, verticalAlignment));
}

bool LabelTTF::init() { return initWithString("", "", 12, Size(), TextAlignment::Center, VerticalTextAlignment::Top); }

bool LabelTTF::initWithString(const std::string& text, const std::string& fontName, float fontSize,
                              const Size& dimensions, TextAlignment alignment,
                              VerticalTextAlignment verticalAlignment) {
    // The sprite must be set up before updateTexture gives it a texture. All settings are stored
    // first, so creation renders once.
    if (!Sprite::init()) return false;
    m_string = text;
    m_fontName = fontName;
    m_fontSize = fontSize;
    m_dimensions = dimensions;
    m_alignment = alignment;
    m_verticalAlignment = verticalAlignment;
    return updateTexture();
}

bool LabelTTF::updateTexture() {
    // Rendering goes into a new texture, so a failure leaves the current one and its rectangle
    // untouched.
    Texture2D* texture = new Texture2D();
    if (!texture->initWithString(m_string, m_fontName, m_fontSize, m_dimensions.width, m_dimensions.height, m_alignment,
                                 m_verticalAlignment)) {
        texture->release();
        return false;
    }
    setTexture(texture);
    texture->release();  // the sprite holds it
    const Size size = texture->getContentSize();
    // The size of the text changes with each render, so the sprite's rectangle must follow or it
    // would show the new texture with the old bounds.
    setTextureRect(Rect(0, 0, size.width, size.height));
    return true;
}

void LabelTTF::setString(const char* text) {
    // Null counts as empty text. The copy also lets text point into m_string, as the result of
    // getString does.
    const std::string value = text ? text : "";
    if (value == m_string) return;
    m_string = value;
    updateTexture();
}

void LabelTTF::setFontName(const std::string& fontName) {
    if (fontName == m_fontName) return;
    m_fontName = fontName;
    updateTexture();
}

void LabelTTF::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    updateTexture();
}

void LabelTTF::setDimensions(const Size& dimensions) {
    if (dimensions == m_dimensions) return;
    m_dimensions = dimensions;
    updateTexture();
}

void LabelTTF::setHorizontalAlignment(TextAlignment alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    updateTexture();
}

void LabelTTF::setVerticalAlignment(VerticalTextAlignment alignment) {
    if (alignment == m_verticalAlignment) return;
    m_verticalAlignment = alignment;
    updateTexture();
}

}  // namespace engine
