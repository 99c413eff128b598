#include "support/EngineTest.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "engine/network/HttpClient.h"

using namespace engine;
using namespace enginetest;

namespace {

// One-connection server on 127.0.0.1: answers with reply (or stays silent).
class OneShotServer {
public:
    explicit OneShotServer(std::string reply) : m_reply(std::move(reply)) {
        m_fd = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        bind(m_fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
        listen(m_fd, 1);
        socklen_t len = sizeof addr;
        getsockname(m_fd, reinterpret_cast<sockaddr*>(&addr), &len);
        m_port = ntohs(addr.sin_port);
        m_thread = std::thread([this] { serve(); });
    }
    ~OneShotServer() {
        m_stop = true;
        shutdown(m_fd, SHUT_RDWR);
        close(m_fd);
        if (m_thread.joinable()) m_thread.join();
    }
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_port) + path; }
    std::string request() const {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_request;
    }

private:
    void serve() {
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
        if (!m_reply.empty()) {
            ssize_t ignored = write(c, m_reply.data(), m_reply.size());
            (void)ignored;
        } else {
            // Silent: hold the connection until the client gives up (bounded).
            for (int i = 0; i < 400 && !m_stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        close(c);
    }
    int m_fd = -1;
    int m_port = 0;
    std::string m_reply;
    std::thread m_thread;
    mutable std::mutex m_mutex;
    std::string m_request;
    std::atomic<bool> m_stop{false};
};

class HttpTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("no_proxy", "127.0.0.1", 1);  // a proxy from the environment must not see loopback requests
    }
    void TearDown() override {
        HttpClient::destroyInstance();
        EngineFixture::TearDown();
    }
    // Frames until done or about 3 s of wall time.
    void waitFor(const bool& done) {
        for (int i = 0; i < 600 && !done; ++i) {
            frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
};

TEST_F(HttpTest, GetWithHeadersAnswersOnTheMainThreadThroughTheScheduler) {
    OneShotServer server("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nConnection: close\r\n\r\nhello");
    HttpRequest* request = new HttpRequest();
    request->setUrl(server.url("/deviceInfo?idfa=1&pack=p&hash=h").c_str());
    request->setHeaders({"X-Kelvo: yes"});
    request->setTag("report");
    bool done = false;
    const std::thread::id mainThread = std::this_thread::get_id();
    std::thread::id calledOn;
    long code = 0;
    std::string body;
    request->setResponseCallback([&](HttpClient*, HttpResponse* r) {
        calledOn = std::this_thread::get_id();
        code = r->getResponseCode();
        body.assign(r->getResponseData().begin(), r->getResponseData().end());
        EXPECT_TRUE(r->isSucceed());
        EXPECT_STREQ("report", r->getHttpRequest()->getTag());
        done = true;
    });
    HttpClient::getInstance()->send(request);
    request->release();
    waitFor(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(mainThread, calledOn);
    EXPECT_EQ(200, code);
    EXPECT_EQ("hello", body);
    const std::string seen = server.request();
    EXPECT_EQ(0u, seen.find("GET /deviceInfo?idfa=1&pack=p&hash=h HTTP/1.1\r\n"));
    EXPECT_NE(std::string::npos, seen.find("\r\nX-Kelvo: yes\r\n"));
}

TEST_F(HttpTest, WholeRequestTimeoutReportsFailure) {
    OneShotServer server("");
    HttpClient::getInstance()->setTimeoutForRead(1);
    HttpRequest* request = new HttpRequest();
    request->setUrl(server.url("/slow").c_str());
    bool done = false, succeeded = true;
    std::string error;
    request->setResponseCallback([&](HttpClient*, HttpResponse* r) {
        succeeded = r->isSucceed();
        error = r->getErrorBuffer();
        done = true;
    });
    HttpClient::getInstance()->send(request);
    request->release();
    waitFor(done);
    ASSERT_TRUE(done);
    EXPECT_FALSE(succeeded);
    EXPECT_FALSE(error.empty());
}

}  // namespace
