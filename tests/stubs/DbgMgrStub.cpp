// The debug console until it lands: editor modes are off unless a test set
// "CDbgMgr::TestEditorMode" to the mode it wants on.
#include "shell/DbgMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

namespace {
CDbgMgr* s_instance = nullptr;
}

CDbgMgr::CDbgMgr() = default;
CDbgMgr::~CDbgMgr() = default;

CDbgMgr* CDbgMgr::GetInstance() {
    if (!s_instance) s_instance = new CDbgMgr();
    return s_instance;
}

void CDbgMgr::Release() {
    delete s_instance;
    s_instance = nullptr;
}

bool CDbgMgr::TestEditorMode(int mode) {
    stubs::record("CDbgMgr::TestEditorMode", mode);
    return mode != 0 && stubs::intAnswer("CDbgMgr::TestEditorMode") == mode;
}

}  // namespace kelvo
