// The revival and the death test until the result members land: recorded;
// IsPlayerDead compares the own hp as the real one will.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CFightMgr::IsPlayerDead() { return GetValue(0, 1, 1, 0) <= 0.0001f; }

void CFightMgr::Rebirth(bool fillEnergy) { stubs::record("CFightMgr::Rebirth", fillEnergy); }

}  // namespace kelvo
