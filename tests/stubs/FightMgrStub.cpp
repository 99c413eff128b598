/*
 * Backs the fight manager's value queries with one in-memory table that tests fill. setFightValue
 * stores a number under side, attribute, value type and unit, and GetValue reads it back.
 * GetLogicValue first decides whether the unit matters for the attribute, and GetStatusValue
 * combines three such reads into one figure. The table lives for the whole run, so a test should
 * call clearFightValues before relying on defaults.
 */
#include <map>
#include <tuple>

#include "fight/FightMgr.h"
#include "stubs/FightValues.h"

namespace {

// Held inside a function so that it is built on first use, whichever file's start-up code asks
// first.
std::map<std::tuple<int, int, int, int>, float>& table() {
    static std::map<std::tuple<int, int, int, int>, float> values;
    return values;
}

// Attributes 2 and 8 are held per unit for every type; 4, 5, 7, 13 and 14
// only their plain value.
bool isUnitAttrib(int attribute, int valueType) {
    if (attribute == 2 || attribute == 8) return true;
    if (attribute == 4 || attribute == 5 || attribute == 7 || attribute == 13 || attribute == 14) return valueType == 1;
    return false;
}

}  // namespace

namespace stubs {

void setFightValue(int side, int attribute, int valueType, int unit, float value) {
    table()[std::make_tuple(side, attribute, valueType, unit)] = value;
}

void clearFightValues() { table().clear(); }

}  // namespace stubs

namespace kelvo {

// Looks up with find and not operator[], so a query never adds an entry; an absent key reads as 0.
float CFightMgr::GetValue(int side, int attribute, int valueType, int unit) {
    auto found = table().find(std::make_tuple(side, attribute, valueType, unit));
    return found == table().end() ? 0.0f : found->second;
}

// Attributes not held per unit are read from unit 0, so a test must store them there: attribute 4
// with value type 2 asked for unit 3 reads the entry of unit 0.
float CFightMgr::GetLogicValue(int side, int attribute, int valueType, int unit) {
    return GetValue(side, attribute, valueType, isUnitAttrib(attribute, valueType) ? unit : 0);
}

// Plain value times one plus the rate, then the flat addition: with 100, 0.2 and 5 stored as types
// 1, 2 and 3 the result is 100 * 1.2 + 5 = 125. With no rate set the factor is 1.
float CFightMgr::GetStatusValue(int side, int attribute, int unit) {
    return GetLogicValue(side, attribute, 1, unit) * (GetLogicValue(side, attribute, 2, unit) + 1.0f) +
           GetLogicValue(side, attribute, 3, unit);
}

}  // namespace kelvo
