// The player-against-player action bracket until it lands: recorded.
#include "fight/model/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::OnActionBegin() { stubs::record("CFightMgr::OnActionBegin"); }

void CFightMgr::OnActionEnd() { stubs::record("CFightMgr::OnActionEnd"); }

void CFightMgr::ChangePVPEnemyActionByDeltaHp(float delta) {
    stubs::record("CFightMgr::ChangePVPEnemyActionByDeltaHp", delta);
}

}  // namespace kelvo
