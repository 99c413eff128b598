/*
 * Makes the shell's text nodes from layout sections, and also reads points from a position file
 * and words a remaining time. The DrawString family builds an empty label from a section and lets
 * setLine register the game's tags before it lays out the text; callers that want a colour wrap
 * their text in markup first. Null texts count as empty. DrawString and drawAttriBg return null
 * when the section or the node to draw on is missing, so callers must check the result.
 */
#include <cmath>
#include <cstdio>

#include "engine/base/Macros.h"
#include "engine/sprites/Scale9Sprite.h"
#include "engine/text/LabelTTF.h"
#include "io/qkIniFile.h"
#include "shell/GameCommonFun.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/FontStyle.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"
#include "text/qkTextLabel.h"

namespace kelvo {

// Both coordinates are overwritten, with 0 for a null file or section or a missing key, so an old
// value of the point does not survive.
void GameCommonFun::setIniPos(const char* section, engine::Point& point) {
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kGuidePosFile);
    // A downloaded file may carry "nan" or "inf": such a value reads as 0.
    auto read = [&](const char* key) {
        const float value = ini && section ? ini->getItemFloat(section, key, 0) : 0;
        return std::isfinite(value) ? value : 0.0f;
    };
    point.x = read("x");
    point.y = read("y");
}

void GameCommonFun::setIniPos(const char* section, engine::Point& point, const engine::Point& offset) {
    setIniPos(section, point);
    point.x += offset.x;
    point.y += offset.y;
}

// Gives whole units, rounded down: 7325 seconds read as 2 hours, 3599 as 59 minutes, and anything
// under a minute, negative included, as 0 minutes.
std::string GameCommonFun::getlastTime(int seconds) {
    if (seconds < 0) seconds = 0;
    const int hours = seconds / 3600;
    CStringMgr* texts = CStringMgr::Instance();
    if (hours >= 1) return FormatDataText(texts->GetStr("STR_PASS_GIFT_HOUR"), hours);
    return FormatDataText(texts->GetStr("STR_PASS_GIFT_MIN"), seconds / 60);
}

engine::LabelTTF* GameCommonFun::CreateTTFStr(engine::Node* parent, const char* section, const char* text,
                                              const engine::Color3B& colour, float size, QMyLayer* layer) {
    // The section only places the label; its node stays on the layer so the
    // layout editor can still find and move it.
    engine::Node* anchor = layer ? layer->AddConfigNode(section) : UIMgr::GetInstance()->CreateConfigNode(section);
    engine::LabelTTF* label = engine::LabelTTF::create(text ? text : "", kGameFontName, size);
    if (!label) {
        engine::log("CreateTTFStr: no font %s for section %s", kGameFontName, section ? section : "");
        return nullptr;
    }
    label->setColor(colour);
    // The anchor's position is copied as it is, not converted between parents, so it fits when the
    // layer and the parent share an origin. Without an anchor the label keeps its own position.
    if (anchor) label->setPosition(anchor->getPosition());
    if (parent) parent->addChild(label);
    return label;
}

namespace {

constexpr const char* kAttriLine = "pvp_enterline2.png";
constexpr const char* kAttriText = "Detail_AttriStr";
const engine::Point kAttriIconAt(-1, -2);

const char* orEmpty(const char* text) { return text ? text : ""; }

// A table or server text is only ever an argument here, never the format.
std::string markup(const char* code, const std::string& body) {
    // Code teamC and body 13 give {teamC}13{null}. The code must not be null, as a std::string
    // cannot be built from null; callers pass a literal or go through orEmpty.
    return "{" + std::string(code) + "}" + body + "{null}";
}

std::string noDecimals(float value) {
    char digits[64];
    // Rounds to a whole number, so 12.6 gives 13. The 64 characters hold even the largest float,
    // which has 39 digits.
    std::snprintf(digits, sizeof digits, "%1.0f", value);
    return digits;
}

// Tags first, so the text is laid out once with the game's codes known.
qk::qkTextLabel* setLine(qk::qkTextLabel* label, const char* text, int alignment, float width) {
    if (!label) return nullptr;
    FontStyle::addInDelegate(label);
    label->setString(orEmpty(text), width, qk::TextAglinType(alignment));
    return label;
}

}  // namespace

qk::qkTextLabel* GameCommonFun::DrawString(const char* section, const char* text, FontStyle* /*style*/, int alignment,
                                           float width, QMyLayer* layer) {
    if (!layer || !section) return nullptr;
    return setLine(layer->AddConfigTextLabel(section, "", -1), text, alignment, width);
}

qk::qkTextLabel* GameCommonFun::DrawString(engine::Node* parent, const char* section, const char* text,
                                           FontStyle* /*style*/, int alignment, float width, QMyLayer* /*layer*/) {
    if (!parent || !section) return nullptr;
    qk::qkTextLabel* label = UIMgr::GetInstance()->CreateConfigTextLabel(section, "", -1);
    // The label joins the parent before its text is laid out; a null label passes through setLine
    // and comes back as null.
    if (label) parent->addChild(label);
    return setLine(label, text, alignment, width);
}

qk::qkTextLabel* GameCommonFun::DrawStringText(engine::Node* parent, const char* section, const char* text,
                                               FontStyle* style, int alignment, float width, QMyLayer* layer) {
    return DrawString(parent, section, text, style, alignment, width, layer);
}

qk::qkTextLabel* GameCommonFun::DrawNormalStr(engine::Node* parent, const char* section, const char* text,
                                              const char* code, FontStyle* style, QMyLayer* layer) {
    // The marked-up string is a temporary that lives until DrawString returns, so its pointer is
    // good for the whole call but not beyond it.
    return DrawString(parent, section, markup(orEmpty(code), orEmpty(text)).c_str(), style, qk::TextAglinLeft,
                      kLineWidth, layer);
}

qk::qkTextLabel* GameCommonFun::EveryAttribute(QMyLayer* layer, const char* section, const char* label, float value,
                                               FontStyle* style) {
    return DrawString(section, markup("teamC", orEmpty(label) + noDecimals(value)).c_str(), style, qk::TextAglinLeft,
                      kLineWidth, layer);
}

engine::Node* GameCommonFun::drawAttriBg(engine::Node* parent, const char* section, engine::Node* icon,
                                         const engine::Size& size, QMyLayer* /*layer*/, FontStyle* /*style*/,
                                         const char* text) {
    if (!parent || !section) return nullptr;
    // Both sprites are made before the parent is touched, so a failure leaves the parent as it
    // was.
    engine::Scale9Sprite* line = engine::Scale9Sprite::create(kAttriLine);
    if (!line) {
        engine::log("drawAttriBg: no picture %s for section %s", kAttriLine, section);
        return nullptr;
    }
    engine::Node* back = UIMgr::GetInstance()->CreateConfigSprite(section);
    if (!back) {
        engine::log("drawAttriBg: section %s builds no sprite", section);
        return nullptr;
    }
    parent->addChild(back);
    line->setAnchorPoint(engine::Point(0, 0));
    line->setContentSize(size);
    back->addChild(line);
    if (icon) {
        icon->setAnchorPoint(engine::Point(0, 0));
        icon->setPosition(kAttriIconAt);
        // A node can have one parent at a time, so the icon leaves its old one first; false asks
        // for no cleanup, as the icon is still in use.
        if (icon->getParent()) icon->removeFromParentAndCleanup(false);
        back->addChild(icon);
    }
    if (text) {
        // Wrapped at the width the layout manager made it with (bounded there).
        qk::qkTextLabel* label = UIMgr::GetInstance()->CreateConfigTextLabel(kAttriText, "", -1);
        if (label) line->addChild(label);
        // A null label still goes to setLine, which returns at once; the width is then -1 so that
        // getWidth is not called on null.
        setLine(label, text, qk::TextAglinLeft, label ? label->getWidth() : -1);
    }
    return back;
}

qk::qkTextLabel* GameCommonFun::CreateTextFast(const char* text, const engine::Point& position,
                                               const engine::Size& size, int alignment) {
    // The null text makes the short overload skip its own layout, so the text is laid out once,
    // below, with its width and alignment. The height of the size is not used.
    qk::qkTextLabel* label = CreateTextFast(nullptr, position);
    if (label) label->setString(orEmpty(text), size.width, qk::TextAglinType(alignment));
    return label;
}

qk::qkTextLabel* GameCommonFun::CreateTextFast(const char* text, const engine::Point& position) {
    qk::qkTextLabel* label = qk::qkTextLabel::create();
    if (!label) return nullptr;
    label->setCascadeColorEnabled(true);
    label->setAnchorPoint(engine::Point(0, 0));
    label->setPosition(position);
    if (text) label->setString(text);
    return label;
}

}  // namespace kelvo
