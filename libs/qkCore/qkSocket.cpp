/*
 * Opens one blocking IPv4 TCP connection and moves raw bytes over it. A connect drops any earlier
 * descriptor, makes a new one through init, and waits in non-blocking mode so that a timeout or a
 * second descriptor can end the wait. Everything shares m_fd, where -1 means closed and makes send
 * and recv fail at once.
 */
#include "qkCore/qkSocket.h"

#include <arpa/inet.h>
#include <cerrno>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include "engine/Macros.h"

namespace qk {

namespace {
// A write that makes no progress for this long fails, so a stalled peer cannot
// hold the main thread.
constexpr int kSendTimeoutSeconds = 5;
} // namespace

qkSocket::~qkSocket() { clear(); }

int qkSocket::init() { return initWithTCP(); }

int qkSocket::initWithTCP() {
    m_fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_fd < 0) ENGINE_LOG("socket error");
    return m_fd;
}

int qkSocket::connect(const char* host, int port, int timeoutMs, int wakeFd) {
    clear();
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_port = htons(static_cast<uint16_t>(port));
    // inet_pton takes only dotted IPv4 text, so a host name fails here, before a descriptor
    // exists.
    if (!host || port <= 0 || port > 65535 || inet_pton(AF_INET, host, &addr.sin_addr) != 1)
        return -1;
    if (init() < 0) return -1;
    int flags = fcntl(m_fd, F_GETFL, 0);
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
        // Zero from poll is a timeout, and readable wakeFd cancels the attempt. Writability alone
        // doesn't prove success: a refused connection also ends the wait, and only SO_ERROR tells
        // them apart.
        if (n <= 0 || (wakeFd >= 0 && (fds[1].revents & POLLIN)) ||
            getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0 || error != 0) {
            clear();
            return -1;
        }
    }
    // Back to blocking mode, which the send timeout and the plain loops below rely on.
    fcntl(m_fd, F_SETFL, flags & ~O_NONBLOCK);
    timeval tv{kSendTimeoutSeconds, 0};
    setsockopt(m_fd, SOL_SOCKET, SO_SNDTIMEO, &tv, sizeof tv);
    int one = 1;
    setsockopt(m_fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
    return 0;
}

int qkSocket::send(const void* bytes, size_t count) {
    if (m_fd < 0) return -1;
    const char* p = static_cast<const char*>(bytes);
    size_t left = count;
    while (left > 0) {
        // MSG_NOSIGNAL turns a write to a closed peer into an error instead of a SIGPIPE. After
        // -1, part of the data may already have gone out.
        ssize_t n = ::send(m_fd, p, left, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) return -1;
        p += n;
        left -= static_cast<size_t>(n);
    }
    return static_cast<int>(count);
}

// Returns what one read yields, possibly less than size; 0 for a nonzero size means the peer
// closed its side.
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
    m_fd = -1;
}

} // namespace qk
