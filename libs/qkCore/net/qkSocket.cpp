/*
 * Wraps one IPv4 socket descriptor, with a bounded connect, a listening mode, and reads and writes
 * that hide interrupted calls, and lists the device's addresses. The calls share the descriptor,
 * where -1 means closed: service and connect first close what is open, then open a fresh socket
 * and close it again on failure. Reading and writing need a prior connect, or an object built
 * around a descriptor from protAccept. The host is dotted IPv4 text, so no name lookup takes
 * place.
 */
#include "net/qkSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/base/Macros.h"

namespace qk {

namespace {
// A blocking write (send) that makes no progress for this long fails. The
// network manager writes with sendSome and never blocks.
constexpr int kSendTimeoutSeconds = 5;

// Fills `addr` from dotted IPv4 text and a port in [minPort, 65535]; false
// when either is not valid. No name lookup.
bool ipv4Address(const char* host, int port, int minPort, sockaddr_in& addr) {
    addr = sockaddr_in{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // The port is judged here, after the narrowing above: 70000 is stored as 4464 but still
    // refused. A null host is ruled out before inet_pton reads it.
    return host && port >= minPort && port <= 65535 && inet_pton(AF_INET, host, &addr.sin_addr) == 1;
}
}  // namespace

qkSocket::~qkSocket() { clear(); }

int qkSocket::init() { return initWithTCP(); }

int qkSocket::initWithTCP() { return openSocket(SOCK_STREAM); }

int qkSocket::initWithUDP() { return openSocket(SOCK_DGRAM); }

int qkSocket::openSocket(int type) {
    // Overwrites m_fd without closing it, so a descriptor already held must be closed first;
    // service and connect call clear() for this.
    m_fd = ::socket(AF_INET, type | SOCK_CLOEXEC, 0);
    if (m_fd < 0) ENGINE_LOG("socket error");
    return m_fd;
}

int qkSocket::service(const char* host, int port, int backlog) {
    clear();
    sockaddr_in addr;
    if (!ipv4Address(host, port, 0, addr) || initWithTCP() < 0) return -1;
    int yes = 1;
    // Must come before bind: it lets a restarted listener take a port whose old connections still
    // linger in TIME_WAIT.
    setsockopt(m_fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    if (::bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(m_fd, backlog) != 0) {
        clear();
        return -1;
    }
    return 0;
}

int qkSocket::localPort() const {
    if (m_fd < 0) return -1;
    sockaddr_in addr{};
    socklen_t len = sizeof addr;
    if (getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len) != 0) return -1;
    return ntohs(addr.sin_port);
}

int qkSocket::protAccept() {
    if (m_fd < 0) return -1;
    int fd;
    do {
        // An accepted descriptor does not inherit close-on-exec from the listener, so it is asked
        // for again.
        fd = ::accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

std::vector<qkIPAddress::Entry> qkIPAddress::getIPAddresses() {
    std::vector<Entry> out;
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return out;
    for (ifaddrs* it = list; it; it = it->ifa_next) {
        if (!it->ifa_addr || it->ifa_addr->sa_family != AF_INET || !(it->ifa_flags & IFF_UP)) continue;
        char text[INET_ADDRSTRLEN] = {0};
        const auto* in = reinterpret_cast<const sockaddr_in*>(it->ifa_addr);
        if (inet_ntop(AF_INET, &in->sin_addr, text, sizeof text)) out.push_back(Entry{it->ifa_name, text});
    }
    freeifaddrs(list);
    return out;
}

int qkSocket::connect(const char* host, int port, int timeoutMs, int wakeFd) {
    clear();
    sockaddr_in addr;
    if (!ipv4Address(host, port, 1, addr) || init() < 0) return -1;
    int flags = fcntl(m_fd, F_GETFL, 0);
    // Non-blocking for the connect alone: the call then answers EINPROGRESS at once and the wait
    // moves into poll, which has a time limit and can watch wakeFd.
    fcntl(m_fd, F_SETFL, flags | O_NONBLOCK);
    int rc = ::connect(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    if (rc != 0 && errno != EINPROGRESS) {
        clear();
        return -1;
    }
    if (rc != 0) {
        pollfd fds[2] = {{m_fd, POLLOUT, 0}, {wakeFd, POLLIN, 0}};
        int n;
        do {
            n = ::poll(fds, wakeFd >= 0 ? 2 : 1, timeoutMs);
        } while (n < 0 && errno == EINTR);
        int error = 0;
        socklen_t len = sizeof error;
        // POLLOUT also fires when the connect failed, so SO_ERROR gives the real outcome. A
        // readable wakeFd counts as failure even if the connection came up at the same moment.
        if (n <= 0 || (wakeFd >= 0 && (fds[1].revents & POLLIN)) ||
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            clear();
            return -1;
        }
    }
    // Back to blocking mode, so recv waits for data and send waits for room, the latter bounded by
    // the time-out set next.
    fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval tv{kSendTimeoutSeconds, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int one = 1;
    // Sends small packages at once instead of holding them back to be merged.
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return 0;
}

int qkSocket::send(const void* bytes, size_t count) {
    if (m_fd < 0) return -1;
    const char* p = static_cast<const char*>(bytes);
    size_t left = count;
    while (left > 0) {
        // Of 1000 bytes the system may take 600; p then moves on by 600 and 400 are left. After -1
        // a part may already be on its way, so the same bytes cannot simply be sent again.
        ssize_t n = ::send(m_fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return static_cast<int>(count);
}

int qkSocket::sendSome(const void* bytes, size_t count) {
    if (m_fd < 0) return -1;
    if (count == 0) return 0;
    ssize_t n;
    do {
        n = ::send(m_fd, bytes, count, MSG_NOSIGNAL | MSG_DONTWAIT);
    } while (n < 0 && errno == EINTR);
    // A full send buffer is no error: 0 tells the caller to keep the bytes and try later.
    if (n < 0) return (errno == EAGAIN || errno == EWOULDBLOCK) ? 0 : -1;
    return static_cast<int>(n);
}

int qkSocket::recv(void* buffer, size_t size) {
    if (m_fd < 0) return -1;
    ssize_t n;
    do {
        n = ::recv(m_fd, buffer, size, 0);
    } while (n < 0 && errno == EINTR);
    return static_cast<int>(n);
}

void qkSocket::clear() {
    if (m_fd >= 0) ::close(m_fd);
    // Makes a second clear() harmless; the old number may by then belong to another open file.
    m_fd = -1;
}

}  // namespace qk
