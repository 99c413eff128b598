/*
 * Turns the server's parameter document into the coefficient tables of the fight settlement.
 * OnReceivePVPParameter stores the document; LoadFightCoefficients later looks up each
 * coefficient, parses its text and writes the number, or a built-in default, into the tables.
 * Storing a document changes no table by itself, so the load has to run after the document and the
 * fight mode are set, and again when either changes. A failed lookup raises no error and shows
 * only as a default in the trace.
 */
#include "fight/model/FightArgs.h"

#include <json/value.h>
#include <locale.h>
#include <stdlib.h>

#include <cmath>
#include <string>

#include "engine/base/Macros.h"
#include "fight/model/FightMgr.h"

namespace kelvo {

double g_fightArgSingleAdjust[kFightArgSets];
double g_fightArgSingle[kFightArgSets];
double g_fightArgBouns[kFightArgSets];
double g_fightArgSameColor[kFightArgSets];
double g_fightArgDiffColor[kFightArgSets];
double g_fightArgDrop[kFightArgSets];
double g_fightArgComboAdjust[kFightArgSets];
double g_fightArgCombo[kFightArgSets];
double g_fightArg1stScrAdjust[kFightArgSets];
double g_fightArgSkillAtk[kFightArgRanks];
double g_fightArgSkillCp[kFightArgRanks];
double g_fightArgSkillHp[kFightArgRanks];

namespace {

constexpr int kFightModePvp = 3;
const char kSkillSection[] = "FightArg_Skill";

// Indexed by rank - 1. A card value of 100 clearing 3 pieces without bonus at rank 1 adds 100 x 3
// x 7.0 x 1.0 / 10 = 210 attack.
const double kDefaultSkillAtk[kFightArgRanks] = {7.0, 10.2, 9.8, 10.2, 9.6};
const double kDefaultSkillCp[kFightArgRanks] = {8.0, 8.0, 8.0, 8.0, 8.0};
const double kDefaultSkillHp[kFightArgRanks] = {1.5, 4.0, 7.0, 7.0, 7.0};

// The manager's copy of the server's fight parameters (one manager per
// process, so it lives here beside the tables it feeds).
Json::Value& ParameterDocument() {
    // Starts as JSON null, so until a document arrives StringMember finds nothing and the defaults
    // apply.
    static Json::Value document;
    return document;
}

// "%lf" in the C locale: white space skipped, the longest number read, the
// rest ignored. Infinities and NaN count as no number.
bool ParseNumber(const char* text, double* out) {
    // Created once and kept for the process. Plain strtod follows LC_NUMERIC, and under a
    // decimal-comma locale "0.7" would read as 0.
    static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", static_cast<locale_t>(0));
    ENGINE_ASSERT(cLocale, "no C locale for the fight coefficients");
    if (!cLocale || !text) return false;
    char* end = nullptr;
    const double value = strtod_l(text, &end, cLocale);
    // "12abc" gives 12, while "abc" and "1e999" are refused and leave *out untouched.
    if (end == text || !std::isfinite(value)) return false;
    *out = value;
    return true;
}

// The section's member as text, or null when either is missing or the
// member is no string.
const Json::Value* StringMember(const char* section, const char* key) {
    const Json::Value& document = ParameterDocument();
    // JsonCpp's find accepts only an object or null, so the type is tested here and again for the
    // section.
    if (!document.isObject()) return nullptr;
    const Json::Value* part = document.find(section, section + std::char_traits<char>::length(section));
    if (!part || !part->isObject()) return nullptr;
    const Json::Value* member = part->find(key, key + std::char_traits<char>::length(key));
    if (!member || !member->isString()) return nullptr;
    return member;
}

const char* SectionOfSet(int set) {
    // Outside PvP the set is ignored: all three sets read one section and end up with equal
    // entries.
    if (CFightMgr::GetInstance()->GetFightMode() != kFightModePvp) return "FightArg_PVE";
    // The order must match the set numbers, 0 attack, 1 heal, 2 energy; set is not range-checked.
    static const char* const kPvpSections[kFightArgSets] = {"FightArg_PVP_Atk", "FightArg_PVP_HpRecover",
                                                            "FightArg_PVP_CpRecover"};
    return kPvpSections[set];
}

}  // namespace

int FightArgRankIndex(int rank) {
    if (rank < 1) return 0;
    if (rank > kFightArgRanks) return kFightArgRanks - 1;
    return rank - 1;
}

double ReadFightArg(const char* section, const char* key, double defaultValue) {
    const Json::Value* member = StringMember(section, key);
    double value = 0;
    if (!member || !ParseNumber(member->asCString(), &value)) return defaultValue;
    return value;
}

int ReadFightSkillArgs(const char* key, double table[kFightArgRanks]) {
    const Json::Value* member = StringMember(kSkillSection, key);
    if (!member) return 0;
    const std::string text = member->asString();
    int stored = 0;
    size_t start = 0;
    // "7,,x,9" stores 7 and 9 in entries 0 and 1 and returns 2. The last piece moves start past
    // the text's size, which ends the loop.
    while (stored < kFightArgRanks && start <= text.size()) {
        size_t stop = text.find(',', start);
        if (stop == std::string::npos) stop = text.size();
        double value = 0;
        if (ParseNumber(text.substr(start, stop - start).c_str(), &value)) table[stored++] = value;
        start = stop + 1;
    }
    return stored;
}

void TraceFightArgs(const char* label, const double* values, int count) {
    std::string line = label ? label : "";
    char number[64];
    for (int i = 0; i < count; ++i) {
        // A very large value is cut to 63 characters rather than overrunning the buffer.
        snprintf(number, sizeof(number), " %lf", values[i]);
        line += number;
    }
    line += '\n';
    CFightMgr::FightTrace("%s", line.c_str());
}

void LoadFightCoefficients() {
    for (int set = 0; set < kFightArgSets; ++set) {
        const char* section = SectionOfSet(set);
        g_fightArgSingleAdjust[set] = ReadFightArg(section, "SingleAdjust", 1.0);
        g_fightArgSingle[set] = ReadFightArg(section, "Single", 0.7);
        g_fightArgBouns[set] = ReadFightArg(section, "Bouns", 0.3);
        g_fightArgSameColor[set] = ReadFightArg(section, "SameColor", 4.0);
        g_fightArgDiffColor[set] = ReadFightArg(section, "DiffColor", 1.0);
        g_fightArgDrop[set] = ReadFightArg(section, "Drop", 1.0);
        g_fightArgComboAdjust[set] = ReadFightArg(section, "ComboAdjust", 1.0);
        g_fightArgCombo[set] = ReadFightArg(section, "Combo", 0.1);
        g_fightArg1stScrAdjust[set] = ReadFightArg(section, "1stScrAdjust", 1.0);
    }
    TraceFightArgs("多消加成比例调节参数", g_fightArgSingleAdjust, kFightArgSets);
    TraceFightArgs("多消加成系数", g_fightArgSingle, kFightArgSets);
    TraceFightArgs("强化系数", g_fightArgBouns, kFightArgSets);
    TraceFightArgs("异色系数", g_fightArgDiffColor, kFightArgSets);
    TraceFightArgs("同色系数", g_fightArgSameColor, kFightArgSets);
    TraceFightArgs("天降系数", g_fightArgDrop, kFightArgSets);
    TraceFightArgs("连击比例调节参数", g_fightArgComboAdjust, kFightArgSets);
    TraceFightArgs("连击系数", g_fightArgCombo, kFightArgSets);
    TraceFightArgs("首屏消除率加成比例调节参数", g_fightArg1stScrAdjust, kFightArgSets);

    // The defaults must go in before the lists are read, since a short list leaves the later
    // entries alone. "8,9" under Atk gives 8, 9, 9.8, 10.2, 9.6; without this reset the tail would
    // keep the previous load's numbers.
    for (int rank = 0; rank < kFightArgRanks; ++rank) {
        g_fightArgSkillAtk[rank] = kDefaultSkillAtk[rank];
        g_fightArgSkillCp[rank] = kDefaultSkillCp[rank];
        g_fightArgSkillHp[rank] = kDefaultSkillHp[rank];
    }
    ReadFightSkillArgs("Atk", g_fightArgSkillAtk);
    ReadFightSkillArgs("Cp", g_fightArgSkillCp);
    ReadFightSkillArgs("Hp", g_fightArgSkillHp);
    TraceFightArgs("技能消除攻击系数", g_fightArgSkillAtk, kFightArgRanks);
    TraceFightArgs("技能消除能量回复系数", g_fightArgSkillCp, kFightArgRanks);
    TraceFightArgs("技能消除生命回复系数", g_fightArgSkillHp, kFightArgRanks);
}

// Replaces the whole document instead of merging, so a section absent from the new one falls back
// to defaults at the next load.
void CFightMgr::OnReceivePVPParameter(const Json::Value& document) { ParameterDocument() = document; }

// Refers to the live document, so its contents change with the next OnReceivePVPParameter.
const Json::Value& CFightMgr::GetPVPParameter() { return ParameterDocument(); }

}  // namespace kelvo
