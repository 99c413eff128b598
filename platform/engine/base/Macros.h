// Assertion and log of the engine stand-in.
#pragma once

#include <functional>

namespace engine {

// Receives every assertion that fails: message (may be empty), function, line.
using AssertHook = std::function<void(const char* message, const char* function, int line)>;
// Receives every formatted log line (without the trailing newline added on output).
using LogHook = std::function<void(const char* tag, const char* line)>;

// Installs a hook that sees failed assertions; an empty hook restores the default.
// Main thread only; the hook itself must be thread-safe when workers assert.
void setAssertHook(AssertHook hook);
void setLogHook(LogHook hook);

// Logs "<message> function:<function> line:<line>" and returns; never aborts.
void assertFailed(const char* message, const char* function, int line);

// printf-style log to standard error (the Android log on the phone). Thread-safe.
void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logWithTag(const char* tag, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The tag that log() uses.
const char* logTag();

}  // namespace engine

#define ENGINE_ASSERT(cond, msg)                                            \
    do {                                                                    \
        if (!(cond)) ::engine::assertFailed((msg), __FUNCTION__, __LINE__); \
    } while (0)

#define ENGINE_LOG(...) ::engine::log(__VA_ARGS__)
