#include "net/data/HeroStorageLib.h"

#include <cstdint>

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "net/ReplyRead.h"
#include "shell/GameSingleton.h"
#include "shop/GalleryMgr.h"

namespace kelvo {

BagDB* BagDB::create() {
    BagDB* card = new BagDB();
    card->init();
    card->autorelease();
    return card;
}

float BagDB::soulValue(int rank, int level) {
    const double r = static_cast<float>(rank);
    // level + 10 in 64 bits: a hostile level near INT_MAX must not wrap. The
    // product of two 32-bit values stays far inside float's range.
    return static_cast<float>(r * r * static_cast<double>(static_cast<int64_t>(level) + 10) * 20.0);
}

HeroStorageLib::HeroStorageLib() : PersistentObject("HeroStorageLib"), heroTree(new qk::qkAVLTree()) {}

HeroStorageLib::~HeroStorageLib() { heroTree->release(); }

bool HeroStorageLib::InitWithData(const Json::Value& data) {
    AddHeroes(data);
    return true;
}

void HeroStorageLib::AddHeroes(const Json::Value& list) {
    if (!list.isArray()) return;
    const HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    for (const Json::Value& element : list) {
        BagDB card;
        card.id = replyInt(element, "id");
        card.hero_id = replyInt(element, "hero_id");
        card.level = replyInt(element, "level");
        card.exp = replyInt(element, "exp");
        card.slot_id = replyInt(element, "slot_id");
        card.rank = replyInt(element, "rank");
        card.lock_flag = replyInt(element, "lock_flag");
        card.active_skill_level = replyInt(element, "active_skill_level");
        card.leader_skill_level = replyInt(element, "leader_skill_level");
        card.act = replyInt(element, "act");
        card.hp = replyDouble(element, "hp");
        card.armor = replyDouble(element, "armor");
        card.damage = replyDouble(element, "damage");
        card.energy_recovery = replyDouble(element, "energy_recovery");
        card.hp_recovery = replyDouble(element, "hp_recovery");
        card.soulNum = BagDB::soulValue(card.rank, card.level);
        if (const HeroDB* row = lib ? lib->GetHeroInfo(card.hero_id) : nullptr) card.heroDB = *row;
        CGalleryMgr::GetInstance()->OnGetCard(card.hero_id);
        addHeroOfConfig(std::to_string(card.id).c_str(), &card);
    }
}

bool HeroStorageLib::addHeroOfConfig(const char* key, const BagDB* card) {
    if (!card) return false;
    BagDB* copy = new BagDB(*card);
    heroTree->setObject(key, copy);
    copy->release();
    return true;
}

bool HeroStorageLib::setHeroInStorage(const char* key, BagDB* card) {
    if (!card) return false;
    heroTree->setObject(key, card);
    return true;
}

BagDB* HeroStorageLib::getHeroFromStorage(const char* key) const {
    return static_cast<BagDB*>(heroTree->searchObject(key));
}

void HeroStorageLib::setSlotId(int slot, int id) {
    if (id == 0) return;
    if (BagDB* card = getHeroFromStorage(std::to_string(id).c_str())) card->slot_id = slot;
}

}  // namespace kelvo
