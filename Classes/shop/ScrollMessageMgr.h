// The news ticker of the server's roll messages. Only what its callers so
// far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class PlayerInfo;

class ScrollMessageMgr {
public:
    // The one ticker (the game singleton's Singleton<> object).
    static ScrollMessageMgr* GetInstance();
    ScrollMessageMgr();
    // Draws the ticker on the player bar.
    void initial(PlayerInfo* hud);
    // A pushed line of news.
    void s2c_msg(const Json::Value& body);
    void setVisible(bool visible);
};

}  // namespace kelvo
