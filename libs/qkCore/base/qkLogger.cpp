/*
 * Formats printf-style text and passes it to a replaceable receiver. log goes through
 * formatInScratch and falls back to the engine's log, while Tag formats on the calling thread's
 * own stack and drops the notice when no receiver is set. Both receiver pointers are atomics, so
 * writers on other threads load them without a lock.
 */
#include "base/qkLogger.h"

#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <string>

#include "engine/base/Macros.h"
#include "base/qkStackAllocator.h"

namespace qk {

namespace {

std::atomic<qkLogDelegate*> s_pLogDelegate{nullptr};
std::atomic<qkDebugDelegate*> s_pDebugDelegate{nullptr};

constexpr int kBufferSize = qkLogger::kMaxLength + 1;

// The formatted text, cut at kMaxLength characters.
std::string formatInScratch(const char* format, va_list args) {
    qkScratchBuffer buffer(kBufferSize);
    int written = std::vsnprintf(buffer.data(), kBufferSize, format, args);
    if (written <= 0) return std::string();
    // vsnprintf answers the length the whole text needs, not what it stored: a 20000-character
    // line answers 20000 and is cut to 16383.
    return std::string(buffer.data(), written < kBufferSize ? written : kBufferSize - 1);
}

}  // namespace

void qkLogger::setDelegate(qkLogDelegate* delegate) { s_pLogDelegate.store(delegate); }

void qkLogger::log(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = formatInScratch(format, args);
    va_end(args);
    // The scratch lock is given back by now: foreign code never runs under it.
    if (qkLogDelegate* delegate = s_pLogDelegate.load())
        delegate->log(text.c_str());
    else
        engine::log("%s", text.c_str());
}

void qkDebug::setDelegate(qkDebugDelegate* delegate) { s_pDebugDelegate.store(delegate); }

void qkDebug::Tag(int kind, const char* format, ...) {
    qkDebugDelegate* delegate = s_pDebugDelegate.load();
    if (!delegate) return;
    char buffer[kBufferSize];
    va_list args;
    va_start(args, format);
    std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    delegate->OnNotify(kind, buffer);
}

}  // namespace qk
