// The trial manager's reply handling, until it lands: recorded.
#include <json/value.h>

#include "stubs/StubJournal.h"
#include "world/CustomizeChallengeMgr.h"

namespace kelvo {

// The four reply handlers share one pattern: the JSON is turned into text and recorded under the
// handler's own name, so a test can tell which handler a reply reached; the manager's own state is
// left unchanged.
void CustomizeChallengeMgr::s2c_role(const Json::Value& reply) {
    stubs::record("CustomizeChallengeMgr::s2c_role", stubs::jsonText(reply));
}
void CustomizeChallengeMgr::s2c_rank(const Json::Value& reply) {
    stubs::record("CustomizeChallengeMgr::s2c_rank", stubs::jsonText(reply));
}
void CustomizeChallengeMgr::s2c_lineup(const Json::Value& reply) {
    stubs::record("CustomizeChallengeMgr::s2c_lineup", stubs::jsonText(reply));
}
void CustomizeChallengeMgr::s2c_fight(const Json::Value& reply) {
    stubs::record("CustomizeChallengeMgr::s2c_fight", stubs::jsonText(reply));
}

}  // namespace kelvo
