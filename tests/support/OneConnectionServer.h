// One connection on 127.0.0.1 (an ephemeral port), served on a thread of its
// own: reads the request head, keeps it, then hands the connection to the
// test's answer. Destroying the server ends the wait and the answer.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace testsupport {

class OneConnectionServer {
public:
    // Answers on client; stop turns true when the server is being destroyed.
    using Answer = std::function<void(int client, const std::atomic<bool>& stop)>;

    // acceptWaitMs < 0: wait for the client until destroyed; otherwise give up
    // after that long without one.
    explicit OneConnectionServer(Answer answer, int acceptWaitMs = -1)
        : m_answer(std::move(answer)), m_acceptWaitMs(acceptWaitMs) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 4);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneConnectionServer() {
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        if (m_thread.joinable()) m_thread.join();
    }
    OneConnectionServer(const OneConnectionServer&) = delete;
    OneConnectionServer& operator=(const OneConnectionServer&) = delete;

    int port() const { return m_port; }
    // The request head as far as it came (up to the blank line).
    std::string requestHead() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }

private:
    void serve() {
        if (m_acceptWaitMs >= 0) {
            pollfd p{m_fd, POLLIN, 0};
            if (poll(&p, 1, m_acceptWaitMs) <= 0 || m_stop) return;
        }
        const int c = accept(m_fd, nullptr, nullptr);
        if (c < 0) return;
        char buf[4096];
        std::string got;
        while (got.find("\r\n\r\n") == std::string::npos) {
            const ssize_t n = read(c, buf, sizeof buf);
            if (n <= 0) break;
            got.append(buf, static_cast<size_t>(n));
        }
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_request = got;
        }
        m_answer(c, m_stop);
        close(c);
    }

    Answer m_answer;
    int m_acceptWaitMs;
    int m_fd = -1;
    int m_port = 0;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_request;
    std::atomic<bool> m_stop{false};
};

}  // namespace testsupport
