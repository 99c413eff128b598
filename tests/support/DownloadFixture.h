// Helpers of the resource-downloader tests: a bounded wait for the
// downloader's thread and pack contents that do not compress.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <mutex>
#include <string>
#include <thread>

#include "net/qkResourceDownload.h"

namespace testsupport {

// Waits at most timeout for the downloader's thread; a run still going then is
// shut down, so a hung transfer fails the test instead of hanging it. Answers
// whether the thread ended in time.
inline bool waitDownloadThread(qk::qkResourceDownload& dl, std::chrono::milliseconds timeout) {
    std::mutex m;
    std::condition_variable cv;
    bool done = false;
    std::thread watcher([&] {
        dl.WaitThread();
        std::lock_guard<std::mutex> lock(m);
        done = true;
        cv.notify_all();
    });
    bool ended;
    {
        std::unique_lock<std::mutex> lock(m);
        ended = cv.wait_for(lock, timeout, [&] { return done; });
    }
    if (!ended) dl.shutdown();
    watcher.join();
    return ended;
}

// size reproducible bytes of a linear congruential sequence.
inline std::string noise(size_t size, unsigned seed) {
    std::string bytes(size, '\0');
    for (size_t i = 0; i < size; ++i) {
        seed = seed * 1103515245u + 12345u;
        bytes[i] = static_cast<char>(seed >> 16);
    }
    return bytes;
}

}  // namespace testsupport
