// The waiting indicator's manager: the network manager's listener, which
// shows the waiting layer while requests or system waits are pending.
#pragma once

#include "net/qkNetManager.h"

namespace kelvo {

class CWaitingMgr : public qk::qkNetListener {
public:
    // Waiting events.
    enum { kEventPreload = 0, kEventSystem = 1 };
    // Text types of the waiting layer.
    enum { kTextNone = 0, kTextVersionCheck = 1 };

    // Made on first use.
    static CWaitingMgr* GetInstance();
    static void Release();

    void onRequestedMsg(int id) override;
    void onResponsedMsg(int id) override;
    // A system wait began (event 1).
    void onRequestedSysMsg() override;
    // A system wait ended; disconnected also forgets the pending requests.
    void onResponsedSysMsg(bool disconnected) override;

    void AddWaitingEvent(int event);
    void DelWaitingEvent(int event);
    void ResetWaitingInfo();
    void setWaitingTextType(int type);
    void OnInfoChange();

private:
    CWaitingMgr();
    ~CWaitingMgr() override;
};

}  // namespace kelvo
