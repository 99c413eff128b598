// The engine layer's log with a replaceable receiver, and kind-tagged debug
// notices for a debug receiver.
//
// Both outlets may be used from any thread. The receivers are set on the main
// thread and are called on whichever thread writes: a receiver that keeps
// state guards it itself.
#pragma once

namespace qk {

// Receives every line of qkLogger::log while installed.
class qkLogDelegate {
public:
    virtual ~qkLogDelegate() = default;
    virtual void log(const char* text) = 0;
};

// Receives every notice of qkDebug::Tag while installed.
class qkDebugDelegate {
public:
    virtual ~qkDebugDelegate() = default;
    virtual void OnNotify(int kind, const char* text) = 0;
};

// Kinds of debug notices: single bits, so a receiver can filter with a mask.
enum qkDebugKind {
    qkDebugRequest = 1,
    qkDebugResponse = 2,
    qkDebugRequestBody = 4,
    qkDebugResponseBody = 8,
    qkDebugConnection = 16,
};

class qkLogger {
public:
    // Longest text handed on; longer lines are cut.
    static constexpr int kMaxLength = 16383;

    // Installs the receiver (borrowed: it must outlive its use); null restores
    // the engine's log.
    static void setDelegate(qkLogDelegate* delegate);
    // Formats at most kMaxLength characters and hands the text to the
    // receiver, or to the engine's log. The text is formatted in scratch memory
    // and copied out before the receiver runs, so the receiver may log, format
    // or take locks of its own freely. Cannot fail.
    static void log(const char* format, ...) __attribute__((format(printf, 1, 2)));
};

class qkDebug {
public:
    static constexpr int kMaxLength = 16383;

    // Installs the receiver (borrowed); null turns notices off.
    static void setDelegate(qkDebugDelegate* delegate);
    // Without a receiver: nothing at all (the arguments are not formatted).
    // Otherwise formats at most kMaxLength characters in a buffer of the
    // calling thread and calls OnNotify(kind, text).
    static void Tag(int kind, const char* format, ...) __attribute__((format(printf, 2, 3)));
};

}  // namespace qk
