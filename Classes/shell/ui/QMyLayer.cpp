// The static helpers of the base layer (the layout builder calls them); the
// layer's own body comes with the base classes.
#include "shell/ui/QMyLayer.h"

#include <algorithm>
#include <cstring>

#include "draw/qkShaderSprite.h"
#include "engine/input/EditBox.h"
#include "engine/sprites/Texture2D.h"
#include "shell/ui/MyEditBox.h"
#include "shell/ui/UIMgr.h"
#include "shell/text/Utility.h"
#include "text/qkTextLabel.h"

namespace kelvo {

void QMyLayer::SpriteSetImage(engine::Sprite* sprite, const char* picture) {
    if (!sprite || !picture) return;
    const engine::Point anchor = sprite->getAnchorPoint();
    sprite->initWithFile(picture);
    sprite->setAnchorPoint(anchor);
}

void QMyLayer::NodePositionMove(engine::Node* node, const engine::Point& offset) {
    UIMgr::GetInstance()->NodePositionMove(node, offset);
}

const char* QMyLayer::GetFontName(int) { return kGameFontName; }

void QMyLayer::ChangeFont(qk::qkTextLabel* label, int size, int style) {
    if (!label) return;
    if (size >= 1) label->setFontSize(static_cast<float>(size));
    label->setFontName(GetFontName(style));
}

void QMyLayer::ChangeFont(engine::EditBox* box, int size, int style) {
    if (!box) return;
    box->setFont(GetFontName(style), size <= 0 ? 24 : size);
}

void QMyLayer::ChangeFont(MyEditBox* box, int size, int style) {
    ChangeFont(static_cast<engine::EditBox*>(box), size, style);
}

void QMyLayer::SetDictImage(engine::Node* node, const char* text, const char* picture, float advance,
                            const char* characters, const engine::Point& anchor) {
    if (!node || !text || !*text || !picture || !characters || !*characters) return;
    qk::qkShaderSprite* strip = qk::qkShaderSprite::create(picture);
    engine::Texture2D* texture = strip ? strip->getTexture() : nullptr;
    if (!texture) return;
    const std::vector<qk::qkCString> shown = qk::qkSplitUtf8(text);
    node->removeAllChildren();
    AddDictGlyphs(node, strip, qk::qkSplitUtf8(characters), shown, advance);
    node->setAnchorPoint(anchor);
    node->setContentSize(engine::Size(static_cast<float>(shown.size()) * advance, strip->getContentSize().height));
    SetAllChildCascadeOpacityEnabled(node, true);
}

void QMyLayer::AddDictGlyphs(engine::Node* node, qk::qkShaderSprite* strip, const std::vector<qk::qkCString>& cells,
                             const std::vector<qk::qkCString>& text, float advance) {
    engine::Texture2D* texture = strip ? strip->getTexture() : nullptr;
    if (!node || !texture || cells.empty()) return;
    const engine::Size stripSize = strip->getContentSize();
    const float glyphWidth = stripSize.width / static_cast<float>(cells.size());
    for (size_t k = 0; k < text.size(); ++k) {
        const auto cell = std::find(cells.begin(), cells.end(), text[k]);
        const engine::Rect rect =
            cell == cells.end()
                ? engine::Rect(0, 0, 0, 0)
                : engine::Rect(static_cast<float>(cell - cells.begin()) * glyphWidth, 0, glyphWidth, stripSize.height);
        qk::qkShaderSprite* glyph = qk::qkShaderSprite::createWithTexture(texture, rect);
        if (!glyph) continue;
        glyph->setAnchorPoint(engine::Point(0, 0));
        glyph->setPosition(engine::Point(static_cast<float>(k) * advance + (advance - glyphWidth) / 2, 0));
        node->addChild(glyph);
    }
}

qk::qkShaderSprite* QMyLayer::CreateDictImage(const char* text, const char* picture, float advance,
                                              const char* characters, const engine::Point& anchor) {
    qk::qkShaderSprite* sprite = qk::qkShaderSprite::create();
    SetDictImage(sprite, text, picture, advance, characters, anchor);
    return sprite;
}

std::string QMyLayer::ReplaceOnce(const char* source, const char* find, const char* replacement) {
    if (!source) return std::string();
    std::string text = source;
    if (!find || !*find) return text;
    const size_t at = text.find(find);
    if (at == std::string::npos) return text;
    text.replace(at, std::strlen(find), replacement ? replacement : "");
    return text;
}

}  // namespace kelvo
