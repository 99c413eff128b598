// The running activities. Only what its callers so far use is declared here.
#pragma once

namespace kelvo {

class CActivityMgr {
public:
    static CActivityMgr* GetInstance();
    // Tells the gem shop and the lottery that the running activities changed.
    void OnActivityChanges();
};

}  // namespace kelvo
