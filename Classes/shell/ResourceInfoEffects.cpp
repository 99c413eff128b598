// The item tooltip of a resource and the flash of a new icon.
#include <string>
#include <vector>

#include "draw/qkShaderTween.h"
#include "engine/actions/ActionInterval.h"
#include "engine/base/Macros.h"
#include "engine/scene/Node.h"
#include "net/data/CardMaterial.h"
#include "shell/GameCommonFunTips.h"
#include "shell/GameSingleton.h"
#include "shell/ResourceInfo.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

constexpr int kConsumableAttr = 4;

// Sets just these four fields, all texts coming from the string table; the rest of the row keeps
// what it had.
void fillCurrencyRow(MaterialConfig& row, const char* name, const char* description) {
    CStringMgr* texts = CStringMgr::Instance();
    row.material_name = texts->GetStr(name);
    row.title = texts->GetStr("STR_RES_TYPE_CONSUMABLE");
    row.des = texts->GetStr(description);
    row.attr_type = kConsumableAttr;
}

}  // namespace

showMaterialInfo* CreateItemTip(int type, int id, const engine::Point& point) {
    showMaterialInfo* tip = showMaterialInfo::create();
    if (!tip) {
        engine::log("CreateItemTip: no tip layer for resource %d:%d", type, id);
        return nullptr;
    }
    // A type without a branch below, or a material without a row, leaves this default row as it
    // is, and the tip is still filled from it and shown.
    MaterialConfig row;
    if (type == 1) {
        fillCurrencyRow(row, "STR_MONEY", "STR_RES_DES_GOLD");
    } else if (type == 2) {
        fillCurrencyRow(row, "STR_LUMO_SOUL", "STR_RES_DES_LUMO_SOUL");
    } else if (type == 4) {
        CardMaterial* store = GameSingleton::shareGameSingleton()->getCardMaterial();
        const MaterialConfig* found = store ? store->getMaterialFromTable(std::to_string(id).c_str()) : nullptr;
        // Copied, so the tip is given a local row for every type and not a pointer into the table.
        if (found) row = *found;
    }
    GameSingleton* game = GameSingleton::shareGameSingleton();
    tip->setMaterialInfo(&row, game->getFontStyle(), point);
    tip->showInfo();
    return tip;
}

void PlayCardNewEffect(engine::Node* node, float delay) {
    if (!node) return;
    // Frames run at 24 per second: with a delay of 0.5 s the flash starts at about 0.667 s, is
    // white at 0.708 s and is over at 0.792 s.
    const float flashAt = delay + GetKeyFrameInterval(12, 16);
    // The colours work in pairs of factor and offset: whole with none leaves a picture as it is,
    // alphaOnly with white drops its red, green and blue to 0 and adds 1, which gives white in the
    // picture's own shape.
    const qk::qkColor whole(1, 1, 1, 1), none(0, 0, 0, 0), alphaOnly(0, 0, 0, 1), white(1, 1, 1, 0);
    std::vector<engine::Node*> all;
    GetNodeAllChild(node, all);
    for (engine::Node* each : all) {
        each->runAction(engine::Sequence::create(
            engine::DelayTime::create(flashAt),
            qk::qkAdvancedColorFromTo::create(GetKeyFrameInterval(0, 1), whole, none, alphaOnly, white),
            qk::qkAdvancedColorFromTo::create(GetKeyFrameInterval(0, 2), alphaOnly, white, whole, none), nullptr));
    }
    // Only the top node is scaled, as its children follow it. It ends at scale 1 whatever its
    // scale was before.
    node->runAction(engine::Sequence::create(engine::DelayTime::create(flashAt),
                                             engine::ScaleTo::create(GetKeyFrameInterval(0, 1), kNewFlashScale),
                                             engine::ScaleTo::create(GetKeyFrameInterval(0, 2), 1.0f), nullptr));
    // Added after the gathering, so the mark itself never flashes.
    engine::Node* mark = UIMgr::GetInstance()->CreateConfigNode("ResourceNew_ForEff");
    // Without the mark's section the flash and the scaling, already started, still run.
    if (!mark) return;
    node->addChild(mark);
    // The mark shrinks for 5 frames from the delay on, so it is smallest just when the flash is
    // white (4 + 1 frames); both then return within 2 frames.
    mark->runAction(engine::Sequence::create(engine::DelayTime::create(delay),
                                             engine::ScaleTo::create(GetKeyFrameInterval(12, 17), kNewMarkScale),
                                             engine::ScaleTo::create(GetKeyFrameInterval(0, 2), 1.0f), nullptr));
}

}  // namespace kelvo
