// A label node that shows a string rendered with FreeType into a texture: font,
// size, optional dimensions (wrapping inside them) and alignments. Stroke and
// shadow settings are kept but not drawn. The texture is rebuilt when a
// setting changes (and, as every text texture, after a lost context).
#pragma once

#include <string>

#include "engine/text/FontRenderer.h"
#include "engine/sprites/Sprite.h"

namespace engine {

class LabelTTF : public Sprite, public LabelProtocol {
public:
    LabelTTF();
    // Autoreleased; null when no font can be loaded.
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize);
    static LabelTTF* create(const std::string& text, const std::string& fontName, float fontSize,
                            const Size& dimensions, TextAlignment alignment,
                            VerticalTextAlignment verticalAlignment = VerticalTextAlignment::Top);
    bool init() override;
    virtual bool initWithString(const std::string& text, const std::string& fontName, float fontSize,
                                const Size& dimensions, TextAlignment alignment,
                                VerticalTextAlignment verticalAlignment);

    void setString(const char* text) override;
    const char* getString() const override { return m_string.c_str(); }
    void setFontName(const std::string& fontName);
    const std::string& getFontName() const { return m_fontName; }
    void setFontSize(float size);
    float getFontSize() const { return m_fontSize; }
    void setDimensions(const Size& dimensions);
    const Size& getDimensions() const { return m_dimensions; }
    void setHorizontalAlignment(TextAlignment alignment);
    TextAlignment getHorizontalAlignment() const { return m_alignment; }
    void setVerticalAlignment(VerticalTextAlignment alignment);
    VerticalTextAlignment getVerticalAlignment() const { return m_verticalAlignment; }

    void enableStroke(const Color3B& color, float size) {
        m_strokeEnabled = true, m_strokeColor = color, m_strokeSize = size;
    }
    void disableStroke() { m_strokeEnabled = false; }
    bool isStrokeEnabled() const { return m_strokeEnabled; }
    void enableShadow(const Size& offset, float opacity, float blur) {
        m_shadowEnabled = true, m_shadowOffset = offset, m_shadowOpacity = opacity, m_shadowBlur = blur;
    }
    void disableShadow() { m_shadowEnabled = false; }
    // The text colour: the node colour.
    void setFontFillColor(const Color3B& color) { setColor(color); }

protected:
    // Renders the text; false (texture kept) when rendering fails.
    bool updateTexture();

    std::string m_string;
    std::string m_fontName;
    float m_fontSize;
    Size m_dimensions;
    TextAlignment m_alignment;
    VerticalTextAlignment m_verticalAlignment;
    bool m_strokeEnabled = false;
    Color3B m_strokeColor;
    float m_strokeSize = 0;
    bool m_shadowEnabled = false;
    Size m_shadowOffset;
    float m_shadowOpacity = 0, m_shadowBlur = 0;
};

}  // namespace engine
