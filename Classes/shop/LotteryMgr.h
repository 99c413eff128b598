// The card lottery. Only what its callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CLotteryMgr {
public:
    static CLotteryMgr* GetInstance();
    // A successful draw: its "reward" texts become rewards and the result
    // scene opens.
    void OnGetReward(const Json::Value& reply);
};

}  // namespace kelvo
