// The fight save until its bodies land: recorded; the footprint is kept in
// the manager's fields as the save would keep it.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void CFightMgr::SaveData() { stubs::record("CFightMgr::SaveData"); }

void CFightMgr::LoadChessBoard() { stubs::record("CFightMgr::LoadChessBoard"); }

void CFightMgr::LoadKeyValue() { stubs::record("CFightMgr::LoadKeyValue"); }

void CFightMgr::ClearGateFootPrint() {
    stubs::record("CFightMgr::ClearGateFootPrint");
    m_gateFootPrint = -1;
}

void CFightMgr::SetGateFootPrint(int gate) {
    stubs::record("CFightMgr::SetGateFootPrint", gate);
    m_gateFootPrint = gate;
    m_passId = gate;
}

int CFightMgr::GetGateFootPrint() { return m_gateFootPrint; }

}  // namespace kelvo
