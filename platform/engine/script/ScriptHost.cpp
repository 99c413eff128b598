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

#include <js/CallAndConstruct.h>
#include <js/CompilationAndEvaluation.h>
#include <js/Conversions.h>
#include <js/Initialization.h>
#include <js/SourceText.h>
#include <jsapi.h>

#include <atomic>
#include <charconv>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string_view>
#include <thread>
#include <unordered_map>

#include "engine/base/Macros.h"
#include "engine/services/FileUtils.h"

namespace engine {

namespace {

const JSClass kGlobalClass = {"global", JSCLASS_GLOBAL_FLAGS, &JS::DefaultGlobalClassOps, nullptr, nullptr, nullptr};

// Once per process: the engine cannot start again after JS_ShutDown.
bool s_engineInitialised = false;
bool s_engineShutDown = false;

bool isNameStart(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_' || c == '$'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isNameChar(char c) { return isNameStart(c) || isDigit(c); }

// A call text split into its callee and the values of its arguments.
struct CallText {
    std::string_view callee;
    size_t count = 0;
    double args[ScriptHost::kMaxCallArgs];
};

// A plain decimal literal: "-?digits(.digits)?", with no leading zero
// before more digits (the script reads "012" as octal). Its value is the
// correctly rounded double, as the script's own parser gives it.
bool parseLiteral(std::string_view text, double* value) {
    size_t i = !text.empty() && text[0] == '-' ? 1 : 0;
    const size_t whole = i;
    while (i < text.size() && isDigit(text[i])) ++i;
    if (i == whole || (i - whole > 1 && text[whole] == '0')) return false;
    if (i < text.size()) {
        if (text[i] != '.') return false;
        const size_t fraction = ++i;
        while (i < text.size() && isDigit(text[i])) ++i;
        if (i == fraction || i != text.size()) return false;
    }
    const char* end = text.data() + text.size();
    std::from_chars_result read = std::from_chars(text.data(), end, *value);
    return read.ec == std::errc() && read.ptr == end;
}

// "name.name(literal,literal)": names joined by points, then plain decimal
// literals. The first name may not be "arguments": inside the shape's
// function that is the function's own.
bool parseCallText(std::string_view text, CallText* out) {
    const size_t open = text.find('(');
    if (open == std::string_view::npos || text.back() != ')') return false;
    const std::string_view callee = text.substr(0, open);
    for (size_t i = 0;;) {
        if (i == callee.size() || !isNameStart(callee[i])) return false;
        while (i < callee.size() && isNameChar(callee[i])) ++i;
        if (i == callee.size()) break;
        if (callee[i++] != '.') return false;
    }
    const std::string_view first = callee.substr(0, callee.find('.'));
    if (first == "arguments") return false;
    out->callee = callee;
    out->count = 0;
    std::string_view rest = text.substr(open + 1, text.size() - open - 2);
    if (rest.empty()) return true;
    for (;;) {
        const size_t comma = rest.find(',');
        if (out->count == ScriptHost::kMaxCallArgs || !parseLiteral(rest.substr(0, comma), &out->args[out->count]))
            return false;
        ++out->count;
        if (comma == std::string_view::npos) return true;
        rest.remove_prefix(comma + 1);
    }
}

ScriptValue toScriptValue(const JS::Value& value) {
    ScriptValue out;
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
// ends the script. Arming wakes the thread only when it would sleep past the
// new deadline, so a run of short evaluations costs no thread switch each;
// the thread wakes at a stale deadline and sleeps again until the current one.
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
        bool wake;
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_deadline = Clock::now() + std::chrono::milliseconds(millis);
            m_armed = true;
            wake = m_sleepsUntil > m_deadline;
        }
        if (wake) m_wake.notify_all();
    }
    void disarm() {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_armed = false;
    }
    bool fired() const { return m_fired; }

private:
    using Clock = std::chrono::steady_clock;

    void loop() {
        std::unique_lock<std::mutex> lock(m_mutex);
        while (!m_quit) {
            if (!m_armed) {
                m_sleepsUntil = Clock::time_point::max();
                m_wake.wait(lock);
            } else if (Clock::now() >= m_deadline) {
                m_armed = false;
                m_fired = true;
                JS_RequestInterruptCallback(m_cx);
            } else {
                m_sleepsUntil = m_deadline;
                m_wake.wait_until(lock, m_sleepsUntil);
            }
        }
    }

    JSContext* m_cx;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    Clock::time_point m_deadline;
    // When the thread wakes by itself next; read under the mutex by arm().
    Clock::time_point m_sleepsUntil = Clock::time_point::max();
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
    // evalCall's compiled shapes by "callee/count", for the current global
    // only; a null entry: the shape does not compile, its texts are
    // evaluated whole.
    std::unordered_map<std::string, std::unique_ptr<JS::PersistentRootedObject>> shapes;
    std::string shapeKey;

    bool onOwnerThread() const {
        if (std::this_thread::get_id() == owner) return true;
        ENGINE_ASSERT(false, "script runtime used off its thread");
        return false;
    }

    bool makeGlobal() {
        // The shapes belong to the old global's realm.
        shapes.clear();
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

    // Runs work under the budget; false when it failed or was stopped
    // (the exception cleared, its text in error).
    template <typename Work>
    bool guarded(int64_t budget, std::string* error, Work&& work) {
        watchdog->arm(budget);
        bool ok = work();
        watchdog->disarm();
        bool stopped = watchdog->fired();
        std::string message = takeException();
        if (error) *error = stopped ? "stopped: ran past its time budget" : message;
        return ok && !stopped;
    }

    // Runs text in the global; false on failure (exception cleared).
    bool evaluate(const std::string& text, const char* name, int64_t budget, JS::MutableHandleValue result,
                  std::string* error) {
        JSAutoRealm realm(cx, *global);
        JS::CompileOptions options(cx);
        options.setFileAndLine(name, 1);
        JS::SourceText<mozilla::Utf8Unit> source;
        if (!source.init(cx, text.data(), text.size(), JS::SourceOwnership::Borrowed)) {
            std::string message = takeException();
            if (error) *error = message;
            return false;
        }
        return guarded(budget, error, [&] { return JS::Evaluate(cx, options, source, result); });
    }

    ScriptValue evalExpression(const std::string& text) {
        JS::RootedValue value(cx);
        if (!evaluate(text, "", evalBudget, &value, nullptr)) return ScriptValue();
        return toScriptValue(value);
    }

    // The function of the call's shape, compiled on first use; null when
    // the text has to be evaluated whole. Its body is the text with each
    // literal replaced by an argument, so the callee is looked up afresh
    // on every call, as in the text.
    JS::PersistentRootedObject* shapeFunction(const CallText& call) {
        char count[24];
        shapeKey.assign(call.callee);
        shapeKey += '/';
        shapeKey.append(count, std::to_chars(count, count + sizeof count, call.count).ptr);
        auto found = shapes.find(shapeKey);
        if (found != shapes.end()) return found->second.get();
        if (shapes.size() >= ScriptHost::kMaxCallShapes) return nullptr;
        std::string source = "(function () { return ";
        source.append(call.callee);
        source += '(';
        for (size_t i = 0; i < call.count; ++i) {
            if (i) source += ',';
            source += "arguments[";
            source.append(count, std::to_chars(count, count + sizeof count, i).ptr);
            source += ']';
        }
        source += "); })";
        std::unique_ptr<JS::PersistentRootedObject> function;
        JS::RootedValue made(cx);
        if (evaluate(source, "call shape", evalBudget, &made, nullptr) && made.isObject())
            function = std::make_unique<JS::PersistentRootedObject>(cx, &made.toObject());
        return shapes.emplace(shapeKey, std::move(function)).first->second.get();
    }

    ScriptValue callShape(const JS::PersistentRootedObject& function, const CallText& call) {
        JSAutoRealm realm(cx, *global);
        JS::Value argv[ScriptHost::kMaxCallArgs];
        for (size_t i = 0; i < call.count; ++i) argv[i] = JS::NumberValue(call.args[i]);
        // Numbers hold no pointer the collector could move or free.
        JS::HandleValueArray args = JS::HandleValueArray::fromMarkedLocation(call.count, argv);
        JS::RootedValue value(cx);
        if (!guarded(evalBudget, nullptr,
                     [&] { return JS::Call(cx, JS::UndefinedHandleValue, function, args, &value); }))
            return ScriptValue();
        return toScriptValue(value);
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
    if (d.hook) d.hook(text);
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
    if (!d.cx || !d.onOwnerThread()) return ScriptValue();
    if (d.hook) d.hook(text);
    return d.evalExpression(text);
}

ScriptValue ScriptHost::evalCall(const std::string& text) {
    Impl& d = *m_impl;
    if (!d.cx || !d.onOwnerThread()) return ScriptValue();
    // Before the shape is looked up: a hook may reset the global.
    if (d.hook) d.hook(text);
    CallText call;
    JS::PersistentRootedObject* function = parseCallText(text, &call) ? d.shapeFunction(call) : nullptr;
    return function ? d.callShape(*function, call) : d.evalExpression(text);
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
    d.shapes.clear();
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
