// Hand-made hero cards and the fixture formula script of the sort tests:
// cal_hero_formula(id, l) = id + l, baseValue(r, l) = 50 r + l,
// maxCost(x) = x + 29, each call counted in "calls".
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/script/ScriptHost.h"
#include "formulas/Formula.h"
#include "net/data/HeroStorageLib.h"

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

}  // namespace herotest
