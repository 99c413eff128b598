// What the shell's common helpers call of managers not built yet: recorded.
#include "shop/VipMgr.h"
#include "stubs/StubJournal.h"
#include "world/PvpRankMgr.h"

namespace kelvo {

void PvpRankMgr::updateMainLayerBtnStates() { stubs::record("PvpRankMgr::updateMainLayerBtnStates"); }
bool CVipMgr::GetVipStatus() { return stubs::intAnswer("CVipMgr::GetVipStatus") != 0; }

}  // namespace kelvo
