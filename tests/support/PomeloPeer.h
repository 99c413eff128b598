// The pomelo peer of tools/peers for the end-to-end network tests: started on
// free loopback ports with a time limit, stopped by the process ids of every
// server process it forked.
#pragma once

#include <arpa/inet.h>
#include <dirent.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <limits.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <cstdlib>
#include <ctime>
#include <fstream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "net/qkSocket.h"
#include "support/TestSupport.h"

namespace testsupport {

inline std::string findNode() {
    const char* path = std::getenv("PATH");
    std::stringstream dirs(path ? path : "");
    std::string dir;
    while (std::getline(dirs, dir, ':')) {
        std::string candidate = dir + "/node";
        if (access(candidate.c_str(), X_OK) == 0) return candidate;
    }
    return "";
}

inline std::string peersDir() {
    // The build names the source tree (__FILE__ may be relative to the build folder).
    std::string root = KELVO_SOURCE_DIR;
    char real[PATH_MAX];
    return realpath((root + "/tools/peers").c_str(), real) ? real : "";
}

// A loopback port that was free a moment ago, below the ephemeral range so
// that the loopback servers of tests running beside this one cannot take it.
inline int freePort() {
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

inline bool portAccepts(int port) {
    qk::qkSocket s;
    return s.connect("127.0.0.1", port, 200) == 0;
}

inline std::string shellQuote(const std::string& s) {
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
    std::string log() const { return readFile(m_runDir + "/peer.log"); }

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

// Starts the peer in a fresh folder under runRoot, again on other ports when
// a program beside this one took one of them (four tries). Fails the test
// otherwise; call it inside ASSERT_NO_FATAL_FAILURE.
inline void startPomeloPeer(const std::string& node, const std::string& peers, const std::string& runRoot,
                            std::unique_ptr<PomeloPeer>& started) {
    for (int attempt = 0; attempt < 4 && !started; ++attempt) {
        auto candidate = std::make_unique<PomeloPeer>(node, peers, runRoot + "peer" + std::to_string(attempt));
        if (candidate->waitReady()) {
            started = std::move(candidate);
        } else {
            ASSERT_TRUE(candidate->portTaken()) << candidate->log();
            candidate->stop();
        }
    }
    ASSERT_TRUE(started) << "the peer's ports were taken four times";
}

// Node found (else the test is skipped, or fails in CI), the peer's packages
// installed, the peer started. Call it inside ASSERT_NO_FATAL_FAILURE, then
// return when the test IsSkipped().
inline void launchPomeloPeer(const std::string& runRoot, std::unique_ptr<PomeloPeer>& started) {
    const std::string node = findNode();
    if (node.empty()) {
        if (runningInCI()) FAIL() << "node is not installed";
        GTEST_SKIP() << "node is not installed";
    }
    const std::string peers = peersDir();
    ASSERT_FALSE(peers.empty());
    ASSERT_EQ(std::system(("sh " + shellQuote(peers + "/install.sh")).c_str()), 0);
    startPomeloPeer(node, peers, runRoot, started);
}

}  // namespace testsupport
