/*
 * Runs the HTTP client against a small server on the loopback address and checks what the response
 * callback sees, once for a complete answer and once for a server that stays silent. A test sends
 * its request to the port its OneShotServer got, then runs engine frames until the callback sets a
 * flag. Answers arrive on the main thread, so the wait has to run frames and not just sleep.
 */
#include "support/EngineTest.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <chrono>
#include <thread>

#include "engine/network/HttpClient.h"
#include "support/OneConnectionServer.h"

using namespace engine;
using namespace enginetest;

namespace {

// One-connection server on 127.0.0.1: answers with reply (or stays silent).
class OneShotServer {
public:
    explicit OneShotServer(std::string reply)
        : m_reply(std::move(reply)), m_server([this](int c, const std::atomic<bool>& stop) { answer(c, stop); }) {}
    std::string url(const char* path) const { return "http://127.0.0.1:" + std::to_string(m_server.port()) + path; }
    std::string request() const { return m_server.requestHead(); }

private:
    // Runs on the server's thread. The silent branch holds the connection for at least 400 x 5 ms
    // = 2 s, longer than the 1 s timeout set below, so the client gives up first.
    void answer(int c, const std::atomic<bool>& stop) {
        if (!m_reply.empty()) {
            ssize_t ignored = write(c, m_reply.data(), m_reply.size());
            (void)ignored;
        } else {
            // Silent: hold the connection until the client gives up (bounded).
            for (int i = 0; i < 400 && !stop; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }
    std::string m_reply;
    testsupport::OneConnectionServer m_server;  // last: its thread reads the members above
};

class HttpTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        setenv("no_proxy", "127.0.0.1", 1);  // a proxy from the environment must not see loopback requests
    }
    void TearDown() override {
        // The client goes before the fixture, so the next test does not inherit its read timeout.
        HttpClient::destroyInstance();
        EngineFixture::TearDown();
    }
    // Frames until done or about 3 s of wall time.
    void waitFor(const bool& done) {
        // A plain bool is enough for done: the callback sets it on this same thread, inside
        // frame().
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
    // Drops the reference from new. The callback still reads the request's tag, so the client must
    // hold its own.
    request->release();
    waitFor(done);
    ASSERT_TRUE(done);
    EXPECT_EQ(mainThread, calledOn);
    EXPECT_EQ(200, code);
    EXPECT_EQ("hello", body);
    const std::string seen = server.request();
    // Position 0 means the request line opens the head, query string unchanged.
    EXPECT_EQ(0u, seen.find("GET /deviceInfo?idfa=1&pack=p&hash=h HTTP/1.1\r\n"));
    EXPECT_NE(std::string::npos, seen.find("\r\nX-Kelvo: yes\r\n"));
}

TEST_F(HttpTest, WholeRequestTimeoutReportsFailure) {
    OneShotServer server("");
    HttpClient::getInstance()->setTimeoutForRead(1);
    HttpRequest* request = new HttpRequest();
    request->setUrl(server.url("/slow").c_str());
    // Starts as true, so a later false can only come from the callback.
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
