// The story scenes. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class CStoryMgr {
public:
    static CStoryMgr* GetInstance();
    CStoryMgr();
    void Reset();
    // The hero whose picture the stories show for the player.
    void InitHeroImg(int heroLibId);
};

}  // namespace kelvo
