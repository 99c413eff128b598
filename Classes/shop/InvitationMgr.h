// Invitation codes and their rewards. Only what its callers so far use is
// declared here.
#pragma once

#include <string>

namespace kelvo {

class InvitationMgr {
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
};

}  // namespace kelvo
