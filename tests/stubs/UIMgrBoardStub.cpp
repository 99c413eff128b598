// The UI manager's configured nodes until its layout half lands: a plain
// node, recorded with the entry name.
#include "engine/scene/Node.h"
#include "shell/UIMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

UIMgr::UIMgr() = default;

UIMgr* UIMgr::GetInstance() {
    static UIMgr instance;
    return &instance;
}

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
