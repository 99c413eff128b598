// Invitation codes and their rewards. Only what its callers so far use is
// declared here.
#pragma once

#include <string>

#include "shell/Subject.h"

namespace Json {
class Value;
}

namespace kelvo {

// Observers hear 49 (an award taken), 50 (the player is invited) and 51
// (someone used the player's code).
class InvitationMgr : public Subject {
public:
    static InvitationMgr* GetInstance();
    InvitationMgr();
    void Reset();
    // The player's own code, which friends enter.
    void setInvationCode(const std::string& code);
    // Whether the award list's answer opens the invitation screen.
    void setIsReplaceScene(bool replace);
    void reqAwardListInfo();
    // Sends a friend's invitation code as typed (null counts as empty).
    void reqGetInvited(const char* code);
    // invitation replies
    void loadInvitationListInfo(const Json::Value& reply);
    bool getIsReplaceScene();
    void goToInvitationScene();
    // Marks the player as invited by that name.
    void updateInviteData(const std::string& inviterName);
    // The chosen award row's counts change.
    void updateInvitationAwardData(int type, int condition);
    // world road
    // An award or an invitation waits for the player.
    bool getIsShowInvitionAndAwardTip();
};

}  // namespace kelvo
