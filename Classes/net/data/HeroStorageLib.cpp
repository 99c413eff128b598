/*
 * Keeps reference-counted hero cards in one tree under text keys. AddHeroes parses each server
 * element into a card on the stack, completes it with its soul value and static row, reports the
 * hero to the gallery and hands the card to addHeroOfConfig, which stores a heap copy. setSlotId
 * and removeHeroes build the same decimal key from the id, so they reach a card put in through
 * setHeroInStorage only if its key was formed that way.
 */
#include "net/data/HeroStorageLib.h"

#include <algorithm>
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

// Rank 3 at level 5 gives 3 x 3 x 15 x 20 = 2700; level -10 gives 0.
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

void getNewCardFromJson::newCard(BagDB* card, const Json::Value& json) {
    if (!card) return;
    card->act = replyInt(json, "act");
    card->active_skill_level = replyInt(json, "active_skill_level");
    card->armor = replyDouble(json, "armor");
    card->damage = replyDouble(json, "damage");
    card->energy_recovery = replyDouble(json, "energy_recovery");
    card->exp = replyInt(json, "exp");
    card->hero_id = replyInt(json, "hero_id");
    card->hp = replyDouble(json, "hp");
    card->hp_recovery = replyDouble(json, "hp_recovery");
    card->id = replyInt(json, "id");
    card->leader_skill_level = replyInt(json, "leader_skill_level");
    card->level = replyInt(json, "level");
    card->lock_flag = replyInt(json, "lock_flag");
    card->rank = replyInt(json, "rank");
    card->slot_id = replyInt(json, "slot_id");
}

// Nothing is cleared first, so stored cards whose ids are not in the list stay. A value that is
// not an array changes nothing.
void HeroStorageLib::AddHeroes(const Json::Value& list) {
    if (!list.isArray()) return;
    const HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    for (const Json::Value& element : list) {
        // A fresh card for each element, so that no static row carries over from the one before.
        BagDB card;
        getNewCardFromJson::newCard(&card, element);
        // Needs rank and level, so it must come after newCard.
        card.soulNum = BagDB::soulValue(card.rank, card.level);
        // Without a library or a matching row the card is still stored, with a default heroDB.
        if (const HeroDB* row = lib ? lib->GetHeroInfo(card.hero_id) : nullptr) card.heroDB = *row;
        CGalleryMgr::GetInstance()->OnGetCard(card.hero_id);
        addHeroOfConfig(std::to_string(card.id).c_str(), &card);
    }
}

bool HeroStorageLib::addHeroOfConfig(const char* key, const BagDB* card) {
    if (!card) return false;
    // The caller's card may live on the stack, as in AddHeroes, so the tree gets a heap copy. The
    // release below drops the creation reference and leaves the copy to the tree.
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

// The cast is unchecked, so heroTree must hold nothing but BagDB objects. The pointer is borrowed:
// retain it if it has to outlive the card's removal.
BagDB* HeroStorageLib::getHeroFromStorage(const char* key) const {
    return static_cast<BagDB*>(heroTree->searchObject(key));
}

void HeroStorageLib::setSlotId(int slot, int id) {
    if (id == 0) return;
    if (BagDB* card = getHeroFromStorage(std::to_string(id).c_str())) card->slot_id = slot;
}

int HeroStorageLib::removeHeroes(const std::vector<int>& ids) {
    int removed = 0;
    for (size_t i = 0; i < ids.size(); ++i) {
        // Skips an id already seen earlier in the list: for 7, 7, 9 the second 7 is found in the
        // range before it. The search makes the cost quadratic in the number of ids.
        if (std::find(ids.begin(), ids.begin() + static_cast<long>(i), ids[i]) != ids.begin() + static_cast<long>(i))
            continue;
        const std::string key = std::to_string(ids[i]);
        if (heroTree->searchObject(key.c_str()) && heroTree->removeObject(key.c_str())) ++removed;
    }
    return removed;
}

int HeroStorageLib::count() const { return heroTree->count(); }

}  // namespace kelvo
