// An HTTP/1.1 server on a thread of the test program (127.0.0.1, an
// ephemeral port) whose misbehaviour a test switches on: the content server
// of the downloader tests for what a stock server will not do. It serves
// "*.json" with the version text and "*.zip" with the package bytes, one
// connection at a time, closing each after its answer, and records every
// request. Header-only: the test programs that use it link nothing more.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <strings.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace testsupport {

class ScriptedHttpServer {
public:
    struct Request {
        std::string method;
        std::string path;
        std::string range;  // the Range header's value, empty when absent
    };
    enum class HeadLength { Correct, Missing, Zero };
    // Dropping, stalling and trickling apply to the package's GET only.
    struct Behaviour {
        std::string versionText = "1.0";
        std::string package;
        HeadLength headLength = HeadLength::Correct;
        bool honourRange = true;  // false: a ranged GET gets 200 and the whole body
        bool answer416 = false;   // a ranged GET gets 416
        long dropAfter = -1;      // close the connection after this many body bytes
        bool stall = false;       // send the headers, then nothing until the client leaves
        int trickleBytes = 0;     // > 0: send this many bytes every trickleMs
        int trickleMs = 100;
        bool stallVersion = false;  // the version file's headers, then nothing
        // The package's GET body goes on for this many filler bytes past the
        // package; announced in Content-Length when tailInLength, else the
        // body has no length and ends when the connection closes.
        long long tailBytes = 0;
        bool tailInLength = false;
        // A 302 to another address with an HTML page as its body, for the
        // package's GET (and its HEAD too when redirectHead).
        bool redirectGet = false;
        bool redirectHead = false;
    };

    ScriptedHttpServer() {
        m_listen = socket(AF_INET, SOCK_STREAM, 0);
        int one = 1;
        setsockopt(m_listen, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        if (bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(m_listen, 16) != 0)
            return;
        socklen_t length = sizeof address;
        getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        if (pipe(m_wake) != 0) return;
        m_thread = std::thread([this] { serve(); });
    }
    ~ScriptedHttpServer() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_changed.notify_all();
        if (m_wake[1] >= 0) {
            char c = 0;
            (void)!write(m_wake[1], &c, 1);
        }
        if (m_thread.joinable()) m_thread.join();
        if (m_listen >= 0) close(m_listen);
        if (m_wake[0] >= 0) close(m_wake[0]);
        if (m_wake[1] >= 0) close(m_wake[1]);
    }
    ScriptedHttpServer(const ScriptedHttpServer&) = delete;
    ScriptedHttpServer& operator=(const ScriptedHttpServer&) = delete;

    int port() const { return m_port; }
    // The page a redirect answer carries.
    static std::string redirectPage() {
        return "<html><head><title>302 Found</title></head><body><a href=\"/moved.zip\">moved</a></body></html>\n";
    }
    // Filler bytes of the last tail that reached the socket.
    long long tailSent() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_tailSent;
    }
    // "http://127.0.0.1:<port>/" + path.
    std::string url(const std::string& path) const { return "http://127.0.0.1:" + std::to_string(m_port) + "/" + path; }
    void setBehaviour(const Behaviour& behaviour) {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_behaviour = behaviour;
    }
    Behaviour behaviour() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_behaviour;
    }
    std::vector<Request> requests() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_requests;
    }
    // "GET /and_main.zip bytes=600-" per request ("HEAD /x" without a range).
    std::vector<std::string> requestLines() {
        std::vector<std::string> lines;
        for (const Request& r : requests())
            lines.push_back(r.method + " " + r.path + (r.range.empty() ? "" : " " + r.range));
        return lines;
    }
    size_t countRequests(const std::string& method, const std::string& suffix) {
        size_t n = 0;
        for (const Request& r : requests())
            if (r.method == method && r.path.size() >= suffix.size() &&
                r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                ++n;
        return n;
    }
    // Waits (bounded) until a GET of a path with the suffix has arrived.
    bool waitForRequest(const std::string& method, const std::string& suffix, int timeoutMs) {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
            for (const Request& r : m_requests)
                if (r.method == method && r.path.size() >= suffix.size() &&
                    r.path.compare(r.path.size() - suffix.size(), suffix.size(), suffix) == 0)
                    return true;
            return false;
        });
    }

private:
    bool stopping() {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_stop;
    }
    // Waits for the client fd to become readable or closed, or the stop pipe.
    // Answers false when stopping or the peer went away.
    bool pause(int fd, int ms) {
        pollfd fds[2] = {{fd, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        int n = poll(fds, 2, ms);
        if (n < 0 || fds[1].revents) return false;
        if (fds[0].revents) {
            char c;
            if (recv(fd, &c, 1, MSG_PEEK | MSG_DONTWAIT) <= 0) return false;
        }
        return !stopping();
    }
    void serve() {
        for (;;) {
            pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
            if (poll(fds, 2, -1) < 0 || fds[1].revents) return;
            int fd = accept(m_listen, nullptr, nullptr);
            if (fd < 0) continue;
            handle(fd);
            close(fd);
        }
    }
    static bool sendAll(int fd, const char* data, size_t size) {
        while (size > 0) {
            ssize_t n = send(fd, data, size, MSG_NOSIGNAL);
            if (n <= 0) return false;
            data += n;
            size -= static_cast<size_t>(n);
        }
        return true;
    }
    void handle(int fd) {
        std::string head;
        char buffer[4096];
        while (head.find("\r\n\r\n") == std::string::npos) {
            if (!pause(fd, 5000)) return;
            ssize_t n = recv(fd, buffer, sizeof buffer, 0);
            if (n <= 0) return;
            head.append(buffer, static_cast<size_t>(n));
        }
        Request request;
        size_t sp1 = head.find(' '), sp2 = head.find(' ', sp1 + 1);
        request.method = head.substr(0, sp1);
        request.path = head.substr(sp1 + 1, sp2 - sp1 - 1);
        for (size_t at = head.find("\r\n"); at != std::string::npos && at + 2 < head.size();) {
            size_t end = head.find("\r\n", at + 2);
            std::string line = head.substr(at + 2, end - at - 2);
            if (strncasecmp(line.c_str(), "Range:", 6) == 0) {
                size_t v = line.find_first_not_of(' ', 6);
                request.range = v == std::string::npos ? "" : line.substr(v);
            }
            at = end;
        }
        Behaviour b;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_requests.push_back(request);
            b = m_behaviour;
        }
        m_changed.notify_all();
        bool isHead = request.method == "HEAD";
        auto endsWith = [&](const char* suffix) {
            size_t n = strlen(suffix);
            return request.path.size() >= n && request.path.compare(request.path.size() - n, n, suffix) == 0;
        };
        std::string status = "200 OK", extra, body;
        bool lengthHeader = true;
        if (endsWith(".json")) {
            body = b.versionText;
        } else if (endsWith(".zip") && (isHead ? b.redirectHead : b.redirectGet)) {
            status = "302 Found";
            extra = "Location: http://127.0.0.1:1/moved.zip\r\nContent-Type: text/html\r\n";
            body = redirectPage();
        } else if (endsWith(".zip")) {
            body = b.package;
            if (isHead) {
                if (b.headLength == HeadLength::Missing) lengthHeader = false;
                if (b.headLength == HeadLength::Zero) body.clear();
            } else if (!request.range.empty() && (b.answer416 || b.honourRange)) {
                long long start = -1;
                sscanf(request.range.c_str(), "bytes=%lld-", &start);
                if (b.answer416 || start < 0 || start >= static_cast<long long>(body.size())) {
                    status = "416 Range Not Satisfiable";
                    extra = "Content-Range: bytes */" + std::to_string(body.size()) + "\r\n";
                    body.clear();
                } else {
                    status = "206 Partial Content";
                    extra = "Content-Range: bytes " + std::to_string(start) + "-" + std::to_string(body.size() - 1) +
                            "/" + std::to_string(body.size()) + "\r\n";
                    body = body.substr(static_cast<size_t>(start));
                }
            }
        } else {
            status = "404 Not Found";
            body = "missing";
        }
        bool tail = endsWith(".zip") && !isHead && status[0] == '2' && b.tailBytes > 0;
        if (tail && !b.tailInLength) lengthHeader = false;
        std::string response = "HTTP/1.1 " + status + "\r\nConnection: close\r\n" + extra;
        long long length = static_cast<long long>(body.size()) + (tail ? b.tailBytes : 0);
        if (lengthHeader) response += "Content-Length: " + std::to_string(length) + "\r\n";
        response += "\r\n";
        if (!sendAll(fd, response.data(), response.size()) || isHead) return;
        if (endsWith(".json") && b.stallVersion) {
            while (pause(fd, 1000)) {
            }
            return;
        }
        if (!endsWith(".zip") || status[0] == '3') {
            sendAll(fd, body.data(), body.size());
            return;
        }
        if (b.stall) {
            while (pause(fd, 1000)) {
            }
            return;
        }
        size_t limit = b.dropAfter >= 0 ? std::min(body.size(), static_cast<size_t>(b.dropAfter)) : body.size();
        if (b.trickleBytes > 0) {
            for (size_t at = 0; at < limit; at += static_cast<size_t>(b.trickleBytes)) {
                size_t n = std::min(limit - at, static_cast<size_t>(b.trickleBytes));
                if (!sendAll(fd, body.data() + at, n) || !pause(fd, b.trickleMs)) return;
            }
            return;
        }
        if (!sendAll(fd, body.data(), limit) || !tail) return;
        std::string filler(65536, 'x');
        for (long long sent = 0; sent < b.tailBytes && !stopping();) {
            size_t n = static_cast<size_t>(std::min<long long>(b.tailBytes - sent, filler.size()));
            if (!sendAll(fd, filler.data(), n)) return;
            sent += static_cast<long long>(n);
            std::lock_guard<std::mutex> lock(m_mutex);
            m_tailSent = sent;
        }
    }

    int m_listen = -1;
    int m_port = 0;
    int m_wake[2] = {-1, -1};
    std::thread m_thread;
    std::mutex m_mutex;
    std::condition_variable m_changed;
    bool m_stop = false;
    Behaviour m_behaviour;
    std::vector<Request> m_requests;
    long long m_tailSent = 0;
};

}  // namespace testsupport
