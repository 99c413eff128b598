// Rank stars: a row of slot stars with the earned ones over them.
#include <algorithm>

#include "engine/base/Macros.h"
#include "draw/qkShaderSprite.h"
#include "engine/scene/Node.h"
#include "shell/GameCommonFun.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"
#include "shell/ui/QMyLayer.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {

// Distance between neighbouring stars; endRow also uses it to centre a row on its anchor.
constexpr float kStarStep = 32;
constexpr float kBigStarStep = 41;
constexpr float kRememberedShiftX = 41;

const char* starPicture(int type, bool slot) {
    switch (type) {
    case 1: return slot ? "star_4.png" : "star_2.png";
    case 2: return slot ? "star_4.png" : "star_3.png";
    case 3: return slot ? "star_4.png" : "star_1.png";
    default: return "star_1.png";
    }
}

// Counts from hero rows and servers: bounded before they size a row.
void clampStars(const char* section, int& slots, int& earned) {
    const int givenSlots = slots, givenEarned = earned;
    // The slots are clamped first because they are the upper bound for the earned stars: 5 slots
    // with 7 earned become 5 of 5, and -1 slots with 2 earned become 0 of 0.
    slots = std::clamp(slots, 0, GameCommonFun::kRankSlotsMax);
    earned = std::clamp(earned, 0, slots);
    if (slots != givenSlots || earned != givenEarned)
        engine::log("DrawAllRank: %d of %d stars of %s clamped to %d of %d", givenEarned, givenSlots,
                    section ? section : "", earned, slots);
}

struct StarRow {
    engine::Node* anchor;
    engine::Node* container;
};

// Puts the section's sprite on the owner, hidden, for its position alone, and makes an empty
// container that endRow adds later. Both pointers are null when the section builds no sprite, and
// the owner is then unchanged.
StarRow beginRow(const char* section, engine::Node* owner) {
    engine::Node* anchor = UIMgr::GetInstance()->CreateConfigSprite(section, "star_1.png");
    if (!anchor) return {nullptr, nullptr};
    anchor->setVisible(false);
    owner->addChild(anchor);
    engine::Node* container = SpriteCreate();
    SetAllChildCascadeOpacityEnabled(container, true);
    return {anchor, container};
}

// Stars run to the left from the container's origin, so the container moves right by half the row:
// 5 slots at step 32 lie from 0 to -128, and a shift of 64 centres them on the anchor. It must
// come after the drawing, since the draw methods read the container's position.
void endRow(const StarRow& row, int slots, engine::Node* owner) {
    const engine::Point at = row.anchor->getPosition();
    row.container->setPosition(engine::Point(at.x + static_cast<float>(slots - 1) * 0.5f * kStarStep, at.y));
    owner->addChild(row.container);
}

engine::Node* allRank(engine::Node* owner, const char* section, int slots, int earned, int type) {
    if (!owner) return nullptr;
    clampStars(section, slots, earned);
    const StarRow row = beginRow(section, owner);
    if (!row.container) return nullptr;
    for (int i = 0; i < slots; ++i) GameCommonFun::DrawRank(row.container, i, type, true);
    // Index 0 is the rightmost star, so counting down from the highest index fills the row from
    // the left: 5 slots with 2 earned draw indexes 4 and 3.
    for (int i = slots - 1; i >= slots - earned; --i) GameCommonFun::DrawRank(row.container, i, type, false);
    endRow(row, slots, owner);
    return row.container;
}

engine::Node* allRankLeftToRight(engine::Node* owner, const char* section, int slots, int earned, int type, float scale,
                                 bool rememberLast) {
    if (!owner) return nullptr;
    clampStars(section, slots, earned);
    const StarRow row = beginRow(section, owner);
    if (!row.container) return nullptr;
    for (int i = 0; i < slots; ++i) GameCommonFun::DrawRankBig(row.container, i, type, true, scale, false);
    // Earned stars take the indexes from 0 up, which start at the right end. The last of them is
    // the one to remember; with none earned the singleton gets no star.
    for (int i = 0; i < earned; ++i)
        GameCommonFun::DrawRankBig(row.container, i, type, false, scale, rememberLast && i == earned - 1);
    endRow(row, slots, owner);
    return row.container;
}

}  // namespace

engine::Node* GameCommonFun::DrawRank(engine::Node* node, int index, int type, bool slot) {
    if (!node) return nullptr;
    engine::Node* star = SpriteCreate(starPicture(type, slot));
    // The node's own position goes into the star's, although the star is its child, so a node
    // already moved from the origin shifts its stars twice.
    const engine::Point at = node->getPosition();
    star->setPosition(engine::Point(at.x - kStarStep * static_cast<float>(index), at.y));
    node->addChild(star);
    return star;
}

engine::Node* GameCommonFun::DrawRankBig(engine::Node* node, int index, int type, bool slot, float scale,
                                         bool remember) {
    if (!node) return nullptr;
    engine::Node* star = SpriteCreate(starPicture(type, slot));
    star->setScale(scale);
    // Exactly 1 keeps the step of 32; any other scale, smaller ones too, takes 41, so index 2
    // lands 82 to the left.
    const float step = scale == 1.0f ? kStarStep : kBigStarStep;
    const engine::Point at = node->getPosition();
    star->setPosition(engine::Point(at.x - step * static_cast<float>(index), at.y));
    node->addChild(star);
    if (remember) GameSingleton::shareGameSingleton()->setWhiteStarNode(star);
    return star;
}

engine::Node* GameCommonFun::DrawAllRank(const char* section, int slots, int earned, int type, QMyLayer* layer) {
    return allRank(layer, section, slots, earned, type);
}

engine::Node* GameCommonFun::DrawAllRank(engine::Node* parent, const char* section, int slots, int earned, int type) {
    return allRank(parent, section, slots, earned, type);
}

engine::Node* GameCommonFun::DrawAllRankLeftToRight(const char* section, int slots, int earned, int type,
                                                    QMyLayer* layer, float scale) {
    return allRankLeftToRight(layer, section, slots, earned, type, scale, false);
}

engine::Node* GameCommonFun::DrawAllRankLeftToRight(engine::Node* parent, const char* section, int slots, int earned,
                                                    int type, float scale) {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    // The singleton does not hold its star: only this call's star is read.
    game->setWhiteStarNode(nullptr);
    engine::Node* container = allRankLeftToRight(parent, section, slots, earned, type, scale, true);
    // The container is already placed, so the world point includes the centring. A null parent, a
    // section without a sprite or no earned stars leave no star here, and the stored position
    // stays as it was.
    if (engine::Node* star = game->getWhiteStarNode()) {
        const engine::Point world = star->getParent()->convertToWorldSpace(star->getPosition());
        const engine::Point remembered(world.x - kRememberedShiftX, world.y);
        game->setHeroInfoWhiteStarPos(remembered);
        engine::log("\ngo to x == %f,y == %f \n", remembered.x, remembered.y);
    }
    // The star belongs to the container and may go with it, so the singleton's plain pointer is
    // not kept beyond this call.
    game->setWhiteStarNode(nullptr);
    return container;
}

}  // namespace kelvo
