// The mail manager. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class CMailMgr {
public:
    static CMailMgr* GetInstance();
    // Deletes the mails marked for deletion.
    void ReqDelMails();
};

}  // namespace kelvo
