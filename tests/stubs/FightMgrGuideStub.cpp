// The guide's layout check and tips until their bodies land: layout valid,
// no tip, or what a test set.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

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
