// The news ticker at the top of the screen. Only what its callers so far use
// is declared here.
#pragma once

namespace kelvo {

class ScrollMessageMgr {
public:
    // Made on first use.
    static ScrollMessageMgr* GetInstance();
    void setVisible(bool visible);
};

}  // namespace kelvo
