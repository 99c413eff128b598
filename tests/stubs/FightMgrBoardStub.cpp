// What the board calls of the fight manager's life cycle, save and guide
// until their bodies land: the plain fight's answers (fight mode 1, act mode
// 0, layout valid, no tip), or what a test set.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

int CFightMgr::GetFightMode() {
    const long long mode = stubs::intAnswer("CFightMgr::GetFightMode");
    return mode ? static_cast<int>(mode) : 1;
}

int CFightMgr::GetActMode() { return static_cast<int>(stubs::intAnswer("CFightMgr::GetActMode")); }

void CFightMgr::OnChessBoardStateChanged() { stubs::record("CFightMgr::OnChessBoardStateChanged"); }

void CFightMgr::OnSettleBegin() { stubs::record("CFightMgr::OnSettleBegin"); }

void CFightMgr::SaveData() { stubs::record("CFightMgr::SaveData"); }

void CFightMgr::LoadChessBoard() { stubs::record("CFightMgr::LoadChessBoard"); }

void CFightMgr::TagChessLayout() { stubs::record("CFightMgr::TagChessLayout"); }

bool CFightMgr::IsChessLayoutValid() {
    stubs::record("CFightMgr::IsChessLayoutValid");
    return stubs::intAnswer("CFightMgr::IsChessLayoutInvalid") == 0;
}

void CFightMgr::RevertChessLayout() { stubs::record("CFightMgr::RevertChessLayout"); }

void CFightMgr::PrepairNextForceMove() { stubs::record("CFightMgr::PrepairNextForceMove"); }

void CFightMgr::SetGuideLayerMaskFlag(bool on) { stubs::record("CFightMgr::SetGuideLayerMaskFlag", on); }

const char* CFightMgr::GetEvnetTipCfg(int kind, int round) {
    stubs::record("CFightMgr::GetEvnetTipCfg", kind, round);
    const char* tip = stubs::textAnswer("CFightMgr::GetEvnetTipCfg");
    return tip[0] ? tip : nullptr;
}

}  // namespace kelvo
