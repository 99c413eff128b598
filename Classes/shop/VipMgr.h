// The VIP manager. Only what the game singleton calls is declared here.
#pragma once

namespace kelvo {

class CVipMgr {
public:
    // Created on first use.
    static CVipMgr* GetInstance();
    void SetVipInfo(int level);
};

}  // namespace kelvo
