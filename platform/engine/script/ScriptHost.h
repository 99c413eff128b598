// The engine's script binding layer: one JavaScript runtime (one context, one
// global) that runs script files and evaluates texts in its global.
//
// Main thread only: the thread that calls start() owns the runtime; a call
// from any other thread asserts and fails. Nothing is evaluated before
// start(). Every evaluation runs under a time budget: a script that runs past
// it is stopped and the evaluation fails, so a runaway script from a
// downloaded pack cannot freeze the main thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {

// What one evaluation gave. Failure: the text did not compile, threw, or ran
// past its budget (the pending exception is cleared in every case).
enum class ScriptKind { Failure, Int32, Double, Boolean, Undefined, Null, String, Object, Symbol, BigInt };

struct ScriptValue {
    ScriptKind kind = ScriptKind::Failure;
    // Int32 exactly, Double unchanged, Boolean 1 or 0; 0 for every other kind.
    double number = 0;
    bool ok() const { return kind != ScriptKind::Failure; }
};

// The kind's name ("int32", "double", "failure", ...), for logs and tests.
const char* scriptKindName(ScriptKind kind);

class ScriptHost {
public:
    // The process instance; created on first use.
    static ScriptHost& shared();

    ScriptHost(const ScriptHost&) = delete;
    ScriptHost& operator=(const ScriptHost&) = delete;

    // Records a binding set by name, in call order. The names are kept (the
    // game's formula script needs no bindings, so none is installed).
    void addRegisterCallback(const std::string& name);
    std::vector<std::string> registeredNames() const;

    // Initialises the engine (once per process), makes the context and the
    // global. True when running; a second call answers true at once.
    bool start();
    bool isStarted() const;

    // Runs a script file found along the file utilities' search order (the
    // writable folder first when it is in front). False when the file is
    // missing or the script fails.
    bool runScript(const std::string& path);
    // Runs a text as a script named name (for error lines).
    bool runScriptText(const std::string& text, const std::string& name);
    // Evaluates an expression text in the global.
    ScriptValue evalString(const std::string& text);
    // Evaluates a call text, such as "formula.baseValue(4.000000,30.000000)",
    // with the same result as evalString, without compiling it each time: a
    // callee (names joined by points) with plain decimal arguments (an
    // optional minus, digits, an optional point and digits) is compiled once
    // per global and argument count, then called with the values the
    // literals denote. Any other text, and any shape past kMaxCallShapes, is
    // evaluated as evalString does. The hook sees the text either way.
    ScriptValue evalCall(const std::string& text);
    // Most arguments and most shapes (callee and argument count) kept per
    // global by evalCall.
    static constexpr size_t kMaxCallArgs = 32;
    static constexpr size_t kMaxCallShapes = 64;

    // A fresh global in the same context; everything the scripts defined,
    // and every call shape, is gone. False before start.
    bool resetGlobal();

    // Drops the global, the context and the engine, in that order. After it
    // the runtime cannot start again in this process.
    void shutdown();

    // Budget of one evaluation and of a script file run (milliseconds of
    // real time; 0 means no limit).
    void setEvalBudgetMillis(int64_t millis);
    int64_t evalBudgetMillis() const;
    void setRunBudgetMillis(int64_t millis);
    int64_t runBudgetMillis() const;

    // Sees every text handed to the runtime (evaluations, script texts, file
    // names of runScript as "file:<path>"); for tests.
    using EvalHook = std::function<void(const std::string& text)>;
    void setEvalHook(EvalHook hook);

private:
    ScriptHost();
    ~ScriptHost();
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace engine
