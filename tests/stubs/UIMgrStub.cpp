// The UI manager until it lands: scene switches recorded, configured nodes
// plain nodes recorded with the entry name.
#include "engine/scene/Node.h"
#include "shell/UIMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

UIMgr::UIMgr() = default;

UIMgr* UIMgr::GetInstance() {
    static UIMgr instance;
    return &instance;
}

void UIMgr::ReplaceScene(int type, int transition, int initData, bool push) {
    stubs::record("UIMgr::ReplaceScene", type, transition, initData, push);
}

int UIMgr::GetCurrentSceneType() { return static_cast<int>(stubs::intAnswer("UIMgr::GetCurrentSceneType")); }

engine::Node* UIMgr::CreateConfigNode(const char* name, int* typeOut, engine::Object* target,
                                      engine::SEL_MenuHandler selector) {
    (void)target;
    (void)selector;
    stubs::record("UIMgr::CreateConfigNode", name);
    if (typeOut) *typeOut = 0;
    engine::Node* node = engine::Node::create();
    return node;
}

}  // namespace kelvo
