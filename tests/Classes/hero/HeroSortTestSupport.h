// Hand-made hero cards and the fixture formula script of the sort tests:
// cal_hero_formula(id, l) = id + l, baseValue(r, l) = 50 r + l,
// maxCost(x) = x + 29, each call counted in "calls".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Classes/net/NetJson.h"
#include "base/qkAvlTree.h"
#include "engine/script/ScriptHost.h"
#include "formulas/Formula.h"
#include "net/data/HeroLib.h"
#include "net/data/HeroStorageLib.h"
#include "net/data/SkillTree.h"
#include "shell/GameSingleton.h"
#include "ui/qkModuleDialog.h"

namespace herotest {

constexpr const char* kFormulaScript =
    "var calls = 0;\n"
    "function cal_hero_formula(id, l) { calls++; return id + l; }\n"
    "var formula = {\n"
    "  baseValue: function(r, l) { calls++; return 50 * r + l; },\n"
    "  maxCost: function(x) { return x + 29; }\n"
    "};\n";

inline bool loadFormulaScript() {
    engine::ScriptHost& host = engine::ScriptHost::shared();
    return host.resetGlobal() && host.runScriptText(kFormulaScript, "formulas.js");
}

inline int scriptCalls() { return static_cast<int>(caller_formula("calls", -1)); }

struct CardSpec {
    int id, hero, element, staticRank, slot, level, star, lock;
    int hpF, recF, atkF, defF;
};

// A new card owned by the caller (count 1).
inline kelvo::BagDB* makeCard(const CardSpec& s) {
    auto* card = new kelvo::BagDB();
    card->id = s.id;
    card->hero_id = s.hero;
    card->heroDB.id = s.hero;
    card->heroDB.element_type = s.element;
    card->heroDB.rank = s.staticRank;
    card->slot_id = s.slot;
    card->level = s.level;
    card->rank = s.star;
    card->lock_flag = s.lock;
    card->heroDB.hp_formula_id = s.hpF;
    card->heroDB.hp_recovery_formula_id = s.recF;
    card->heroDB.damage_formula_id = s.atkF;
    card->heroDB.armor_formula_id = s.defF;
    return card;
}

// Owns a set of cards for one test.
class Cards {
public:
    explicit Cards(const std::vector<CardSpec>& specs) {
        for (const CardSpec& s : specs) m_cards.push_back(makeCard(s));
    }
    ~Cards() {
        for (kelvo::BagDB* card : m_cards) card->release();
    }
    Cards(const Cards&) = delete;
    Cards& operator=(const Cards&) = delete;
    std::vector<kelvo::BagDB*> list() const { return m_cards; }

private:
    std::vector<kelvo::BagDB*> m_cards;
};

// Card ids joined by spaces.
inline std::string ids(const std::vector<kelvo::BagDB*>& cards) {
    std::string out;
    for (const kelvo::BagDB* card : cards) {
        if (!out.empty()) out += ' ';
        out += card ? std::to_string(card->id) : "null";
    }
    return out;
}

// A hero row of the singleton's hero table: element 1, picture "pic/h.png".
inline void addHero(int id, int group, int cost) {
    kelvo::HeroDB* row = kelvo::HeroDB::create();
    row->id = id;
    row->element_type = 1;
    row->hero_group = group;
    row->cost = cost;
    row->pic_res = "pic/h.png";
    kelvo::GameSingleton::shareGameSingleton()->getHeroLib()->AddHeroInfo(id, row);
}

// A level-3 card of the singleton's storage.
inline void addCard(int id, int heroId, int slot, int lock = 0) {
    kelvo::GameSingleton::shareGameSingleton()->getHeroStorageLib()->AddHeroes(netjson::parse(
        "[{\"id\": " + std::to_string(id) + ", \"hero_id\": " + std::to_string(heroId) +
        ", \"slot_id\": " + std::to_string(slot) + ", \"level\": 3, \"lock_flag\": " + std::to_string(lock) + "}]"));
}

// Team: costs 10 + 12 + 8 in slots 1 to 3 (groups 1 to 3), slot 4 unfilled;
// a level-11 player may spend maxCost(11) = 40: 10 left. Outside, by kind:
// 11 costs 11, 12 costs 10, 13 has slot 2's group, 14 both, 15 group 0.
inline void addTeamBag() {
    addHero(201, 1, 10);
    addHero(202, 2, 12);
    addHero(203, 3, 8);
    addHero(301, 9, 11);
    addHero(302, 8, 10);
    addHero(303, 2, 5);
    addHero(304, 2, 12);
    addHero(305, 0, 1);
    addCard(1, 201, 1);
    addCard(2, 202, 2);
    addCard(3, 203, 3);
    for (int i = 0; i < 5; ++i) addCard(11 + i, 301 + i, 0);
    kelvo::GameSingleton::shareGameSingleton()->setUserLevel(11);
}

// A skill row of the table by its decimal id; the row stays the table's.
inline kelvo::skillConfig* addSkill(kelvo::skillTree& skills, const char* id, int maxLevel) {
    kelvo::skillConfig* row = kelvo::skillConfig::create();
    row->max_lv = maxLevel;
    skills.getSkillTable()->addObject(id, row);
    return row;
}

// Every open dialog closed at once, the newest first.
inline void closeDialogs() {
    while (qk::qkModuleDialog::getDialogStack()->count())
        static_cast<qk::qkModuleDialog*>(qk::qkModuleDialog::getDialogStack()->getTailObject())->close(true);
}

}  // namespace herotest
