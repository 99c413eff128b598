/*
 * Wraps POSIX mutexes, conditions, semaphores and threads, turning the error codes it checks into
 * ThreadException. ThreadBase builds on Condition: LaunchThread sets the running flag and starts
 * ThreadMain, which runs the virtual steps and clears the flag through SignalThreadDead, waking
 * WaitThread. Running and joinable are separate states: a finished thread still has to be joined
 * by JoinThread, the next launch or the destructor. Exceptions inside thread steps and scoped
 * unlocks are logged instead of passed on.
 */
#include "base/qkThread.h"

#include <sys/time.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <exception>
#include <new>

#include "engine/base/Macros.h"

// ---- ThreadException ---------------------------------------------------

namespace {

// Indexed by the ErrorCodes value, so the order here must follow the enum.
const char* const s_errorTexts[] = {
    "Unknown Mutual Exclusion Error\n",
    "Error Checking MutEx - Calling Thread has already locked this MutEx\n",
    "Error Checking MutEx - Calling Thread does not own this MutEx to Unlock it\n",
    "Unknown Semaphore Error\n",
    "Operation would increase the Semaphore Count above the maximum value\n",
    "Unable to create a process to support the new thread\n",
    "",
    "An unknown error occured\n",
};

// Being noreturn, it lets a bool function such as TryLock end in a raise without a return
// statement.
[[noreturn]] void raise(ThreadException::ErrorCodes code) { throw ThreadException(code); }

// Logs an exception that must not travel further (thread main, destructors).
void logException(const char* where, const ThreadException& e) {
    const char* text = e.GetString();
    int length = static_cast<int>(std::strlen(text));
    if (length > 0 && text[length - 1] == '\n') --length;  // the log adds its own line end
    ENGINE_LOG("ThreadException %d in %s: %.*s", static_cast<int>(e.GetCode()), where, length, text);
}

}  // namespace

const char* ThreadException::TextForCode(int32_t code) {
    if (code < 0 || code >= static_cast<int32_t>(sizeof s_errorTexts / sizeof s_errorTexts[0])) return "";
    return s_errorTexts[code];
}

ThreadException::ThreadException(ErrorCodes code) : m_code(code) { SetString(TextForCode(code)); }

// Copies through SetString, so running out of memory while an exception is copied loses the text
// but keeps the code.
ThreadException::ThreadException(const ThreadException& other) : m_code(other.m_code) { SetString(other.GetString()); }

ThreadException& ThreadException::operator=(const ThreadException& other) {
    if (this != &other) {
        m_code = other.m_code;
        SetString(other.GetString());
    }
    return *this;
}

ThreadException::~ThreadException() = default;

void ThreadException::SetString(const char* text) noexcept {
    try {
        m_text.assign(text ? text : "");
    } catch (const std::bad_alloc&) {
        m_text.clear();
    }
}

// ---- MutualExclusion ---------------------------------------------------

MutualExclusion::MutualExclusion(int type) {
    pthread_mutexattr_t attr;
    pthread_mutexattr_init(&attr);
    switch (type) {
    case MUTEX_TYPE_NORMAL: pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_NORMAL); break;
    case MUTEX_TYPE_RECURSIVE: pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_RECURSIVE); break;
    case MUTEX_TYPE_ERRORCHECK: pthread_mutexattr_settype(&attr, PTHREAD_MUTEX_ERRORCHECK); break;
    default: break;
    }
    int rc = pthread_mutex_init(&m_mutex, &attr);
    // Destroyed before the result is checked, so the attributes are released on the throwing path
    // too.
    pthread_mutexattr_destroy(&attr);
    if (rc != 0) raise(ThreadException::MUTEX_ERROR_UNKNOWN);
}

MutualExclusion::~MutualExclusion() {
    // Busy means another thread holds it: wait for it to let go, then retry.
    while (pthread_mutex_destroy(&m_mutex) == EBUSY) {
        if (pthread_mutex_lock(&m_mutex) != 0) break;  // held by this thread: give up, never hang
        pthread_mutex_unlock(&m_mutex);
    }
}

void MutualExclusion::Lock() {
    int rc = pthread_mutex_lock(&m_mutex);
    if (rc == 0) return;
    // The error-checking type reports EDEADLK when its holder locks again; the recursive type adds
    // another hold instead.
    raise(rc == EDEADLK ? ThreadException::MUTEX_ERROR_DEADLOCK : ThreadException::MUTEX_ERROR_UNKNOWN);
}

void MutualExclusion::Unlock() {
    int rc = pthread_mutex_unlock(&m_mutex);
    if (rc == 0) return;
    raise(rc == EPERM ? ThreadException::MUTEX_ERROR_NOT_OWNER : ThreadException::MUTEX_ERROR_UNKNOWN);
}

bool MutualExclusion::TryLock() {
    int rc = pthread_mutex_trylock(&m_mutex);
    if (rc == 0) return true;
    if (rc == EBUSY) return false;
    raise(ThreadException::MUTEX_ERROR_UNKNOWN);
}

// ---- Condition ---------------------------------------------------------

Condition::Condition() {
    if (pthread_cond_init(&m_cond, nullptr) != 0) raise(ThreadException::MUTEX_ERROR_UNKNOWN);
}

Condition::~Condition() {
    while (pthread_cond_destroy(&m_cond) == EBUSY) pthread_cond_broadcast(&m_cond);
}

// A POSIX wait may wake without a signal, so callers test their own state in a loop, as WaitThread
// does.
void Condition::Wait() { pthread_cond_wait(&m_cond, m_mutex.native()); }

bool Condition::Wait(uint64_t timeoutNs) {
    if (timeoutNs == 0) {
        Wait();
        return true;
    }
    timeval now;
    gettimeofday(&now, nullptr);
    // pthread_cond_timedwait takes an absolute time, not a duration. At 100 s and 999900 µs, a
    // timeout of 200000 ns gives 101 s and 100000 ns; the division and remainder keep tv_nsec
    // below one second. The clock is wall time, so setting the system clock shifts the wait.
    const uint64_t deadline =
        static_cast<uint64_t>(now.tv_sec) * 1000000000ull + static_cast<uint64_t>(now.tv_usec) * 1000ull + timeoutNs;
    timespec until;
    until.tv_sec = static_cast<time_t>(deadline / 1000000000ull);
    until.tv_nsec = static_cast<long>(deadline % 1000000000ull);
    // Any result but a timeout answers true, including a wake without a signal, so true does not
    // prove that the awaited state holds.
    return pthread_cond_timedwait(&m_cond, m_mutex.native(), &until) != ETIMEDOUT;
}

void Condition::Signal() { pthread_cond_signal(&m_cond); }

void Condition::Broadcast() { pthread_cond_broadcast(&m_cond); }

// ---- Semaphore ---------------------------------------------------------

Semaphore::Semaphore(unsigned int count) {
    if (sem_init(&m_sem, 0, count) == 0) return;
    // sem_init reports EINVAL when count exceeds the largest semaphore value.
    raise(errno == EINVAL ? ThreadException::SEMAPHORE_ERROR_OVERFLOW : ThreadException::SEMAPHORE_ERROR_UNKNOWN);
}

Semaphore::~Semaphore() {
    while (sem_destroy(&m_sem) != 0 && errno == EBUSY) sem_post(&m_sem);
}

void Semaphore::Wait() {
    // A signal handler can interrupt sem_wait with EINTR before the count was lowered, so the wait
    // starts again.
    while (sem_wait(&m_sem) != 0 && errno == EINTR) {
    }
}

void Semaphore::Post() {
    if (sem_post(&m_sem) == 0) return;
    raise(errno == EOVERFLOW || errno == ERANGE ? ThreadException::SEMAPHORE_ERROR_OVERFLOW
                                                : ThreadException::SEMAPHORE_ERROR_UNKNOWN);
}

bool Semaphore::TryWait() {
    if (sem_trywait(&m_sem) == 0) return true;
    if (errno == EAGAIN) return false;
    raise(ThreadException::SEMAPHORE_ERROR_UNKNOWN);
}

// The value is a snapshot: other threads may change the count before the caller uses it.
int Semaphore::GetValue() {
    int value = 0;
    sem_getvalue(&m_sem, &value);
    return value;
}

// ---- ThreadBase --------------------------------------------------------

namespace {

// Runs one step of the thread; any exception (the thread classes' own, an
// allocation failure, anything else) is logged and answers fallback, so the
// thread still cleans up and ends instead of taking the process down.
template <typename Step>
int runStep(const char* name, Step step, int fallback) noexcept {
    try {
        return step();
    } catch (const ThreadException& e) {
        logException(name, e);
    } catch (const std::exception& e) {
        ENGINE_LOG("Exception in %s: %s", name, e.what());
    } catch (...) {
        ENGINE_LOG("Exception in %s: unknown", name);
    }
    return fallback;
}

// Must not be 0, since ThreadMain takes 0 from Initialise as leave to run Execute.
constexpr int kThreadFailed = -1;

}  // namespace

ThreadBase::ThreadBase() : m_thread(), m_bJoinable(false), m_bRunning(false) {}

ThreadBase::~ThreadBase() {
    try {
        // Waits for the flag first, then joins. The flag falls while the thread is still inside
        // SignalThreadDead using m_condition; only the join proves that it has left this object.
        WaitThread();
    } catch (const ThreadException& e) {
        logException("~ThreadBase", e);
    }
    int result = 0;
    if (m_bJoinable) joinLaunched(&result);
}

// The exit value comes from Initialise when that is not 0, otherwise from Execute. If Initialise
// answers 3, Execute is skipped, CleanUp still runs and JoinThread answers 3.
void* ThreadBase::ThreadMain(void* object) {
    ThreadBase* self = static_cast<ThreadBase*>(object);
    // running was set by LaunchThread before this thread existed.
    int r = runStep(
        "Initialise", [self] { return self->Initialise(); }, kThreadFailed);
    if (r == 0)
        r = runStep(
            "Execute", [self] { return self->Execute(); }, kThreadFailed);
    runStep(
        "CleanUp",
        [self] {
            self->CleanUp();
            return 0;
        },
        0);
    // A step of its own, so waiters are released even when CleanUp throws, and last, so running
    // turns false only after the clean-up.
    runStep(
        "SignalThreadDead",
        [self] {
            self->SignalThreadDead();
            return 0;
        },
        0);
    // The owner may destroy the object from here on.
    return reinterpret_cast<void*>(static_cast<intptr_t>(r));
}

void ThreadBase::LaunchThread() {
    if (m_bJoinable) {
        WaitThread();
        int result = 0;
        joinLaunched(&result);
    }
    m_condition.Lock();
    // Set before pthread_create: a short thread could otherwise finish and clear the flag first,
    // and setting it afterwards would leave WaitThread blocked for good.
    m_bRunning = true;
    m_condition.Unlock();
    if (pthread_create(&m_thread, nullptr, &ThreadBase::ThreadMain, this) != 0) {
        // No thread exists to clear the flag, so it is cleared here before the throw.
        SignalThreadDead();
        raise(ThreadException::THREAD_ERROR_CREATE);
    }
    m_bJoinable = true;
}

int ThreadBase::joinLaunched(int* result) {
    void* value = nullptr;
    int rc = pthread_join(m_thread, &value);
    // Cleared even when the join fails, so the same handle is not joined twice.
    m_bJoinable = false;
    *result = static_cast<int>(reinterpret_cast<intptr_t>(value));
    return rc;
}

int ThreadBase::JoinThread() {
    int result = 0;
    // The flag is tested first, so pthread_join never sees a handle that was not launched or is
    // already joined. A second JoinThread after one launch throws code 6.
    if (!m_bJoinable || joinLaunched(&result) != 0) raise(ThreadException::THREAD_ERROR_JOIN);
    return result;
}

// Must not be called from Initialise, Execute or CleanUp of the same object: the flag falls only
// after they return, so the thread would wait for itself.
void ThreadBase::WaitThread() {
    m_condition.Lock();
    while (m_bRunning) m_condition.Wait();
    m_condition.Unlock();
}

bool ThreadBase::IsRunning() {
    m_condition.Lock();
    bool running = m_bRunning;
    m_condition.Unlock();
    return running;
}

void ThreadBase::SignalThreadDead() {
    m_condition.Lock();
    // Changed under the mutex, so a waiter cannot test the old value and then fall asleep after
    // the broadcast has passed.
    m_bRunning = false;
    m_condition.Broadcast();  // every waiter, not just one, must see the end
    m_condition.Unlock();
}

// ---- scoped locks ------------------------------------------------------

namespace qk {

// Destructors are noexcept by default, so an exception leaving this one would end the process;
// hence the catch.
qkScopedMutexLock::~qkScopedMutexLock() {
    try {
        m_mutex.Unlock();
    } catch (const ThreadException& e) {
        logException("~qkScopedMutexLock", e);
    }
}

qkScopedConditionLock::~qkScopedConditionLock() {
    try {
        m_condition.Unlock();
    } catch (const ThreadException& e) {
        logException("~qkScopedConditionLock", e);
    }
}

}  // namespace qk
