// The content server of a host run: plain HTTP/1.1 on 127.0.0.1 at an
// ephemeral port, on a thread of its own, serving the files of one folder to
// GET and HEAD (with single "bytes=a-b" ranges, which the downloader resumes
// with). Names with "..", a backslash or a NUL, and anything but a regular
// file, get 404; one connection at a time, closed after its answer.
#pragma once

#include <atomic>
#include <string>
#include <thread>

namespace kelvohost {

class ContentServer {
public:
    // Listening once the constructor returns; port() is 0 when it could not.
    explicit ContentServer(const std::string& folder);
    ~ContentServer();
    ContentServer(const ContentServer&) = delete;
    ContentServer& operator=(const ContentServer&) = delete;

    int port() const { return m_port; }
    // "http://127.0.0.1:<port>/".
    std::string baseUrl() const;
    // Requests answered so far.
    int requests() const { return m_requests.load(); }

private:
    void serve();
    void answer(int fd);

    std::string m_folder;
    int m_listen = -1;
    int m_wake[2] = {-1, -1};
    int m_port = 0;
    std::atomic<int> m_requests{0};
    std::thread m_thread;
};

}  // namespace kelvohost
