/*
 * Turns marked-up UTF-8 text into rows of glyph sprites. A change that needs a new layout runs
 * updateLabel, which splits the text, lets encodeText build sprites and lines while it reads the
 * codes, and then has compose position them. encodeText starts by dropping the old lines, actions
 * and container, so pointers to them should not be kept across a layout. Glyph textures come from
 * a cache shared by the labels, while lines and actions are held by each label. Handlers must be
 * registered before the layout that meets their codes.
 */
#include "text/qkTextLabel.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/base/Array.h"
#include "engine/base/Create.h"
#include "engine/base/Macros.h"
#include "engine/base/Utf8.h"
#include "engine/gl/ShaderCache.h"
#include "engine/scene/Node.h"
#include "engine/sprites/Sprite.h"
#include "engine/sprites/Texture2D.h"

namespace qk {

namespace {

const char* const kDefaultFont = "fonts/DFYuanW7-GB2312.ttf";
const char* const kReplacement = "\xEF\xBF\xBD";  // U+FFFD

struct NamedColor {
    const char* name;
    uint8_t r, g, b, opacity;
};
// encodeActionCode searches this table only when no handler has the name, so a handler called
// "red" hides the colour.
const NamedColor kColors[] = {
    {"red", 255, 0, 0, 255},      {"green", 0, 255, 0, 255},
    {"blue", 0, 0, 255, 255},     {"white", 255, 255, 255, 255},
    {"yellow", 255, 255, 0, 255}, {"magenta", 255, 0, 255, 255},
    {"black", 0, 0, 0, 255},      {"orange", 255, 127, 0, 255},
    {"gray", 166, 166, 166, 255}, {"transparent", 255, 255, 255, 178},
};

qkTextAtlasCache* g_atlasCache = nullptr;

engine::Size sizeOf(engine::Node* sprite) { return sprite->boundingBox().size; }

}  // namespace

// Callers pass the first byte of a character. The lead byte of a multi-byte UTF-8 character is
// 0x80 or more and never matches, so such a character ends an English word.
bool IsEnChar(unsigned char c) {
    return isABC(c) || c == '!' || c == '"' || c == '\'' || c == ',' || c == '.' || c == '?';
}

bool isABC(unsigned char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

std::vector<qkCString> qkSplitUtf8(const char* text) {
    std::vector<qkCString> out;
    if (!text) return out;
    for (std::string_view rest(text); !rest.empty();) {
        const engine::Utf8Step step = engine::nextUtf8(rest);
        if (step.valid)
            out.emplace_back(rest.data(), static_cast<int>(step.length));
        else
            out.emplace_back(kReplacement);
        rest.remove_prefix(step.length);
    }
    return out;
}

// ---- lines ----

qkTextLine::qkTextLine() : m_sprites(engine::Array::createWithCapacity(8)) { m_sprites->retain(); }

qkTextLine::~qkTextLine() { m_sprites->release(); }

// ---- glyph cache ----

qkTextAtlasCache* qkTextAtlasCache::shareTextAtlasCache() {
    if (!g_atlasCache) g_atlasCache = new qkTextAtlasCache();
    return g_atlasCache;
}

// Deletes the cache and with it the references on its textures; a pointer kept from
// shareTextAtlasCache is then dead, and the next call makes an empty cache.
void qkTextAtlasCache::purgeShareTextAtlasCache() {
    delete g_atlasCache;
    g_atlasCache = nullptr;
}

qkTextAtlasCache::~qkTextAtlasCache() { removeAllFonts(); }

void qkTextAtlasCache::addFont(const std::string& key, engine::Texture2D* texture) {
    if (!texture) return;
    // Retained before the old entry is released, so storing the same texture again under its key
    // cannot drop its last reference.
    texture->retain();
    engine::Texture2D*& slot = m_fonts[key];
    if (slot) slot->release();
    slot = texture;
}

engine::Texture2D* qkTextAtlasCache::getFont(const std::string& key) const {
    auto it = m_fonts.find(key);
    return it == m_fonts.end() ? nullptr : it->second;
}

void qkTextAtlasCache::removeFont(const std::string& key) {
    auto it = m_fonts.find(key);
    if (it == m_fonts.end()) return;
    engine::Texture2D* texture = it->second;
    m_fonts.erase(it);
    texture->release();
}

void qkTextAtlasCache::removeAllFonts() {
    std::map<std::string, engine::Texture2D*> all;
    all.swap(m_fonts);
    for (auto& entry : all) entry.second->release();
}

void qkTextAtlasCache::removeFontByTexture(engine::Texture2D* texture) {
    for (auto it = m_fonts.begin(); it != m_fonts.end(); ++it)
        if (it->second == texture) {
            m_fonts.erase(it);
            texture->release();
            return;
        }
}

// ---- creation ----

qkTextLabel::qkTextLabel() : m_delegates(new qkAVLTree()) {}

qkTextLabel::~qkTextLabel() {
    if (m_lines) m_lines->release();
    if (m_actions) m_actions->release();
    m_delegates->release();
}

// A width of -1 means no limit: encodeText wraps and compose aligns only for a width above -1.
qkTextLabel* qkTextLabel::create() { return create(nullptr, -1.0f, TextAglinLeft); }
qkTextLabel* qkTextLabel::create(const char* text) { return create(text, -1.0f, TextAglinLeft); }
qkTextLabel* qkTextLabel::create(const char* text, float width) { return create(text, width, TextAglinLeft); }

qkTextLabel* qkTextLabel::create(const char* text, float width, TextAglinType alignment) {
    auto* label = new qkTextLabel();
    if (!label->init()) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    // An empty string equals the initial m_text, so setString lays nothing out and getLines stays
    // null until a later change.
    if (text) label->setString(text, width, alignment);
    return label;
}

qkTextLabel* qkTextLabel::create(const char* text, const char* fontName, float fontSize) {
    return createWithFile(fontName, fontSize, text, -1.0f, TextAglinLeft);
}

qkTextLabel* qkTextLabel::createWithFile(const char* fontName, float fontSize) {
    return createWithFile(fontName, fontSize, nullptr, -1.0f, TextAglinLeft);
}
qkTextLabel* qkTextLabel::createWithFile(const char* fontName, float fontSize, const char* text) {
    return createWithFile(fontName, fontSize, text, -1.0f, TextAglinLeft);
}
qkTextLabel* qkTextLabel::createWithFile(const char* fontName, float fontSize, const char* text, float width) {
    return createWithFile(fontName, fontSize, text, width, TextAglinLeft);
}

qkTextLabel* qkTextLabel::createWithFile(const char* fontName, float fontSize, const char* text, float width,
                                         TextAglinType alignment) {
    auto* label = new qkTextLabel();
    if (!label->initWithFile(fontName, fontSize)) {
        delete label;
        return nullptr;
    }
    label->autorelease();
    if (text) label->setString(text, width, alignment);
    return label;
}

bool qkTextLabel::init() { return initWithFile(kDefaultFont, 12.0f); }

bool qkTextLabel::initWithFile(const char* fontName, float fontSize) {
    if (!qkShaderSprite::init()) return false;
    const std::pair<const char*, qkTextLabelDelegate*> builtIn[] = {{"wave", new qkTextLabelWave()},
                                                                    {"typeWrite", new qkTextLabelTypeWriter()},
                                                                    {"null", new qkTextLabelNull()},
                                                                    {"rgba", new qkTextLabelColor()},
                                                                    {"sprite", new qkTextLabelImage()}};
    for (const auto& entry : builtIn) {
        m_delegates->setObject(entry.first, entry.second);
        entry.second->release();
    }
    setShaderProgram(engine::ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    const std::string name = fontName ? fontName : "";
    if (name != m_fontName || fontSize != m_fontSize) {
        m_fontName = name;
        m_fontSize = fontSize;
        // Runs after the handlers are registered, so the codes in existing text can be resolved. A
        // new label has no text yet and is laid out by setString.
        if (!m_text.empty()) updateLabel();
    }
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
    return true;
}

// ---- settings ----

void qkTextLabel::setString(const char* text) {
    if (!text || m_text == text) return;
    m_text = text;
    updateLabel();
}

void qkTextLabel::setString(const char* text, float width) {
    m_width = width;
    setString(text);
}

void qkTextLabel::setString(const char* text, float width, TextAglinType alignment) {
    m_alignment = alignment;
    m_width = width;
    setString(text);
}

void qkTextLabel::setWidth(float width) {
    if (width == m_width) return;
    m_width = width;
    updateLabel();
}

void qkTextLabel::setWidthDistance(float distance) {
    if (distance == m_widthDistance) return;
    m_widthDistance = distance;
    updateLabel();
}

void qkTextLabel::setLineDistance(float distance) {
    if (distance == m_lineDistance) return;
    m_lineDistance = distance;
    updateLabel();
}

void qkTextLabel::setAglinType(TextAglinType alignment) {
    if (alignment == m_alignment) return;
    m_alignment = alignment;
    // Alignment only shifts lines, so sprites and line breaks stay and running actions are not
    // restarted.
    compose();
}

void qkTextLabel::setFontSize(float size) {
    if (size == m_fontSize) return;
    m_fontSize = size;
    if (!m_text.empty()) updateLabel();
}

void qkTextLabel::setFontName(const char* name) {
    const std::string value = name ? name : "";
    if (value == m_fontName) return;
    m_fontName = value;
    if (!m_text.empty()) updateLabel();
}

void qkTextLabel::setUseFastRender(bool use) {
    m_useFastRender = use;
    if (!m_container) return;
    const engine::Size size = m_container->getContentSize();
    if (use && size.width > 0 && size.height > 0 && size.width <= 2048 && size.height <= 2048) {
        renderNodeToTexture(m_container, engine::Point(0.5f, 0.5f));
        m_container->setVisible(false);
    } else if (!use) {
        m_container->setVisible(true);
        setTexture(nullptr);
    }
}

void qkTextLabel::addTextLabelDelegate(const char* name, qkTextLabelDelegate* handler) {
    if (!name || !handler) return;
    m_delegates->setObject(name, handler);
}

void qkTextLabel::removeTextLabelDelegate(const char* name) {
    // Text already laid out keeps its actions. At the next layout the code falls back to the
    // colour names, and failing that ends the current run.
    if (name) m_delegates->removeObject(name);
}

std::string qkTextLabel::description() const {
    char text[512];
    std::snprintf(text, sizeof text, "<qkTextLabel | FontName = %s, FontSize = %.1f>", m_fontName.c_str(),
                  double(m_fontSize));
    return text;
}

// ---- layout ----

void qkTextLabel::updateLabel() {
    ++m_layoutCount;
    encodeText(qkSplitUtf8(m_text.c_str()));
    compose();
    // The sprites are new, so the label's colour and opacity are set again to cascade down to
    // them.
    setColor(getColor());
    setOpacity(getOpacity());
    setUseFastRender(m_useFastRender);
}

void qkTextLabel::dropLayout() {
    if (m_lines) m_lines->release();
    if (m_actions) m_actions->release();
    m_lines = m_actions = nullptr;
    removeAllChildrenWithCleanup(true);
    // The label holds the container only as a child, so this pointer must not be used once the
    // children are removed.
    m_container = nullptr;
    setTexture(nullptr);
}

engine::Texture2D* qkTextLabel::glyphFor(const qkCString& character) {
    // The font name is part of the key: two fonts of one size never share a glyph.
    char prefix[64];
    std::snprintf(prefix, sizeof prefix, "%d:", int(m_fontSize));
    const std::string key = std::string("font_") + character.c_str() + prefix + m_fontName;
    qkTextAtlasCache* cache = qkTextAtlasCache::shareTextAtlasCache();
    if (engine::Texture2D* texture = cache->getFont(key)) return texture;
    auto* texture = new engine::Texture2D();
    if (!texture->initWithString(character.c_str(), m_fontName, m_fontSize, 0, 0, engine::TextAlignment::Left,
                                 engine::VerticalTextAlignment::Top)) {
        texture->release();
        return nullptr;
    }
    cache->addFont(key, texture);
    // The cache now holds the texture, so the caller gets a pointer without a reference of its
    // own. A failed glyph is not cached and is tried again at its next use.
    texture->release();
    return texture;
}

bool qkTextLabel::encodeText(const std::vector<qkCString>& chars) {
    dropLayout();
    m_lines = engine::Array::createWithCapacity(8);
    m_lines->retain();
    auto* first = new qkTextLine();
    m_lines->addObject(first);
    first->release();
    m_actions = engine::Array::createWithCapacity(4);
    m_actions->retain();
    m_container = engine::NodeRGBA::create();
    m_container->setCascadeColorEnabled(true);
    m_container->setCascadeOpacityEnabled(true);
    addChild(m_container);

    m_textSize = 0;
    const size_t n = chars.size();
    qkTextLine* line = first;
    qkTextAction* action = nullptr;
    int runIndex = 0;
    bool pendingNewLine = false, forcedBreak = false;
    for (size_t i = 0; i < n;) {
        const qkCString& c = chars[i];
        if (c == "\n") {
            // A break is only noted here and takes effect at the next shown character: "a\n\nb"
            // makes two lines, and a break at the end of the text makes none.
            pendingNewLine = forcedBreak = true;
            ++i;
            continue;
        }
        if (c == "\r" || c == "\t") {
            ++i;
            continue;
        }
        size_t pos = i;
        if (encodeSpecialCode(chars, &pos)) {
            if (pos >= n) break;
            if (m_actions->count() > 0) {
                // A new code takes over from the one before: in "{wave}ab{red}c" a and b get
                // indices 0 and 1 from wave, and c gets 0 from red.
                action = static_cast<qkTextAction*>(m_actions->lastObject());
                runIndex = 0;
                m_textSize += int(n - pos - 1);
            }
            // The character after the code is read like any other (a line
            // break, or the next code).
            i = pos;
            continue;
        }
        i = pos;
        const qkCString& shown = chars[i];
        engine::Texture2D* texture = glyphFor(shown);
        engine::Sprite* sprite = texture ? engine::Sprite::createWithTexture(texture) : engine::Sprite::create();
        m_container->addChild(sprite);
        // Must come before the size is read: a picture action may change the sprite's size, and
        // wrapping needs the final one.
        if (action) action->handle(sprite, runIndex);
        const engine::Size size = sizeOf(sprite);
        const unsigned char firstByte = static_cast<unsigned char>(shown.c_str()[0]);

        bool newLine = pendingNewLine;
        // A space never starts a wrap and may hang over the edge. At a width of 100, a 12 wide
        // glyph after 95 makes 107 and wraps. The distance added after the last glyph is taken off
        // the finished line.
        if (shown != " " && m_width > -1 && line->m_width + size.width > m_width) {
            line->m_width -= m_widthDistance;
            forcedBreak = false;
            newLine = true;
        }
        if (newLine) {
            auto* next = new qkTextLine();
            m_lines->addObject(next);
            next->release();
            // The word's earlier letters are moved before the current one is added, which keeps
            // their order.
            if (!forcedBreak && line->m_sprites->count() > 0 && IsEnChar(firstByte)) addEnCharToNewLine(line, next);
            line = next;
        }
        line->m_sprites->addObject(sprite);
        // m_firstBytes[k] must go with sprite k, since addEnCharToNewLine finds the word by these
        // bytes.
        line->m_firstBytes.push_back(firstByte);
        // The distance is added after each glyph: three glyphs of 10 at distance 2 make 36, and a
        // wrap turns that into 34.
        line->m_width += size.width + m_widthDistance;
        line->m_height = std::max(line->m_height, size.height);
        ++runIndex;
        pendingNewLine = false;
        ++i;
    }
    if (m_actions->count() == 0) m_textSize = int(n);
    return true;
}

// Returns true when a whole code was read, with pos just after its closing brace. On false, pos is
// the character to show, which for "{{" is the second brace. The caller ensures that pos is inside
// chars.
bool qkTextLabel::encodeSpecialCode(const std::vector<qkCString>& chars, size_t* pos) {
    const size_t at = *pos;
    if (chars[at] != "{") return false;
    if (at + 1 >= chars.size()) {
        ENGINE_ASSERT(false, "no find end code");
        return false;
    }
    if (chars[at + 1] == "{") {
        *pos = at + 1;
        return false;
    }
    qkCString code("");
    // The first "}" closes the code, so codes do not nest and a further "{" in between is part of
    // the code's text.
    for (size_t j = at + 1; j < chars.size(); ++j) {
        if (chars[j] == "}") {
            encodeActionCode(code);
            *pos = j + 1;
            return true;
        }
        code += chars[j];
    }
    // Past the assertion an unclosed brace is shown as a plain character, and the text after it is
    // read as usual.
    ENGINE_ASSERT(false, "no find end code");
    return false;
}

void qkTextLabel::encodeActionCode(const qkCString& code) {
    const std::vector<qkCString> parts = code.split(":");
    auto* handler = dynamic_cast<qkTextLabelDelegate*>(m_delegates->searchObject(parts[0]));
    if (handler) {
        qkTextAction* made = nullptr;
        // "wave" passes an empty argument and "wave:0.1" passes "0.1"; with more than one colon no
        // action is made.
        if (parts.size() == 1)
            made = handler->create(qkCString(""));
        else if (parts.size() == 2)
            made = handler->create(parts[1]);
        if (made) {
            m_actions->addObject(made);
            made->release();
        }
        return;
    }
    qkTextAction* made = nullptr;
    for (const NamedColor& color : kColors)
        if (parts[0] == color.name) {
            made = new qkTextActionColor(color.r, color.g, color.b, color.opacity);
            break;
        }
    // An unknown name gets a do-nothing action, so the code itself is not shown and the run before
    // it ends.
    if (!made) made = new qkTextActionNull();
    m_actions->addObject(made);
    made->release();
}

// Moves the English characters at the end of oldLine to newLine. With "hi wor" on the line and "l"
// not fitting, from is 3 and w, o and r move; encodeText then adds the l.
void qkTextLabel::addEnCharToNewLine(qkTextLine* oldLine, qkTextLine* newLine) {
    unsigned count = oldLine->m_sprites->count();
    unsigned from = count;
    while (from > 0 && IsEnChar(oldLine->m_firstBytes[from - 1])) --from;
    for (unsigned k = from; k < count; ++k) {
        auto* sprite = static_cast<engine::Node*>(oldLine->m_sprites->objectAtIndex(k));
        const engine::Size size = sizeOf(sprite);
        newLine->m_sprites->addObject(sprite);
        newLine->m_firstBytes.push_back(oldLine->m_firstBytes[k]);
        newLine->m_width += size.width + m_widthDistance;
        newLine->m_height = std::max(newLine->m_height, size.height);
        oldLine->m_width -= size.width + m_widthDistance;
    }
    while (oldLine->m_sprites->count() > from) oldLine->m_sprites->removeLastObject();
    oldLine->m_firstBytes.resize(from);
}

void qkTextLabel::compose() {
    if (!m_lines) return;
    float widest = 0, total = 0;
    const unsigned count = m_lines->count();
    for (unsigned i = 0; i < count; ++i) {
        auto* line = static_cast<qkTextLine*>(m_lines->objectAtIndex(i));
        widest = i == 0 ? line->m_width : std::max(widest, line->m_width);
        total += line->m_height + m_lineDistance;
    }
    // There is one gap fewer than lines: two lines of 20 at distance 4 are 44 high.
    total -= m_lineDistance;
    const float contentWidth = std::max(m_width, widest);
    // y is the top of the current line and moves down, because the engine's y axis points up.
    float y = total;
    for (unsigned i = 0; i < count; ++i) {
        auto* line = static_cast<qkTextLine*>(m_lines->objectAtIndex(i));
        float x = 0;
        // With 200 to fill and a line of 120, centre starts at 40 and right at 80. Without a width
        // limit lines stay at the left.
        if (m_width > -1) {
            if (m_alignment == TextAglinCenter)
                x = (contentWidth - line->m_width) * 0.5f;
            else if (m_alignment == TextAglinRight)
                x = contentWidth - line->m_width;
        }
        for (unsigned k = 0; k < line->m_sprites->count(); ++k) {
            auto* sprite = static_cast<engine::Node*>(line->m_sprites->objectAtIndex(k));
            sprite->setAnchorPoint(engine::Point(0, m_textAnchorPosY));
            // Anchors in a line share one height, so small and tall sprites line up. With top 44,
            // line height 20 and anchor 0.2 the point is 28, and a sprite of 20 spans 24 to 44.
            sprite->setPosition(engine::Point(x, y - (1 - m_textAnchorPosY) * line->m_height));
            x += sizeOf(sprite).width + m_widthDistance;
        }
        y -= line->m_height + m_lineDistance;
    }
    setContentSize(engine::Size(contentWidth, total));
}

}  // namespace qk
