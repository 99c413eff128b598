// The waiting indicator's manager: the network manager's listener, which
// shows the waiting layer while requests or system waits are pending.
//
// The 5-second count restarts when a request is announced (again too), when
// a pending id is answered, when an event is added or removed, at
// ResetWaitingInfo and when a disconnect empties a non-empty set; an answer
// or push for an id that is not pending changes nothing, so pushes cannot
// keep a dead request alive. Main thread only.
#pragma once

#include <set>

#include "net/qkNetManager.h"

namespace kelvo {

class WaitingLayer;

class CWaitingMgr : public qk::qkNetListener {
public:
    // Waiting events.
    enum { kEventPreload = 0, kEventSystem = 1 };
    // Text types of the waiting layer.
    enum { kTextNone = 0, kTextVersionCheck = 1 };

    // Made on first use, with its layer registered as a top layer of group 4.
    static CWaitingMgr* GetInstance();
    // Destroys the manager and takes its layer off the stage and the top
    // layers (tests; the game never calls it).
    static void Release();

    void onRequestedMsg(int id) override;
    // Nothing unless the id is pending.
    void onResponsedMsg(int id) override;
    // A system wait began (event 1).
    void onRequestedSysMsg() override;
    // A system wait ended; disconnected also forgets the pending requests.
    void onResponsedSysMsg(bool disconnected) override;

    void AddWaitingEvent(int event);
    // Nothing unless the event is set.
    void DelWaitingEvent(int event);
    // Forgets every request and event.
    void ResetWaitingInfo();
    void setWaitingTextType(int type);
    // Status 1 with event 0, else 2 with any event or pending id, else 0;
    // handed to the layer (which restarts its count).
    void OnInfoChange();

    // Borrowed; lives as long as the manager.
    WaitingLayer* GetWaitingLayer() const { return m_pLayer; }
    const std::set<int>& GetPendingRequests() const { return m_requests; }
    const std::set<int>& GetWaitingEvents() const { return m_events; }

    CWaitingMgr(const CWaitingMgr&) = delete;
    CWaitingMgr& operator=(const CWaitingMgr&) = delete;

private:
    CWaitingMgr();
    ~CWaitingMgr() override;

    std::set<int> m_requests;
    std::set<int> m_events;
    WaitingLayer* m_pLayer = nullptr;  // one reference of ours
};

}  // namespace kelvo
