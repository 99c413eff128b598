/*
 * Keeps the pending request ids and the waiting events in two sets and boils them down to one
 * status for a single waiting layer. Every change to either set ends in OnInfoChange, which works
 * the status out afresh and hands it to the layer, where showing, hiding and the timeout happen.
 * The layer is shared with UIMgr, and each side holds its own reference.
 */
#include "shell/ui/WaitingMgr.h"

#include "base/qkLogger.h"
#include "engine/scene/Node.h"
#include "shell/ui/UIMgr.h"
#include "shell/ui/WaitingLayer.h"

namespace kelvo {

namespace {
CWaitingMgr* s_instance = nullptr;
constexpr int kWaitingLayerGroup = 4;
}  // namespace

CWaitingMgr::CWaitingMgr() {
    m_pLayer = WaitingLayer::create();
    if (!m_pLayer) return;
    m_pLayer->retain();
    m_pLayer->setVisible(false);
    UIMgr::GetInstance()->AddTopLayer(m_pLayer, kWaitingLayerGroup);
}

// The layer is stopped and taken off the stage while both references still stand; then DelTopLayer
// drops UIMgr's and the release drops this one.
CWaitingMgr::~CWaitingMgr() {
    if (!m_pLayer) return;
    m_pLayer->unscheduleAllSelectors();
    if (m_pLayer->getParent()) {
        m_pLayer->removeFromParentAndCleanup(true);
    } else if (m_pLayer->isRunning()) {
        // Entered without a parent (a scene that shows no top layers).
        m_pLayer->onExit();
        m_pLayer->cleanup();
    }
    UIMgr::GetInstance()->DelTopLayer(m_pLayer);
    m_pLayer->release();
}

CWaitingMgr* CWaitingMgr::GetInstance() {
    if (!s_instance) s_instance = new CWaitingMgr();
    return s_instance;
}

void CWaitingMgr::Release() {
    delete s_instance;
    s_instance = nullptr;
}

void CWaitingMgr::onRequestedMsg(int id) {
    // A set counts an id once, so two requests with the same id are both settled by the first
    // answer.
    m_requests.insert(id);
    OnInfoChange();
}

void CWaitingMgr::onResponsedMsg(int id) {
    if (m_requests.erase(id) == 0) return;
    OnInfoChange();
}

void CWaitingMgr::onRequestedSysMsg() { AddWaitingEvent(kEventSystem); }

void CWaitingMgr::onResponsedSysMsg(bool disconnected) {
    // Refreshed here as well, because DelWaitingEvent does nothing when no system wait is set.
    if (disconnected && !m_requests.empty()) {
        m_requests.clear();
        OnInfoChange();
    }
    DelWaitingEvent(kEventSystem);
}

void CWaitingMgr::AddWaitingEvent(int event) {
    m_events.insert(event);
    OnInfoChange();
}

void CWaitingMgr::DelWaitingEvent(int event) {
    if (m_events.erase(event) == 0) return;
    OnInfoChange();
}

void CWaitingMgr::ResetWaitingInfo() {
    m_requests.clear();
    m_events.clear();
    OnInfoChange();
}

void CWaitingMgr::setWaitingTextType(int type) {
    if (m_pLayer) m_pLayer->SetTextType(type);
}

void CWaitingMgr::OnInfoChange() {
    int status = WaitingLayer::kHidden;
    if (!m_events.empty()) {
        // Preloading wins over the rest: events {0, 1} give status 1 without a timeout, {1} alone
        // gives 2.
        status = m_events.count(kEventPreload) ? WaitingLayer::kWaitNoTimeout : WaitingLayer::kWaitTimeout;
    } else if (!m_requests.empty()) {
        status = WaitingLayer::kWaitTimeout;
    } else {
        qk::qkLogger::log("CWaitingMgr Waiting Fin");
    }
    if (m_pLayer) m_pLayer->SetWaitingStatus(status);
}

}  // namespace kelvo
