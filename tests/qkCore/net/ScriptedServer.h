// An in-process scripted game server on an ephemeral loopback port, a
// recording listener and a recording delegate for the network tests.
//
// The test thread drives the server with blocking calls bounded in time,
// while the manager's socket thread talks to it.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <json/writer.h>

#include "NetTestSupport.h"
#include "net/qkNetManager.h"

namespace nettest {

// One accepted connection.
class ServerConn {
public:
    explicit ServerConn(int fd = -1) : m_fd(fd) {}
    ~ServerConn() { close(); }
    ServerConn(ServerConn&& o) noexcept : m_fd(o.m_fd), m_buf(std::move(o.m_buf)) { o.m_fd = -1; }
    ServerConn& operator=(ServerConn&& o) noexcept {
        close();
        m_fd = o.m_fd;
        m_buf = std::move(o.m_buf);
        o.m_fd = -1;
        return *this;
    }
    ServerConn(const ServerConn&) = delete;
    ServerConn& operator=(const ServerConn&) = delete;

    bool valid() const { return m_fd >= 0; }
    int fd() const { return m_fd; }

    // Reads one whole package; false on time-out or close.
    bool readPackage(int& type, std::vector<uint8_t>& body, int timeoutMs = 3000) {
        if (!fill(4, timeoutMs)) return false;
        size_t len = qk::packageBodyLength(m_buf.data());
        if (!fill(4 + len, timeoutMs)) return false;
        type = m_buf[0];
        body.assign(m_buf.begin() + 4, m_buf.begin() + 4 + static_cast<long>(len));
        m_buf.erase(m_buf.begin(), m_buf.begin() + 4 + static_cast<long>(len));
        return true;
    }
    // Reads packages until one of `type` arrives (others, heartbeats say, are skipped).
    bool readPackageOfType(int wanted, std::vector<uint8_t>& body, int timeoutMs = 3000) {
        int type = 0;
        while (readPackage(type, body, timeoutMs))
            if (type == wanted) return true;
        return false;
    }
    bool send(const std::vector<uint8_t>& bytes) {
        size_t off = 0;
        while (off < bytes.size()) {
            ssize_t n = ::send(m_fd, bytes.data() + off, bytes.size() - off, MSG_NOSIGNAL);
            if (n <= 0) return false;
            off += static_cast<size_t>(n);
        }
        return true;
    }
    bool sendPackage(int type, const std::vector<uint8_t>& body) { return send(package(type, body)); }
    bool sendPackage(int type, const std::string& body) { return send(package(type, bytesOf(body))); }
    // Answers the client's handshake with `reply` and reads its ack.
    bool handshake(const std::string& reply = R"({"code":200,"sys":{}})") {
        std::vector<uint8_t> body;
        int type = 0;
        if (!readPackage(type, body) || type != qk::kPackageHandshake) return false;
        if (!sendPackage(qk::kPackageHandshake, reply)) return false;
        return readPackage(type, body) && type == qk::kPackageHandshakeAck;
    }
    // True when the client closes the connection within the time.
    bool waitClosed(int timeoutMs = 3000) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        uint8_t tmp[512];
        while (std::chrono::steady_clock::now() < end) {
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, 20) > 0) {
                ssize_t n = ::recv(m_fd, tmp, sizeof tmp, 0);
                if (n <= 0) return true;
                m_buf.insert(m_buf.end(), tmp, tmp + n);
            }
        }
        return false;
    }
    void close() {
        if (m_fd >= 0) ::close(m_fd);
        m_fd = -1;
    }

private:
    bool fill(size_t wanted, int timeoutMs) {
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        uint8_t tmp[4096];
        while (m_buf.size() < wanted) {
            int left = static_cast<int>(
                std::chrono::duration_cast<std::chrono::milliseconds>(end - std::chrono::steady_clock::now()).count());
            if (left <= 0) return false;
            pollfd p{m_fd, POLLIN, 0};
            if (::poll(&p, 1, left) <= 0) return false;
            ssize_t n = ::recv(m_fd, tmp, sizeof tmp, 0);
            if (n <= 0) return false;
            m_buf.insert(m_buf.end(), tmp, tmp + n);
        }
        return true;
    }

    int m_fd;
    std::vector<uint8_t> m_buf;
};

// A stream socket bound to 127.0.0.1 on a port the system picks, listening
// with `backlog` (none when negative); sets `port`. Address reuse only when asked;
// a receive buffer of `receiveBuffer` bytes (0: the system's) for what it accepts.
inline int bindLoopback(int& port, int backlog, bool reuse = false, int receiveBuffer = 0) {
    int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    int one = 1;
    if (reuse) setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (receiveBuffer > 0) setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &receiveBuffer, sizeof receiveBuffer);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a);
    if (backlog >= 0) ::listen(fd, backlog);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);
    port = ntohs(a.sin_port);
    return fd;
}

// Listens on 127.0.0.1 with a port the system picks.
class ScriptedServer {
public:
    // `receiveBuffer` > 0 bounds what the kernel holds for a connection that
    // does not read (a peer that stops reading).
    explicit ScriptedServer(int receiveBuffer = 0) : m_fd(bindLoopback(m_port, 8, true, receiveBuffer)) {}
    ~ScriptedServer() { ::close(m_fd); }
    ScriptedServer(const ScriptedServer&) = delete;
    ScriptedServer& operator=(const ScriptedServer&) = delete;

    int port() const { return m_port; }
    // The next connection, or an invalid one after the time-out.
    ServerConn accept(int timeoutMs = 3000) {
        pollfd p{m_fd, POLLIN, 0};
        if (::poll(&p, 1, timeoutMs) <= 0) return ServerConn();
        int fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
        int one = 1;
        setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
        return ServerConn(fd);
    }

private:
    int m_port = 0;  // set by bindLoopback, before m_fd is initialised
    int m_fd;
};

// A loopback port that refuses connections: bound (without address reuse) but
// never listening, so no other test running beside this one can take it while
// this object lives.
class RefusedPort {
public:
    RefusedPort() : m_fd(bindLoopback(m_port, -1)) {}
    ~RefusedPort() { ::close(m_fd); }
    RefusedPort(const RefusedPort&) = delete;
    RefusedPort& operator=(const RefusedPort&) = delete;
    int port() const { return m_port; }

private:
    int m_port = 0;  // set by bindLoopback, before m_fd is initialised
    int m_fd;
};

// A listener that never accepts and whose backlog is full, so that further
// connects to it stay pending.
class FullBacklogListener {
public:
    FullBacklogListener() : m_fd(bindLoopback(m_port, 0)) {
        for (auto& f : m_fillers) f.connect("127.0.0.1", m_port, 30);
    }
    ~FullBacklogListener() { ::close(m_fd); }
    FullBacklogListener(const FullBacklogListener&) = delete;
    FullBacklogListener& operator=(const FullBacklogListener&) = delete;
    int port() const { return m_port; }
    // True when a connect to it does hang here (a kernel may accept past the backlog).
    bool hangs() {
        qk::qkSocket probe;
        return probe.connect("127.0.0.1", m_port, 50) != 0;
    }

private:
    int m_port = 0;  // set by bindLoopback, before m_fd is initialised
    int m_fd;
    qk::qkSocket m_fillers[3];
};

// What the listener heard, in order: "req N", "resp N", "sysreq", "sysresp 0|1".
class RecordingListener : public qk::qkNetListener {
public:
    void onRequestedMsg(int id) override { events.push_back("req " + std::to_string(id)); }
    void onResponsedMsg(int id) override { events.push_back("resp " + std::to_string(id)); }
    void onRequestedSysMsg() override { events.push_back("sysreq"); }
    void onResponsedSysMsg(bool d) override { events.push_back(std::string("sysresp ") + (d ? "1" : "0")); }
    std::vector<std::string> events;
};

// A message object that records what reaches it.
class RecordingDelegate : public qk::qkNetRequestDelegate {
public:
    void netReceiveHandle(Json::Value& m) override {
        qk::qkNetRequestDelegate::netReceiveHandle(m);
        received.push_back(m);
        if (onReceive) onReceive(m);
    }
    bool connectCb(Json::Value& m) override {
        connects.push_back(m);
        return answerConnect;
    }
    bool disconnectCb(Json::Value& m) override {
        disconnects.push_back(m);
        if (onDisconnect) onDisconnect(m);
        return answerDisconnect;
    }
    std::vector<Json::Value> received, connects, disconnects;
    std::function<void(Json::Value&)> onReceive, onDisconnect;
    bool answerConnect = false;
    bool answerDisconnect = false;
};

// Runs the dispatcher until `done` holds or the time runs out (1 ms steps).
inline bool pumpUntil(qk::qkNetManager& m, const std::function<bool()>& done, int timeoutMs = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        m.dispatch();
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// Waits without dispatching (for states the socket thread sets).
inline bool waitUntil(const std::function<bool()>& done, int timeoutMs = 3000) {
    auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < end) {
        if (done()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// A data message the client wrote: type, id, route text or code, JSON body.
struct ClientMessage {
    int type = -1;
    uint32_t id = 0;
    bool routeIsCode = false;
    unsigned code = 0;
    std::string route;
    std::vector<uint8_t> body;
};

inline ClientMessage parseClientMessage(const std::vector<uint8_t>& b) {
    ClientMessage m;
    if (b.empty()) return m;
    m.type = b[0] >> 1;
    m.routeIsCode = b[0] & 1;
    size_t pos = 1;
    if (m.type == 0) qk::readVarint32(b.data(), b.size(), pos, m.id);
    if (m.routeIsCode) {
        m.code = (unsigned(b[pos]) << 8) | b[pos + 1];
        pos += 2;
    } else {
        size_t n = b[pos++];
        m.route.assign(reinterpret_cast<const char*>(b.data() + pos), n);
        pos += n;
    }
    m.body.assign(b.begin() + static_cast<long>(pos), b.end());
    return m;
}

// A response package to request `id` with a plain JSON body.
inline std::vector<uint8_t> responsePackage(uint32_t id, const std::string& json) {
    return package(qk::kPackageData, serverMessage(qk::kMessageResponse, id, "", bytesOf(json)));
}

inline std::vector<uint8_t> pushPackage(const std::string& route, const std::string& json) {
    return package(qk::kPackageData, serverMessage(qk::kMessagePush, 0, route, bytesOf(json)));
}

// Connects the manager to the server and finishes the handshake: the link is
// working (state 5) and its connect event delivered.
inline ServerConn openWorkingLink(qk::qkNetManager& m, ScriptedServer& server) {
    m.connect("127.0.0.1", server.port(), false);
    ServerConn c = server.accept();
    EXPECT_TRUE(c.valid());
    EXPECT_TRUE(c.handshake());
    EXPECT_TRUE(waitUntil([&] { return m.getState() == qk::kNetWorking; }));
    m.dispatch();
    return c;
}

}  // namespace nettest
