// The game's one connection to a server: the socket thread, the handshake and
// heartbeat, the request queues, the pending-request table and the delivery of
// replies, pushes and connection events on the main thread.
//
// Threads: the main thread calls everything public unless a function says
// otherwise; the socket thread runs Initialise, Execute and CleanUp and the
// package handlers they call. The two meet only in the locked queues, the
// locked pending table, the state and flags under the condition's mutex, and
// the socket-write lock, which also guards the send backlog. No thread waits
// on the socket to write: what it does not take at once waits in the backlog
// for the socket thread.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <string>
#include <utility>
#include <vector>

#include <json/value.h>

#include "base/qkLogger.h"
#include "base/qkObject.h"
#include "net/qkPomelo.h"
#include "net/qkSocket.h"
#include "base/qkThread.h"

namespace engine {
class Scheduler;
}

namespace qk {

constexpr float kNetDispatchInterval = 0.05f;

class qkAVLTree;
class qkListSafe;
class qkSafeDictionary;
class qkStreamBuffer;

// ---- events and delegates --------------------------------------------------

// What a qkNetMsg carries.
enum qkResponseState : int {
    kResponseConnect = 0,     // message: JSON boolean, true when connected
    kResponseDisconnect = 1,  // message: null, or the reason text ("detect")
    kResponseData = 2,        // message: the decoded body of a reply or push
};

// Connection states.
enum qkNetState : int {
    kNetThreadStarted = 1,
    kNetConnecting = 2,
    kNetConnected = 3,
    kNetHandshakeSent = 4,
    kNetWorking = 5,
    kNetLoggedIn = 6,
    kNetClosed = 7,
};

// Send flags of requestAsyn; they combine by bit.
enum qkSendFlag : int {
    kSendPriority = 1,  // priority queue, replacing a queued request of the same route
    kSendNormal = 2,    // normal queue (any value without bit 1), served once logged in
    kSendDetect = 4,    // when closed: queue anyway after a "detect" disconnect event
    kSendQuiet = 8,     // when closed: queue anyway; the listener hears of it when written
};

// One event between the threads. Created with a count of 1 for its creator.
template <typename T>
class qkNetMsg : public qkObject {
public:
    qkNetMsg() = default;
    qkNetMsg(const std::string& route, const T& message, qkResponseState state)
        : m_route(route), m_message(message), m_state(state) {}
    qkNetMsg(std::string&& route, T&& message, qkResponseState state)
        : m_route(std::move(route)), m_message(std::move(message)), m_state(state) {}
    virtual void setMessage(const T& message) { m_message = message; }
    virtual T& getMessage() { return m_message; }
    virtual void setState(qkResponseState state) { m_state = state; }
    virtual qkResponseState getState() const { return m_state; }
    virtual void setRoute(const std::string& route) { m_route = route; }
    virtual const std::string& getRoute() const { return m_route; }

private:
    std::string m_route;
    T m_message;
    qkResponseState m_state = kResponseData;
};

// A request, a reply or push, or a connection event with its request id (0 for
// pushes and connection events).
class qkNetMessage : public qkNetMsg<Json::Value> {
public:
    qkNetMessage(uint32_t id, const std::string& route, const Json::Value& message, qkResponseState state)
        : qkNetMsg<Json::Value>(route, message, state), m_id(id) {}
    // Takes the decoded tree over instead of copying it.
    qkNetMessage(uint32_t id, std::string&& route, Json::Value&& message, qkResponseState state)
        : qkNetMsg<Json::Value>(std::move(route), std::move(message), state), m_id(id) {}
    uint32_t getId() const { return m_id; }
    // A disconnect event that reaches the listener only: its connection failed
    // to connect or was a short one. Fixed when the event is made, so a new
    // connection started before the event is delivered cannot change it.
    void setDelegatesSuppressed(bool suppressed) { m_bDelegatesSuppressed = suppressed; }
    bool delegatesSuppressed() const { return m_bDelegatesSuppressed; }

private:
    uint32_t m_id;
    bool m_bDelegatesSuppressed = false;
};

// The receiving side of a route. Main thread only.
template <typename T>
class qkNetResponseDelegate {
public:
    virtual ~qkNetResponseDelegate() = default;
    // A reply or push of the route.
    virtual void netReceiveHandle(T& message) { (void)message; }
    // A connect event (JSON boolean); true stops the delegates registered later.
    virtual bool connectCb(T& message) {
        (void)message;
        return false;
    }
    // A disconnect event (null or "detect"); true stops the later delegates.
    virtual bool disconnectCb(T& message) {
        (void)message;
        return false;
    }

    std::string m_route;  // set by addDelegate
};

// Base of every message class.
class qkNetRequestDelegate : public qkNetResponseDelegate<Json::Value> {
public:
    // The common base handler every message class runs first; does nothing.
    void netReceiveHandle(Json::Value& message) override { (void)message; }
};

// What the manager's dictionaries and pending table hold for a route.
template <typename T>
class qkNetResponseCbObject : public qkObject {
public:
    qkNetResponseCbObject(const std::string& route, qkNetResponseDelegate<T>* delegate, const T& request)
        : m_route(route), m_delegate(delegate), m_request(request) {}
    std::string m_route;                   // empty in the registered object
    qkNetResponseDelegate<T>* m_delegate;  // borrowed
    T m_request;                           // the body sent; null in the registered object
};

class qkNetRequsetCallBackObject : public qkNetResponseCbObject<Json::Value> {
public:
    using qkNetResponseCbObject<Json::Value>::qkNetResponseCbObject;
    // A new autoreleased object with route, delegate and request copied.
    qkNetRequsetCallBackObject* clone() const;
};

// Told of requests and answers; the waiting indicator. Main thread only.
class qkNetListener {
public:
    virtual ~qkNetListener() = default;
    virtual void onRequestedMsg(int id) = 0;
    virtual void onResponsedMsg(int id) = 0;
    virtual void onRequestedSysMsg() = 0;
    virtual void onResponsedSysMsg(bool disconnected) = 0;
};

// A queue of messages over the engine layer's locked list.
//
// An event queue is filled on the socket thread: its addObject takes over the
// caller's reference, so the producer never touches a message's (unlocked)
// count once another thread can see it; the consumer drops that reference when
// it takes the message. A request queue is used on the main thread only and
// retains what it is given.
class qkNetQueue {
public:
    explicit qkNetQueue(bool takesReference);
    ~qkNetQueue();
    qkNetQueue(const qkNetQueue&) = delete;
    qkNetQueue& operator=(const qkNetQueue&) = delete;
    // Appends; any thread for an event queue.
    void addObject(qkNetMessage* message);
    // Inserts at the head and retains (request queues).
    void pushFirstObject(qkNetMessage* message);
    // Removes the head; the caller owns one reference to it (null when empty).
    // Main thread only: the queue has one consumer.
    qkNetMessage* popFirstObject();
    // Replaces the first message of `route` in place by `message` (retained,
    // the old one released); answers the old one's id, or 0 when none matched
    // and nothing was stored. Request queues only.
    uint32_t replaceRoute(const std::string& route, qkNetMessage* message);
    void removeAllObjects();
    int count() const;

private:
    qkListSafe* m_list;
    bool m_bTakesReference;
};

template <typename T>
class qkNetWork;

// The scheduled object: the engine's scheduler calls sendNetWorkQueue every
// 0.05 s on the main thread.
template <typename T>
class qkNetWorkDispatcher : public qkObject {
public:
    explicit qkNetWorkDispatcher(qkNetWork<T>* network) : m_network(network) {}
    void sendNetWorkQueue(float dt) {
        (void)dt;
        m_network->dispatch();
    }

private:
    qkNetWork<T>* m_network;  // borrowed: the manager owns the dispatcher
};

// ---- the connection --------------------------------------------------------

template <typename T>
class qkNetWork : public qkThread {
public:
    qkNetWork();
    // Stops the socket thread first.
    ~qkNetWork() override;

    virtual void destroy() {}
    virtual void dispatch() {}
    virtual void onLogined() {}
    virtual void stop() {}
    virtual void clear() {}

    // Registers `delegate` for the route in the receive, connect and disconnect
    // dictionaries, replacing an earlier delegate of the route everywhere. The
    // delegate is borrowed and must outlive its registration. Null is ignored.
    void addDelegate(const std::string& route, qkNetResponseDelegate<T>* delegate);

    // Starts the socket thread for a server unless one is running; returns once
    // the thread has initialised (never waits for the network).
    void connect(const std::string& host, int port, bool shortConnection);

    // Current state under the condition's mutex; any thread.
    int getState();
    const std::string& getHost() const { return m_host; }
    int getPort() const { return m_port; }

    // Milliseconds the socket thread waits per wake-up (default 1000); set before
    // connecting.
    void setWaitPeriod(int ms) { m_waitPeriodMs = ms; }
    // Connect and handshake time-outs in milliseconds (defaults 5000 and 10000);
    // 0 turns the handshake time-out off.
    void setConnectTimeout(int ms) { m_connectTimeoutMs = ms; }
    void setHandshakeTimeout(int ms) { m_handshakeTimeoutMs = ms; }
    // Largest package body the link accepts (default kPackageReceiveLimit); a
    // head announcing more ends the link at once. Set before connecting.
    void setMaxBodyLength(size_t bytes) { m_maxBodyLength = bytes; }
    size_t maxBodyLength() const { return m_maxBodyLength; }

protected:
    int Initialise() override;
    int Execute() override;
    void CleanUp() override;

    virtual std::string encodeHandShake() { return std::string(); }
    virtual bool heartBeatHandle() { return false; }
    // The package readers and handler of a protocol; this base has none and
    // reports failure, which ends the loop.
    virtual bool receiveHeadDatas(qkStreamBuffer& buffer, size_t& headLength) {
        (void)buffer;
        headLength = 0;
        return false;
    }
    virtual bool receiveFullDatas(qkStreamBuffer& buffer, size_t headLength, size_t& fullLength) {
        (void)buffer;
        fullLength = headLength;
        return false;
    }
    virtual bool handleMsgData(qkStreamBuffer& buffer, size_t bodyLength) {
        (void)buffer;
        (void)bodyLength;
        return false;
    }
    // Appends reads of at most 256 bytes until `buffer` holds `wanted` bytes;
    // false on a failed or closed read, a passed deadline (checkDeadlines, on
    // every wake-up), a failed write of the backlog, or when the thread is told
    // to stop. Every false names its reason (setEndReason).
    virtual bool readBuff(qkStreamBuffer& buffer, size_t wanted);
    virtual void emitConnectCb(bool ok);
    // The disconnect event the socket thread raises when it ends (null message).
    virtual void emitDisconnectCb();
    virtual void doResponseCb(qkNetMsg<T>* message) { (void)message; }

    // Writes one package under the socket-write lock without ever waiting on
    // the socket: what the socket takes at once goes out, the rest joins the
    // send backlog, which the socket thread finishes in order before anything
    // written later. Any thread. False when no socket is open or the write
    // failed (nothing of the package is then queued). A `request` (main
    // thread) whose bytes are not all taken when the link ends is handed back
    // by takeUnsentRequests.
    bool writePackage(const qkBytes& package, qkNetMessage* request = nullptr, bool priority = false);
    // A request written into the backlog that the socket did not take whole.
    struct UnsentRequest {
        uint64_t end;  // position in the link's byte stream just after it
        uint32_t id;
        std::string route;
        T body;
        bool priority;
    };
    // Main thread: the requests of ended links that never left whole, oldest first.
    std::vector<UnsentRequest> takeUnsentRequests();
    // Socket thread: writes what the socket takes of the backlog; false on a
    // failed write.
    bool flushBacklog();
    bool backlogPending();
    // Socket thread, on every wake-up: the handshake time-out (only while the
    // handshake is awaited), the heartbeat (states 5 and 6) and a backlog that
    // made no progress for the send time-out. False, with the reason set, when
    // the link is to end.
    bool checkDeadlines();
    // Socket thread: why the link ends; the first reason given stands. CleanUp
    // logs it in the link's one disconnect line.
    void setEndReason(const std::string& reason);
    void setState(int state);
    // Wakes the socket thread's wait (self-pipe); any thread.
    void wakeThread();
    // Empties the self-pipe of wake-ups already taken note of.
    void drainWakePipe();
    // Tells the socket thread to end, wakes it and returns once CleanUp has run
    // and the thread is over; at once when none runs. Main thread.
    void stopThread();
    bool loopRunning();
    int64_t nowMillis() const;
    // Queues an event by its state (connect, disconnect or response queue),
    // taking over the caller's reference.
    void queueEvent(qkNetMessage* message);
    // Main thread: hands a delivered tree to the socket thread to free, so that
    // a large reply's tear-down stays off the frame; freed at once when no
    // socket thread runs. The thread frees them on its next wake-up; 64
    // waiting wake it.
    void retireTree(T&& tree);
    // Socket thread: frees the trees handed over, outside the lock; answers
    // how many. Virtual so that a subclass may watch.
    virtual size_t freeRetiredTrees();
    // Trees handed over and not yet freed; any thread.
    size_t retiredTreeCount();

    std::atomic<bool> m_bInDispatch{false};
    bool m_bShortConnection = false;
    bool m_bLoopRunning = false;  // under m_condition
    int m_state = kNetClosed;     // under m_condition
    bool m_bTimedOut = false;     // under m_condition
    std::atomic<bool> m_bSuppressDisconnect{false};
    bool m_bStarted = false;  // under m_condition: Initialise has run
    qkAVLTree* m_receiveDict;
    qkAVLTree* m_connectDict;
    qkAVLTree* m_disconnectDict;
    qkNetQueue m_connectQueue{true};
    qkNetQueue m_disconnectQueue{true};
    qkNetQueue m_responseQueue{true};
    qkNetQueue m_normalQueue{false};
    qkNetQueue m_priorityQueue{false};
    qkSocket m_socket;
    MutualExclusion m_writeLock;
    std::string m_host;
    int m_port = 0;
    qkNetWorkDispatcher<T>* m_dispatcher;
    Condition m_condition;
    int m_wakePipe[2] = {-1, -1};
    int m_waitPeriodMs = 1000;
    int m_connectTimeoutMs = 5000;
    int m_handshakeTimeoutMs = 10000;
    int64_t m_handshakeSentAt = 0;
    size_t m_maxBodyLength = kPackageReceiveLimit;
    std::string m_endReason;  // socket thread
    // Bytes written but not yet taken by the socket, from m_backlogHead on;
    // under m_writeLock with the time of the last progress.
    std::vector<uint8_t> m_backlog;
    size_t m_backlogHead = 0;
    int64_t m_backlogProgressAt = 0;
    uint64_t m_backlogAppended = 0;  // bytes ever put in the backlog on this link
    uint64_t m_backlogTaken = 0;     // of them, taken by the socket
    std::deque<UnsentRequest> m_inFlight;
    std::vector<UnsentRequest> m_unsent;
    MutualExclusion m_retiredLock;
    std::vector<T> m_retired;      // under m_retiredLock
    bool m_bFreesRetired = false;  // under m_retiredLock: a socket thread will free them
};

class qkNetManager : public qkNetWork<Json::Value> {
public:
    // A manager of its own (tests and tools); the game uses shareNetManager().
    qkNetManager();
    ~qkNetManager() override;

    // The process-wide manager, created on first use, with its dispatcher on the
    // director's scheduler.
    static qkNetManager* shareNetManager();
    // Stops the socket thread and destroys the shared manager.
    static void purgeShareNetManager();

    // Runs the dispatcher from `scheduler` every 0.05 s (null: from none). The
    // scheduler retains the dispatcher until it is taken off again here or by
    // the destructor.
    void scheduleDispatcher(engine::Scheduler* scheduler);

    // Installs the listener (borrowed; null removes it).
    void setListener(qkNetListener* listener) { m_listener = listener; }
    // Kinds of network lines that are logged and noticed (qkDebugKind bits);
    // default requests, responses and connection lines, no bodies. Bodies are
    // traced with the values of secret keys masked.
    void setTraceMask(int mask) { m_traceMask = mask; }

    // Stops any current connection, then connects; deferred to the end of the
    // tick when called during dispatch().
    void reconnect(const std::string& host, int port, bool shortConnection);
    // Stops the socket thread and returns once it has ended entirely; at once when
    // none runs. Never waits for the network: the thread's wait is woken.
    void shutdown();
    // State 7 unless it is 7 already; the thread is not touched.
    void stop() override;
    // Queues a request. Answers false, queueing nothing, when the link is closed
    // and neither flag 4 nor 8 is set (and no reconnect is pending).
    bool requestAsyn(const std::string& route, const Json::Value& body, int flags);
    // State 6 when the link is working (state 5): the normal queue starts to
    // flow. Changes nothing in any other state.
    void onLogined() override;
    void clearRequests(bool priority);
    void clearAllRequests();
    // The dispatcher tick: delivers connect events, replies and pushes, disconnect
    // events, then writes at most one request.
    void dispatch() override;
    // Encodes and writes one request; false when the write failed.
    bool request(uint32_t id, const std::string& route, const Json::Value& body);
    // Writes a text of any length to the log, in pieces that the log keeps whole.
    static void LogLongStr(const std::string& text);
    void destroy() override;

    // Diagnostics for tests and tools.
    uint32_t lastRequestId() const { return m_requestCounter; }
    // The id of the request whose reply is being delivered (0 outside a
    // reply's delivery and for pushes): lets a delegate tell the answers of
    // an earlier round of the same route from the current one.
    uint32_t deliveringRequestId() const { return m_deliveringId; }
    int pendingCount();
    bool wasKicked() const { return m_bKicked; }
    int queuedCount(bool priority) const { return priority ? m_priorityQueue.count() : m_normalQueue.count(); }
    qkNetWorkDispatcher<Json::Value>* getDispatcher() { return m_dispatcher; }
    // The delegates registered in the receive, connect and disconnect
    // dictionaries, in registration order.
    std::vector<qkNetResponseDelegate<Json::Value>*> receiveDelegates() { return delegatesOf(m_receiveDict); }
    std::vector<qkNetResponseDelegate<Json::Value>*> connectDelegates() { return delegatesOf(m_connectDict); }
    std::vector<qkNetResponseDelegate<Json::Value>*> disconnectDelegates() { return delegatesOf(m_disconnectDict); }
    // What the last handshake gave; read it only while the socket thread is not
    // handshaking (states 5 and 6, or closed).
    const qkPomeloProtocol& protocol() const { return m_protocol; }

protected:
    void clear() override;
    std::string encodeHandShake() override;
    bool heartBeatHandle() override;
    // The 4-byte head, then the whole package, into `buffer` (readBuff).
    bool receiveHeadDatas(qkStreamBuffer& buffer, size_t& headLength) override;
    bool receiveFullDatas(qkStreamBuffer& buffer, size_t headLength, size_t& fullLength) override;
    bool handleMsgData(qkStreamBuffer& buffer, size_t bodyLength) override;
    void emitConnectCb(bool ok) override;
    using qkNetWork<Json::Value>::emitDisconnectCb;
    void doResponseCb(qkNetMsg<Json::Value>* message) override;
    virtual void doResponseCb(qkNetMessage* message);
    // A disconnect event with a reason text.
    virtual void emitDisconnectCb(const std::string& reason);

    bool pc__handshake_resp(const uint8_t* body, size_t length);
    bool pc__heartbeat_req();
    bool pc_msg_decode(const uint8_t* data, size_t length);
    // The message bytes of one request (main thread); empty when it can't be encoded.
    qkBytes pc__default_msg_encode_cb(uint32_t id, const std::string& route, const Json::Value& body) const {
        return m_protocol.encodeMessage(id, route, body);
    }
    void calcHeartBeat() { m_lastHeartbeat = nowMillis(); }

private:
    bool traced(int kind) const { return (m_traceMask & kind) != 0; }
    // Delegates of a dictionary in registration order (copied: callbacks may register).
    std::vector<qkNetResponseDelegate<Json::Value>*> delegatesOf(qkAVLTree* dict);
    std::string pendingRoute(uint32_t id);
    enum class WriteResult { Written, Failed, TooLarge };
    // Encodes and writes a request of the priority queue or the normal one;
    // with `requeue`, it goes back there when the link ends before it left whole.
    WriteResult writeRequest(qkNetMessage* request, bool priority, bool requeue);
    // Puts the requests of an ended link that never left whole back at the
    // head of their queues, with their ids.
    void requeueUnsent();
    void removePending(uint32_t id);

    std::string m_deferredHost;
    int m_deferredPort = 0;
    bool m_bDeferredShort = false;
    bool m_bDeferredPending = false;
    bool m_bServerHeartbeatSeen = false;  // socket thread
    int64_t m_lastHeartbeat = 0;          // socket thread
    MutualExclusion m_pendingLock;
    // Request id -> qkNetRequsetCallBackObject. Its own lock guards each call;
    // m_pendingLock also spans a lookup and the copy of what it found.
    qkSafeDictionary* m_pending;
    uint32_t m_requestCounter = 0;
    uint32_t m_deliveringId = 0;
    qkPomeloProtocol m_protocol;
    std::atomic<bool> m_bKicked{false};
    qkNetListener* m_listener = nullptr;
    int m_traceMask = qkDebugRequest | qkDebugResponse | qkDebugConnection;
    engine::Scheduler* m_scheduler = nullptr;  // borrowed
};

}  // namespace qk
