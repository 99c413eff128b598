// Recording bodies of the message objects' requests until
// each message lands with its reply handling.
#include <json/value.h>

#include "net/messages/NetFightRebirth.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void NetFightRebirth::request() { stubs::record("NetFightRebirth::request"); }

}  // namespace kelvo
