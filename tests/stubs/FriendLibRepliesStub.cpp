// The friend library's sets, until it lands: each call recorded, a record
// field by field ("id level icon inviter logout online name [signature]").
#include <string>

#include "net/data/FriendInfo.h"
#include "shop/FriendLib.h"
#include "stubs/StubJournal.h"

namespace kelvo {

namespace {
// Flattens the record at the time of the call, so changes made to it afterwards do not alter the
// journal. A record reads like "7 12 3 0 1000 on Ann [hi]"; the brackets keep an empty signature
// visible as [].
std::string fields(const FriendInfo* info) {
    // A null record is journalled as a word instead of being dereferenced, so a test can tell that
    // null was passed.
    if (!info) return "null";
    return std::to_string(info->id) + " " + std::to_string(info->level) + " " + std::to_string(info->iconId) + " " +
           std::to_string(info->inviterId) + " " + std::to_string(info->lastLogout) + " " +
           (info->online ? "on" : "off") + " " + info->userName + " [" + info->signature + "]";
}
}  // namespace

// No list is kept here, so clearing, adding and deleting leave only their order in the journal.
void FriendLib::ClearFriendList() { stubs::record("FriendLib::ClearFriendList"); }
// The pointer is read for its fields and then dropped: this stub neither stores nor frees the
// record, so ownership stays wherever the caller left it.
void FriendLib::addFriendList(FriendInfo* info) { stubs::record("FriendLib::addFriendList", fields(info)); }
void FriendLib::DeleteFriend(int userId) { stubs::record("FriendLib::DeleteFriend", userId); }
void FriendLib::ClearFriendRequest() { stubs::record("FriendLib::ClearFriendRequest"); }
void FriendLib::addFriendRequest(FriendInfo* info) { stubs::record("FriendLib::addFriendRequest", fields(info)); }
void FriendLib::DeleteFriendRequest(int requestId) { stubs::record("FriendLib::DeleteFriendRequest", requestId); }
void FriendLib::ClearFriendQuery() { stubs::record("FriendLib::ClearFriendQuery"); }
void FriendLib::addFriendQuery(FriendInfo* info) { stubs::record("FriendLib::addFriendQuery", fields(info)); }
void FriendLib::DeleteFriendQuery(int userId) { stubs::record("FriendLib::DeleteFriendQuery", userId); }
// Answers the pointer a test set, whatever the userId; records passed to addFriendList are not
// searched. The test must keep the object alive while callers use it.
FriendInfo* FriendLib::FetchFriendInfo(int userId) {
    stubs::record("FriendLib::FetchFriendInfo", userId);
    return static_cast<FriendInfo*>(stubs::pointerAnswer("FriendLib::FetchFriendInfo"));
}
void FriendLib::SetMaxFriend(int count) { stubs::record("FriendLib::SetMaxFriend", count); }
// The bit is journalled as given and not merged into a stored status, so two calls give two
// entries.
void FriendLib::AddToolBarWarningStatus(int bit) { stubs::record("FriendLib::AddToolBarWarningStatus", bit); }
void FriendLib::UpdateFriendSceneView() { stubs::record("FriendLib::UpdateFriendSceneView"); }
void FriendLib::SaveFriendTableViewPos() { stubs::record("FriendLib::SaveFriendTableViewPos"); }

}  // namespace kelvo
