// The card lottery. Only what its callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CLotteryMgr {
public:
    // A successful draw: its "reward" texts become rewards and the result
    // scene opens.
    void OnGetReward(const Json::Value& reply);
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
