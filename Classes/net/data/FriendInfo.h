// One player as the friend screens show him: a friend, a friend request or a
// search result.
#pragma once

#include <string>

#include "engine/base/Object.h"

namespace Json {
class Value;
}

namespace kelvo {

class FriendInfo : public engine::Object {
public:
    // A new autoreleased record: numbers 0, offline, texts empty.
    static FriendInfo* create();
    // A new record from a server element: id from idKey, "user_level",
    // "icon_id", "userName" and "signatrue" (filtered); other members stay
    // at their defaults for the caller to read.
    static FriendInfo* fromElement(const Json::Value& element, const char* idKey);

    // The key in its set: the user id of a friend or search result, the
    // request's own id in the request set.
    int id = 0;
    int level = 0;
    int iconId = 0;
    int inviterId = 0;  // request set only
    unsigned int lastLogout = 0;
    bool online = false;
    std::string userName;
    std::string signature;  // passed through the keyword filter
};

}  // namespace kelvo
