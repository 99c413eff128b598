// Shared pieces of the libFuzzer targets.
#pragma once

#include <stdlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

// A new folder under the system's temporary one, its path ending in "/".
inline std::string tempFolder() {
    std::string templ = (std::filesystem::temp_directory_path() / "kelvo-fuzz-XXXXXX").string();
    const char* made = mkdtemp(templ.data());
    return std::string(made ? made : templ.c_str()) + "/";
}

// The bytes as the file at path, its folders made first; false unless the
// file was written whole.
inline bool writeFile(const std::string& path, const void* bytes, size_t size) {
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(path).parent_path(), error);
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) return false;
    const bool written = size == 0 || std::fwrite(bytes, 1, size, file) == size;
    return std::fclose(file) == 0 && written;
}

}  // namespace fuzzsupport
