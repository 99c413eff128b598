/*
 * Builds the panel from named layout entries, each part hung on the one it belongs to: the picture
 * and element badge on the frame, the level on the picture, and the name, stars and value bars on
 * the panel. A missing frame therefore also drops the picture, badge and level, while the rest is
 * still drawn. The bar texts come from the two line overloads, one for whole numbers and one for
 * formula results.
 */
#include "hero/HeroCardPanel.h"

#include <cstdio>

#include "formulas/Formula.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/text/StringMgr.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyLayer.h"
#include "text/qkTextLabel.h"

namespace kelvo {

// A missing text becomes an empty string, and output past 255 characters is cut. Tag "t", text "HP
// " and value 7 give "{t}HP 7".
std::string HeroCardPanel::line(const char* colourTag, const char* key, int value) {
    const char* text = CStringMgr::Instance()->GetStr(key);
    char out[256];
    std::snprintf(out, sizeof out, "{%s}%s%d", colourTag, text ? text : "", value);
    return out;
}

std::string HeroCardPanel::line(const char* colourTag, const char* key, float value) {
    const char* text = CStringMgr::Instance()->GetStr(key);
    char out[256];
    // Prints no decimals and rounds rather than truncates, so 123.6 becomes "124".
    std::snprintf(out, sizeof out, "{%s}%s%1.0f", colourTag, text ? text : "", static_cast<double>(value));
    return out;
}

engine::Node* HeroCardPanel::draw(QMyLayer* layer, const BagDB& card, const std::string& name, const char* colourTag,
                                  bool levelBadge) {
    engine::Node* panel = layer->AddConfigNode("Detail_Img_TipBg");
    // Falls back to the layer so that the later parts still have a parent and the caller gets a
    // node.
    if (!panel) panel = layer;
    if (engine::Node* rule = layer->AddConfigNode(panel, "Detail_NameLine")) rule->setScaleX(3);
    std::string back, badge;
    GameCommonFun::setBackColorAndIconColor(card.heroDB.element_type, back, badge);
    engine::Node* frame = layer->AddConfigSprite(panel, "Detail_Img_HeroBack", back.empty() ? nullptr : back.c_str());
    engine::Node* icon =
        frame ? layer->AddConfigSprite(frame, "Detail_Img_HeroIcon", card.heroDB.pic_res.c_str()) : nullptr;
    if (frame && !badge.empty()) layer->AddConfigSprite(frame, "Detail_AttriIcon", badge.c_str());
    layer->AddConfigTextLabel(panel, "Detail_HeroName", ("{" + std::string(colourTag) + "}" + name).c_str());
    if (icon) {
        // Added before the level text so that the plate lies behind it.
        if (levelBadge) layer->AddConfigSprite(icon, "Detail_Img_Lv", "level_bg.png");
        char level[32];
        std::snprintf(level, sizeof level, "Lv.%d", card.level);
        if (qk::qkTextLabel* label = layer->AddConfigTextLabel(icon, "Detail_Lv", level, 100))
            label->setAglinType(qk::TextAglinRight);
    }
    GameCommonFun::DrawAllRankLeftToRight(panel, "Detail_RankNode", card.heroDB.max_rank, card.rank,
                                          card.heroDB.element_type, 1.0f);
    // One row per bar. The value is a float in every row, and whole selects the line overload:
    // true casts it back to int for cost and action value, false leaves the rounding to the float
    // version.
    struct Attribute {
        const char* entry;
        const char* icon;
        const char* key;
        bool whole;
        float value;
    };
    // The formulas take the level as a float; the four combat values are worked out from it here,
    // not read from the card.
    const float level = static_cast<float>(card.level);
    const Attribute attributes[] = {
        {"Detail_Img_IconCost", "icon_area.png", "STR_COST", true, static_cast<float>(card.heroDB.cost)},
        {"Detail_Img_IconAct", "icon_moves.png", "STR_ACTION_VAL", true, static_cast<float>(card.heroDB.act)},
        {"Detail_Img_IconHp", "icon_hp.png", "STR_HP", false,
         get_hero_formula_result_JS(card.heroDB.hp_formula_id, level)},
        {"Detail_Img_Recovery", "icon_recovery.png", "STR_RECOVERY", false,
         get_hero_formula_result_JS(card.heroDB.hp_recovery_formula_id, level)},
        {"Detail_Img_IconAttack", "icon_attack.png", "STR_ATTACK", false,
         get_hero_formula_result_JS(card.heroDB.damage_formula_id, level)},
        {"Detail_Img_IconDef", "icon_def.png", "STR_ARMOR", false,
         get_hero_formula_result_JS(card.heroDB.armor_formula_id, level)},
    };
    // Fetched once and shared by the six bars.
    FontStyle* style = GameSingleton::shareGameSingleton()->getFontStyle();
    for (const Attribute& a : attributes) {
        const std::string text =
            a.whole ? line(colourTag, a.key, static_cast<int>(a.value)) : line(colourTag, a.key, a.value);
        GameCommonFun::drawAttriBg(panel, a.entry, SpriteCreate(a.icon), engine::Size(kBarWidth, kBarHeight), layer,
                                   style, text.c_str());
    }
    return panel;
}

}  // namespace kelvo
