// The chat manager. Only what the game singleton calls is declared here.
#pragma once

namespace kelvo {

class ChatMgr {
public:
    // Created on first use.
    static ChatMgr* GetInstance();
    // Destroys the instance (the game singleton's end).
    static void Release();
};

}  // namespace kelvo
