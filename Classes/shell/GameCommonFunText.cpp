#include "engine/base/Macros.h"
#include "engine/text/LabelTTF.h"
#include "shell/GameCommonFun.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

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
