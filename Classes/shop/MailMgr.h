// The player's mail. Only what its callers so far use is declared here.
#pragma once

#include "shell/Subject.h"

namespace kelvo {

class CMailMgr : public Subject {
public:
    static CMailMgr* GetInstance();
    CMailMgr();
    void Reset();
    // Reads the mail kept on the device for the role.
    void LoadData();
    // Asks the server for new mail.
    void RequestInfo();
    // Deletes the mails marked for deletion.
    void ReqDelMails();
};

}  // namespace kelvo
