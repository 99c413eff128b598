// What the debug console calls in subsystems not built yet: each call
// recorded; the editor's modes answer "EditorLayer::TestMode" (a bit mask).
#include "shop/ActivityMgr.h"
#include "shop/ChatMgr.h"
#include "shop/PaymentMgr.h"
#include "stubs/StubJournal.h"
#include "world/EditorLayer.h"

namespace kelvo {

void PaymentMgr::PayEnd(const char* productId) { stubs::record("PaymentMgr::PayEnd", productId); }

void CActivityMgr::OnActivityChanges() { stubs::record("CActivityMgr::OnActivityChanges"); }

bool EditorLayer::TestMode(int mode) {
    stubs::record("EditorLayer::TestMode", mode);
    return (stubs::intAnswer("EditorLayer::TestMode") & mode) != 0;
}

}  // namespace kelvo
