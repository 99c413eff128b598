/*
 * Applies a push about the current PvP room to the two place records, "landlord" and "lodger", and
 * switches between the room scene 44 and the list scene 45. The numeric "type" picks the case; a
 * leave or a kick is then treated by whether the player owns the room. The free functions also
 * serve other hall messages: NetPVPRoomList opens its scene through showHallScene.
 */
#include "net/messages/NetPVPRoomInfoChange.h"

#include <string>

#include <json/value.h>

#include "net/NetInGame.h"
#include "net/ReplyRead.h"
#include "net/data/PvpRoomData.h"
#include "net/messages/NetSetUserIcon.h"
#include "shell/GameSingleton.h"
#include "shell/text/Utility.h"
#include "shell/ui/UIMgr.h"

namespace kelvo {

namespace {
constexpr const char* kLandlord = "landlord";
constexpr const char* kLodger = "lodger";
constexpr int kOwner = 1;
constexpr int kGuest = 2;
constexpr int kRoomScene = 44;
constexpr int kRoomListScene = 45;

enum : int { kOwnerLeft = 1, kGuestCame = 2, kOtherLeft = 3, kKicked = 4 };

bool inRoomScene() { return UIMgr::GetInstance()->GetCurrentSceneParam().type == kRoomScene; }

// Without a member container the record is dropped silently, so callers may go on to the scene
// switch.
void putRecord(const char* place, const PVPListDB* record) {
    if (PVPRoomMember* members = GameSingleton::shareGameSingleton()->getPVPRoomMember())
        members->addMemberConfig(place, record);
}

// The owner's place empties; a guest looking at the room goes to the list.
void ownerGone() {
    // In the room scene the place is not emptied here: landlordLeave asks for a fresh list and
    // leaves the scene instead.
    if (inRoomScene())
        landlordLeave();
    else
        freeRoomPlace(kLandlord);
}
}  // namespace

void freeRoomPlace(const char* place) {
    PVPListDB* empty = PVPListDB::create();
    if (empty) putRecord(place, empty);
}

void showHallScene(int scene) { UIMgr::GetInstance()->ReplaceScene(scene, 0, 0, true); }

void landlordLeave() {
    GameSingleton* game = GameSingleton::shareGameSingleton();
    if (game->getIsLandlord() != kGuest) return;
    // The request goes out before the switch, and a missing net object skips only the request: the
    // list scene opens either way.
    if (NetInGame* net = game->getNetInGame()) net->requestPVPRoomList();
    showHallScene(kRoomListScene);
}

void NetPVPRoomInfoChange::init() { qk::qkNetManager::shareNetManager()->addDelegate(kRoute, this); }

void NetPVPRoomInfoChange::netReceiveHandle(Json::Value& message) {
    qk::qkNetRequestDelegate::netReceiveHandle(message);
    // Value 1 alone means owner; every other value takes the guest branches below.
    const bool owner = GameSingleton::shareGameSingleton()->getIsLandlord() == kOwner;
    switch (replyInt(message, "type")) {
    case kOwnerLeft:
        if (!owner) ownerGone();
        break;
    case kGuestCame: {
        const Json::Value& role = replyObject(message, "inRole");
        PVPListDB* guest = PVPListDB::create();
        // Without a record neither the place nor the scene changes.
        if (!guest) break;
        guest->role_id = replyInt(role, "roleId");
        guest->level = replyInt(role, "level");
        guest->icon_id = replyInt(role, "icon");
        guest->role_name = replyText(role, "roleName");
        setPlayerIcon(guest->icon_id, guest->icon_pic);
        // The name is an argument, never a format.
        MyTrace("\njoin == %d\n", guest->icon_id);
        MyTrace("\njoin == %s\n", guest->role_name.c_str());
        putRecord(kLodger, guest);
        showHallScene(kRoomScene);
        break;
    }
    case kOtherLeft:
        if (owner) {
            freeRoomPlace(kLodger);
            // Scene 44 replaces itself, so it is shown anew after the place was emptied; in
            // another scene only the record changes.
            if (inRoomScene()) showHallScene(kRoomScene);
        } else {
            freeRoomPlace(kLandlord);
            if (inRoomScene()) showHallScene(kRoomListScene);
        }
        break;
    case kKicked:
        if (owner) {
            // Unlike type 3, a missing container here also skips the scene switch.
            if (!GameSingleton::shareGameSingleton()->getPVPRoomMember()) break;
            freeRoomPlace(kLodger);
            if (inRoomScene()) showHallScene(kRoomScene);
        } else {
            ownerGone();
        }
        break;
    default: break;
    }
}

}  // namespace kelvo
