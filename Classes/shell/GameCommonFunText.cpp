#include <cmath>

#include "engine/base/Macros.h"
#include "engine/text/LabelTTF.h"
#include "io/qkIniFile.h"
#include "shell/GameCommonFun.h"
#include "shell/text/DataText.h"
#include "shell/text/StringMgr.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

void GameCommonFun::setIniPos(const char* section, engine::Point& point) {
    qk::qkIniFile* ini = qk::qkIniFile::createWithFile(kGuidePosFile);
    // A downloaded file may carry "nan" or "inf": such a value reads as 0.
    auto read = [&](const char* key) {
        const float value = ini ? ini->getItemFloat(section, key, 0) : 0;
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
    if (anchor) label->setPosition(anchor->getPosition());
    if (parent) parent->addChild(label);
    return label;
}

}  // namespace kelvo
