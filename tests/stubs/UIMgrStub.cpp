// The UI manager's scene switches until they land: recorded; the running
// scene's number is what a test sets.
#include "shell/ui/UIMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void UIMgr::ReplaceScene(int type, int transition, int initData, bool push) {
    stubs::record("UIMgr::ReplaceScene", type, transition, initData, push);
}

void UIMgr::PopScene() { stubs::record("UIMgr::PopScene"); }

void UIMgr::ResetSceneStack() { stubs::record("UIMgr::ResetSceneStack"); }

int UIMgr::GetCurrentSceneType() { return static_cast<int>(stubs::intAnswer("UIMgr::GetCurrentSceneType")); }

}  // namespace kelvo
