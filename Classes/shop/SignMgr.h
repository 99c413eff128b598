// The sign-in manager, reached through Singleton<SignMgr>. Only what its
// callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class SignMgr {
public:
    // Reached through Singleton<>.
    SignMgr();
    // Forgets the account's sign-in state.
    void reset();
    // True when the daily sign-in panel is due.
    bool isNeedShow();
    // The version of the sign-in document (0 without one).
    int getDocVer();
    // The update answer of "sign_version".
    void s2c_reward(Json::Value& answer);
    // The login reply's days signed so far.
    void s2c_signed(const Json::Value& days);

    // questionnaire push
    // The honing questionnaire is due.
    void setQuestHone(bool due);
    // The PvP questionnaire is due.
    void setQuestPvp(bool due);

    // world road
    // Shows the sign-in panel when due (force: whatever the day).
    void show(bool force);
    bool getQuestHone();
    bool getQuestPvp();
    bool getQuestProp();
    // The questionnaire the next screen offers.
    void setQuestType(int type);
};

}  // namespace kelvo
