// Chat channels and private messages. Only what its callers so far use is
// declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class ChatMgr {
public:
    static ChatMgr* GetInstance();
    ChatMgr();
    void Reset();
    // The private messages that came while the player was away.
    void OnReceiveOfflineMsg(const Json::Value& list);

    // ---- debug console ----
    // One chat line; seconds 0 means now (server time).
    void AddMsg(const char* name, const char* text, int senderId, long long seconds);
};

}  // namespace kelvo
