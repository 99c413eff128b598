// The result and revival members until they land: recorded; FillUpHp
// answers what a test set.
#include "fight/FightMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CFightMgr::FillUpHp() {
    stubs::record("CFightMgr::FillUpHp");
    return stubs::intAnswer("CFightMgr::FillUpHp") != 0;
}

void CFightMgr::ReportFightResult(int type) { stubs::record("CFightMgr::ReportFightResult", type); }

}  // namespace kelvo
