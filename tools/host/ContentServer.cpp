/*
 * Serves the files of one folder over HTTP on the loopback interface, from a background thread
 * that handles one connection at a time. The constructor opens the listening socket and a wake
 * pipe, then starts the thread. The thread waits on both, answers one request per accepted
 * connection and closes it. Each reply is built whole in memory, with its length in the head,
 * before it is sent. The destructor writes to the pipe to end the loop and joins the thread before
 * it closes the descriptors.
 */
#include "ContentServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <strings.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

namespace kelvohost {

namespace {

// A request head larger than this is refused.
constexpr size_t kMaxHead = 8192;
// A client that sends nothing for this long is dropped.
constexpr int kReadTimeoutMs = 5000;

// Loops because send may take only part of the bytes. MSG_NOSIGNAL turns a client that hung up
// into an error return instead of a SIGPIPE, which would by default end the process. On an error
// the rest is dropped and the caller is not told.
void sendAll(int fd, const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// The extra text must be whole header lines, each with its own CRLF, as it is pasted in unchanged.
// The length is passed separately because a HEAD reply announces a body that is not sent.
std::string status(int code, const char* text, const std::string& extra, size_t length) {
    std::ostringstream head;
    head << "HTTP/1.1 " << code << ' ' << text << "\r\nContent-Length: " << length << "\r\n"
         << extra << "Connection: close\r\n\r\n";
    return head.str();
}

bool safeName(const std::string& name) {
    if (name.empty() || name.find("..") != std::string::npos || name.find('\\') != std::string::npos ||
        name.find('\0') != std::string::npos)
        return false;
    return true;
}

// "bytes=a-b" or "bytes=a-" within size; false for anything else.
bool parseRange(const std::string& value, size_t size, size_t* first, size_t* last) {
    unsigned long long a = 0, b = 0;
    char dash = 0;
    if (std::sscanf(value.c_str(), "bytes=%llu%c%llu", &a, &dash, &b) == 3 && dash == '-') {
    } else if (std::sscanf(value.c_str(), "bytes=%llu%c", &a, &dash) == 2 && dash == '-') {
        b = size ? size - 1 : 0;
    } else {
        return false;
    }
    if (size == 0 || a >= size || b < a) return false;
    // An end past the file is cut back: with 100 bytes, "bytes=90-200" gives 90 to 99, while
    // "bytes=100-" was already refused above.
    if (b >= size) b = size - 1;
    *first = static_cast<size_t>(a);
    *last = static_cast<size_t>(b);
    return true;
}

}  // namespace

ContentServer::ContentServer(const std::string& folder) : m_folder(folder) {
    if (!m_folder.empty() && m_folder.back() != '/') m_folder += '/';
    m_listen = ::socket(AF_INET, SOCK_STREAM, 0);
    if (m_listen < 0) return;
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the system pick a free port; getsockname below reads back which one.
    address.sin_port = 0;
    if (::bind(m_listen, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::listen(m_listen, 16) != 0)
        return;
    socklen_t length = sizeof address;
    ::getsockname(m_listen, reinterpret_cast<sockaddr*>(&address), &length);
    if (::pipe(m_wake) != 0) return;
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { serve(); });
}

ContentServer::~ContentServer() {
    if (m_wake[1] >= 0) {
        const char stop = 1;
        if (::write(m_wake[1], &stop, 1) < 0) {
        }
    }
    // A request being answered is finished first, so this can wait on a slow client.
    if (m_thread.joinable()) m_thread.join();
    for (int fd : {m_listen, m_wake[0], m_wake[1]})
        if (fd >= 0) ::close(fd);
}

std::string ContentServer::baseUrl() const { return "http://127.0.0.1:" + std::to_string(m_port) + "/"; }

void ContentServer::serve() {
    for (;;) {
        pollfd fds[2] = {{m_listen, POLLIN, 0}, {m_wake[0], POLLIN, 0}};
        if (::poll(fds, 2, -1) < 0) continue;
        // Checked before the listener, so a stop wins over a waiting connection.
        if (fds[1].revents) return;
        if (!(fds[0].revents & POLLIN)) continue;
        const int fd = ::accept(m_listen, nullptr, nullptr);
        if (fd < 0) continue;
        answer(fd);
        ::close(fd);
    }
}

void ContentServer::answer(int fd) {
    std::string head;
    char buffer[1024];
    while (head.find("\r\n\r\n") == std::string::npos) {
        pollfd in{fd, POLLIN, 0};
        // The time limit starts anew for each wait, and a client that runs into it gets no reply.
        if (::poll(&in, 1, kReadTimeoutMs) <= 0) return;
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0) return;
        head.append(buffer, static_cast<size_t>(n));
        if (head.size() > kMaxHead) {
            sendAll(fd, status(431, "Request Header Fields Too Large", "", 0));
            return;
        }
    }
    // Counts every complete head, including those answered with 404 or 405.
    ++m_requests;
    std::istringstream lines(head);
    std::string method, target, version;
    lines >> method >> target >> version;
    std::string range;
    std::string line;
    // Skips what the extractions left of the request line, so the loop starts at the first header.
    std::getline(lines, line);
    while (std::getline(lines, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > 6 && strncasecmp(line.c_str(), "range:", 6) == 0)
            range = line.substr(
                line.find_first_not_of(" \t", 6) == std::string::npos ? line.size() : line.find_first_not_of(" \t", 6));
    }
    if (method != "GET" && method != "HEAD") {
        sendAll(fd, status(405, "Method Not Allowed", "", 0));
        return;
    }
    const size_t query = target.find('?');
    if (query != std::string::npos) target.resize(query);
    // "/a/b.png?v=2" becomes "a/b.png"; a bare "/" becomes an empty name and ends as 404.
    const std::string name = target.size() > 1 && target[0] == '/' ? target.substr(1) : "";
    struct stat info {};
    const std::string path = m_folder + name;
    if (!safeName(name) || ::stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) {
        sendAll(fd, status(404, "Not Found", "", 0));
        return;
    }
    std::ifstream file(path, std::ios::binary);
    std::string body((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    size_t first = 0, last = 0;
    std::string reply;
    if (!range.empty() && parseRange(range, body.size(), &first, &last)) {
        const std::string extra = "Content-Range: bytes " + std::to_string(first) + "-" + std::to_string(last) + "/" +
                                  std::to_string(body.size()) + "\r\n";
        // For "bytes=0-99" of a 1000-byte file this keeps 100 bytes. The Content-Range line is
        // built first because it needs the full size.
        body = body.substr(first, last - first + 1);
        reply = status(206, "Partial Content", extra, body.size());
    } else if (!range.empty()) {
        reply =
            status(416, "Range Not Satisfiable", "Content-Range: bytes */" + std::to_string(body.size()) + "\r\n", 0);
        body.clear();
    } else {
        reply = status(200, "OK", "", body.size());
    }
    if (method == "GET") reply += body;
    sendAll(fd, reply);
}

}  // namespace kelvohost
