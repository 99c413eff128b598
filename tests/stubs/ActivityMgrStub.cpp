// The activity manager until it lands: recorded.
#include <json/value.h>

#include "shop/ActivityMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

// Each handler turns its JSON argument into text and records it under its own qualified name, so a
// test can check which call came and with what content; nothing is kept or acted on.
void CActivityMgr::s2c_purchase(const Json::Value& reply) {
    stubs::record("CActivityMgr::s2c_purchase", stubs::jsonText(reply));
}

void CActivityMgr::s2c_receive(const Json::Value& reply) {
    stubs::record("CActivityMgr::s2c_receive", stubs::jsonText(reply));
}

void CActivityMgr::s2c_paybuy(const Json::Value& reply) {
    stubs::record("CActivityMgr::s2c_paybuy", stubs::jsonText(reply));
}

void CActivityMgr::OnReceiveActivityFlush(const Json::Value& acts) {
    stubs::record("CActivityMgr::OnReceiveActivityFlush", stubs::jsonText(acts));
}

}  // namespace kelvo
