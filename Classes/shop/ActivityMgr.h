// The running activities. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class CActivityMgr {
public:
    // Created on first use.
    static CActivityMgr* GetInstance();
    // Forgets the account's activities.
    void reset();
    // Tells the gem shop and the lottery that the running activities changed.
    void OnActivityChanges();
};

}  // namespace kelvo
