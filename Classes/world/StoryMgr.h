// The story scenes. Only what its callers so far use is declared here.
#pragma once

#include <string>

namespace kelvo {

struct StoryData;

class CStoryMgr {
public:
    static CStoryMgr* GetInstance();
    CStoryMgr();
    void Reset();
    // The hero whose picture the stories show for the player.
    void InitHeroImg(int heroLibId);
    // ---- fight screens ----
    // The story of that name, null when there is none.
    const StoryData* GetStoryData(const char* name);
    // The picture behind the running story.
    std::string GetStoryBG();
};

}  // namespace kelvo
