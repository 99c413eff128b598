// The lottery manager. Only what the game singleton calls is declared here.
#pragma once

namespace kelvo {

class CLotteryMgr {
public:
    // Created on first use.
    static CLotteryMgr* GetInstance();
    // Points and the pop-later values become 0.
    void Reset();
    void SetPoint(int points);
    // True when a Lumo star gain is to be shown later, by the lottery.
    bool GetLumoStarPopLaterFlag();
    void SetLumoStarPopLater(int gain);
};

}  // namespace kelvo
