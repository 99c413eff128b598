// The invitation manager. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class InvitationMgr {
public:
    static InvitationMgr* GetInstance();
    // Sends a friend's invitation code as typed (null counts as empty).
    void reqGetInvited(const char* code);
};

}  // namespace kelvo
