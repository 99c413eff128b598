/*
 * Carries requests and replies over one socket, shared between a socket thread and the main
 * thread. The socket thread connects, shakes hands, cuts the byte stream into packages and queues
 * what it decodes; dispatch(), run by the scheduler, delivers those events and then writes at most
 * one queued request. A reply is tied to its request by id through m_pending, which both threads
 * use under m_pendingLock. Both threads also write, so the socket's sending side and its backlog
 * belong to m_writeLock, while the state and the loop flags belong to m_condition. A connection
 * runs through Initialise(), Execute() and CleanUp(), and stopThread() must have joined it before
 * connect() can start another.
 */
#include "net/qkNetManager.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <json/writer.h>

#include "engine/base/Clock.h"
#include "engine/scene/Director.h"
#include "engine/scene/Scheduler.h"
#include "engine/base/Macros.h"
#include "base/qkAvlTree.h"
#include "base/qkList.h"
#include "base/qkLogger.h"
#include "io/qkStream.h"

namespace qk {

namespace {

constexpr size_t kReceiveBufferSize = 8192;
// The most one recv() takes. readBuff() may run past the length it was asked for by up to 255
// bytes: with one byte missing, a full chunk can still arrive.
constexpr size_t kReadChunk = 256;
// A backlog the peer takes nothing of for this long ends the link.
constexpr int64_t kSendStallMillis = 5000;
// Delivered trees waiting for the socket thread that make the main thread wake it.
constexpr size_t kRetiredTreesWake = 64;

std::string styled(const Json::Value& v) { return Json::StyledWriter().write(v); }

}  // namespace

// ---- qkNetRequsetCallBackObject and qkNetQueue ---------------------------------

qkNetRequsetCallBackObject* qkNetRequsetCallBackObject::clone() const {
    // The copy shares the delegate pointer. It is autoreleased, so a caller that wants to keep it
    // must retain it.
    auto* copy = new qkNetRequsetCallBackObject(m_route, m_delegate, m_request);
    copy->autorelease();
    return copy;
}

// With takesReference the producer gives its own reference away when it adds a message and does
// not release it, as emitConnectCb() does. Without it the producer releases its reference itself,
// as requestAsyn() does.
qkNetQueue::qkNetQueue(bool takesReference) : m_list(new qkListSafe()), m_bTakesReference(takesReference) {}

qkNetQueue::~qkNetQueue() {
    // Emptying through popFirstObject() also drops the references handed over by producers, which
    // releasing the list alone would not do.
    removeAllObjects();
    m_list->release();
}

void qkNetQueue::addObject(qkNetMessage* message) { m_list->addObject(message); }

void qkNetQueue::pushFirstObject(qkNetMessage* message) { m_list->pushFirstObject(message); }

qkNetMessage* qkNetQueue::popFirstObject() {
    // Only this thread removes nodes, so the head read here stays ours.
    qkListNode* head = m_list->getFirstNode();
    if (!head) return nullptr;
    auto* message = static_cast<qkNetMessage*>(head->m_pObject);
    m_list->removeNode(head, false);            // the list's reference is now the caller's
    if (m_bTakesReference) message->release();  // the producer's, handed over
    return message;
}

// The new message takes over the old one's place in the row, so replacing a request does not cost
// it its turn. Only the first match is replaced. The answer 0 means no match, so a queued request
// must not use id 0.
uint32_t qkNetQueue::replaceRoute(const std::string& route, qkNetMessage* message) {
    for (qkListNode* node = m_list->getFirstNode(); node; node = node->m_pNext) {
        auto* old = static_cast<qkNetMessage*>(node->m_pObject);
        if (old && old->getRoute() == route) {
            // Read before the replacement, which may drop the last reference to the old message.
            uint32_t id = old->getId();
            m_list->replaceObjectAtNode(node, message);
            return id;
        }
    }
    return 0;
}

void qkNetQueue::removeAllObjects() {
    while (qkNetMessage* m = popFirstObject()) m->release();
}

int qkNetQueue::count() const { return m_list->count(); }

// ---- qkNetWork: the socket thread --------------------------------------------

template <typename T>
qkNetWork<T>::qkNetWork()
    : m_receiveDict(new qkAVLTree()),
      m_connectDict(new qkAVLTree()),
      m_disconnectDict(new qkAVLTree()),
      m_dispatcher(new qkNetWorkDispatcher<T>(this)) {
    // Non-blocking at both ends: draining stops when the pipe is empty, and a wake-up does not
    // hang on a full one. Without a pipe both ends stay -1, which poll() ignores, and the thread
    // then notices changes only when its wait period ends or the socket stirs.
    if (pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) m_wakePipe[0] = m_wakePipe[1] = -1;
}

template <typename T>
qkNetWork<T>::~qkNetWork() {
    // The join comes first because the socket thread still polls the pipe and uses the members
    // released below.
    stopThread();
    m_receiveDict->release();
    m_connectDict->release();
    m_disconnectDict->release();
    m_dispatcher->release();
    if (m_wakePipe[0] >= 0) ::close(m_wakePipe[0]);
    if (m_wakePipe[1] >= 0) ::close(m_wakePipe[1]);
}

template <typename T>
void qkNetWork<T>::addDelegate(const std::string& route, qkNetResponseDelegate<T>* delegate) {
    if (!delegate) return;
    delegate->m_route = route;
    // One callback object serves all three trees: replies find it by route, while connect and
    // disconnect events walk every entry. Its request stays empty, since it describes a listener
    // and not a request.
    auto* cb = new qkNetRequsetCallBackObject("", delegate, T());
    m_receiveDict->setObject(route, cb);
    m_connectDict->setObject(route, cb);
    m_disconnectDict->setObject(route, cb);
    cb->release();
}

template <typename T>
void qkNetWork<T>::connect(const std::string& host, int port, bool shortConnection) {
    // A running link is left alone, whatever host is asked for; reconnect() therefore shuts down
    // first.
    if (IsRunning()) return;
    clear();
    m_bShortConnection = shortConnection;
    m_port = port;
    m_host = host;
    drainWakePipe();  // wake-ups left from an earlier connection
    // The lock is held across the launch so that the signal from Initialise() can't come before
    // the wait. Waiting for it also matters to stopThread(): if that ran before Initialise(), its
    // cleared loop flag would be set to true again and the join would not end.
    qkScopedConditionLock lock(m_condition);
    m_bStarted = false;
    LaunchThread();
    while (!m_bStarted) m_condition.Wait();
}

template <typename T>
int qkNetWork<T>::getState() {
    qkScopedConditionLock lock(m_condition);
    return m_state;
}

template <typename T>
void qkNetWork<T>::setState(int state) {
    qkScopedConditionLock lock(m_condition);
    m_state = state;
}

template <typename T>
bool qkNetWork<T>::loopRunning() {
    qkScopedConditionLock lock(m_condition);
    return m_bLoopRunning;
}

template <typename T>
void qkNetWork<T>::wakeThread() {
    if (m_wakePipe[1] < 0) return;
    char one = 1;
    ssize_t n = ::write(m_wakePipe[1], &one, 1);
    (void)n;  // a full pipe already wakes the thread
}

template <typename T>
void qkNetWork<T>::drainWakePipe() {
    char drain[64];
    // One drain swallows all the wake-ups that have piled up, so a byte carries no meaning of its
    // own. The reader checks the loop flag, the retired trees and the backlog after each wake-up.
    while (m_wakePipe[0] >= 0 && ::read(m_wakePipe[0], drain, sizeof drain) > 0) {
    }
}

template <typename T>
void qkNetWork<T>::stopThread() {
    {
        qkScopedConditionLock lock(m_condition);
        // Cleared before the wake-up. In the other order the thread could drain the pipe, still
        // find the flag set and sleep for another wait period.
        m_bLoopRunning = false;
    }
    wakeThread();
    WaitThread();
}

template <typename T>
int64_t qkNetWork<T>::nowMillis() const {
    return engine::clock().monotonicMicros() / 1000;
}

template <typename T>
bool qkNetWork<T>::writePackage(const qkBytes& package, qkNetMessage* request, bool priority) {
    // Answers true once the bytes are sent or stored in the backlog, so true does not mean that
    // they have left. An empty package or a closed socket is refused.
    if (package.empty()) return false;
    bool queued = false;
    {
        qkScopedMutexLock lock(m_writeLock);
        if (m_socket.getFd() < 0) return false;
        size_t sent = 0;
        // New bytes may go out directly only when no older ones wait, or they would land in the
        // middle of a package that is half sent.
        if (m_backlogHead == m_backlog.size()) {  // nothing waits: straight to the socket
            int n = m_socket.sendSome(package.data(), package.size());
            if (n < 0) return false;
            sent = static_cast<size_t>(n);
            // The stall clock starts with the first byte left behind; an old time from an earlier
            // backlog would make this one look stalled at once.
            if (sent < package.size()) m_backlogProgressAt = nowMillis();
        }
        if (sent < package.size()) {
            m_backlog.insert(m_backlog.end(), package.begin() + static_cast<long>(sent), package.end());
            // Counts the bytes put into the backlog during this connection and is not reduced when
            // they leave. If 60 of 100 bytes go out at once on a fresh link, the count becomes 40,
            // and the request is complete when m_backlogTaken reaches 40.
            m_backlogAppended += package.size() - sent;
            // Only callers that want the request repeated on the next connection pass it; the
            // handshake and heartbeats do not, since they mean nothing on another link.
            if (request)
                m_inFlight.push_back(
                    {m_backlogAppended, request->getId(), request->getRoute(), request->getMessage(), priority});
            queued = true;
        }
    }
    if (queued) wakeThread();  // the socket thread now waits for the socket to take more
    return true;
}

template <typename T>
bool qkNetWork<T>::flushBacklog() {
    qkScopedMutexLock lock(m_writeLock);
    while (m_backlogHead < m_backlog.size()) {
        int n = m_socket.sendSome(m_backlog.data() + m_backlogHead, m_backlog.size() - m_backlogHead);
        if (n < 0) return false;
        // The socket is full for now. The rest waits for the next POLLOUT, which is requested for
        // as long as backlogPending() answers true.
        if (n == 0) break;
        m_backlogHead += static_cast<size_t>(n);
        m_backlogTaken += static_cast<uint64_t>(n);
        m_backlogProgressAt = nowMillis();
    }
    while (!m_inFlight.empty() && m_inFlight.front().end <= m_backlogTaken) m_inFlight.pop_front();
    // An emptied backlog returns to the start, which is also what lets writePackage() send
    // directly again.
    if (m_backlogHead == m_backlog.size()) {
        m_backlog.clear();
        m_backlogHead = 0;
    } else if (m_backlogHead > (1u << 16) && m_backlogHead > m_backlog.size() / 2) {
        // Erasing moves the unsent tail, so it waits until over 64 KiB have gone and they are more
        // than half of the buffer. A head of 70000 in 100000 bytes is cut off; the same head in
        // 200000 bytes stays.
        m_backlog.erase(m_backlog.begin(), m_backlog.begin() + static_cast<long>(m_backlogHead));
        m_backlogHead = 0;
    }
    return true;
}

template <typename T>
std::vector<typename qkNetWork<T>::UnsentRequest> qkNetWork<T>::takeUnsentRequests() {
    qkScopedMutexLock lock(m_writeLock);
    std::vector<UnsentRequest> out;
    // The swap empties the member, so each unsent request is handed back once.
    out.swap(m_unsent);
    return out;
}

template <typename T>
bool qkNetWork<T>::backlogPending() {
    qkScopedMutexLock lock(m_writeLock);
    return m_backlogHead < m_backlog.size();
}

template <typename T>
void qkNetWork<T>::setEndReason(const std::string& reason) {
    // The first reason stays, because the innermost function reports first. After pc_msg_decode()
    // has named a decoding error, the more general text from handleMsgData() changes nothing.
    if (m_endReason.empty()) m_endReason = reason;
}

template <typename T>
bool qkNetWork<T>::checkDeadlines() {
    // Runs on the socket thread after each wait, in the main loop and in readBuff() alike, so a
    // half-received package does not suspend the limits. The state is read once so that one pass
    // judges one state.
    int state = getState();
    if (state == kNetWorking || state == kNetLoggedIn) {
        if (!heartBeatHandle()) {
            setEndReason("heartbeat timed out");
            qkScopedConditionLock lock(m_condition);
            m_bTimedOut = true;
            return false;
        }
    } else if (state == kNetHandshakeSent && m_handshakeTimeoutMs > 0 &&
               nowMillis() - m_handshakeSentAt > m_handshakeTimeoutMs) {
        // Only while the handshake is awaited: a link stopped (state 7) after
        // it was done is left alone.
        setEndReason("handshake timed out");
        return false;
    }
    bool stalled;
    {
        qkScopedMutexLock lock(m_writeLock);
        // Measured from the last progress and not from the age of the backlog: a slow peer that
        // keeps taking bytes is not cut off. With progress last seen at 10000 ms, the link ends
        // once the clock passes 15000.
        stalled = m_backlogHead < m_backlog.size() && nowMillis() - m_backlogProgressAt > kSendStallMillis;
    }
    if (stalled) {
        setEndReason("write stalled: the server takes nothing");
        return false;
    }
    return true;
}

template <typename T>
void qkNetWork<T>::queueEvent(qkNetMessage* message) {
    // Three queues let dispatch() deliver a connect before any reply, and the replies before a
    // disconnect. Arrival order is kept inside a queue but not between queues.
    switch (message->getState()) {
    case kResponseConnect: m_connectQueue.addObject(message); break;
    case kResponseDisconnect: m_disconnectQueue.addObject(message); break;
    default: m_responseQueue.addObject(message); break;
    }
}

template <typename T>
void qkNetWork<T>::emitConnectCb(bool ok) {
    auto* m = new qkNetMessage(0, "", Json::Value(ok), kResponseConnect);
    queueEvent(m);
}

template <typename T>
void qkNetWork<T>::emitDisconnectCb() {
    auto* m = new qkNetMessage(0, "", Json::Value(), kResponseDisconnect);
    // The flag travels with the message because the next connection resets the member, possibly
    // before the main thread has delivered this event.
    m->setDelegatesSuppressed(m_bSuppressDisconnect);
    queueEvent(m);
}

template <typename T>
void qkNetWork<T>::retireTree(T&& tree) {
    bool handed = false;
    bool wake = false;
    {
        qkScopedMutexLock lock(m_retiredLock);
        // Tested under the lock under which CleanUp() clears it, so a tree is either stored before
        // the thread's last freeing or freed here, and none is left behind.
        if (m_bFreesRetired) {
            // The thread frees them on its next wake-up (a package, a write,
            // the wait period); only a long row is worth waking it for, which
            // costs the frame a system call.
            m_retired.push_back(std::move(tree));
            // Equality gives one wake-up for a growing row: the 64th tree wakes the thread, the
            // 65th does not do so again.
            wake = m_retired.size() == kRetiredTreesWake;
            handed = true;
        }
    }
    if (wake) wakeThread();
    if (!handed) tree = T();  // no socket thread: freed here
}

template <typename T>
size_t qkNetWork<T>::freeRetiredTrees() {
    // Declared outside the locked block so that the trees are destroyed after the lock is
    // released. Freeing a large one then does not hold up retireTree() on the main thread.
    std::vector<T> gone;
    {
        qkScopedMutexLock lock(m_retiredLock);
        gone.swap(m_retired);
    }
    return gone.size();
}

template <typename T>
size_t qkNetWork<T>::retiredTreeCount() {
    qkScopedMutexLock lock(m_retiredLock);
    return m_retired.size();
}

template <typename T>
int qkNetWork<T>::Initialise() {
    {
        qkScopedMutexLock lock(m_retiredLock);
        m_bFreesRetired = true;
    }
    // Everything left from the previous connection is reset before the signal, so that connect()
    // returns to a state that belongs to this link.
    qkScopedConditionLock lock(m_condition);
    m_state = kNetThreadStarted;
    m_bLoopRunning = true;
    m_bTimedOut = false;
    m_bSuppressDisconnect = false;
    m_endReason.clear();
    m_bStarted = true;
    m_condition.Signal();
    return 0;
}

template <typename T>
bool qkNetWork<T>::readBuff(qkStreamBuffer& buffer, size_t wanted) {
    uint8_t chunk[kReadChunk];
    // wanted counts from the start of the buffer and includes what is already there. If earlier
    // reads brought enough, this returns without waiting on the socket.
    while (buffer.size() < wanted) {
        // Wait with the wake-up pipe so that shutdown is noticed at once even
        // while a package is half received; a stalled package still meets
        // the deadlines.
        short events = static_cast<short>(POLLIN | (backlogPending() ? POLLOUT : 0));
        pollfd fds[2] = {{m_socket.getFd(), events, 0}, {m_wakePipe[0], POLLIN, 0}};
        int n = ::poll(fds, 2, m_waitPeriodMs);
        // A signal only interrupted the wait and says nothing about the link.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setEndReason(std::string("wait failed: ") + std::strerror(errno));
            return false;
        }
        if (fds[1].revents & POLLIN) drainWakePipe();
        freeRetiredTrees();
        // Checked after the pipe is drained, since the byte just removed may have been the one
        // sent by stopThread().
        if (!loopRunning()) {
            setEndReason("shut down");
            return false;
        }
        if (!checkDeadlines()) return false;
        if ((fds[0].revents & POLLOUT) && !flushBacklog()) {
            setEndReason("write failed");
            return false;
        }
        // Hang-ups and errors go on to recv() as well, which first hands out remaining data and
        // then gives the cause for the end reason.
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // A whole chunk: bytes of the next package stay in the buffer for the
        // next pass of the read loop.
        int got = m_socket.recv(chunk, kReadChunk);
        if (got <= 0) {
            // A reset is the peer closing with bytes of ours unread.
            bool closed = got == 0 || errno == ECONNRESET;
            setEndReason(closed ? std::string("peer closed") : std::string("read failed: ") + std::strerror(errno));
            return false;
        }
        buffer.addDatas(chunk, static_cast<uint64_t>(got));
    }
    return true;
}

template <typename T>
int qkNetWork<T>::Execute() {
    // A link that never got going: the listener hears of it, the delegates don't.
    auto failToConnect = [this] {
        // The connect event is queued before the suppress flag is set; the flag concerns the
        // disconnect event that CleanUp() queues afterwards.
        emitConnectCb(false);
        m_bSuppressDisconnect = true;
        return 0;
    };
    setState(kNetConnecting);
    // The main thread writes only from state 5 on, so the socket is not locked here.
    if (m_socket.connect(m_host.c_str(), m_port, m_connectTimeoutMs, m_wakePipe[0]) != 0) {
        setEndReason(loopRunning() ? "connect to " + m_host + ":" + std::to_string(m_port) + " failed" : "shut down");
        return failToConnect();
    }
    setState(kNetConnected);
    std::string hs = encodeHandShake();
    if (!writePackage(qkBytes(hs.begin(), hs.end()))) {
        setEndReason("handshake request failed");
        return failToConnect();
    }
    // Set before any reading, because pc__handshake_resp() ignores a reply that arrives in another
    // state.
    setState(kNetHandshakeSent);
    m_handshakeSentAt = nowMillis();
    emitConnectCb(true);

    qkStreamBuffer* stream = new qkStreamBuffer(kReceiveBufferSize);
    qkStreamBuffer& buffer = *stream;
    for (;;) {
        if (!loopRunning()) {
            setEndReason("shut down");
            break;
        }
        // POLLOUT is asked for only while a backlog exists. A socket with room is writable nearly
        // all the time, so asking without need would make the loop spin.
        short events = static_cast<short>(POLLIN | (backlogPending() ? POLLOUT : 0));
        pollfd fds[2] = {{m_socket.getFd(), events, 0}, {m_wakePipe[0], POLLIN, 0}};
        int n = ::poll(fds, 2, m_waitPeriodMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            setEndReason(std::string("wait failed: ") + std::strerror(errno));
            break;
        }
        if (fds[1].revents & POLLIN) drainWakePipe();
        freeRetiredTrees();
        if (!loopRunning()) {
            setEndReason("shut down");
            break;
        }
        if (!checkDeadlines()) break;
        if ((fds[0].revents & POLLOUT) && !flushBacklog()) {
            setEndReason("write failed");
            break;
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        bool ok = true;
        // Handles all packages that one read brought in before polling again. Bytes already in the
        // buffer no longer show up in poll(), so a complete package left there would wait for
        // unrelated traffic. If the last one is partial, readBuff() waits for its rest.
        do {
            size_t head = 0, full = 0;
            ok = receiveHeadDatas(buffer, head) && receiveFullDatas(buffer, head, full) &&
                 handleMsgData(buffer, full - head);
            // Removed only after handling, because handleMsgData() works on a pointer into this
            // buffer.
            if (ok) buffer.popDatas(full);
        } while (ok && buffer.size() > 0);
        if (!ok) break;
    }
    stream->release();
    return 0;
}

template <typename T>
void qkNetWork<T>::CleanUp() {
    {
        qkScopedMutexLock lock(m_retiredLock);
        m_bFreesRetired = false;  // from now on the main thread frees its own
    }
    freeRetiredTrees();
    // Queued after the read loop has ended, so this thread adds no more data events behind it.
    emitDisconnectCb();
    qkLogger::log("---Socket--- disconnected from %s:%d: %s", m_host.c_str(), m_port,
                  m_endReason.empty() ? "the read loop ended" : m_endReason.c_str());
    {
        qkScopedMutexLock lock(m_writeLock);
        // Closed under the write lock: a writer on the main thread either finishes before this or
        // finds no descriptor and fails.
        m_socket.clear();
        m_backlog.clear();
        m_backlogHead = 0;
        // Both counters restart together, because the end positions of requests on the next
        // connection are measured against them.
        m_backlogAppended = m_backlogTaken = 0;
        // What never left whole goes back to the main thread to be written again.
        for (UnsentRequest& r : m_inFlight) m_unsent.push_back(std::move(r));
        m_inFlight.clear();
    }
    qkScopedConditionLock lock(m_condition);
    m_bLoopRunning = false;
    m_bTimedOut = false;
    m_state = kNetClosed;
    m_condition.Signal();
    qkLogger::log("socket real end!\n");
}

// The template's members are defined in this file, so a link for another body type needs its own
// instantiation here.
template class qkNetWork<Json::Value>;

// ---- qkNetManager --------------------------------------------------------------

namespace {
qkNetManager* s_sharedManager = nullptr;
}

qkNetManager::qkNetManager() : m_pending(new qkSafeDictionary()) {}

qkNetManager::~qkNetManager() {
    // The scheduler must let go of the dispatcher before the base destructor releases it.
    scheduleDispatcher(nullptr);
    // The thread is joined here and not left to the base destructor, because it calls protocol
    // members of this class, which must still exist while it runs.
    shutdown();
    m_pending->release();
}

qkNetManager* qkNetManager::shareNetManager() {
    // Created on first use without a lock, so this and purgeShareNetManager() belong on one
    // thread.
    if (!s_sharedManager) {
        s_sharedManager = new qkNetManager();
        s_sharedManager->scheduleDispatcher(engine::Director::getInstance()->getScheduler());
    }
    return s_sharedManager;
}

void qkNetManager::scheduleDispatcher(engine::Scheduler* scheduler) {
    auto selector = ENGINE_SCHEDULE_SELECTOR(qkNetWorkDispatcher<Json::Value>::sendNetWorkQueue);
    // The old registration goes first, so repeated calls don't make the dispatcher run twice in a
    // tick. A null scheduler only unregisters.
    if (m_scheduler) m_scheduler->unscheduleSelector(selector, m_dispatcher);
    m_scheduler = scheduler;
    if (m_scheduler) m_scheduler->scheduleSelector(selector, m_dispatcher, kNetDispatchInterval, false);
}

void qkNetManager::purgeShareNetManager() {
    if (!s_sharedManager) return;
    s_sharedManager->destroy();
    s_sharedManager = nullptr;
}

void qkNetManager::destroy() {
    int state = getState();
    // These states are only logged; the shutdown below goes ahead in any state.
    if (state >= kNetConnecting && state <= kNetHandshakeSent)
        qkLogger::log("Fail to join client for invalid state: %d.", state);
    shutdown();
    clear();
    // The object must have come from new, and nothing may touch it after this call.
    delete this;
}

void qkNetManager::clear() {
    // Resets only what belongs to one connection. The request queues and pending entries stay, so
    // requests queued while the link is down go out after a reconnect.
    m_protocol.clear();
    m_lastHeartbeat = 0;
    m_bServerHeartbeatSeen = false;
    m_bKicked = false;
}

void qkNetManager::reconnect(const std::string& host, int port, bool shortConnection) {
    if (traced(qkDebugConnection)) qkLogger::log("reconnect");
    qkDebug::Tag(qkDebugConnection, "reconnect");
    // A delegate may ask for this while dispatch() is delivering to it. The target is only noted
    // then, and dispatch() connects once its loops are done; with several calls in one pass the
    // last target wins.
    if (m_bInDispatch) {
        m_deferredHost = host;
        m_deferredPort = port;
        m_bDeferredShort = shortConnection;
        m_bDeferredPending = true;
        return;
    }
    shutdown();
    connect(host, port, shortConnection);
    if (m_listener) m_listener->onRequestedSysMsg();
}

void qkNetManager::shutdown() {
    qkLogger::log("---qkNetManager::shutdown");
    stopThread();
}

// Changes the state and nothing else: the socket thread keeps reading, but dispatch() no longer
// writes requests and the heartbeat check rests.
void qkNetManager::stop() { setState(kNetClosed); }

void qkNetManager::onLogined() {
    // Test and change share one lock, so CleanUp() can't close the link between them.
    qkScopedConditionLock lock(m_condition);
    // Only a working link logs in: a login reply delivered after its link ended
    // must not open the normal queue on a closed one.
    if (m_state == kNetWorking) m_state = kNetLoggedIn;
}

bool qkNetManager::requestAsyn(const std::string& route, const Json::Value& body, int flags) {
    // With a deferred reconnect the closed state is about to end, so the request is queued for the
    // new link. Otherwise kSendDetect announces a disconnect and still queues, kSendQuiet queues
    // silently, and a request with neither flag is refused without using up an id.
    if (!m_bDeferredPending && getState() == kNetClosed) {
        qkLogger::log("---Msg--- C->S warning!! request error,because network state is closed.");
        if (flags & kSendDetect) {
            emitDisconnectCb("detect");
        } else if (!(flags & kSendQuiet)) {
            return false;
        }
    }
    uint32_t id = m_requestCounter + 1;
    if (traced(qkDebugRequest)) qkLogger::log("---Msg--- C->S reqId %u %s", id, route.c_str());
    qkDebug::Tag(qkDebugRequest, "%s", route.c_str());
    if (traced(qkDebugRequestBody)) {
        std::string text = styled(maskSecrets(route, body));
        qkLogger::log("request=\n%s\n", text.c_str());
        qkDebug::Tag(qkDebugRequestBody, "%s", text.c_str());
    }
    m_requestCounter = id;
    auto* message = new qkNetMessage(id, route, body, kResponseData);
    if (flags & kSendPriority) {
        // The priority queue holds the newest request per route when fed from here: asking twice
        // before the first has gone out sends only the second body. The normal queue keeps both.
        if (uint32_t old = m_priorityQueue.replaceRoute(route, message)) {
            qkLogger::log("---Msg--- C->S reqId %u %s replace by reqId %d", old, route.c_str(), static_cast<int>(id));
            // The replaced request is never answered: the waiting indicator
            // must not wait for it.
            if (m_listener) m_listener->onResponsedMsg(static_cast<int>(old));
        } else {
            m_priorityQueue.addObject(message);
        }
    } else {
        m_normalQueue.addObject(message);
    }
    // The queue holds its own reference by now; this gives back the one from new.
    message->release();
    if (!(flags & kSendQuiet) && m_listener) m_listener->onRequestedMsg(static_cast<int>(id));
    return true;
}

void qkNetManager::clearRequests(bool priority) { (priority ? m_priorityQueue : m_normalQueue).removeAllObjects(); }

void qkNetManager::clearAllRequests() {
    m_priorityQueue.removeAllObjects();
    m_normalQueue.removeAllObjects();
    qkScopedMutexLock lock(m_pendingLock);
    m_pending->removeAllObjects();
}

int qkNetManager::pendingCount() {
    qkScopedMutexLock lock(m_pendingLock);
    return static_cast<int>(m_pending->count());
}

std::string qkNetManager::pendingRoute(uint32_t id) {
    qkScopedMutexLock lock(m_pendingLock);
    // The socket thread asks this while decoding, as the main thread adds and removes entries. The
    // route is therefore returned as a copy made under the lock.
    auto* cb = static_cast<qkNetRequsetCallBackObject*>(m_pending->objectForKey(static_cast<intptr_t>(id)));
    return cb ? cb->m_route : std::string();
}

void qkNetManager::removePending(uint32_t id) {
    qkScopedMutexLock lock(m_pendingLock);
    m_pending->removeObjectForKey(static_cast<intptr_t>(id));
}

void qkNetManager::dispatch() {
    m_bInDispatch = true;
    // Connect events come first so that delegates know of the link before they see its data.
    while (qkNetMessage* m = m_connectQueue.popFirstObject()) {
        doResponseCb(m);
        m->release();
    }
    while (qkNetMessage* m = m_responseQueue.popFirstObject()) {
        Json::Value saved;
        std::string savedRoute;
        bool found = false;
        {
            qkScopedMutexLock lock(m_pendingLock);
            auto* cb =
                static_cast<qkNetRequsetCallBackObject*>(m_pending->objectForKey(static_cast<intptr_t>(m->getId())));
            // Id 0 marks a message that answers no request, so it is not matched to an entry.
            if (m->getId() != 0 && cb) {
                // The entry goes once this reply is delivered: its body moves.
                found = true;
                saved = std::move(cb->m_request);
                savedRoute = cb->m_route;
            }
        }
        // "_request" is ours alone: one the server wrote (a push, or a reply
        // to nothing pending) would pass for an answer to a request we sent.
        if (m->getMessage().isObject()) m->getMessage().removeMember("_request");
        // An empty request body, be it null, {} or [], adds no "_request" member to the reply.
        if (found && !saved.empty()) {
            Json::Value& msg = m->getMessage();
            // A null body turns into an object when the member is assigned. Other kinds, such as
            // an array, can't take a named member, so the request is only logged with its secrets
            // masked.
            if (msg.isNull() || msg.isObject()) {
                msg["_request"] = std::move(saved);
            } else {
                ENGINE_LOG("_request save error: Id %d Route %s MsgGet %s", static_cast<int>(m->getId()),
                           savedRoute.c_str(), styled(maskSecrets(savedRoute, msg)).c_str());
                ENGINE_LOG("_request save error: Id %d Route %s _request %s", static_cast<int>(m->getId()),
                           savedRoute.c_str(), styled(maskSecrets(savedRoute, saved)).c_str());
            }
        }
        m_deliveringId = m->getId();
        doResponseCb(m);
        m_deliveringId = 0;
        // Removed after the delivery, so the pending entry can still be looked up while the
        // delegate runs.
        if (found) removePending(m->getId());
        // A message a delegate kept keeps its tree.
        if (m->retainCount() == 1) retireTree(std::move(m->getMessage()));
        m->release();
    }
    while (qkNetMessage* m = m_disconnectQueue.popFirstObject()) {
        doResponseCb(m);
        m->release();
    }

    // Comes before a request is chosen, so that one cut off by the last connection goes ahead of
    // newer ones in its queue.
    requeueUnsent();
    int state = getState();
    qkNetQueue* queue = nullptr;
    // Before login only priority requests leave. After it, normal ones get their turn only when no
    // priority request waits. In other states nothing is taken and the queues keep their contents.
    if (state == kNetWorking)
        queue = &m_priorityQueue;
    else if (state == kNetLoggedIn)
        queue = m_priorityQueue.count() ? &m_priorityQueue : &m_normalQueue;
    if (queue) {
        // One request per call, so five waiting requests need five dispatches.
        if (qkNetMessage* m = queue->popFirstObject()) {
            // Every written request is remembered, delegate or not: a reply
            // carries no route, and a protobuf reply can't be read without it.
            auto* registered = static_cast<qkNetRequsetCallBackObject*>(m_receiveDict->searchObject(m->getRoute()));
            auto* entry = new qkNetRequsetCallBackObject(m->getRoute(), registered ? registered->m_delegate : nullptr,
                                                         m->getMessage());
            {
                qkScopedMutexLock lock(m_pendingLock);
                // Entered before the write, because the reply can reach the socket thread before
                // writeRequest() returns, and decoding it needs the route.
                m_pending->setObject(entry, static_cast<intptr_t>(m->getId()));
            }
            entry->release();
            // A request that reached only the backlog counts as written too; if the link ends
            // before it has left, it comes back through requeueUnsent().
            WriteResult result = writeRequest(m, queue == &m_priorityQueue, true);
            if (result == WriteResult::Failed) {
                // Written again, with the same id, once the link is back.
                queue->pushFirstObject(m);
                removePending(m->getId());
                // Joins the socket thread, which ends the broken link. The request already waits
                // at the head of its queue for the next one.
                shutdown();
            } else if (result == WriteResult::TooLarge) {
                // No connection can carry it: drop it, and let the waiting
                // indicator stop waiting for it.
                removePending(m->getId());
                if (m_listener) m_listener->onResponsedMsg(static_cast<int>(m->getId()));
            } else if (m_listener) {
                m_listener->onRequestedMsg(static_cast<int>(m->getId()));
            }
            m->release();
        }
    }

    // Cleared before the deferred reconnect, which would otherwise defer itself again.
    m_bInDispatch = false;
    if (m_bDeferredPending) {
        reconnect(m_deferredHost, m_deferredPort, m_bDeferredShort);
        m_bDeferredPending = false;
    }
}

bool qkNetManager::request(uint32_t id, const std::string& route, const Json::Value& body) {
    // Writes at once, past the queues and the state check, and makes no pending entry. A reply to
    // this id therefore finds no route through pendingRoute().
    qkNetMessage* m = new qkNetMessage(id, route, body, kResponseData);
    bool written = writeRequest(m, false, false) == WriteResult::Written;  // not queued: not queued again
    m->release();
    return written;
}

void qkNetManager::requeueUnsent() {
    std::vector<UnsentRequest> unsent = takeUnsentRequests();
    // Newest first to the head, so the oldest ends up first, before anything queued since.
    for (auto it = unsent.rbegin(); it != unsent.rend(); ++it) {
        qkLogger::log("---Socket--- C->S reqId %u %s did not leave whole, queued again", it->id, it->route.c_str());
        auto* m = new qkNetMessage(it->id, std::move(it->route), std::move(it->body), kResponseData);
        (it->priority ? m_priorityQueue : m_normalQueue).pushFirstObject(m);
        m->release();
        // dispatch() makes a new entry when it writes the request again; until then no reply to
        // this id is expected.
        removePending(it->id);
    }
}

qkNetManager::WriteResult qkNetManager::writeRequest(qkNetMessage* request, bool priority, bool requeue) {
    uint32_t id = request->getId();
    const std::string& route = request->getRoute();
    qkBytes message = pc__default_msg_encode_cb(id, route, request->getMessage());
    qkBytes package = encodePackage(kPackageData, message.data(), message.size());
    // Encoding signals a package that is too large by an empty result. It is kept apart from a
    // failed write because repeating it on another link would fail the same way.
    if (package.empty()) {
        qkLogger::log("---Socket--- error!!! C->S reqId %u %s request too large, dropped", id, route.c_str());
        return WriteResult::TooLarge;
    }
    if (!writePackage(package, requeue ? request : nullptr, priority)) {
        qkLogger::log("---Socket--- error!!! C->S reqId %u %s request failed", id, route.c_str());
        return WriteResult::Failed;
    }
    qkLogger::log("---Socket--- info: C->S reqId %u %s request successed", id, route.c_str());
    return WriteResult::Written;
}

void qkNetManager::LogLongStr(const std::string& text) {
    constexpr size_t kPiece = 4000;  // well under what one log line keeps
    size_t at = 0;
    // The test comes last so that an empty text still gives one line. A text of 9000 bytes is
    // logged as 4000, 4000 and 1000; the cuts count bytes and may split a character.
    do {
        qkLogger::log("%s", text.substr(at, kPiece).c_str());
        at += kPiece;
    } while (at < text.size());
}

void qkNetManager::emitConnectCb(bool ok) { qkNetWork<Json::Value>::emitConnectCb(ok); }

void qkNetManager::emitDisconnectCb(const std::string& reason) {
    auto* m = new qkNetMessage(0, "", Json::Value(reason), kResponseDisconnect);
    // After a failed connect or a short connection the delegates hear no
    // disconnect, "detect" included, until the next connection starts.
    m->setDelegatesSuppressed(m_bSuppressDisconnect);
    queueEvent(m);
    qkDebug::Tag(qkDebugConnection, "Disconnect %s", reason.c_str());
}

std::vector<qkNetResponseDelegate<Json::Value>*> qkNetManager::delegatesOf(qkAVLTree* dict) {
    // The delegates are collected before the first is called, so one that registers another during
    // its callback does not disturb the walk through the tree. Entries without a delegate are
    // skipped.
    std::vector<qkNetResponseDelegate<Json::Value>*> out;
    for (int id = dict->getFirstProxyId(); id != -1; id = dict->getNextProxyId(id)) {
        auto* cb = static_cast<qkNetRequsetCallBackObject*>(dict->getObjectByProxyId(id));
        if (cb && cb->m_delegate) out.push_back(cb->m_delegate);
    }
    return out;
}

void qkNetManager::doResponseCb(qkNetMsg<Json::Value>* message) { doResponseCb(static_cast<qkNetMessage*>(message)); }

void qkNetManager::doResponseCb(qkNetMessage* message) {
    const std::string& route = message->getRoute();
    if (traced(qkDebugResponse))
        qkLogger::log("---Msg--- S->C status %d %s", static_cast<int>(message->getState()), route.c_str());
    qkDebug::Tag(qkDebugResponse, "%s", route.c_str());
    Json::Value& body = message->getMessage();
    switch (message->getState()) {
    case kResponseConnect:
        if (traced(qkDebugConnection)) {
            qkLogger::log("---Connect--- %s:%d", m_host.c_str(), m_port);
            qkLogger::log("[connectCb]:response = \n%s", styled(body).c_str());
        }
        // The listener hears of the connection before the delegates, and also when it failed. The
        // delegates are then asked in tree order until one answers true, which keeps the event
        // from the rest.
        if (m_listener) m_listener->onResponsedSysMsg(false);
        for (auto* d : delegatesOf(m_connectDict))
            if (d->connectCb(body)) break;
        break;
    case kResponseDisconnect:
        if (traced(qkDebugConnection)) qkLogger::log("[disconnectCb]:response = \n%s", styled(body).c_str());
        qkDebug::Tag(qkDebugConnection, "Disconnect %s", styled(body).c_str());
        // The listener is told even when the delegates are suppressed, so its state follows the
        // link after a failed connect as well.
        if (m_listener) m_listener->onResponsedSysMsg(true);
        if (!message->delegatesSuppressed())
            for (auto* d : delegatesOf(m_disconnectDict))
                if (d->disconnectCb(body)) break;
        break;
    case kResponseData: {
        if (traced(qkDebugResponseBody)) {
            std::string text = styled(maskSecrets(route, body));
            qkLogger::log("response = ");
            LogLongStr(text);
            qkDebug::Tag(qkDebugResponseBody, "%s", text.c_str());
        }
        // Told before the delegate runs, and also when no delegate is registered for the route, so
        // that a waiting indicator ends in both cases.
        if (m_listener) m_listener->onResponsedMsg(static_cast<int>(message->getId()));
        auto* cb =
            route.empty() ? nullptr : static_cast<qkNetRequsetCallBackObject*>(m_receiveDict->searchObject(route));
        // A data message goes to the one delegate registered under its exact route; without one it
        // is dropped after the listener has been told.
        if (cb && cb->m_delegate) cb->m_delegate->netReceiveHandle(body);
        break;
    }
    default: ENGINE_ASSERT(false, "ResponseState error"); break;
    }
}

// ---- qkNetManager: protocol on the socket thread -----------------------------------

std::string qkNetManager::encodeHandShake() {
    // The qualification picks the free function; without it the name would find this member and
    // call itself.
    qkBytes p = qk::encodeHandShake();
    return std::string(p.begin(), p.end());
}

bool qkNetManager::receiveHeadDatas(qkStreamBuffer& buffer, size_t& headLength) {
    headLength = kPackageHeadLength;
    return readBuff(buffer, headLength);
}

bool qkNetManager::receiveFullDatas(qkStreamBuffer& buffer, size_t headLength, size_t& fullLength) {
    // A head that can't start a package ends the link now, not after waiting
    // for a body that may never come.
    int type = buffer.data()[0];
    // Reads the length from the head, which receiveHeadDatas() has already made sure is in the
    // buffer.
    size_t body = packageBodyLength(buffer.data());
    fullLength = headLength + body;
    if (type < kPackageHandshake || type > kPackageKick) {
        setEndReason("decode failure: unknown package type " + std::to_string(type));
        return false;
    }
    // The length comes from the peer, so it is bounded before readBuff() starts collecting that
    // many bytes.
    if (body > m_maxBodyLength) {
        setEndReason("decode failure: package body of " + std::to_string(body) + " bytes over the limit of " +
                     std::to_string(m_maxBodyLength));
        return false;
    }
    // fullLength includes the head, as readBuff() counts from the start of the buffer. Execute()
    // later subtracts the head again to get the body length.
    return readBuff(buffer, fullLength);
}

bool qkNetManager::handleMsgData(qkStreamBuffer& buffer, size_t bodyLength) {
    m_bKicked = false;
    const uint8_t* body = buffer.data() + kPackageHeadLength;
    int type = buffer.data()[0];
    switch (type) {
    case kPackageHandshake: return pc__handshake_resp(body, bodyLength);
    case kPackageHandshakeAck: return true;
    case kPackageHeartbeat:
        // Noted for heartBeatHandle(), which answers with a heartbeat of its own once the interval
        // has passed.
        m_bServerHeartbeatSeen = true;
        calcHeartBeat();
        return true;
    case kPackageData:
        if (!pc_msg_decode(body, bodyLength)) {
            setEndReason("decode failure: data message");
            return false;
        }
        // A short connection ends itself after its first data message. That message is already
        // queued, so it is still delivered, and the flag set here keeps the disconnect from the
        // delegates.
        if (m_bShortConnection) {
            m_bSuppressDisconnect = true;
            setEndReason("short connection done");
            return false;
        }
        return true;
    case kPackageKick:
        m_bKicked = true;
        setEndReason("kicked by the server");
        return false;
    default: setEndReason("decode failure: unknown package type " + std::to_string(type)); return false;
    }
}

bool qkNetManager::pc__handshake_resp(const uint8_t* body, size_t length) {
    if (getState() != kNetHandshakeSent) return true;  // a repeated reply changes nothing
    if (!m_protocol.handshakeReply(body, length)) {
        setEndReason("handshake rejected");
        return false;
    }
    qkBytes ack = encodePackage(kPackageHandshakeAck, nullptr, 0);
    // The ack has no body, so an empty result can only mean that encoding failed, not that there
    // was nothing to send.
    if (ack.empty()) {
        qkLogger::log("Fail to encode handshake ack package.");
        setEndReason("handshake ack failed");
        return false;
    }
    if (!writePackage(ack)) {
        setEndReason("write failed");
        return false;
    }
    calcHeartBeat();  // before state 5, which is when the heartbeat check starts
    setState(kNetWorking);
    return true;
}

bool qkNetManager::pc__heartbeat_req() {
    int state = getState();
    // On a link that is stopped or not yet working no heartbeat is sent, and the answer false says
    // so.
    if (state != kNetWorking && state != kNetLoggedIn) return false;
    qkBytes p = encodePackage(kPackageHeartbeat, nullptr, 0);
    if (!writePackage(p)) {
        qkLogger::log("Fail to send heartbeat request.");
        return false;
    }
    return true;
}

bool qkNetManager::heartBeatHandle() {
    int interval = m_protocol.heartbeatInterval();
    // A negative interval means that heartbeats are off, so the link does not time out here.
    if (interval < 0) return true;
    int64_t elapsed = nowMillis() - m_lastHeartbeat;
    // The timeout is tested before the interval, because it ends the link while the interval only
    // causes a send. One last heartbeat is tried, but its result does not matter.
    if (elapsed > m_protocol.heartbeatTimeout()) {
        pc__heartbeat_req();
        m_lastHeartbeat = 0;
        return false;
    }
    // Sends only when the server has been heard since our last heartbeat and the interval is over.
    // With an interval of 3000 ms, an elapsed time of 3001 sends one if the flag is set; without
    // the flag the time runs on towards the timeout.
    if (m_bServerHeartbeatSeen && elapsed > interval) {
        m_bServerHeartbeatSeen = false;
        if (pc__heartbeat_req()) calcHeartBeat();
    }
    return true;
}

bool qkNetManager::pc_msg_decode(const uint8_t* data, size_t length) {
    qkPomeloMessage decoded;
    // The lookup is passed as a function so that the decoder asks for a route only when it needs
    // one. It runs on the socket thread, and pendingRoute() does the locking.
    if (!m_protocol.decodeMessage(
            data, length, [this](uint32_t id) { return pendingRoute(id); }, decoded)) {
        setEndReason("decode failure: " + decoded.error);
        return false;
    }
    // The decoded parts are moved into the message, and the reference from new goes to the queue.
    // Delegates see it only when dispatch() runs on the main thread.
    auto* m = new qkNetMessage(decoded.id, std::move(decoded.route), std::move(decoded.body), kResponseData);
    queueEvent(m);
    return true;
}

}  // namespace qk
