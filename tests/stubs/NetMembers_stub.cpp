// Recording bodies of the message objects' requests until
// each message lands with its reply handling.
#include <json/value.h>

#include "net/messages/NetPVPBuildRoom.h"
#include "net/messages/NetPVPJoinRoom.h"
#include "net/messages/NetPVPRoomInfoChange.h"
#include "net/messages/NetPVPRoomList.h"
#include "net/messages/NetPVPKick.h"
#include "net/messages/NetPVPStartFight.h"
#include "net/messages/NetPVPLeaveRoom.h"
#include "net/messages/NetAntiAddiction.h"
#include "net/messages/NetOnResource.h"
#include "net/messages/NetSendLocation.h"
#include "net/messages/NetPvpMatchEnemy.h"
#include "net/messages/NetPvpMatchLeave.h"
#include "net/messages/NetMissionGetMission.h"
#include "net/messages/NetOnMission.h"
#include "net/messages/NetMissionGetReward.h"
#include "net/messages/NetFightRebirth.h"
#include "net/messages/NetFightPVEResultSave.h"
#include "net/messages/NetFightPVPFighterInfo.h"
#include "net/messages/NetFightPVPAction.h"
#include "net/messages/NetFightPVPRoundOver.h"
#include "net/messages/NetFightPVPSurrender.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void NetPVPBuildRoom::request(const char* roomName, const char* password) {
    stubs::record("NetPVPBuildRoom::request", roomName, password);
}

void NetPVPJoinRoom::request(PVPListDB* room, const char* password) {
    stubs::record("NetPVPJoinRoom::request", room, password);
}

void NetPVPRoomList::request() { stubs::record("NetPVPRoomList::request"); }

void NetPVPKick::request(int roleId) { stubs::record("NetPVPKick::request", roleId); }

void NetPVPStartFight::request() { stubs::record("NetPVPStartFight::request"); }

void NetPVPLeaveRoom::request(int roomId) { stubs::record("NetPVPLeaveRoom::request", roomId); }

void NetSendLocation::request(const char* longitude, const char* latitude, int kind) {
    stubs::record("NetSendLocation::request", longitude, latitude, kind);
}

void NetPvpMatchLeave::request() { stubs::record("NetPvpMatchLeave::request"); }

void NetMissionGetMission::request() { stubs::record("NetMissionGetMission::request"); }

void NetMissionGetReward::request(int missionId) { stubs::record("NetMissionGetReward::request", missionId); }

void NetFightRebirth::request() { stubs::record("NetFightRebirth::request"); }

void NetFightPVEResultSave::request(const Json::Value& body) {
    stubs::record("NetFightPVEResultSave::request", stubs::jsonText(body));
}

void NetFightPVPFighterInfo::request(int type, const Json::Value& body) {
    stubs::record("NetFightPVPFighterInfo::request", type, stubs::jsonText(body));
}

void NetFightPVPAction::request(const Json::Value& body) {
    stubs::record("NetFightPVPAction::request", stubs::jsonText(body));
}

void NetFightPVPRoundOver::request() { stubs::record("NetFightPVPRoundOver::request"); }

void NetFightPVPSurrender::request() { stubs::record("NetFightPVPSurrender::request"); }

}  // namespace kelvo
