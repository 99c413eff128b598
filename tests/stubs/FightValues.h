// Test values of the fight manager until its bodies land: the value queries
// of kelvo::CFightMgr read this table (every value 0 until set).
#pragma once

namespace stubs {

void setFightValue(int side, int attribute, int valueType, int unit, float value);
void clearFightValues();

}  // namespace stubs
