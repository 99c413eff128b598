// The markup text label: a string drawn as one engine sprite per UTF-8
// character (glyphs shared through a process-wide cache), wrapped to a width,
// aligned, with codes in braces that hand the following characters to text
// actions ({red}, {rgba:255,128,0,255}, {wave:0.1}, {sprite:icon/coin.png};
// {null} ends a run; "{{" shows one brace). A code name is looked up in the
// label's own handlers first, then in the colour names. Every change rebuilds
// the label whole, so each setter skips an unchanged value. Main thread only.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "base/qkAvlTree.h"
#include "base/qkCString.h"
#include "draw/qkShaderSprite.h"
#include "engine/base/Protocols.h"
#include "text/qkTextAction.h"

namespace engine {
class Array;
class NodeRGBA;
class Sprite;
class Texture2D;
}  // namespace engine

namespace qk {

// Any other value acts as left (hence the fixed underlying type).
enum TextAglinType : int { TextAglinLeft = 0, TextAglinCenter = 1, TextAglinRight = 2 };

// True for a-z, A-Z and ! " ' , . ? (no digits): the bytes of an English word
// that wraps whole.
bool IsEnChar(unsigned char c);
// a-z and A-Z only.
bool isABC(unsigned char c);

// Splits UTF-8 text into characters; a malformed or cut-off sequence becomes
// one U+FFFD character (its first byte and the continuation bytes valid so far).
std::vector<qkCString> qkSplitUtf8(const char* text);

// One laid-out line: its sprites in order (retained), width and height.
class qkTextLine : public engine::Object {
public:
    qkTextLine();
    ~qkTextLine() override;
    engine::Array* getSprites() const { return m_sprites; }
    float getWidth() const { return m_width; }
    float getHeight() const { return m_height; }

private:
    friend class qkTextLabel;
    engine::Array* m_sprites;
    std::vector<unsigned char> m_firstBytes;  // first byte of each sprite's character
    float m_width = 0;
    float m_height = 0;
};

// Glyph textures by key ("font_<character><integer size>:<font name>"),
// retained; made on first use and kept until purged.
class qkTextAtlasCache {
public:
    static qkTextAtlasCache* shareTextAtlasCache();
    static void purgeShareTextAtlasCache();
    void addFont(const std::string& key, engine::Texture2D* texture);
    engine::Texture2D* getFont(const std::string& key) const;
    void removeFont(const std::string& key);
    void removeAllFonts();
    // The first entry holding the texture.
    void removeFontByTexture(engine::Texture2D* texture);
    size_t count() const { return m_fonts.size(); }

private:
    qkTextAtlasCache() = default;
    ~qkTextAtlasCache();
    std::map<std::string, engine::Texture2D*> m_fonts;
};

class qkTextLabel : public qkShaderSprite, public engine::LabelProtocol {
public:
    qkTextLabel();
    ~qkTextLabel() override;

    // Autoreleased; null when initialisation fails. Text, width and alignment
    // go through setString after init.
    static qkTextLabel* create();
    static qkTextLabel* create(const char* text);
    static qkTextLabel* create(const char* text, float width);
    static qkTextLabel* create(const char* text, float width, TextAglinType alignment);
    static qkTextLabel* create(const char* text, const char* fontName, float fontSize);
    static qkTextLabel* createWithFile(const char* fontName, float fontSize);
    static qkTextLabel* createWithFile(const char* fontName, float fontSize, const char* text);
    static qkTextLabel* createWithFile(const char* fontName, float fontSize, const char* text, float width);
    static qkTextLabel* createWithFile(const char* fontName, float fontSize, const char* text, float width,
                                       TextAglinType alignment);

    // initWithFile("fonts/DFYuanW7-GB2312.ttf", 12).
    bool init() override;
    using qkShaderSprite::initWithFile;
    // Registers the built-in handlers, sets "ShaderPositionTextureColor",
    // stores the font (laying out again when it changed and there is text)
    // and turns on cascading colour and opacity.
    virtual bool initWithFile(const char* fontName, float fontSize);

    // ---- text and layout ----
    // Null and the current text are ignored.
    void setString(const char* text) override;
    const char* getString() const override { return m_text.c_str(); }
    // Width (and alignment) are stored first; an unchanged text lays nothing
    // out, the new values show at the next layout.
    virtual void setString(const char* text, float width);
    virtual void setString(const char* text, float width, TextAglinType alignment);
    // Each lays out again only when the value changes.
    void setWidth(float width);
    void setWidthDistance(float distance);
    void setLineDistance(float distance);
    // Moves the existing sprites only.
    void setAglinType(TextAglinType alignment);
    void setFontSize(float size);
    void setFontName(const char* name);
    // Takes effect at the next layout.
    void setTextAnchorPosY(float y) { m_textAnchorPosY = y; }
    // Off by default; on renders the characters into one texture when they
    // have a size (they never get one: see compose).
    void setUseFastRender(bool use);

    float getWidth() const { return m_width; }
    float getWidthDistance() const { return m_widthDistance; }
    float getLineDistance() const { return m_lineDistance; }
    TextAglinType getAglinType() const { return m_alignment; }
    float getTextAnchorPosY() const { return m_textAnchorPosY; }
    const char* getFontName() const { return m_fontName.c_str(); }
    int getFontSize() const { return int(m_fontSize); }
    int getTextSize() const { return m_textSize; }
    bool isUseFastRender() const { return m_useFastRender; }
    // The laid-out lines (qkTextLine) and the node holding the character sprites.
    engine::Array* getLines() const { return m_lines; }
    engine::NodeRGBA* getCharacterContainer() const { return m_container; }
    unsigned getLayoutCount() const { return m_layoutCount; }

    // The table keeps a reference; a handler of the same name is replaced.
    void addTextLabelDelegate(const char* name, qkTextLabelDelegate* handler);
    void removeTextLabelDelegate(const char* name);

    // "<qkTextLabel | FontName = %s, FontSize = %.1f>".
    std::string description() const;
    std::string getClassName() const { return "qkTextLabel"; }

    // Lays the text out again (encode, then compose).
    void updateLabel();
    // Places the sprites of the existing lines by width, alignment and distances.
    void compose();

private:
    bool encodeText(const std::vector<qkCString>& chars);
    bool encodeSpecialCode(const std::vector<qkCString>& chars, size_t* pos);
    void encodeActionCode(const qkCString& code);
    void addEnCharToNewLine(qkTextLine* oldLine, qkTextLine* newLine);
    engine::Texture2D* glyphFor(const qkCString& character);
    void dropLayout();

    int m_textSize = 0;
    bool m_useFastRender = false;
    engine::NodeRGBA* m_container = nullptr;  // a child of the label
    float m_widthDistance = 0;
    float m_width = -1;
    qkAVLTree* m_delegates;
    float m_lineDistance = 0;
    TextAglinType m_alignment = TextAglinLeft;
    std::string m_text;
    std::string m_fontName;
    float m_fontSize = 0;
    float m_textAnchorPosY = 0.2f;
    engine::Array* m_lines = nullptr;    // qkTextLine, retained
    engine::Array* m_actions = nullptr;  // qkTextAction, retained
    unsigned m_layoutCount = 0;
};

}  // namespace qk
