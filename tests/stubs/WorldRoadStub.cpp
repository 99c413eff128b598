// World road: the world map until its screen lands, and the chat bar's
// visibility. Recorded.
#include "shop/ChatMgr.h"
#include "stubs/StubJournal.h"
#include "world/WorldScrollLayer.h"

namespace kelvo {

void WorldScrollLayer::backToUnScale() { stubs::record("WorldScrollLayer::backToUnScale"); }

void ChatMgr::setVisible(bool visible) { stubs::record("ChatMgr::setVisible", visible); }

}  // namespace kelvo
