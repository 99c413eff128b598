// What the main toolbar asks of the shop and the friend library until they
// land: the promotion flag ("CEMoneyShopMgr::JudgePromotionsFlushFlag") and
// the warning bits ("FriendLib::TestToolBarWarningStatus", a bit mask).
#include "shop/EMoneyShopMgr.h"
#include "shop/FriendLib.h"
#include "stubs/StubJournal.h"

namespace kelvo {

bool CEMoneyShopMgr::JudgePromotionsFlushFlag() {
    return stubs::intAnswer("CEMoneyShopMgr::JudgePromotionsFlushFlag") != 0;
}

void CEMoneyShopMgr::c2s_shopDisplayData() { stubs::record("CEMoneyShopMgr::c2s_shopDisplayData"); }

bool FriendLib::TestToolBarWarningStatus(int bit) {
    return (stubs::intAnswer("FriendLib::TestToolBarWarningStatus") & bit) != 0;
}

void FriendLib::ClearToolBarWarningStatus() { stubs::record("FriendLib::ClearToolBarWarningStatus"); }

}  // namespace kelvo
