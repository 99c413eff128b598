#include "shell/GameCommonFun.h"

#include "math/qkMath.h"

#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/PvpRoomData.h"
#include "shell/text/IniMgr.h"
#include "shell/text/StringMgr.h"

namespace kelvo {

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
    if (!countKey || !CIniMgr::ParseInt(texts->GetStr(countKey), count) || count < 1) return;
    const std::string id = std::string(prefix ? prefix : "") + std::to_string(qk::qk_randomRangei(1, count));
    const char* text = texts->GetStr(id.c_str());
    out = text ? text : "";
}

}  // namespace kelvo
