// Chat channels and private messages. Only what its callers so far use is
// declared here.
#pragma once

#include <string>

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
    // Destroys the instance (the game singleton's end).
    static void Release();
    // One chat line: sender name, text, sender id, time in seconds (0: the
    // current server time).
    void AddMsg(const std::string& sendName, const std::string& text, int sendId, long long seconds);
    // Shows or hides the world chat bar.
    void setVisible(bool visible);
};

}  // namespace kelvo
