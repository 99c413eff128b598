/*
 * Runs a client connection on a socket thread and carries its events to the thread that calls
 * dispatch. The socket thread connects, sends the handshake, then reads packages and queues
 * connect, response and disconnect messages. dispatch delivers them to delegates and sends at most
 * one waiting request per call. State and run flags are guarded by the condition's lock, socket
 * writes and closing by the write lock, and the pending requests by their own. A thread must have
 * ended before the next connect, which is why reconnect shuts down first.
 */
#include "qkCore/qkNetManager.h"

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <json/writer.h>

#include "engine/Clock.h"
#include "engine/Macros.h"
#include "qkCore/qkAvlTree.h"

namespace qk {

namespace {

// Only the space reserved at the start; the buffer grows for larger packages.
constexpr size_t kReceiveBufferSize = 8192;
// The most that one recv takes: a 600-byte package needs at least three reads, for instance 256,
// 256 and 88.
constexpr size_t kReadChunk = 256;

std::string styled(const Json::Value& v) { return Json::StyledWriter().write(v); }

} // namespace

// ---- qkNetRequsetCallBackObject and qkNetQueue ---------------------------------

qkNetRequsetCallBackObject* qkNetRequsetCallBackObject::clone() const {
    auto* copy = new qkNetRequsetCallBackObject(m_route, m_delegate, m_request);
    // The caller gets a borrowed copy that it must retain to keep.
    copy->autorelease();
    return copy;
}

// The queue takes its own reference and the caller keeps its one. message must not be null.
void qkNetQueue::addObject(qkNetMessage* message) {
    message->retain();
    qkScopedMutexLock lock(m_mutex);
    m_items.push_back(message);
}

// Takes over the caller's reference without retaining, so a message made on the socket thread
// passes to the dispatching thread with a single release there.
void qkNetQueue::adoptObject(qkNetMessage* message) {
    qkScopedMutexLock lock(m_mutex);
    m_items.push_back(message);
}

// Puts a message back in front, so a request that could not be sent stays ahead of the later ones.
void qkNetQueue::pushFirstObject(qkNetMessage* message) {
    message->retain();
    qkScopedMutexLock lock(m_mutex);
    m_items.push_front(message);
}

qkNetMessage* qkNetQueue::popFirstObject() {
    qkScopedMutexLock lock(m_mutex);
    if (m_items.empty()) return nullptr;
    qkNetMessage* head = m_items.front();
    m_items.pop_front();
    // The queue's reference goes with the pointer: the caller must release the message.
    return head;
}

// Swaps the first message with that route in place, so the new one inherits its turn: A, B, C with
// a new B stays in the order A, B, C. The old message is answered with the queue's reference,
// which the caller must release. Null means nothing was replaced and message was not retained.
qkNetMessage* qkNetQueue::replaceRoute(const std::string& route, qkNetMessage* message) {
    qkScopedMutexLock lock(m_mutex);
    for (qkNetMessage*& item : m_items) {
        if (item->getRoute() == route) {
            message->retain();
            qkNetMessage* old = item;
            item = message;
            return old;
        }
    }
    return nullptr;
}

void qkNetQueue::removeAllObjects() {
    std::deque<qkNetMessage*> old;
    {
        qkScopedMutexLock lock(m_mutex);
        // The messages are released after the lock is gone, so their destruction does not hold up
        // other threads using the queue.
        old.swap(m_items);
    }
    for (qkNetMessage* m : old) m->release();
}

size_t qkNetQueue::count() {
    qkScopedMutexLock lock(m_mutex);
    return m_items.size();
}

// ---- qkNetWork: the socket thread --------------------------------------------

template <typename T>
qkNetWork<T>::qkNetWork()
    : m_receiveDict(new qkAVLTree()),
      m_connectDict(new qkAVLTree()),
      m_disconnectDict(new qkAVLTree()),
      m_dispatcher(new qkNetWorkDispatcher<T>(this)) {
    // Both ends are non-blocking: draining stops when the pipe is empty, and a wake-up cannot hang
    // on a full one. Without a pipe both stay -1, which poll ignores, and the thread notices a
    // stop when its wait period ends.
    if (pipe2(m_wakePipe, O_CLOEXEC | O_NONBLOCK) != 0) m_wakePipe[0] = m_wakePipe[1] = -1;
}

// The thread uses the dictionaries and the pipe, so it is stopped and waited for before they are
// released and closed.
template <typename T>
qkNetWork<T>::~qkNetWork() {
    {
        qkScopedConditionLock lock(m_condition);
        m_bLoopRunning = false;
    }
    wakeThread();
    WaitThread();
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
    // One callback object serves all three dictionaries. Its request is empty, because it
    // describes a receiver and not a request that was sent.
    auto* cb = new qkNetRequsetCallBackObject("", delegate, T());
    m_receiveDict->setObject(route, cb);
    m_connectDict->setObject(route, cb);
    m_disconnectDict->setObject(route, cb);
    cb->release();
}

template <typename T>
void qkNetWork<T>::connect(const std::string& host, int port, bool shortConnection) {
    // A running thread keeps its connection and this call changes nothing; the old one has to be
    // shut down first.
    if (IsRunning()) return;
    clear();
    m_bShortConnection = shortConnection;
    m_port = port;
    m_host = host;
    // Drop wake-ups left from an earlier connection.
    char drain[64];
    while (m_wakePipe[0] >= 0 && ::read(m_wakePipe[0], drain, sizeof drain) > 0) {
    }
    qkScopedConditionLock lock(m_condition);
    // Reset under the lock before the launch, so the start signal cannot be missed. Waiting until
    // Initialise has run also means that a shutdown right after connect is not undone by a late
    // m_bLoopRunning = true.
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

// Writes a byte into the pipe that the thread polls along with the socket, which ends its wait at
// once. The stop flag must be cleared before this call, or the thread may look, see it still set
// and wait again.
template <typename T>
void qkNetWork<T>::wakeThread() {
    if (m_wakePipe[1] < 0) return;
    char one = 1;
    ssize_t n = ::write(m_wakePipe[1], &one, 1);
    (void)n;  // a full pipe already wakes the thread
}

// Monotonic, so setting the device's clock does not disturb the time-outs. The division drops the
// rest: 2500999 microseconds give 2500.
template <typename T>
int64_t qkNetWork<T>::nowMillis() const {
    return engine::clock().monotonicMicros() / 1000;
}

// Both threads write: requests come from dispatch, the acknowledgement and heartbeats from the
// socket thread. The lock keeps their packages from mixing and stops CleanUp from closing the
// descriptor during a write. An empty package counts as failure.
template <typename T>
bool qkNetWork<T>::writePackage(const qkBytes& package) {
    if (package.empty()) return false;
    qkScopedMutexLock lock(m_writeLock);
    return m_socket.send(package.data(), package.size()) == static_cast<int>(package.size());
}

// Sorts a message by its state into the queue that dispatch drains for it. The queue adopts the
// reference from new, so the sender must not touch the message afterwards.
template <typename T>
void qkNetWork<T>::queueEvent(qkNetMessage* message) {
    switch (message->getState()) {
    case kResponseConnect: m_connectQueue.adoptObject(message); break;
    case kResponseDisconnect: m_disconnectQueue.adoptObject(message); break;
    default: m_responseQueue.adoptObject(message); break;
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
    queueEvent(m);
}

// Runs on the new thread and resets the flags of the previous connection before connect is allowed
// to return.
template <typename T>
int qkNetWork<T>::Initialise() {
    qkScopedConditionLock lock(m_condition);
    m_state = kNetThreadStarted;
    m_bLoopRunning = true;
    m_bTimedOut = false;
    m_bSuppressDisconnect = false;
    m_bStarted = true;
    m_condition.Signal();
    return 0;
}

// Appends to buffer until it holds wanted bytes; false means the connection ended, failed or is
// being stopped. A poll that times out just starts another round.
template <typename T>
bool qkNetWork<T>::readBuff(qkBytes& buffer, size_t wanted) {
    uint8_t chunk[kReadChunk];
    while (buffer.size() < wanted) {
        // Wait with the wake-up pipe so that shutdown is noticed at once even
        // while a package is half received.
        pollfd fds[2] = {{m_socket.getFd(), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        int n = ::poll(fds, 2, m_waitPeriodMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (!loopRunning()) return false;
        // A hang-up or error counts as readable, so that recv can report it and end the loop.
        if (n == 0 || !(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        // Never reads past wanted, so bytes of the next package stay in the socket. With 40 bytes
        // missing it asks for 40, not 256.
        size_t want = std::min(kReadChunk, wanted - buffer.size());
        int got = m_socket.recv(chunk, want);
        if (got <= 0) return false;
        buffer.insert(buffer.end(), chunk, chunk + got);
    }
    return true;
}

template <typename T>
bool qkNetWork<T>::receiveHeadDatas(qkBytes& buffer, size_t& headLength) {
    headLength = kPackageHeadLength;
    return readBuff(buffer, headLength);
}

template <typename T>
bool qkNetWork<T>::receiveFullDatas(qkBytes& buffer, size_t headLength, size_t& fullLength) {
    // The body length is read from the header, so receiveHeadDatas must have succeeded first. The
    // result counts header and body together.
    fullLength = headLength + packageBodyLength(buffer.data());
    return readBuff(buffer, fullLength);
}

// The life of one connection: connect, handshake request, then the read loop. It reports failure
// through queued messages and not through its result, which is 0 in all cases.
template <typename T>
int qkNetWork<T>::Execute() {
    setState(kNetConnecting);
    // The wake-up pipe is handed over so that a shutdown also cuts short a connect that is still
    // waiting.
    if (m_socket.connect(m_host.c_str(), m_port, m_connectTimeoutMs, m_wakePipe[0]) != 0) {
        ENGINE_LOG("---Socket--- connect %s:%d failed", m_host.c_str(), m_port);
        emitConnectCb(false);
        // The delegates already hear of the failure as a connect with false; this keeps the
        // disconnect message queued by CleanUp from reaching them too.
        m_bSuppressDisconnect = true;
        return 0;
    }
    setState(kNetConnected);
    std::string hs = encodeHandShake();
    if (!writePackage(qkBytes(hs.begin(), hs.end()))) {
        ENGINE_LOG("---Socket--- handshake request failed");
        emitConnectCb(false);
        m_bSuppressDisconnect = true;
        return 0;
    }
    setState(kNetHandshakeSent);
    m_handshakeSentAt = nowMillis();
    // Reports success once the handshake request is written. The server's answer comes later, and
    // until then the state does not let dispatch send.
    emitConnectCb(true);

    qkBytes buffer;
    buffer.reserve(kReceiveBufferSize);
    while (loopRunning()) {
        pollfd fds[2] = {{m_socket.getFd(), POLLIN, 0}, {m_wakePipe[0], POLLIN, 0}};
        int n = ::poll(fds, 2, m_waitPeriodMs);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) break;
        if (fds[1].revents & POLLIN) {
            // Emptied here, or every later poll would return at once.
            char drain[64];
            while (::read(m_wakePipe[0], drain, sizeof drain) > 0) {
            }
        }
        if (!loopRunning()) break;
        int state = getState();
        if (state == kNetWorking || state == kNetLoggedIn) {
            // Checked after each wait, whether it ended with data or by time-out, so a silent
            // connection is noticed too.
            if (!heartBeatHandle()) {
                qkScopedConditionLock lock(m_condition);
                m_bTimedOut = true;
                break;
            }
        } else if (m_handshakeTimeoutMs > 0 && nowMillis() - m_handshakeSentAt > m_handshakeTimeoutMs) {
            ENGINE_LOG("---Socket--- handshake timed out");
            break;
        }
        if (!(fds[0].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        bool ok = true;
        do {
            size_t head = 0, full = 0;
            // The order matters: the header gives the length for the second read, and the handler
            // needs the complete body. The first false skips the rest and ends the connection.
            ok = receiveHeadDatas(buffer, head) && receiveFullDatas(buffer, head, full) &&
                 handleMsgData(buffer, full - head);
            // Drops header and body together, so the next header starts at index 0 again.
            if (ok) buffer.erase(buffer.begin(), buffer.begin() + static_cast<long>(full));
        } while (ok && !buffer.empty());
        if (!ok) break;
    }
    return 0;
}

template <typename T>
void qkNetWork<T>::CleanUp() {
    // Queued before the state becomes kNetClosed, so whoever sees the closed state can already
    // find the message in the queue.
    emitDisconnectCb();
    {
        // Waits for a write in progress on the other thread before the descriptor is closed.
        qkScopedMutexLock lock(m_writeLock);
        m_socket.clear();
    }
    qkScopedConditionLock lock(m_condition);
    m_bLoopRunning = false;
    m_bTimedOut = false;
    m_state = kNetClosed;
    m_condition.Signal();
    ENGINE_LOG("socket real end!\n");
}

// The template's bodies are in this source, so another message type needs its own instantiation
// here.
template class qkNetWork<Json::Value>;

// ---- qkNetManager --------------------------------------------------------------

namespace {
qkNetManager* s_sharedManager = nullptr;
}

qkNetManager::qkNetManager() : m_pending(new qkAVLTree()) {}

// The socket thread calls this class's handlers and looks into m_pending, so it must end here,
// before the base destructor runs.
qkNetManager::~qkNetManager() {
    shutdown();
    m_pending->release();
}

qkNetManager* qkNetManager::shareNetManager() {
    if (!s_sharedManager) s_sharedManager = new qkNetManager();
    return s_sharedManager;
}

void qkNetManager::purgeShareNetManager() {
    if (!s_sharedManager) return;
    // destroy deletes the object, so earlier pointers to the manager are dead after this. The next
    // shareNetManager makes a new one.
    s_sharedManager->destroy();
    s_sharedManager = nullptr;
}

void qkNetManager::destroy() {
    int state = getState();
    // The range test depends on the numeric order of the states.
    if (state >= kNetConnecting && state <= kNetHandshakeSent)
        ENGINE_LOG("Fail to join client for invalid state: %d.", state);
    shutdown();
    clear();
    delete this;
}

// Resets what belongs to one connection. The queues and the pending requests are kept.
void qkNetManager::clear() {
    m_protocol.clear();
    m_lastHeartbeat = 0;
    m_bServerHeartbeatSeen = false;
    m_bKicked = false;
}

void qkNetManager::reconnect(const std::string& host, int port, bool shortConnection) {
    if (traced(kTraceConnect)) ENGINE_LOG("reconnect");
    // A delegate may ask for this while dispatch is delivering. The request is stored and carried
    // out at the end of that dispatch; of several, the last one wins.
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
    ENGINE_LOG("---qkNetManager::shutdown");
    {
        qkScopedConditionLock lock(m_condition);
        m_bLoopRunning = false;
    }
    wakeThread();
    // CleanUp has run and the thread is over when this returns.
    WaitThread();
}

// Changes the state alone and leaves thread, socket and queues as they are. dispatch then sends
// nothing more, and requestAsyn treats the connection as closed.
void qkNetManager::stop() {
    qkScopedConditionLock lock(m_condition);
    if (m_state != kNetClosed) m_state = kNetClosed;
}

// Opens the normal queue: before the login dispatch sends from the priority queue only.
void qkNetManager::onLogined() { setState(kNetLoggedIn); }

bool qkNetManager::requestAsyn(const std::string& route, const Json::Value& body, int flags) {
    // A closed state is accepted while a reconnect is due at the end of the running dispatch.
    // Otherwise kSendDetect queues a disconnect message and goes on, kSendQuiet just goes on, and
    // without either the request is refused.
    if (!m_bDeferredPending && getState() == kNetClosed) {
        ENGINE_LOG("---Msg--- C->S warning!! request error,because network state is closed.");
        if (flags & kSendDetect) {
            emitDisconnectCb("detect");
        } else if (!(flags & kSendQuiet)) {
            return false;
        }
    }
    // Taken only after the refusal above, so a refused request uses up no id.
    uint32_t id = m_requestCounter + 1;
    if (traced(kTraceRequest)) ENGINE_LOG("---Msg--- C->S reqId %u %s", id, route.c_str());
    if (traced(kTraceRequestBody))
        ENGINE_LOG("request=\n%s\n", styled(maskSecrets(route, body)).c_str());
    m_requestCounter = id;
    auto* message = new qkNetMessage(id, route, body, kResponseData);
    if (flags & kSendPriority) {
        // At most one waiting request per route is kept here: a newer one takes the older one's
        // place and turn, and the older one is never sent.
        qkNetMessage* old = m_priorityQueue.replaceRoute(route, message);
        if (old) {
            ENGINE_LOG("---Msg--- C->S reqId %u %s replace by reqId %d", old->getId(),
                       route.c_str(), static_cast<int>(id));
            old->release();
        } else {
            m_priorityQueue.addObject(message);
        }
    } else {
        m_normalQueue.addObject(message);
    }
    // The queue holds its own reference by now; this drops the one from new.
    message->release();
    if (!(flags & kSendQuiet) && m_listener) m_listener->onRequestedMsg(static_cast<int>(id));
    return true;
}

void qkNetManager::clearRequests(bool priority) {
    (priority ? m_priorityQueue : m_normalQueue).removeAllObjects();
}

void qkNetManager::clearAllRequests() {
    m_priorityQueue.removeAllObjects();
    m_normalQueue.removeAllObjects();
    // Taken after both queues are emptied, so no two of these locks are held together.
    qkScopedMutexLock lock(m_pendingLock);
    m_pending->clear();
}

int qkNetManager::pendingCount() {
    qkScopedMutexLock lock(m_pendingLock);
    return m_pending->count();
}

// Called by the message decoder on the socket thread to find the route that belongs to an id. An
// empty text means that no request with this id is pending.
std::string qkNetManager::pendingRoute(uint32_t id) {
    qkScopedMutexLock lock(m_pendingLock);
    auto* cb = static_cast<qkNetRequsetCallBackObject*>(m_pending->searchObject(id));
    return cb ? cb->m_route : std::string();
}

void qkNetManager::removePending(uint32_t id) {
    qkScopedMutexLock lock(m_pendingLock);
    m_pending->removeObject(id);
}

// Delivers connects first, then responses, then disconnects, so what arrived before the end of a
// connection is seen before its disconnect. Afterwards one request may go out, and a postponed
// reconnect comes last.
void qkNetManager::dispatch() {
    m_bInDispatch = true;
    while (qkNetMessage* m = m_connectQueue.popFirstObject()) {
        doResponseCb(m);
        m->release();
    }
    while (qkNetMessage* m = m_responseQueue.popFirstObject()) {
        Json::Value saved;
        std::string savedRoute;
        bool found = false;
        {
            // The entry's data is copied under the lock and used after it, so the lock is not held
            // while delegates run.
            qkScopedMutexLock lock(m_pendingLock);
            auto* cb = static_cast<qkNetRequsetCallBackObject*>(m_pending->searchObject(m->getId()));
            // Id 0 marks messages that answer no request, so they are never matched.
            if (m->getId() != 0 && cb) {
                found = true;
                saved = cb->m_request;
                savedRoute = cb->m_route;
            }
        }
        if (found && !saved.empty()) {
            Json::Value& msg = m->getMessage();
            // The sent request can be attached only where a key fits: a null body turns into an
            // object, while an array, number or text stays unchanged and the mismatch is logged.
            if (msg.isNull() || msg.isObject()) {
                msg["_request"] = saved;
            } else {
                ENGINE_LOG("_request save error: Id %d Route %s MsgGet %s", static_cast<int>(m->getId()),
                           savedRoute.c_str(), styled(msg).c_str());
                ENGINE_LOG("_request save error: Id %d Route %s _request %s", static_cast<int>(m->getId()),
                           savedRoute.c_str(), styled(maskSecrets(savedRoute, saved)).c_str());
            }
        }
        doResponseCb(m);
        // Removed after the delivery, so pendingCount still includes this request while its
        // delegate runs.
        if (found) removePending(m->getId());
        m->release();
    }
    while (qkNetMessage* m = m_disconnectQueue.popFirstObject()) {
        doResponseCb(m);
        m->release();
    }

    int state = getState();
    qkNetQueue* queue = nullptr;
    // Before the login only priority requests leave; after it they still go first, and the normal
    // queue gets a turn when none is waiting. Any other state leaves queue null and both queues
    // untouched.
    if (state == kNetWorking)
        queue = &m_priorityQueue;
    else if (state == kNetLoggedIn)
        queue = m_priorityQueue.count() ? &m_priorityQueue : &m_normalQueue;
    if (queue) {
        if (qkNetMessage* m = queue->popFirstObject()) {
            auto* registered = static_cast<qkNetRequsetCallBackObject*>(m_receiveDict->searchObject(m->getRoute()));
            if (registered) {
                auto* entry = new qkNetRequsetCallBackObject(m->getRoute(), registered->m_delegate,
                                                             m->getMessage());
                qkScopedMutexLock lock(m_pendingLock);
                // Stored before the request is written: the reply may reach the socket thread
                // before request returns, and the decoder needs the route from this entry. A route
                // without a receiver gets no entry, though its request is still sent.
                m_pending->setObject(m->getId(), entry);
                entry->release();
            }
            if (!request(m->getId(), m->getRoute(), m->getMessage())) {
                // A failed write puts the request back at the front, takes back its pending entry
                // and ends the connection. It keeps its id and goes out first from its queue after
                // a reconnect.
                queue->pushFirstObject(m);
                removePending(m->getId());
                shutdown();
            } else if (m_listener) {
                m_listener->onRequestedMsg(static_cast<int>(m->getId()));
            }
            m->release();
        }
    }

    m_bInDispatch = false;
    if (m_bDeferredPending) {
        // m_bInDispatch is already false, so this call connects instead of being stored again. The
        // pending flag stays set meanwhile, so requests made by the listener during it are
        // accepted.
        reconnect(m_deferredHost, m_deferredPort, m_bDeferredShort);
        m_bDeferredPending = false;
    }
}

// True means that the system took the whole package, not that the server has received or answered
// it.
bool qkNetManager::request(uint32_t id, const std::string& route, const Json::Value& body) {
    qkBytes message = m_protocol.encodeMessage(id, route, body);
    qkBytes package = encodePackage(kPackageData, message.data(), message.size());
    if (package.empty() || !writePackage(package)) {
        ENGINE_LOG("---Socket--- error!!! C->S reqId %u %s request failed", id, route.c_str());
        return false;
    }
    ENGINE_LOG("---Socket--- info: C->S reqId %u %s request successed", id, route.c_str());
    return true;
}

void qkNetManager::emitConnectCb(bool ok) { qkNetWork<Json::Value>::emitConnectCb(ok); }

void qkNetManager::emitDisconnectCb(const std::string& reason) {
    auto* m = new qkNetMessage(0, "", Json::Value(reason), kResponseDisconnect);
    queueEvent(m);
    if (traced(kTraceConnect)) ENGINE_LOG("Disconnect %s", reason.c_str());
}

// Collects the delegates before any is called, so a callback that registers another one does not
// disturb the walk through the tree. The pointers are borrowed.
std::vector<qkNetResponseDelegate<Json::Value>*> qkNetManager::delegatesOf(qkAVLTree* dict) {
    std::vector<qkNetResponseDelegate<Json::Value>*> out;
    for (int id = dict->getFirstProxyId(); id != -1; id = dict->getNextProxyId(id)) {
        auto* cb = static_cast<qkNetRequsetCallBackObject*>(dict->getObjectByProxyId(id));
        if (cb && cb->m_delegate) out.push_back(cb->m_delegate);
    }
    return out;
}

void qkNetManager::doResponseCb(qkNetMsg<Json::Value>* message) {
    // The cast is unchecked, so the message must really be a qkNetMessage.
    doResponseCb(static_cast<qkNetMessage*>(message));
}

void qkNetManager::doResponseCb(qkNetMessage* message) {
    const std::string& route = message->getRoute();
    if (traced(kTraceResponse))
        ENGINE_LOG("---Msg--- S->C status %d %s", static_cast<int>(message->getState()), route.c_str());
    Json::Value& body = message->getMessage();
    switch (message->getState()) {
    case kResponseConnect:
        if (traced(kTraceConnect)) {
            ENGINE_LOG("---Connect--- %s:%d", m_host.c_str(), m_port);
            ENGINE_LOG("[connectCb]:response = \n%s", styled(body).c_str());
        }
        if (m_listener) m_listener->onResponsedSysMsg(false);
        for (auto* d : delegatesOf(m_connectDict))
            if (d->connectCb(body)) break;
        break;
    case kResponseDisconnect:
        if (traced(kTraceConnect)) ENGINE_LOG("[disconnectCb]:response = \n%s", styled(body).c_str());
        if (m_listener) m_listener->onResponsedSysMsg(true);
        // Set after a failed connect or the reply on a short connection: the delegates then hear
        // nothing of the disconnect, but the listener above still does.
        if (!m_bSuppressDisconnect)
            for (auto* d : delegatesOf(m_disconnectDict))
                if (d->disconnectCb(body)) break;
        break;
    case kResponseData: {
        if (traced(kTraceResponseBody))
            ENGINE_LOG("response = %s", styled(maskSecrets(route, body)).c_str());
        if (m_listener) m_listener->onResponsedMsg(static_cast<int>(message->getId()));
        // A response goes to the one receiver registered for its route. Without a route or a
        // receiver only the listener hears of it.
        auto* cb = route.empty() ? nullptr
                                 : static_cast<qkNetRequsetCallBackObject*>(m_receiveDict->searchObject(route));
        if (cb && cb->m_delegate) cb->m_delegate->netReceiveHandle(body);
        break;
    }
    default:
        ENGINE_ASSERT(false, "ResponseState error");
        break;
    }
}

// ---- qkNetManager: protocol on the socket thread -----------------------------------

std::string qkNetManager::encodeHandShake() {
    qkBytes p = qk::encodeHandShake();
    return std::string(p.begin(), p.end());
}

// Handles one complete package on the socket thread, chosen by its first byte. True keeps reading
// and false ends the connection; an unknown type is skipped.
bool qkNetManager::handleMsgData(qkBytes& buffer, size_t bodyLength) {
    m_bKicked = false;
    const uint8_t* body = buffer.data() + kPackageHeadLength;
    switch (buffer[0]) {
    case kPackageHandshake: return pc__handshake_resp(body, bodyLength);
    case kPackageHandshakeAck: return true;
    case kPackageHeartbeat:
        m_bServerHeartbeatSeen = true;
        calcHeartBeat();
        return true;
    case kPackageData:
        if (!pc_msg_decode(body, bodyLength)) return false;
        if (m_bShortConnection) {
            // A short connection ends after its first data package. The response is already queued
            // by then, so this normal end is not reported to the delegates as a disconnect.
            m_bSuppressDisconnect = true;
            return false;
        }
        return true;
    case kPackageKick:
        m_bKicked = true;
        ENGINE_LOG("---Socket--- kicked by the server");
        return false;
    default: return true;
    }
}

bool qkNetManager::pc__handshake_resp(const uint8_t* body, size_t length) {
    if (getState() != kNetHandshakeSent) return true;  // a repeated reply changes nothing
    if (!m_protocol.handshakeReply(body, length)) return false;
    qkBytes ack = encodePackage(kPackageHandshakeAck, nullptr, 0);
    if (ack.empty()) {
        ENGINE_LOG("Fail to encode handshake ack package.");
        return false;
    }
    // The acknowledgement is written before the state changes: dispatch may send as soon as it
    // sees kNetWorking, and its data must not overtake the acknowledgement.
    if (!writePackage(ack)) return false;
    setState(kNetWorking);
    calcHeartBeat();
    return true;
}

bool qkNetManager::pc__heartbeat_req() {
    int state = getState();
    if (state != kNetWorking && state != kNetLoggedIn) return false;
    qkBytes p = encodePackage(kPackageHeartbeat, nullptr, 0);
    if (!writePackage(p)) {
        ENGINE_LOG("Fail to send heartbeat request.");
        return false;
    }
    return true;
}

// False makes Execute end the connection, and a negative interval switches heartbeats off. With an
// interval of 3000 and a time-out of 6000, an elapsed time of 3500 answers a heartbeat seen from
// the server, and 6001 ends the connection.
bool qkNetManager::heartBeatHandle() {
    int interval = m_protocol.heartbeatInterval();
    if (interval < 0) return true;
    int64_t elapsed = nowMillis() - m_lastHeartbeat;
    if (elapsed > m_protocol.heartbeatTimeout()) {
        ENGINE_LOG("---Socket--- heartbeat timed out");
        // One last attempt whose result does not matter, since the connection ends either way.
        pc__heartbeat_req();
        m_lastHeartbeat = 0;
        return false;
    }
    if (m_bServerHeartbeatSeen && elapsed > interval) {
        // Cleared before sending, so each heartbeat goes out in answer to a new one from the
        // server.
        m_bServerHeartbeatSeen = false;
        if (pc__heartbeat_req()) calcHeartBeat();
    }
    return true;
}

bool qkNetManager::pc_msg_decode(const uint8_t* data, size_t length) {
    qkPomeloMessage decoded;
    // The lookup takes the pending lock on this thread; dispatch does not hold that lock while it
    // writes or calls delegates, so the two cannot block each other for good.
    if (!m_protocol.decodeMessage(data, length, [this](uint32_t id) { return pendingRoute(id); },
                                  decoded))
        return false;
    // Passes the decoded message to dispatch, which finds the pending request by the same id.
    auto* m = new qkNetMessage(decoded.id, decoded.route, decoded.body, kResponseData);
    queueEvent(m);
    return true;
}

} // namespace qk
