/*
 * Tests the device report that NetInGame sends as it is constructed, using real HTTP requests to a
 * one-connection server on the loopback address. Each test installs settings first, then builds
 * the facade, then runs frames until the expected log line appears. The outcome is read from the
 * log, the facade's retain count and the "IdfaSend" flag on disk, which only an answered report
 * with code 200 sets in these tests. The settings, the HTTP client, the network manager and the
 * stored defaults are process-wide, so the fixture saves or destroys them around each test.
 */
#include <gtest/gtest.h>

#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "Classes/shell/ShellTestSupport.h"
#include "engine/network/HttpClient.h"
#include "engine/services/UserDefault.h"
#include "net/DeviceReport.h"
#include "net/NetInGame.h"
#include "net/qkNetManager.h"
#include "support/EngineTest.h"
#include "support/OneConnectionServer.h"

namespace {

using kelvo::NetInGame;

// One connection on 127.0.0.1: answers with a canned reply, closes at once
// (empty reply), or stalls until the client leaves (bounded).
class ReportServer {
public:
    enum class Mode { Reply, Close, Stall };
    ReportServer(Mode mode, std::string reply = std::string())
        : m_mode(mode),
          m_reply(std::move(reply)),
          m_server([this](int c, const std::atomic<bool>& stop) { answer(c, stop); }, 5000) {}
    std::string endpoint() const { return "http://127.0.0.1:" + std::to_string(m_server.port()); }
    std::string requestHead() const { return m_server.requestHead(); }

private:
    // Runs on the server's own thread, so it touches only members set before that thread starts.
    // Close has no branch: returning without a write leaves the client with an empty reply.
    void answer(int c, const std::atomic<bool>& stop) {
        if (m_mode == Mode::Reply) {
            (void)!write(c, m_reply.data(), m_reply.size());
        } else if (m_mode == Mode::Stall) {
            char buf[2048];
            // Bounded at 1000 waits of 5 ms, about 5 s, and cut short by stop. The stalled client
            // gives up after its 1 s timeout, so the loop normally ends well before that.
            for (int i = 0; i < 1000 && !stop; ++i) {
                pollfd q{c, POLLIN, 0};
                if (poll(&q, 1, 5) > 0) {
                    // Bytes that do arrive are read and thrown away; zero or an error from read
                    // means the other side has gone.
                    if (read(c, buf, sizeof buf) <= 0) break;  // the client left
                }
            }
        }
    }
    Mode m_mode;
    std::string m_reply;
    testsupport::OneConnectionServer m_server;  // last: its thread reads the members above
};

// Exactly 14 characters, the length the settings check demands. A key of another length would turn
// each sending test into a "report off" case.
const char* const kDummyKey = "dummy-key-0014";

class DeviceReportTest : public enginetest::EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        // libcurl takes proxies from the environment; this keeps a proxy set on the machine from
        // taking the loopback requests.
        setenv("no_proxy", "127.0.0.1", 1);
        qk::qkNetManager::purgeShareNetManager();
        m_saved = kelvo::deviceReportSettings();
        // Forgets values held in memory, so the next shared() starts from this test's own folders
        // and not from an earlier test's flag.
        engine::UserDefault::destroyInstance();
    }
    void TearDown() override {
        // Null in tests that build and release facades of their own.
        if (m_facade) m_facade->release();
        engine::HttpClient::destroyInstance();
        qk::qkNetManager::purgeShareNetManager();
        kelvo::setDeviceReportSettings(m_saved);
        engine::UserDefault::destroyInstance();
        EngineFixture::TearDown();
    }
    // Must run before a NetInGame is built, because the constructor reads the settings and starts
    // the report.
    void use(const std::string& endpoint, int totalTimeout = 5) {
        kelvo::DeviceReportSettings settings;
        settings.endpoint = endpoint;
        settings.key = kDummyKey;
        settings.connectTimeoutSeconds = 2;
        settings.totalTimeoutSeconds = totalTimeout;
        kelvo::setDeviceReportSettings(settings);
    }
    // Frames until the log holds the fragment, about 6 s of wall time at most.
    bool waitForLog(const testsupport::LogRecorder& log, const std::string& fragment) {
        for (int i = 0; i < 1200; ++i) {
            // Looked for before each frame, so a line already written is found without waiting.
            // The caller asserts the result, since a false here means the answer never came.
            if (log.contains(fragment)) return true;
            frame(1.0f / 60);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        return false;
    }
    // "IdfaSend" as the file on disk holds it, read by a fresh store.
    bool storedIdfaSend() {
        // Without this a flag set in memory but never flushed would read as stored. References
        // from an earlier shared() call are no longer valid afterwards.
        engine::UserDefault::destroyInstance();
        return engine::UserDefault::shared().getBoolForKey("IdfaSend", false);
    }
    testsupport::ScopedFileFolders m_folders;
    kelvo::DeviceReportSettings m_saved;
    NetInGame* m_facade = nullptr;
};

TEST_F(DeviceReportTest, SuccessIsRememberedAndFlushed) {
    ReportServer server(ReportServer::Mode::Reply,
                        "HTTP/1.1 200 OK\r\nContent-Length: 2\r\nConnection: close\r\n\r\nok");
    // The added slash checks the joining: the URL expected below still has a single slash before
    // deviceInfo.
    use(server.endpoint() + "/");
    testsupport::LogRecorder log;
    // The recorder above has to exist already, as the send is logged during construction.
    m_facade = new NetInGame();
    const std::string url = server.endpoint() + "/deviceInfo?idfa=&pack=&hash=";
    EXPECT_EQ(shelltest::countLines(log, "http send [" + url + "]"), 1);
    const unsigned int held = m_facade->retainCount();
    EXPECT_GT(held, 1u);  // the request holds the facade until the answer
    // Everything below depends on the finished answer, so the test stops here if it does not come.
    ASSERT_TRUE(waitForLog(log, "http get [" + url + "] response code: 200"));
    // Back to the test's own reference: the finished request has let go of the facade.
    EXPECT_EQ(m_facade->retainCount(), 1u);
    // rfind with start position 0 can only match at the beginning, so this is a prefix test of the
    // request line the server received.
    EXPECT_EQ(server.requestHead().rfind("GET /deviceInfo?idfa=&pack=&hash= HTTP/1.1\r\n", 0), 0u);
    EXPECT_FALSE(log.contains("response failed"));
    EXPECT_FALSE(log.contains(kDummyKey));
    EXPECT_TRUE(storedIdfaSend());
    EXPECT_NE(testsupport::readFile(engine::UserDefault::filePath()).find("IdfaSend"), std::string::npos);
}

TEST_F(DeviceReportTest, AlreadySentSendsNothing) {
    // Stands for an earlier successful report. Setting and flushing come before the facade is
    // built, since the constructor looks at the flag.
    engine::UserDefault::shared().setBoolForKey("IdfaSend", true);
    engine::UserDefault::shared().flush();
    ReportServer server(ReportServer::Mode::Reply, "HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n");
    // Valid settings and a waiting server, so the stored flag is the only reason left for silence;
    // the check for "device report off" below confirms it.
    use(server.endpoint());
    testsupport::LogRecorder log;
    m_facade = new NetInGame();
    // Gives an unwanted request time to go out before the checks that nothing was sent.
    run(0.2f);
    EXPECT_FALSE(log.contains("http send"));
    EXPECT_FALSE(log.contains("device report off"));
    EXPECT_EQ(m_facade->retainCount(), 1u);
    EXPECT_EQ(server.requestHead(), "");
}

// Covers answers with an error status and transfers that never got one. Either way the request
// must let go of the facade and the flag must stay unset, so that a later start can try again.
TEST_F(DeviceReportTest, FailuresAreNotRemembered) {
    struct Row {
        const char* name;
        ReportServer::Mode mode;
        const char* reply;
        // The stall row uses 1 s, so the client gives up before both the server's limit and
        // waitForLog's 6 s.
        int totalTimeout;
        const char* codeLine;  // ending of the "http get" line
        bool errorText;        // the error buffer holds libcurl's message
    };
    const Row rows[] = {
        {"500", ReportServer::Mode::Reply, "HTTP/1.1 500 Oops\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 5,
         "] response code: 500", false},
        {"404", ReportServer::Mode::Reply, "HTTP/1.1 404 No\r\nContent-Length: 0\r\nConnection: close\r\n\r\n", 5,
         "] response code: 404", false},
        {"closed", ReportServer::Mode::Close, "", 5, "] response code: 0", true},
        {"stall", ReportServer::Mode::Stall, "", 1, "] response code: 0", true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // A new store per row, so a flag wrongly set by one row is not carried over in memory.
        engine::UserDefault::destroyInstance();
        ReportServer server(row.mode, row.reply);
        use(server.endpoint(), row.totalTimeout);
        testsupport::LogRecorder log;
        auto* facade = new NetInGame();
        const std::string url = server.endpoint() + "/deviceInfo?idfa=&pack=&hash=";
        ASSERT_TRUE(waitForLog(log, "http get [" + url + row.codeLine));
        // A 404 or 500 is a completed transfer, so libcurl has no error text and the buffer is
        // logged empty. A closed or stalled connection has code 0 and a message.
        if (row.errorText) {
            EXPECT_TRUE(log.contains("response failed. error buffer ["));
            EXPECT_FALSE(log.contains("response failed. error buffer []"));
        } else {
            EXPECT_EQ(shelltest::countLines(log, "response failed. error buffer []"), 1);
        }
        EXPECT_EQ(facade->retainCount(), 1u);
        facade->release();
        qk::qkNetManager::purgeShareNetManager();
        EXPECT_FALSE(storedIdfaSend());
    }
}

TEST_F(DeviceReportTest, SettingsThatSendNothing) {
    struct Row {
        const char* endpoint;
        const char* key;
        const char* line;
    };
    const Row rows[] = {
        {"", kDummyKey, "device report off: no endpoint set"},
        {"http://example.com", kDummyKey, "device report off: the endpoint must be https"},
        {"ftp://127.0.0.1", kDummyKey, "device report off: the endpoint must be https"},
        {"http://127.0.0.1.example.com", kDummyKey, "device report off: the endpoint must be https"},
        {"http://localhost.", kDummyKey, "device report off: the endpoint must be https"},
        {"https://example.com/r?x=1", kDummyKey, "device report off: the endpoint is not scheme://host[:port][/path]"},
        {"https://example.com#x", kDummyKey, "device report off: the endpoint is not scheme://host[:port][/path]"},
        {"http://127.0.0.1@example.com", kDummyKey,
         "device report off: the endpoint is not scheme://host[:port][/path]"},
        {"example.com", kDummyKey, "device report off: the endpoint is not scheme://host[:port][/path]"},
        {"https://u@example.com", kDummyKey, "device report off: the endpoint is not scheme://host[:port][/path]"},
        {"https://example.com", "short", "device report off: the key is not 14 characters"},
        {"https://example.com", "", "device report off: the key is not 14 characters"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.endpoint);
        kelvo::DeviceReportSettings settings;
        settings.endpoint = row.endpoint;
        settings.key = row.key;
        // The reason is checked twice: as the direct answer of this function, and below as the
        // line the constructor logs.
        EXPECT_EQ(kelvo::deviceReportRefusal(settings), row.line);
        kelvo::setDeviceReportSettings(settings);
        testsupport::LogRecorder log;
        auto* facade = new NetInGame();
        // One line in total, so the refusal is not followed by a send.
        EXPECT_EQ(log.lines().size(), 1u);
        EXPECT_EQ(shelltest::countLines(log, row.line), 1);
        EXPECT_EQ(facade->retainCount(), 1u);
        facade->release();
        qk::qkNetManager::purgeShareNetManager();
        EXPECT_FALSE(storedIdfaSend());
    }
    // The loopback rule is the downloader's: any 127/8 address in any of the
    // forms the URL parser reads, ::1 and localhost in any case.
    const char* const accepted[] = {"https://example.com", "HTTPS://Example.com:8443/report/",
                                    "http://127.0.0.1:80", "http://localhost",
                                    "http://[::1]:9000",   "http://127.0.0.2/r",
                                    "HTTP://LOCALHOST/",   "http://0x7f.1:81"};
    // An empty answer means accepted. Only the check is called and no facade is built, so nothing
    // is sent to these hosts. In the last entry 0x7f is 127 and the short form fills in zeros,
    // giving 127.0.0.1.
    for (const char* endpoint : accepted) {
        kelvo::DeviceReportSettings settings;
        settings.endpoint = endpoint;
        settings.key = kDummyKey;
        EXPECT_EQ(kelvo::deviceReportRefusal(settings), "") << endpoint;
    }
}

TEST(DeviceReportUrlTest, ValuesArePercentEncoded) {
    // Empty values keep their names in the query, as in the requests of the tests above.
    EXPECT_EQ(kelvo::deviceReportUrl("https://r.example.com", "", "", ""),
              "https://r.example.com/deviceInfo?idfa=&pack=&hash=");
    // Both trailing slashes go and the port stays. Letters, digits, dots and hyphens pass
    // unencoded.
    EXPECT_EQ(kelvo::deviceReportUrl("https://r.example.com:8443//", "AB12-cd34", "org.kelvo.game",
                                     "0123456789abcdef0123456789abcdef01234567"),
              "https://r.example.com:8443/deviceInfo?idfa=AB12-cd34&pack=org.kelvo.game&hash="
              "0123456789abcdef0123456789abcdef01234567");
    // A space becomes %20 and not a plus sign, and a percent sign is itself encoded as %25.
    EXPECT_EQ(kelvo::percentEncode("a b&c=d?e/f%g~h_i.j-k"), "a%20b%26c%3Dd%3Fe%2Ff%25g~h_i.j-k");
    // Works byte by byte: the two UTF-8 bytes of one letter give two escapes. Bytes above 0x7F
    // must be taken as unsigned, and a newline keeps its leading zero as %0A.
    EXPECT_EQ(kelvo::percentEncode("\xC3\xA9\n"), "%C3%A9%0A");
}

}  // namespace
