// formula_eval: evaluates formula call texts against a game.js and prints
// the script's value beside the native mirror's.
//
//   formula_eval <game.js> [call text ...]     (no texts: one per line on stdin)
//
// A text may hold grids "{from:to:step}"; each expands in turn, so
// "formula.baseValue({1:6:1},{1:120:1})" evaluates 720 texts. Output, one
// line per text: text, script value, mirror value, and "same" or "DIFF".
// For skill_formula.get_result the fourteen values of the text are taken
// as the plain fight values of side 0, unit 1 and second unit 2.
#include <cmath>
#include <cstdio>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include <json/value.h>

#include "engine/script/ScriptHost.h"
#include "fight/model/FightMgr.h"
#include "formulas/Formula.h"

namespace {

std::map<std::tuple<int, int, int>, float> s_values;  // (side, attribute, unit) -> plain value

}  // namespace

namespace kelvo {

// The real manager needs the whole game shell; this program keeps only a
// value table, so it defines the manager's life and value queries itself.
CFightMgr::CFightMgr() = default;
CFightMgr::~CFightMgr() = default;

CFightMgr* CFightMgr::GetInstance() {
    static CFightMgr* instance = new CFightMgr();
    return instance;
}

float CFightMgr::GetValue(int side, int attribute, int valueType, int unit) {
    if (valueType != 1) return 0;
    auto found = s_values.find(std::make_tuple(side, attribute, unit));
    return found == s_values.end() ? 0.0f : found->second;
}

float CFightMgr::GetLogicValue(int side, int attribute, int valueType, int unit) {
    return GetValue(side, attribute, valueType, unit);
}

float CFightMgr::GetStatusValue(int side, int attribute, int unit) { return GetValue(side, attribute, 1, unit); }

}  // namespace kelvo

namespace {

using One = float (*)(float);
using Two = float (*)(float, float);

const std::map<std::string, One> kOne = {
    {"playerUpgradeRequireExp", formula_playerUpgradeRequireExp_C},
    {"playerUpgradeWholeExp", formula_playerUpgradeWholeExp_C},
    {"energyRecovery", formula_energyRecovery_C},
    {"maxEnergy", formula_maxEnergy_C},
    {"maxCost", formula_maxCost_C},
    {"upgradeEnergyRecovery", formula_upgradeEnergyRecovery_C},
    {"reviveCost", formula_reviveCost_C},
    {"resourceNum", formula_resourceNum_C},
    {"advancedRank1", formula_advancedRank1_C},
    {"advancedRank2", formula_advancedRank2_C},
    {"advancedRank3", formula_advancedRank3_C},
    {"advancedRank4", formula_advancedRank4_C},
    {"skillRank1", formula_skillRank1_C},
    {"skillRank2", formula_skillRank2_C},
    {"skillRank3", formula_skillRank3_C},
    {"skillRank4", formula_skillRank4_C},
    {"skillRank5", formula_skillRank5_C},
};
const std::map<std::string, Two> kTwo = {
    {"baseValue", formula_baseValue_C},
    {"upgradeCost", formula_upgradeCost_C},
    {"upgradenNeedMoney", formula_upgradenNeedMoney_C},
};

// Splits "name(a,b,...)"; false when the text has another form.
bool parseCall(const std::string& text, std::string* name, std::vector<double>* args) {
    size_t open = text.find('(');
    if (open == std::string::npos || text.empty() || text.back() != ')') return false;
    *name = text.substr(0, open);
    std::stringstream inner(text.substr(open + 1, text.size() - open - 2));
    std::string piece;
    args->clear();
    while (std::getline(inner, piece, ',')) {
        char* end = nullptr;
        double value = std::strtod(piece.c_str(), &end);
        if (end == piece.c_str() || *end != '\0') return false;
        args->push_back(value);
    }
    return true;
}

// The script's value (as the game takes it) and the mirror's; false when
// the text names no known formula.
bool evaluate(const std::string& text, float* script, float* mirror) {
    std::string name;
    std::vector<double> a;
    if (!parseCall(text, &name, &a)) return false;
    const std::string prefix = "formula.";
    if (name.compare(0, prefix.size(), prefix) == 0) {
        std::string member = name.substr(prefix.size());
        *script = static_cast<float>(caller_formula(text, 0.0));
        if (a.size() == 1 && kOne.count(member)) {
            *mirror = kOne.at(member)(float(a[0]));
            return true;
        }
        if (a.size() == 2 && kTwo.count(member)) {
            *mirror = kTwo.at(member)(float(a[0]), float(a[1]));
            return true;
        }
        if (a.size() == 10 && member == "battleReward") {
            *mirror = formula_battleReward_C(float(a[0]), float(a[1]), float(a[2]), float(a[3]), float(a[4]),
                                             float(a[5]), float(a[6]), float(a[7]), float(a[8]), float(a[9]));
            return true;
        }
        return false;
    }
    if (name == "cal_hero_formula" && a.size() == 2) {
        *script = static_cast<float>(caller_formula(text, 0.0));
        *mirror = kelvo::get_hero_formula_result_C(int(a[0]), float(a[1]));
        return true;
    }
    if (name == "skill_formula.get_result" && a.size() == 16) {
        const std::tuple<int, int, int> positions[14] = {
            {0, 7, 0}, {0, 5, 0}, {0, 3, 0}, {0, 4, 0}, {0, 6, 0}, {1, 1, 0}, {1, 7, 0},
            {1, 3, 0}, {1, 4, 0}, {1, 6, 0}, {0, 7, 1}, {0, 8, 1}, {0, 8, 2}, {1, 8, 2},
        };
        s_values.clear();
        for (int i = 0; i < 14; ++i) s_values[positions[i]] = float(a[2 + i]);
        *script = static_cast<float>(caller_formula(text, a[1]));
        *mirror = GetSkillFormulaResult_C(0, 1, 2, int(a[0]), a[1]);
        return true;
    }
    return false;
}

// Expands the first "{from:to:step}" of the text, recursively.
void expand(const std::string& text, std::vector<std::string>* out) {
    size_t open = text.find('{');
    size_t close = text.find('}', open);
    if (open == std::string::npos || close == std::string::npos) {
        out->push_back(text);
        return;
    }
    double from = 0, to = 0, step = 0;
    if (std::sscanf(text.substr(open + 1, close - open - 1).c_str(), "%lf:%lf:%lf", &from, &to, &step) != 3 ||
        step <= 0 || (to - from) / step > 1e6) {
        out->push_back(text);
        return;
    }
    for (long i = 0; from + i * step <= to + 1e-9; ++i) {
        char number[64];
        std::snprintf(number, sizeof number, "%f", from + i * step);
        expand(text.substr(0, open) + number + text.substr(close + 1), out);
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s <game.js> [call text ...]\n", argv[0]);
        return 2;
    }
    engine::ScriptHost& host = engine::ScriptHost::shared();
    if (!host.start() || !host.runScript(argv[1])) {
        std::fprintf(stderr, "%s: cannot run %s\n", argv[0], argv[1]);
        return 1;
    }
    std::vector<std::string> texts;
    if (argc > 2) {
        for (int i = 2; i < argc; ++i) expand(argv[i], &texts);
    } else {
        std::string line;
        while (std::getline(std::cin, line))
            if (!line.empty()) expand(line, &texts);
    }
    int differences = 0;
    int unknown = 0;
    for (const std::string& text : texts) {
        float script = 0, mirror = 0;
        if (!evaluate(text, &script, &mirror)) {
            std::printf("%s\tno such formula\n", text.c_str());
            ++unknown;
            continue;
        }
        bool same = script == mirror || (std::isnan(script) && std::isnan(mirror));
        if (!same) ++differences;
        std::printf("%s\t%.9g\t%.9g\t%s\n", text.c_str(), double(script), double(mirror), same ? "same" : "DIFF");
    }
    std::fprintf(stderr, "%zu texts, %d differ, %d unknown\n", texts.size(), differences, unknown);
    host.shutdown();
    return differences == 0 && unknown == 0 ? 0 : 1;
}
