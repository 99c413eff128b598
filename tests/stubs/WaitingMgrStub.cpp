/*
 * Each notice to the waiting manager becomes one journal line and changes nothing else, so a
 * matching request and response leave two lines, not a balance. The object behind them is made on
 * the first GetInstance and lives until Release. Neither of those two calls is journalled.
 */
#include "shell/ui/WaitingMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

namespace {
CWaitingMgr* s_instance = nullptr;
}

CWaitingMgr::CWaitingMgr() = default;
CWaitingMgr::~CWaitingMgr() = default;

CWaitingMgr* CWaitingMgr::GetInstance() {
    if (!s_instance) s_instance = new CWaitingMgr();
    return s_instance;
}

// Deleting null is harmless, so a repeated Release is fine. Pointers taken earlier dangle; the
// next GetInstance makes a new object.
void CWaitingMgr::Release() {
    delete s_instance;
    s_instance = nullptr;
}

void CWaitingMgr::onRequestedMsg(int id) { stubs::record("CWaitingMgr::onRequestedMsg", id); }
void CWaitingMgr::onResponsedMsg(int id) { stubs::record("CWaitingMgr::onResponsedMsg", id); }
void CWaitingMgr::onRequestedSysMsg() { stubs::record("CWaitingMgr::onRequestedSysMsg"); }
void CWaitingMgr::onResponsedSysMsg(bool disconnected) {
    stubs::record("CWaitingMgr::onResponsedSysMsg", disconnected);
}
void CWaitingMgr::AddWaitingEvent(int event) { stubs::record("CWaitingMgr::AddWaitingEvent", event); }
void CWaitingMgr::DelWaitingEvent(int event) { stubs::record("CWaitingMgr::DelWaitingEvent", event); }
void CWaitingMgr::ResetWaitingInfo() { stubs::record("CWaitingMgr::ResetWaitingInfo"); }
void CWaitingMgr::setWaitingTextType(int type) { stubs::record("CWaitingMgr::setWaitingTextType", type); }
void CWaitingMgr::OnInfoChange() { stubs::record("CWaitingMgr::OnInfoChange"); }

}  // namespace kelvo
