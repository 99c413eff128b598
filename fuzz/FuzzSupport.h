// Shared pieces of the libFuzzer targets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/base/AutoreleasePool.h"
#include "engine/base/Macros.h"

namespace fuzzsupport {

// Decoders log every refusal; at thousands of runs a second that drowns the
// fuzzer's own report. KELVO_FUZZ_VERBOSE=1 keeps the lines.
inline void quietEngine() {
    static const bool once = [] {
        const char* verbose = std::getenv("KELVO_FUZZ_VERBOSE");
        if (!verbose || !*verbose) {
            engine::setLogHook([](const char*, const char*) {});
            engine::setAssertHook([](const char*, const char*, int) {});
            // The fight traces print too; libFuzzer reports on stderr.
            if (!std::freopen("/dev/null", "w", stdout)) return false;
        }
        return true;
    }();
    (void)once;
}

// Releases what one run autoreleased, so that a leak shows as a leak.
struct RunScope {
    RunScope() { quietEngine(); }
    ~RunScope() { engine::AutoreleasePool::current().drain(); }
    RunScope(const RunScope&) = delete;
    RunScope& operator=(const RunScope&) = delete;
};

// The input as text (may hold NULs: C-string readers see the part before one).
inline std::string text(const uint8_t* data, size_t size) {
    return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
