/*
 * Copies game records, places nodes, turns small state or element numbers into picture names and
 * draws random texts. The functions are static and keep no state between calls, so their order is
 * free. Null records and nodes are ignored, and picture numbers outside 1 to 3 leave the caller's
 * strings as they were. RandomStrMethod differs: it clears its output first, so a failed draw
 * leaves no old text behind.
 */
#include "shell/GameCommonFun.h"

#include "math/qkMath.h"

#include <string>

#include "engine/scene/Node.h"
#include "net/data/CardMaterial.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/PvpRoomData.h"
#include "net/data/TaskConfig.h"
#include "shell/GameCommonFunNodes.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"

namespace kelvo {

// Copies member by member, unlike the whole-record assignments below: a field added to BagDB is
// not carried over until it is listed here too.
void GameCommonFun::copyBagDB_BtoA(BagDB* a, const BagDB* b) {
    if (!a || !b || a == b) return;
    a->heroDB = b->heroDB;
    a->id = b->id;
    a->slot_id = b->slot_id;
    a->hero_id = b->hero_id;
    a->level = b->level;
    a->exp = b->exp;
    a->rank = b->rank;
    a->isHelper = b->isHelper;
    a->lock_flag = b->lock_flag;
    a->active_skill_level = b->active_skill_level;
    a->leader_skill_level = b->leader_skill_level;
    a->act = b->act;
    a->hp = b->hp;
    a->armor = b->armor;
    a->damage = b->damage;
    a->energy_recovery = b->energy_recovery;
    a->hp_recovery = b->hp_recovery;
    a->soulNum = b->soulNum;
}

void GameCommonFun::copyAttriBtoA(tAttrItem* a, const tAttrItem* b) {
    if (a && b) *a = *b;
}

void GameCommonFun::copyTaskBToA(TaskConfig* a, const TaskConfig* b) {
    if (a && b) *a = *b;
}

void GameCommonFun::copyMaterialBToA(MaterialConfig* a, const MaterialConfig* b) {
    if (a && b) *a = *b;
}

// The two types name their fields differently: name goes to material_name and kind to type. The
// rest of the row, and the item's count, picture and ids, are left alone.
void GameCommonFun::copyMaterialInfo(MaterialConfig* row, const AdvancedItemDB* item) {
    if (!row || !item) return;
    row->des = item->des;
    row->material_name = item->name;
    row->title = item->title;
    row->type = item->kind;
    row->attr_type = item->attr_type;
}

void GameCommonFun::setPicXY(engine::Node* a, engine::Node* b, float dx, float dy) {
    if (!a || !b) return;
    const engine::Size& size = a->getContentSize();
    b->setAnchorPoint(engine::Point(0.5f, 0.5f));
    // The offset is added to the middle of a: a size of 100 x 60 with dx 5 and dy -10 places b at
    // (55, 20).
    b->setPosition(engine::Point(size.width / 2 + dx, size.height / 2 + dy));
    // A child already in place is just repositioned; taking it out and adding it again would be
    // needless.
    if (b->getParent() == a) return;
    // Removal drops the old parent's reference, which may be the last one, so b is held until a
    // has taken it. Passing false for the cleanup keeps its running actions.
    b->retain();
    b->removeFromParentAndCleanup(false);
    a->addChild(b);
    b->release();
}

void GameCommonFun::set_B_In_A_Middle(engine::Node* a, engine::Node* b) { setPicXY(a, b, 0, 0); }

void GameCommonFun::initSpritePos(engine::Node* sprite, const engine::Point& anchor, const engine::Point& position) {
    if (!sprite) return;
    sprite->setAnchorPoint(anchor);
    sprite->setPosition(position);
}

void GameCommonFun::getPointImg(int state, std::string& out) {
    static const char* const pictures[] = {"point_gray.png", "point_yerrow.png", "point_green.png"};
    // States 1 to 3, the range getPointCommonState returns, map to indexes 0 to 2; the check also
    // keeps the array access in bounds.
    if (state >= 1 && state <= 3) out = pictures[state - 1];
}

void GameCommonFun::setBackColorAndIconColor(int element, std::string& back, std::string& icon) {
    // Both names change together or not at all: element 2 gives "charabg_2.png" and
    // "charabg_icon2.png".
    if (element < 1 || element > 3) return;
    back = "charabg_" + std::to_string(element) + ".png";
    icon = "charabg_icon" + std::to_string(element) + ".png";
}

void GameCommonFun::setTeamBottom(int element, std::string& out) {
    if (element >= 1 && element <= 3) out = "team_cost" + std::to_string(element) + ".png";
}

void GameCommonFun::setBackColorAndButtomColor(int, std::string& back, std::string& bottom) {
    back = "heroBack.png";
    bottom = "heroBack_2.png";
}

void GameCommonFun::copyBtoA(HeroDB* a, const HeroDB* b) {
    if (a && b) *a = *b;
}

void GameCommonFun::copyPvplistAtoB(PVPListDB* a, const PVPListDB* b) {
    if (a && b) *a = *b;
}

void GameCommonFun::RandomStrMethod(const char* countKey, const char* prefix, std::string& out) {
    out.clear();
    CStringMgr* texts = CStringMgr::Instance();
    int count = 0;
    // The key is tested before it is looked up, and the count before the draw, so the random range
    // is at least 1 to 1.
    if (!countKey || !CIniMgr::ParseInt(texts->GetStr(countKey), count) || count < 1) return;
    // With a count of 5 and the prefix "TIP_", a draw of 3 looks up "TIP_3". A null prefix leaves
    // the bare number as the id.
    const std::string id = std::string(prefix ? prefix : "") + std::to_string(qk::qk_randomRangei(1, count));
    const char* text = texts->GetStr(id.c_str());
    out = text ? text : "";
}

}  // namespace kelvo
