/*
 * Stacks the parts of a card face on one node, back to front: background, picture, favourite mark,
 * level plate, level text and element badge. The order of the calls sets what covers what, since
 * all are added without an explicit depth.
 */
#include "hero/HeroCardFace.h"

#include <cstdio>
#include <string>

#include "draw/qkShaderSprite.h"
#include "engine/text/LabelTTF.h"
#include "net/data/HeroStorageLib.h"
#include "shell/GameCommonFun.h"
#include "shell/text/Utility.h"

namespace kelvo {

namespace {

// An empty name or a failed load adds nothing, so one absent picture does not stop the rest.
void place(engine::Node* parent, const std::string& picture, const engine::Point& at, bool centred) {
    if (picture.empty()) return;
    qk::qkShaderSprite* made = SpriteCreate(picture.c_str());
    if (!made) return;
    made->setAnchorPoint(centred ? engine::Point(0.5f, 0.5f) : engine::Point(0, 0));
    made->setPosition(at);
    parent->addChild(made);
}

}  // namespace

void DrawHeroCardFace(engine::Node* node, const BagDB& card, float levelHeight) {
    if (!node) return;
    std::string back, badge;
    GameCommonFun::setBackColorAndIconColor(card.heroDB.element_type, back, badge);
    const engine::Point middle(51, 51);
    place(node, back, middle, true);
    place(node, card.heroDB.pic_res, middle, true);
    if (card.lock_flag != 0) place(node, "icon_favorite.png", engine::Point(5, 66), false);
    place(node, "hero_Lv_Bg.png", engine::Point(22, 4), false);
    char level[32];
    std::snprintf(level, sizeof level, "Lv.%d", card.level);
    // The box starts at x = -3 and is 100 wide, so the right-aligned text ends at x = 97 however
    // many digits the level has.
    if (engine::LabelTTF* label = engine::LabelTTF::create(
            level, "fonts/DFYuanW7-GB2312.ttf", 20, engine::Size(100, levelHeight), engine::TextAlignment::Right)) {
        label->setAnchorPoint(engine::Point(0, 0));
        label->setPosition(engine::Point(-3, 0));
        label->setColor(GetColor3B(0xffee7e));
        node->addChild(label);
    }
    place(node, badge, engine::Point(0, 4), false);
}

}  // namespace kelvo
