// World road: the chat bar's visibility. Recorded.
#include "shop/ChatMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void ChatMgr::setVisible(bool visible) { stubs::record("ChatMgr::setVisible", visible); }

}  // namespace kelvo
