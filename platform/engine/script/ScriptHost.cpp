// The only file that includes the script engine's headers. Debian's library
// is built without DEBUG, and its headers change layout with it.
#ifdef DEBUG
#undef DEBUG
#endif

#include "engine/script/ScriptHost.h"

// gcc 12 takes the rooting stack's links to local roots for dangling pointers.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC diagnostic ignored "-Wdangling-pointer"
#endif

#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Initialization.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Once per process: the engine cannot start again after JS_ShutDown.
bool s_engineInitialised = false;
bool s_engineShutDown = false;

}  // namespace

const char* scriptKindName(ScriptKind kind) {
    switch (kind) {
    case ScriptKind::Failure: return "failure";
    case ScriptKind::Int32: return "int32";
    case ScriptKind::Double: return "double";
    case ScriptKind::Boolean: return "boolean";
    case ScriptKind::Undefined: return "undefined";
    case ScriptKind::Null: return "null";
    case ScriptKind::String: return "string";
    case ScriptKind::Object: return "object";
    case ScriptKind::Symbol: return "symbol";
    case ScriptKind::BigInt: return "bigint";
    }
    return "?";
}

// Stops an evaluation that runs past its budget: a thread of its own waits
// for the deadline and asks the runtime for an interrupt, whose callback then
// ends the script.
class Watchdog {
public:
    explicit Watchdog(JSContext* cx) : m_cx(cx), m_thread([this] { loop(); }) {}
    ~Watchdog() {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_quit = true;
        }
        m_wake.notify_all();
        m_thread.join();
    }
    void arm(int64_t millis) {
        m_fired = false;
        if (millis <= 0) return;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(millis);
            m_armed = true;
        }
        m_wake.notify_all();
    }
    void disarm() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }
    bool fired() const { return m_fired; }

private:
    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_armed) {
                m_wake.wait(lock);
                continue;
            }
            if (m_wake.wait_until(lock, m_deadline) == std::cv_status::timeout && m_armed &&
                std::chrono::steady_clock::now() >= m_deadline) {
                m_armed = false;
                m_fired = true;
                JS_RequestInterruptCallback(m_cx);
            }
        }
    }

    JSContext* m_cx;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::chrono::steady_clock::time_point m_deadline;
    bool m_armed = false;
    bool m_quit = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;  // last: starts after the fields above exist
};

struct ScriptHost::Impl {
    std::vector<std::string> bindings;
    JSContext* cx = nullptr;
    std::unique_ptr<JS::PersistentRootedObject> global;
    std::unique_ptr<Watchdog> watchdog;
    std::thread::id owner;
    int64_t evalBudget = 200;
    int64_t runBudget = 5000;
    EvalHook hook;

    bool onOwnerThread() const {
        if (std::this_thread::get_id() == owner) return true;
        ENGINE_ASSERT(false, "script runtime used off its thread");
        return false;
    }

    bool makeGlobal() {
        JS::RealmOptions options;
        JS::RootedObject made(cx, JS_NewGlobalObject(cx, &kGlobalClass, nullptr, JS::FireOnNewGlobalHook, options));
        if (!made) return false;
        {
            JSAutoRealm realm(cx, made);
            if (!JS::InitRealmStandardClasses(cx)) return false;
        }
        if (global)
            global->set(made);
        else
            global = std::make_unique<JS::PersistentRootedObject>(cx, made);
        return true;
    }

    static bool interrupt(JSContext*) {
        // The runtime also interrupts for its own work; only the watchdog stops.
        ScriptHost& host = ScriptHost::shared();
        return !(host.m_impl->watchdog && host.m_impl->watchdog->fired());
    }

    // The pending exception's text, cleared; empty when there is none.
    std::string takeException() {
        std::string text;
        if (JS_IsExceptionPending(cx)) {
            JS::RootedValue thrown(cx);
            if (JS_GetPendingException(cx, &thrown)) {
                JS_ClearPendingException(cx);
                JS::RootedString str(cx, JS::ToString(cx, thrown));
                if (str) {
                    JS::UniqueChars chars = JS_EncodeStringToUTF8(cx, str);
                    if (chars) text = chars.get();
                }
            }
        }
        JS_ClearPendingException(cx);
        return text;
    }

    // Runs text in the global; false on failure (exception cleared).
    bool evaluate(const std::string& text, const char* name, int64_t budget, JS::MutableHandleValue result,
                  std::string* error) {
        if (hook) hook(text);
        JSAutoRealm realm(cx, *global);
        JS::CompileOptions options(cx);
        options.setFileAndLine(name, 1);
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed)) {
            std::string message = takeException();
            if (error) *error = message;
            return false;
        }
        watchdog->arm(budget);
        bool ok = JS::Evaluate(cx, options, source, result);
        watchdog->disarm();
        bool stopped = watchdog->fired();
        std::string message = takeException();
        if (error) *error = stopped ? "stopped: ran past its time budget" : message;
        return ok && !stopped;
    }
};

ScriptHost& ScriptHost::shared() {
    // Never destroyed: the runtime goes down only through shutdown().
    static ScriptHost* host = new ScriptHost();
    return *host;
}

ScriptHost::ScriptHost() : m_impl(new Impl) {}
ScriptHost::~ScriptHost() = default;

void ScriptHost::addRegisterCallback(const std::string& name) { m_impl->bindings.push_back(name); }

std::vector<std::string> ScriptHost::registeredNames() const { return m_impl->bindings; }

bool ScriptHost::start() {
    Impl& d = *m_impl;
    if (d.cx) return d.onOwnerThread();
    if (s_engineShutDown) {
        ENGINE_LOG("script runtime: cannot start again after shutdown");
        return false;
    }
    if (!s_engineInitialised) {
        if (!JS_Init()) {
            ENGINE_LOG("script runtime: JS_Init failed");
            return false;
        }
        s_engineInitialised = true;
    }
    d.cx = JS_NewContext(JS::DefaultHeapMaxBytes);
    if (!d.cx) {
        ENGINE_LOG("script runtime: no context");
        return false;
    }
    if (!JS::InitSelfHostedCode(d.cx) || !d.makeGlobal()) {
        ENGINE_LOG("script runtime: no global");
        d.global.reset();
        JS_DestroyContext(d.cx);
        d.cx = nullptr;
        return false;
    }
    d.owner = std::this_thread::get_id();
    JS_AddInterruptCallback(d.cx, &Impl::interrupt);
    d.watchdog = std::make_unique<Watchdog>(d.cx);
    return true;
}

bool ScriptHost::isStarted() const { return m_impl->cx != nullptr; }

bool ScriptHost::runScriptText(const std::string& text, const std::string& name) {
    Impl& d = *m_impl;
    if (!d.cx || !d.onOwnerThread()) return false;
    JS::RootedValue ignored(d.cx);
    std::string error;
    if (d.evaluate(text, name.c_str(), d.runBudget, &ignored, &error)) return true;
    ENGINE_LOG("script %s failed: %s", name.c_str(), error.c_str());
    return false;
}

bool ScriptHost::runScript(const std::string& path) {
    Impl& d = *m_impl;
    if (!d.cx || !d.onOwnerThread()) return false;
    if (d.hook) d.hook("file:" + path);
    FileUtils& files = FileUtils::shared();
    std::string full = files.fullPathForFilename(path);
    std::vector<unsigned char> bytes;
    if (!files.getFileData(full, &bytes)) {
        ENGINE_LOG("script %s: file not found", path.c_str());
        return false;
    }
    EvalHook saved = std::move(d.hook);
    d.hook = nullptr;
    bool ok = runScriptText(std::string(bytes.begin(), bytes.end()), full);
    d.hook = std::move(saved);
    return ok;
}

ScriptValue ScriptHost::evalString(const std::string& text) {
    Impl& d = *m_impl;
    ScriptValue out;
    if (!d.cx || !d.onOwnerThread()) return out;
    JS::RootedValue value(d.cx);
    if (!d.evaluate(text, "", d.evalBudget, &value, nullptr)) return out;
    if (value.isInt32()) {
        out.kind = ScriptKind::Int32;
        out.number = value.toInt32();
    } else if (value.isDouble()) {
        out.kind = ScriptKind::Double;
        out.number = value.toDouble();
    } else if (value.isBoolean()) {
        out.kind = ScriptKind::Boolean;
        out.number = value.toBoolean() ? 1 : 0;
    } else if (value.isUndefined()) {
        out.kind = ScriptKind::Undefined;
    } else if (value.isNull()) {
        out.kind = ScriptKind::Null;
    } else if (value.isString()) {
        out.kind = ScriptKind::String;
    } else if (value.isSymbol()) {
        out.kind = ScriptKind::Symbol;
    } else if (value.isBigInt()) {
        out.kind = ScriptKind::BigInt;
    } else {
        out.kind = ScriptKind::Object;
    }
    return out;
}

bool ScriptHost::resetGlobal() {
    Impl& d = *m_impl;
    if (!d.cx || !d.onOwnerThread()) return false;
    return d.makeGlobal();
}

void ScriptHost::shutdown() {
    Impl& d = *m_impl;
    if (!d.cx) return;
    if (!d.onOwnerThread()) return;
    d.watchdog.reset();
    d.global.reset();
    JS_DestroyContext(d.cx);
    d.cx = nullptr;
    if (s_engineInitialised) {
        JS_ShutDown();
        s_engineShutDown = true;
    }
}

void ScriptHost::setEvalBudgetMillis(int64_t millis) { m_impl->evalBudget = millis; }
int64_t ScriptHost::evalBudgetMillis() const { return m_impl->evalBudget; }
void ScriptHost::setRunBudgetMillis(int64_t millis) { m_impl->runBudget = millis; }
int64_t ScriptHost::runBudgetMillis() const { return m_impl->runBudget; }
void ScriptHost::setEvalHook(EvalHook hook) { m_impl->hook = std::move(hook); }

}  // namespace engine
