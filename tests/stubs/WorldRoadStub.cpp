// World road: the gate dialog and the world map until their screens land,
// and the chat bar's visibility. Recorded; the dialog made is a real layer
// (initialised, autoreleased), its pointer the answer of its create call.
#include "shop/ChatMgr.h"
#include "stubs/StubJournal.h"
#include "world/DungeonInfoMgr.h"
#include "world/SelectGateLayer.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

SelectGateLayer* SelectGateLayer::create() {
    stubs::record("SelectGateLayer::create");
    auto* layer = new SelectGateLayer();
    if (!layer->init()) {
        delete layer;
        return nullptr;
    }
    layer->autorelease();
    stubs::setAnswer("SelectGateLayer::create", static_cast<void*>(layer));
    return layer;
}
SelectGateLayer::~SelectGateLayer() { DungeonInfoMgr::GetInstance()->setNullptr(this); }
void SelectGateLayer::updateInterface() { stubs::record("SelectGateLayer::updateInterface"); }
bool SelectGateLayer::canMovePass() { return stubs::intAnswer("SelectGateLayer::canMovePass") == 0; }
void SelectGateLayer::passMove(bool next) { stubs::record("SelectGateLayer::passMove", next); }
void SelectGateLayer::entryFight() { stubs::record("SelectGateLayer::entryFight"); }

void WorldScrollLayer::backToUnScale() { stubs::record("WorldScrollLayer::backToUnScale"); }

void ChatMgr::setVisible(bool visible) { stubs::record("ChatMgr::setVisible", visible); }

}  // namespace kelvo
