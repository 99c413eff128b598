// End to end against the real pomelo server framework (tools/peers), started
// on 127.0.0.1 with a time limit and stopped by the process ids of every server
// process it forked. Skipped only when node is not installed at all.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <memory>
#include <ctime>
#include <random>
#include <set>
#include <fstream>
#include <sstream>

#include "ScriptedServer.h"
#include "support/TestSupport.h"

using namespace nettest;

namespace {

std::string findNode() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir + "/node";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

std::string peersDir() {
    // The build names the source tree (__FILE__ may be relative to the build folder).
    std::string root = KELVO_SOURCE_DIR;
    char real[PATH_MAX];
    return realpath((root + "/tools/peers").c_str(), real) ? real : "";
}

// A loopback port that was free a moment ago, below the ephemeral range so
// that the loopback servers of tests running beside this one cannot take it.
int freePort() {
    static std::set<int> given;  // never the same port twice in one run
    static std::mt19937 rng(static_cast<unsigned>(getpid()) ^ static_cast<unsigned>(time(nullptr)));
    for (int attempt = 0; attempt < 200; ++attempt) {
        int port = 10000 + static_cast<int>(rng() % 22000);
        int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(port));
        bool free = !given.count(port) && ::bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0;
        ::close(fd);
        if (free) {
            given.insert(port);
            return port;
        }
    }
    return 0;
}

bool portAccepts(int port) {
    qk::qkSocket s;
    return s.connect("127.0.0.1", port, 200) == 0;
}

std::string shellQuote(const std::string& s) {
    std::string out = "'";
    for (char c : s) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

// The pomelo app of tools/peers running in a folder of its own.
class PomeloPeer {
public:
    PomeloPeer(const std::string& node, const std::string& peers, const std::string& runDir) : m_runDir(runDir) {
        m_gate = freePort();
        m_connector = freePort();
        std::string ports = "{\"master\":" + std::to_string(freePort()) + ",\"gate\":" + std::to_string(m_gate) +
                            ",\"connector\":" + std::to_string(m_connector) + ",\"rpc\":[" +
                            std::to_string(freePort()) + "," + std::to_string(freePort()) + "," +
                            std::to_string(freePort()) + "],\"heartbeat\":1,\"compressAbove\":4096}";
        std::string prepare = shellQuote(node) + " " + shellQuote(peers + "/start.js") + " " + shellQuote(runDir) +
                              " " + shellQuote(ports);
        if (std::system(prepare.c_str()) != 0) return;
        std::string log = runDir + "/peer.log";
        std::string app = runDir + "/app.js";
        std::string modules = peers + "/node_modules";
        m_master = fork();
        if (m_master == 0) {
            int fd = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            dup2(fd, 1);
            dup2(fd, 2);
            if (chdir(runDir.c_str()) != 0) _exit(126);
            setenv("NODE_PATH", modules.c_str(), 1);
            setenv("KELVO_PEER_TIME_LIMIT", "60", 1);
            execl(node.c_str(), node.c_str(), app.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
    }
    ~PomeloPeer() { stop(); }
    PomeloPeer(const PomeloPeer&) = delete;
    PomeloPeer& operator=(const PomeloPeer&) = delete;

    // True once the gate and the connector accept connections (bounded wait).
    // False at once when one of the app's ports was taken meanwhile (portTaken).
    bool waitReady(int timeoutMs = 20000) {
        if (m_master <= 0) return false;
        auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (std::chrono::steady_clock::now() < end) {
            if (waitpid(m_master, nullptr, WNOHANG) == m_master) {
                m_master = -1;
                return false;
            }
            if (portTaken()) return false;
            if (listening(m_gate) && listening(m_connector) && portAccepts(m_gate) && portAccepts(m_connector))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    int gatePort() const { return m_gate; }
    // Another program took one of the ports between their choice and the app's
    // listen (tests running side by side).
    bool portTaken() const { return log().find("EADDRINUSE") != std::string::npos; }
    std::string log() const { return testsupport::readFile(m_runDir + "/peer.log"); }

    // Ends every process of the app by its id: TERM, then KILL after a second.
    void stop() {
        std::vector<pid_t> pids = serverPids();
        if (m_master > 0) pids.push_back(m_master);
        for (pid_t p : pids) kill(p, SIGTERM);
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(1);
        for (pid_t p : pids) {
            while (std::chrono::steady_clock::now() < end && alive(p))
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            if (alive(p)) kill(p, SIGKILL);
        }
        if (m_master > 0) waitpid(m_master, nullptr, 0);
        m_master = -1;
    }

private:
    // This run's app, not a program beside it, listens on the port.
    bool listening(int port) const {
        return access((m_runDir + "/pids/listen-" + std::to_string(port)).c_str(), F_OK) == 0;
    }
    bool alive(pid_t p) {
        if (p == m_master) return waitpid(p, nullptr, WNOHANG) == 0;
        return kill(p, 0) == 0;
    }
    std::vector<pid_t> serverPids() {
        std::vector<pid_t> out;
        std::string dir = m_runDir + "/pids";
        DIR* d = opendir(dir.c_str());
        if (!d) return out;
        while (dirent* e = readdir(d)) {
            std::string name = e->d_name;
            if (name.size() < 5 || name.substr(name.size() - 4) != ".pid" || name == "master.pid") continue;
            std::ifstream in(dir + "/" + name);
            long pid = 0;
            if (in >> pid && pid > 1) out.push_back(static_cast<pid_t>(pid));
        }
        closedir(d);
        return out;
    }

    std::string m_runDir;
    pid_t m_master = -1;
    int m_gate = 0;
    int m_connector = 0;
};

}  // namespace

TEST(NetPomeloPeer, GateLoginProtobufPushCompressedReplyHeartbeatAndKick) {
    std::string node = findNode();
    if (node.empty()) GTEST_SKIP() << "node is not installed";
    std::string peers = peersDir();
    ASSERT_FALSE(peers.empty());
    ASSERT_EQ(std::system(("sh " + shellQuote(peers + "/install.sh")).c_str()), 0);

    testsupport::TempDir run;
    std::unique_ptr<PomeloPeer> started;
    for (int attempt = 0; attempt < 4 && !started; ++attempt) {
        auto candidate = std::make_unique<PomeloPeer>(node, peers, run.path() + "peer" + std::to_string(attempt));
        if (candidate->waitReady()) {
            started = std::move(candidate);
        } else {
            ASSERT_TRUE(candidate->portTaken()) << candidate->log();
            candidate->stop();  // and again on other ports
        }
    }
    ASSERT_TRUE(started) << "the app's ports were taken four times";
    PomeloPeer& peer = *started;

    testsupport::LogRecorder logs;
    // What the client logged, shown with a failure.
    auto clientLog = [&] {
        std::string out;
        for (const std::string& l : logs.lines()) out += l + "\n";
        return out;
    };
    qk::qkNetManager mgr;
    mgr.setWaitPeriod(20);
    RecordingListener listener;
    RecordingDelegate gate, account, card, pushMe, pushed, big, kick;
    mgr.setListener(&listener);
    mgr.addDelegate("gate.gateWay.queryEntry", &gate);
    mgr.addDelegate("connector.main.accountCheck", &account);
    mgr.addDelegate("gamelogic.main.card", &card);
    mgr.addDelegate("connector.main.pushMe", &pushMe);
    mgr.addDelegate("onPush", &pushed);
    mgr.addDelegate("connector.main.big", &big);
    mgr.addDelegate("connector.main.kickMe", &kick);
    auto disconnects = [&] {
        int n = 0;
        for (const auto& e : listener.events) n += e == "sysresp 1";
        return n;
    };

    // the gate: a short connection that ends after its one reply
    mgr.reconnect("127.0.0.1", peer.gatePort(), true);
    ASSERT_TRUE(mgr.requestAsyn("gate.gateWay.queryEntry", parseJson(R"({"userName":"u"})"), 1));
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return disconnects() == 1; }, 10000))
        << peer.log();
    ASSERT_EQ(gate.received.size(), 1u) << clientLog() << peer.log();
    const Json::Value& entry = gate.received[0];
    EXPECT_EQ(entry["code"].asInt(), 0);
    EXPECT_EQ(entry["host"].asString(), "127.0.0.1");
    EXPECT_EQ(entry["echo"]["userName"], "u");
    EXPECT_EQ(entry["_request"], parseJson(R"({"userName":"u"})"));
    EXPECT_TRUE(gate.disconnects.empty());

    // the connector: account check, then the normal queue flows
    mgr.reconnect(entry["host"].asString(), entry["port"].asInt(), false);
    mgr.requestAsyn("connector.main.accountCheck", parseJson(R"({"uid":7,"token":"good-token","password":"pw"})"), 1);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return account.received.size() == 1; }, 10000))
        << peer.log();
    EXPECT_EQ(account.received[0]["code"].asInt(), 0);
    EXPECT_EQ(account.received[0]["echo"]["uid"].asInt(), 7);
    EXPECT_EQ(account.received[0]["_request"]["token"], "good-token");
    mgr.onLogined();

    // protobuf in both directions, with zigzag int32 and a nested message type
    mgr.requestAsyn("gamelogic.main.card", parseJson(R"({"id":57,"name":"card1","list":[1,-1,300]})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return card.received.size() == 1; }, 10000))
        << peer.log();
    Json::Value reply = card.received[0];
    reply.removeMember("_request");
    EXPECT_EQ(reply, parseJson(R"({"success":1,"newcard":{"id":57,"name":"card1"},"list":[1,-1,300]})"));
    EXPECT_FALSE(logs.contains("decode error")) << "the reply did not come as protobuf";
    // the server's own bytes for that reply
    RecordingDelegate pbHex;
    mgr.addDelegate("connector.main.pbHex", &pbHex);
    mgr.requestAsyn("connector.main.pbHex",
                    parseJson(R"({"reply":{"success":1,"newcard":{"id":57,"name":"card1"},"list":[1,-1,300]}})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return pbHex.received.size() == 1; }, 10000))
        << peer.log();
    EXPECT_EQ(pbHex.received[0]["hex"], "0802120908391205636172643118030201d804");

    // a push on a dictionary route
    mgr.requestAsyn("connector.main.pushMe", parseJson(R"({"n":5})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return pushed.received.size() == 1 && pushMe.received.size() == 1; }, 10000));
    EXPECT_EQ(pushed.received[0], parseJson(R"({"n":5,"text":"pushed"})"));
    EXPECT_GT(mgr.protocol().routeCode("onPush"), 0u);
    EXPECT_GT(mgr.protocol().routeCode("gamelogic.main.card"), 0u);

    // a reply over 512 KB, zlib-compressed by the server
    mgr.requestAsyn("connector.main.big", parseJson(R"({"count":30000})"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return big.received.size() == 1; }, 10000))
        << peer.log();
    ASSERT_EQ(big.received[0]["items"].size(), 30000u);
    EXPECT_EQ(big.received[0]["items"][29999]["name"], "item-29999");
    EXPECT_GT(Json::FastWriter().write(big.received[0]).size(), 524288u);

    // heartbeats keep the link alive past twice the server's interval
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(2300);
    pumpUntil(
        mgr, [&] { return std::chrono::steady_clock::now() > until; }, 3000);
    EXPECT_EQ(disconnects(), 1) << peer.log();
    EXPECT_EQ(mgr.getState(), qk::kNetLoggedIn);

    // a kick ends the connection with one disconnect event
    mgr.requestAsyn("connector.main.kickMe", parseJson("{}"), 2);
    ASSERT_TRUE(pumpUntil(
        mgr, [&] { return disconnects() == 2; }, 10000))
        << peer.log();
    EXPECT_EQ(kick.received.size(), 1u);
    EXPECT_TRUE(mgr.wasKicked());
    EXPECT_EQ(account.disconnects.size(), 1u);
    mgr.shutdown();
    peer.stop();
}
