// The player's hero cards: each a copy of its hero's static row with the
// card's own values, kept by the decimal card id in insertion order.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Object.h"
#include "net/data/HeroLib.h"
#include "net/data/RecordObject.h"
#include "shell/GameCommonFun.h"
#include "shell/PersistentObject.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class BagDB : public RecordObject {
public:
    virtual bool init() { return true; }
    static BagDB* create();

    // rank x rank x (level + 10) x 20, squared in double precision.
    static float soulValue(int rank, int level);

    HeroDB heroDB;
    int id = 0;
    int slot_id = 0;
    int hero_id = 0;
    int level = 0;
    int exp = 0;
    int rank = 0;
    bool isHelper = false;
    int lock_flag = 0;
    int active_skill_level = 0;
    int leader_skill_level = 0;
    int act = 0;
    double hp = 0;
    double armor = 0;
    double damage = 0;
    double energy_recovery = 0;
    double hp_recovery = 0;
    float soulNum = 0;
    bool sameGroupMark = false;
};

// A card's own values from a server card object (not its soul value, not its
// static row); absent keys and wrong kinds give 0.
class getNewCardFromJson {
public:
    static void newCard(BagDB* card, const Json::Value& json);
};

class HeroStorageLib : public engine::Object, public PersistentObject, public GameCommonFun {
public:
    HeroStorageLib();
    ~HeroStorageLib() override;
    HeroStorageLib(const HeroStorageLib&) = delete;
    HeroStorageLib& operator=(const HeroStorageLib&) = delete;

    // AddHeroes of the value; true.
    bool InitWithData(const Json::Value& data) override;
    virtual void loadHeroStorage() {}

    // Each element of the array becomes a card stored under its id,
    // replacing a card with the same id; the gallery learns each hero.
    void AddHeroes(const Json::Value& list);
    // A copy of the card under the key, replacing.
    bool addHeroOfConfig(const char* key, const BagDB* card);
    // The card itself under the key, replacing.
    bool setHeroInStorage(const char* key, BagDB* card);
    BagDB* getHeroFromStorage(const char* key) const;
    // Id 0 or an id not stored changes nothing.
    void setSlotId(int slot, int id);
    // Removes each stored card whose id is listed (a repeated id removes
    // one card); the walk is over the ids, never over the tree it changes.
    int removeHeroes(const std::vector<int>& ids);
    int count() const;

    qk::qkAVLTree* heroTree;

private:
};

}  // namespace kelvo
