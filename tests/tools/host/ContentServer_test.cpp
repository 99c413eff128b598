/*
 * Starts a ContentServer on a temporary folder and checks its raw HTTP answers over real loopback
 * sockets. Each request opens its own connection, and the answer is compared as text, so status
 * line, header order and body all count. One test covers paths and methods, the other byte ranges
 * and an endless request head.
 */
#include "ContentServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/TestSupport.h"

namespace {

// The whole answer to one request (the server closes after it).
std::string ask(int port, const std::string& request) {
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    std::string answer;
    // A failed connect or a short send skips the reading, so the caller gets an empty string and
    // its comparison fails.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        ::send(fd, request.data(), request.size(), 0) == static_cast<ssize_t>(request.size())) {
        char buffer[4096];
        // No receive timeout is set: the loop ends when the peer closes or recv fails, so a
        // connection kept open would hang the test.
        ssize_t n;
        while ((n = ::recv(fd, buffer, sizeof buffer, 0)) > 0) answer.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return answer;
}

// Each header line in extra must bring its own CRLF, because the last CRLF added here is the blank
// line that ends the head.
std::string get(int port, const std::string& path, const std::string& extra = "", const char* method = "GET") {
    return ask(port, std::string(method) + " " + path + " HTTP/1.1\r\nHost: 127.0.0.1\r\n" + extra + "\r\n");
}

}  // namespace

TEST(HostContentServer, ServesTheFolderAndNothingOutsideIt) {
    testsupport::TempDir root;
    std::filesystem::create_directories(root.path() + "content");
    testsupport::writeFile(root.path() + "content/and_ver.json", "1.0");
    // This file really exists one level above the served folder, so a 404 for it shows the path
    // was refused, not that the file was missing.
    testsupport::writeFile(root.path() + "secret.txt", "outside");
    kelvohost::ContentServer server(root.path() + "content");
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ("http://127.0.0.1:" + std::to_string(server.port()) + "/", server.baseUrl());
    struct Row {
        std::string request;
        std::string answer;
    };
    const Row rows[] = {
        {"GET /and_ver.json", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n1.0"},
        {"GET /and_ver.json?t=1", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n1.0"},
        {"HEAD /and_ver.json", "HTTP/1.1 200 OK\r\nContent-Length: 3\r\nConnection: close\r\n\r\n"},
        {"GET /../secret.txt", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"GET /%2e%2e/secret.txt", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"GET /", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"GET and_ver.json", "HTTP/1.1 404 Not Found\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
        {"POST /and_ver.json", "HTTP/1.1 405 Method Not Allowed\r\nContent-Length: 0\r\nConnection: close\r\n\r\n"},
    };
    for (const Row& row : rows) {
        // "HEAD /and_ver.json" splits at index 4 into the method HEAD and the path from index 5.
        const size_t space = row.request.find(' ');
        EXPECT_EQ(row.answer,
                  get(server.port(), row.request.substr(space + 1), "", row.request.substr(0, space).c_str()))
            << row.request;
    }
}

TEST(HostContentServer, RangesAsTheDownloaderResumes) {
    testsupport::TempDir root;
    // Each byte's digit is its own offset, so a body shows which range was sent: 2-5 gives 2345,
    // four bytes as both ends count.
    testsupport::writeFile(root.path() + "pack.zip", "0123456789");
    kelvohost::ContentServer server(root.path());
    ASSERT_GT(server.port(), 0);
    EXPECT_EQ(
        "HTTP/1.1 206 Partial Content\r\nContent-Length: 4\r\nContent-Range: bytes 2-5/10\r\nConnection: "
        "close\r\n\r\n2345",
        get(server.port(), "/pack.zip", "Range: bytes=2-5\r\n"));
    EXPECT_EQ(
        "HTTP/1.1 206 Partial Content\r\nContent-Length: 3\r\nContent-Range: bytes 7-9/10\r\nConnection: "
        "close\r\n\r\n789",
        get(server.port(), "/pack.zip", "Range: bytes=7-\r\n"));
    // Offset 10 is one past the last byte of the ten, the smallest start that can't be met.
    EXPECT_EQ(
        "HTTP/1.1 416 Range Not Satisfiable\r\nContent-Length: 0\r\nContent-Range: bytes */10\r\nConnection: "
        "close\r\n\r\n",
        get(server.port(), "/pack.zip", "Range: bytes=10-\r\n"));
    // A head that never ends is cut off.
    const std::string answer = ask(server.port(), "GET /pack.zip HTTP/1.1\r\nX: " + std::string(9000, 'a'));
    EXPECT_EQ(0u, answer.find("HTTP/1.1 431 ")) << answer.substr(0, 40);
    // The three range requests must be counted; the bound leaves open whether the cut-off one is.
    EXPECT_GE(server.requests(), 3);
}
