// The static hero table: one row per hero card that exists, its cache
// "heroLibFile.data" and the update answer that rewrites it.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "io/qkDocument.h"
#include "net/qkNetManager.h"
#include "net/data/RecordObject.h"

namespace qk {
class qkAVLTree;
}

namespace kelvo {

class HeroDB : public RecordObject {
public:
    virtual bool init() { return true; }
    // A new empty row, autoreleased.
    static HeroDB* create();

    // Fills every field from a server element (absent: 0 or "").
    void readJson(const Json::Value& element);

    int id = 0;
    int element_type = 3;
    std::string title;
    std::string name;
    std::string pic_res;
    std::string pic_hero;
    std::string cost_of_upgrade;
    std::string hero_phras;
    std::string hero_provenance;
    int rank = 0;
    int max_rank = 0;
    int hero_price = 0;
    int max_level = 0;
    int act = 0;
    int after_id = 0;
    int exp_formula_id = 0;
    int hp_formula_id = 0;
    int hp_recovery_formula_id = 0;
    int damage_formula_id = 0;
    int energy_recover_formula_id = 0;
    int armor_formula_id = 0;
    int active_skill_id = 0;
    int leader_skill_id = 0;
    int cost = 0;
    int hero_group = 0;
    int rank_type = 0;
    int debris_need = 0;
};

class HeroLib : public engine::Object {
public:
    HeroLib();
    ~HeroLib() override;
    HeroLib(const HeroLib&) = delete;
    HeroLib& operator=(const HeroLib&) = delete;

    // Keyed by the hero id, in insertion order.
    virtual qk::qkAVLTree* getTree() { return m_tree; }
    virtual HeroLib* load() { return this; }

    // Stores and retains the row; false, nothing stored, when the id is
    // already held (the old row stays) or the row is null.
    bool AddHeroInfo(int heroId, HeroDB* row);
    HeroDB* GetHeroInfo(int heroId) const;

private:
    qk::qkAVLTree* m_tree;
};

// The hero cache; fills the game's hero library.
class HeroLibData : public engine::Object {
public:
    void setHeroLibHead();
    // Every cached row into the library (ids it holds keep their rows);
    // false, library unchanged, when there is no readable cache.
    bool loadHeroLib();
    qk::qkDocument& getDocument() { return m_document; }
    const std::string& getFileName() const { return m_fileName; }

private:
    qk::qkDocument m_document;
    std::string m_fileName = "heroLibFile.data";
};

// The update answer for "hero_version".
class NetGetHeroInfo : public engine::Object, public qk::qkNetRequestDelegate {
public:
    explicit NetGetHeroInfo(HeroLibData* data) : m_data(data) {}
    void netReceiveHandle(Json::Value& message) override;

private:
    HeroLibData* m_data;
};

}  // namespace kelvo
