// Thin wrapper over one IPv4 TCP socket descriptor.
//
// Not locked: the network manager serialises writes and closing with its
// socket-write lock; only the socket thread reads.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace qk {

class qkSocket {
public:
    qkSocket() = default;
    explicit qkSocket(int fd) : m_fd(fd) {}
    // Closes the socket.
    ~qkSocket();
    qkSocket(const qkSocket&) = delete;
    qkSocket& operator=(const qkSocket&) = delete;

    // initWithTCP().
    int init();
    // Opens an IPv4 stream socket (close-on-exec); answers the descriptor, or a
    // negative number on failure ("socket error" logged).
    int initWithTCP();
    // Opens an IPv4 datagram socket; the same answers as initWithTCP.
    int initWithUDP();

    // Listening variant: closes any open socket, opens a stream socket and binds
    // it to `host` (dotted IPv4 text) and `port` (0 picks a free one), listening
    // with `backlog`. Answers 0, or -1 on any failure (the socket then stays closed).
    int service(const char* host, int port, int backlog = 8);
    // The port a bound socket listens on, or -1.
    int localPort() const;
    // Waits for the next connection on a listening socket; answers its descriptor
    // (owned by the caller, e.g. through qkSocket(int)), or -1.
    int protAccept();

    // Closes any open socket, opens a new one and connects it to `host` (a dotted
    // IPv4 text; no name lookup) and `port`. The connect does not block beyond
    // `timeoutMs` and gives up early when `wakeFd` (>= 0) becomes readable.
    // Answers 0 when connected, -1 on any failure; the socket then stays closed.
    int connect(const char* host, int port, int timeoutMs = 5000, int wakeFd = -1);

    // Writes all `count` bytes (repeating short writes); answers count, or -1 when
    // no socket is open or a write failed. Never raises SIGPIPE; a write stalled
    // for longer than the send time-out fails.
    int send(const void* bytes, size_t count);
    // Writes what the socket takes at once of `count` bytes, never waiting;
    // answers the number written (0 when the socket is full), or -1 when no
    // socket is open or the write failed. Never raises SIGPIPE.
    int sendSome(const void* bytes, size_t count);
    // Reads at most `size` bytes; answers what the system reports (0 when the peer
    // closed, -1 on error or when no socket is open).
    int recv(void* buffer, size_t size);

    // Closes the socket if open; the descriptor becomes -1.
    void clear();
    int getFd() const { return m_fd; }

private:
    // Opens an IPv4 socket of `type` into m_fd; the answers of initWithTCP.
    int openSocket(int type);

    int m_fd = -1;
};

// Lists the device's IPv4 network interfaces.
class qkIPAddress {
public:
    struct Entry {
        std::string name;     // interface name, e.g. "lo"
        std::string address;  // dotted IPv4 text
    };
    // Interfaces that are up and carry an IPv4 address, in the system's order;
    // empty when they cannot be read.
    static std::vector<Entry> getIPAddresses();
};

}  // namespace qk
