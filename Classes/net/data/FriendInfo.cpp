/*
 * Builds a player record from one server element, with the id key named by the caller.
 */
#include "net/data/FriendInfo.h"

#include <json/value.h>

#include "engine/base/Create.h"
#include "net/ReplyRead.h"
#include "shell/text/KeywordMgr.h"

namespace kelvo {

FriendInfo* FriendInfo::create() { return engine::autoreleasedIf(new FriendInfo(), true); }

FriendInfo* FriendInfo::fromElement(const Json::Value& element, const char* idKey) {
    FriendInfo* info = create();
    info->id = replyInt(element, idKey);
    info->level = replyInt(element, "user_level");
    info->iconId = replyInt(element, "icon_id");
    info->userName = replyText(element, "userName");
    // The key's spelling must match the server's.
    info->signature = replyText(element, "signatrue");
    // Filters the stored text in place; the user name stays as received.
    CKeywordMgr::GetInstance()->Filte(info->signature);
    return info;
}

}  // namespace kelvo
