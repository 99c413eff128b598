#include "net/data/HeroLib.h"

#include <json/json.h>

#include "base/qkAvlTree.h"
#include "engine/base/Macros.h"
#include "net/ReplyRead.h"
#include "net/data/TableCache.h"
#include "shell/GameSingleton.h"

namespace kelvo {

HeroDB& HeroDB::operator=(const HeroDB& other) {
    if (this == &other) return *this;
    id = other.id;
    element_type = other.element_type;
    title = other.title;
    name = other.name;
    pic_res = other.pic_res;
    pic_hero = other.pic_hero;
    cost_of_upgrade = other.cost_of_upgrade;
    hero_phras = other.hero_phras;
    hero_provenance = other.hero_provenance;
    rank = other.rank;
    max_rank = other.max_rank;
    hero_price = other.hero_price;
    max_level = other.max_level;
    act = other.act;
    after_id = other.after_id;
    exp_formula_id = other.exp_formula_id;
    hp_formula_id = other.hp_formula_id;
    hp_recovery_formula_id = other.hp_recovery_formula_id;
    damage_formula_id = other.damage_formula_id;
    energy_recover_formula_id = other.energy_recover_formula_id;
    armor_formula_id = other.armor_formula_id;
    active_skill_id = other.active_skill_id;
    leader_skill_id = other.leader_skill_id;
    cost = other.cost;
    hero_group = other.hero_group;
    rank_type = other.rank_type;
    debris_need = other.debris_need;
    return *this;
}

HeroDB* HeroDB::create() {
    HeroDB* row = new HeroDB();
    row->init();
    row->autorelease();
    return row;
}

void HeroDB::setInt(int tag, int value) {
    switch (tag) {
    case 7: id = value; break;
    case 8: element_type = value; break;
    case 16: rank = value; break;
    case 17: max_rank = value; break;
    case 18: rank_type = value; break;
    case 19: max_level = value; break;
    case 20: hero_price = value; break;
    case 21: hero_group = value; break;
    case 22: cost = value; break;
    case 23: act = value; break;
    case 24: after_id = value; break;
    case 25: debris_need = value; break;
    case 26: exp_formula_id = value; break;
    case 27: hp_formula_id = value; break;
    case 28: hp_recovery_formula_id = value; break;
    case 29: damage_formula_id = value; break;
    case 30: energy_recover_formula_id = value; break;
    case 31: armor_formula_id = value; break;
    case 32: active_skill_id = value; break;
    case 33: leader_skill_id = value; break;
    default: break;
    }
}

void HeroDB::setText(int tag, const std::string& value) {
    switch (tag) {
    case 9: title = value; break;
    case 10: name = value; break;
    case 11: pic_res = value; break;
    case 12: hero_phras = value; break;
    case 13: hero_provenance = value; break;
    case 14: pic_hero = value; break;
    case 15: cost_of_upgrade = value; break;
    default: break;
    }
}

void HeroDB::readJson(const Json::Value& element) { fillFromElement(*this, kHeroTableLayout, element); }

HeroLib::HeroLib() : m_tree(new qk::qkAVLTree()) {}

HeroLib::~HeroLib() { m_tree->release(); }

bool HeroLib::AddHeroInfo(int heroId, HeroDB* row) {
    if (!row || m_tree->searchObject(static_cast<unsigned int>(heroId))) return false;
    return m_tree->addObject(static_cast<unsigned int>(heroId), row);
}

HeroDB* HeroLib::GetHeroInfo(int heroId) const {
    return static_cast<HeroDB*>(m_tree->searchObject(static_cast<unsigned int>(heroId)));
}

void HeroLibData::setHeroLibHead() { m_document.setHeader(kHeroTableLayout.header); }

bool HeroLibData::loadHeroLib() {
    setHeroLibHead();
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    return readTableCache(m_document, kHeroTableLayout, [lib](const CacheRow& cached) {
        if (!lib) return;
        HeroDB* row = HeroDB::create();
        fillFromCache(*row, kHeroTableLayout, cached);
        lib->AddHeroInfo(row->id, row);
    });
}

void NetGetHeroInfo::netReceiveHandle(Json::Value& message) {
    if (!m_data) return;
    if (replyListSize(message, kHeroTableLayout.listKey) == 0) {
        m_data->loadHeroLib();
        return;
    }
    HeroLib* lib = GameSingleton::shareGameSingleton()->getHeroLib();
    writeTableCache(m_data->getDocument(), kHeroTableLayout, message, [lib](const Json::Value& element) {
        HeroDB* row = HeroDB::create();
        row->readJson(element);
        if (lib) lib->AddHeroInfo(row->id, row);
        engine::log("go to %d", row->max_rank);
    });
}

}  // namespace kelvo
