// The achievements. Only what its callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CAchievementMgr {
public:
    static CAchievementMgr* GetInstance();
    // The fight's statistics as the PvE result carries them.
    Json::Value GenerateFightStatisticsInfo();
    // Applies the server's achievement update.
    void OnAchiFlush(const Json::Value& update);
    // Asks the server for the achievements' state.
    void RequestInfo();
};

}  // namespace kelvo
