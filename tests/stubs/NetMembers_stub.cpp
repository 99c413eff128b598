// Recording bodies of the message objects' requests until
// each message lands with its reply handling.
#include <json/value.h>

#include "net/messages/NetFightRebirth.h"
#include "net/messages/NetFightPVEResultSave.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void NetFightRebirth::request() { stubs::record("NetFightRebirth::request"); }

void NetFightPVEResultSave::request(const Json::Value& body) {
    stubs::record("NetFightPVEResultSave::request", stubs::jsonText(body));
}

}  // namespace kelvo
