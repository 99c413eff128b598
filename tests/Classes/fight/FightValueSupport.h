// Test access to the fight manager's live value store: set one stored value,
// or clear every unit of both sides.
#pragma once

#include "fight/model/FightMgr.h"

namespace fighttest {

inline void setFightValue(int side, int attribute, int valueType, int unit, float value) {
    kelvo::CFightMgr::GetInstance()->GetFightInfo(side).units[unit].value[valueType][attribute] = value;
}

inline void clearFightValues() {
    for (int side = 0; side < kelvo::kFightSides; ++side)
        for (auto& unit : kelvo::CFightMgr::GetInstance()->GetFightInfo(side).units) unit.Clear();
}

}  // namespace fighttest
