/*
 * Formats log lines and reports failed assertions, sending both to replaceable hooks or to
 * standard error. A failed assertion returns to its caller, which must handle the bad case itself.
 */
#include "engine/base/Macros.h"

#include <cstdarg>
#include <cstdio>
#include <mutex>

namespace engine {

namespace {
// Built on first use, so logging from another file's static initialiser finds the mutex and hooks
// ready.
std::mutex& hookMutex() {
    static std::mutex m;
    return m;
}
AssertHook& assertHook() {
    static AssertHook h;
    return h;
}
LogHook& logHook() {
    static LogHook h;
    return h;
}

void emit(const char* tag, const char* line) {
    LogHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        // Copied under the lock and called outside it, so a hook may log or install hooks without
        // deadlocking on the non-recursive mutex.
        hook = logHook();
    }
    if (hook) {
        hook(tag, line);
        return;
    }
    std::fprintf(stderr, "%s: %s\n", tag, line);
}

void vlogWithTag(const char* tag, const char* format, va_list args) {
    char buffer[16 * 1024];
    // Cuts longer lines to 16383 characters plus the terminator.
    std::vsnprintf(buffer, sizeof buffer, format, args);
    emit(tag, buffer);
}
}  // namespace

void setAssertHook(AssertHook hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    assertHook() = std::move(hook);
}

void setLogHook(LogHook hook) {
    std::lock_guard<std::mutex> lock(hookMutex());
    logHook() = std::move(hook);
}

const char* logTag() { return "engine"; }

void assertFailed(const char* message, const char* function, int line) {
    const char* text = message ? message : "";
    AssertHook hook;
    {
        std::lock_guard<std::mutex> lock(hookMutex());
        hook = assertHook();
    }
    if (hook) hook(text, function, line);
    // Logged even when an assert hook ran, so the log hook sees failures too.
    logWithTag("engine assert", "%s function:%s line:%d", text, function, line);
}

void log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogWithTag(logTag(), format, args);
    va_end(args);
}

void logWithTag(const char* tag, const char* format, ...) {
    va_list args;
    va_start(args, format);
    vlogWithTag(tag, format, args);
    va_end(args);
}

}  // namespace engine
