// The news ticker of the server's roll messages. Only what the game
// singleton calls is declared here; reached through Singleton<>.
#pragma once

namespace kelvo {

class PlayerInfo;

class ScrollMessageMgr {
public:
    ScrollMessageMgr();
    // Draws the ticker on the player bar.
    void initial(PlayerInfo* hud);
};

}  // namespace kelvo
