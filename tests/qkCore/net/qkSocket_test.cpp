// The socket wrapper: connect failures, whole writes, and writes to a closed
// peer that must fail without ending the process.
#include <gtest/gtest.h>

#include <memory>

#include "ScriptedServer.h"

using namespace nettest;

// Each row must return -1 and leave getFd() at -1, so a failed connect may not leave a descriptor
// behind. The refused object stays in scope for the whole table because its port is one of the
// rows.
TEST(NetSocket, ConnectFailuresTable) {
    RefusedPort refused;
    int closedPort = refused.port();
    struct Case {
        const char* host;
        int port;
    };
    const Case cases[] = {
        {"127.0.0.1", closedPort}, {"localhost", 80},    {"999.1.1.1", 80}, {"", 80},
        {"127.0.0.1", 0},          {"127.0.0.1", 70000}, {nullptr, 80},
    };
    for (const Case& c : cases) {
        // A fresh socket per row keeps the getFd() check independent of earlier failures.
        qk::qkSocket s;
        EXPECT_EQ(s.connect(c.host, c.port, 500), -1) << (c.host ? c.host : "null") << ":" << c.port;
        EXPECT_EQ(s.getFd(), -1);
    }
    qk::qkSocket none;
    char b[4];
    EXPECT_EQ(none.send(b, 4), -1);
    EXPECT_EQ(none.recv(b, 4), -1);
}

// A listener whose backlog is full leaves further connects pending.
TEST(NetSocket, AConnectThatHangsGivesUpOnTimeOutOrWakeUp) {
    FullBacklogListener listener;
    int port = listener.port();
    // Returns the connect result with the time it took; a wakeFd of -1 leaves the timeout as the
    // only way out.
    auto timed = [&](int wakeFd, int timeoutMs) {
        qk::qkSocket s;
        auto start = std::chrono::steady_clock::now();
        int rc = s.connect("127.0.0.1", port, timeoutMs, wakeFd);
        return std::make_pair(rc, std::chrono::steady_clock::now() - start);
    };
    auto hang = timed(-1, 150);
    // Without a pending connect there is nothing to time. Skipping here, before the pipe exists,
    // leaves no descriptors open.
    if (hang.first == 0) GTEST_SKIP() << "this kernel accepted past the backlog";
    EXPECT_GE(hang.second, std::chrono::milliseconds(140));
    int fds[2];
    ASSERT_EQ(pipe(fds), 0);
    // The byte is written first, so the read end is already readable when connect starts to wait.
    // Returning within 1000 ms of a 5000 ms timeout shows that the wake-up ended it.
    ASSERT_EQ(write(fds[1], "x", 1), 1);
    auto woken = timed(fds[0], 5000);
    EXPECT_EQ(woken.first, -1);
    EXPECT_LT(woken.second, std::chrono::milliseconds(1000));
    close(fds[0]);
    close(fds[1]);
}

TEST(NetSocket, WritesAreWholeAndAClosedPeerFailsWithoutSignal) {
    ScriptedServer server;
    qk::qkSocket s;
    ASSERT_EQ(s.connect("127.0.0.1", server.port()), 0);
    ServerConn c = server.accept();
    std::vector<uint8_t> big(3 << 20, 0x42);
    // The package is about 3 MiB, more than socket buffers usually hold, so a blocking send needs
    // someone draining the other end at the same time.
    std::thread reader([&] {
        int type;
        std::vector<uint8_t> body;
        c.readPackage(type, body);
        EXPECT_EQ(body.size(), big.size() - 4);
    });
    qk::qkBytes pkg = qk::encodePackage(4, big.data(), big.size() - 4);
    EXPECT_EQ(s.send(pkg.data(), pkg.size()), static_cast<int>(pkg.size()));
    // The thread uses c and big by reference, so it must finish before c is closed.
    reader.join();
    c.close();
    int rc = 0;
    // The first write after the close can still succeed, since the kernel merely queues it. Later
    // ones fail once the peer's reset arrives, hence up to 200 tries.
    for (int i = 0; i < 200 && rc != -1; ++i) rc = s.send(big.data(), 1024);
    EXPECT_EQ(rc, -1);  // and the process is still here
    char b[16];
    EXPECT_LE(s.recv(b, sizeof b), 0);
}

TEST(NetSocket, ListeningVariantAcceptsOnLoopbackAndRefusesBadAddresses) {
    qk::qkSocket bad;
    EXPECT_EQ(bad.service("not an address", 0), -1);
    EXPECT_EQ(bad.service("127.0.0.1", 70000), -1);
    EXPECT_EQ(bad.getFd(), -1);
    EXPECT_EQ(bad.protAccept(), -1);

    qk::qkSocket listener;
    // Port 0 lets the system choose a free port, which localPort() then reports.
    ASSERT_EQ(listener.service("127.0.0.1", 0), 0);
    int port = listener.localPort();
    ASSERT_GT(port, 0);
    qk::qkSocket client;
    // One thread suffices: the kernel completes the connection from the listen queue before
    // protAccept() is called.
    ASSERT_EQ(client.connect("127.0.0.1", port, 1000), 0);
    qk::qkSocket accepted(listener.protAccept());
    ASSERT_GE(accepted.getFd(), 0);
    ASSERT_EQ(client.send("ping", 4), 4);
    // Four bytes into a zeroed buffer of eight leave the terminator that EXPECT_STREQ needs.
    char buf[8] = {0};
    ASSERT_EQ(accepted.recv(buf, sizeof buf), 4);
    EXPECT_STREQ(buf, "ping");
}

TEST(NetSocket, DatagramSocketAndInterfaceList) {
    qk::qkSocket udp;
    EXPECT_GE(udp.initWithUDP(), 0);
    bool loopback = false;
    for (const auto& e : qk::qkIPAddress::getIPAddresses())
        if (e.address == "127.0.0.1") loopback = true;
    EXPECT_TRUE(loopback);
}

// sendSome never waits: a peer that reads nothing fills the socket, after which
// it takes nothing (0), and a closed peer is an error, without a signal.
TEST(NetSocket, SendSomeTakesWhatFitsAndNeverWaits) {
    qk::qkSocket none;
    char b[4] = {0};
    EXPECT_EQ(none.sendSome(b, 4), -1);

    ScriptedServer server(64 * 1024);
    qk::qkSocket s;
    ASSERT_EQ(s.connect("127.0.0.1", server.port()), 0);
    ServerConn c = server.accept();
    EXPECT_EQ(s.sendSome(b, 0), 0);
    std::vector<uint8_t> chunk(1 << 20, 0x5a);
    size_t taken = 0;
    // Starting at 1 lets the loop begin; it then ends on 0 (full), -1 (error) or after 256 chunks
    // of 1 MiB.
    int n = 1;
    for (int i = 0; i < 256 && n > 0; ++i) {
        n = s.sendSome(chunk.data(), chunk.size());
        if (n > 0) taken += static_cast<size_t>(n);
    }
    EXPECT_EQ(n, 0) << "the socket never filled";
    EXPECT_GT(taken, 0u);
    EXPECT_LT(taken, size_t(256) << 20);

    c.close();
    // the reset is on its way: a later write fails
    EXPECT_TRUE(waitUntil([&] { return s.sendSome(chunk.data(), 1024) == -1; }));
}
