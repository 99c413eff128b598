// Threads and locks over POSIX threads.
//
// The lock primitives and ThreadBase live outside the qk namespace (they carry
// no prefix); qk re-exports them so engine-layer code can name them either way.
// Every failure of a POSIX call below throws ThreadException to the caller;
// destructors never throw.
#pragma once

#include <pthread.h>
#include <semaphore.h>

#include <cstdint>
#include <string>

// A numbered error of the thread and lock classes with its English text.
class ThreadException {
public:
    enum ErrorCodes : int32_t {
        MUTEX_ERROR_UNKNOWN = 0,
        MUTEX_ERROR_DEADLOCK = 1,
        MUTEX_ERROR_NOT_OWNER = 2,
        SEMAPHORE_ERROR_UNKNOWN = 3,
        SEMAPHORE_ERROR_OVERFLOW = 4,
        THREAD_ERROR_CREATE = 5,
        THREAD_ERROR_JOIN = 6,
        ERROR_UNKNOWN = 7,
    };

    // Takes the code's own text (empty for code 6 and for codes outside 0 to 7).
    explicit ThreadException(ErrorCodes code);
    ThreadException(const ThreadException& other);
    ThreadException& operator=(const ThreadException& other);
    ~ThreadException();

    ErrorCodes GetCode() const { return m_code; }
    // Never null; empty when the code has no text.
    const char* GetString() const { return m_text.c_str(); }
    // Replaces the text with a copy of text (empty for null or when no copy can be made).
    void SetString(const char* text) noexcept;

    // The text that a code carries ("" for 6 and unknown codes).
    static const char* TextForCode(int32_t code);

private:
    ErrorCodes m_code;
    std::string m_text;
};

// A POSIX mutex. Any thread may use it; only the holder may unlock it.
class MutualExclusion {
public:
    enum MutExType {
        MUTEX_TYPE_NORMAL = 0,
        MUTEX_TYPE_RECURSIVE = 1,
        MUTEX_TYPE_ERRORCHECK = 2,
    };

    // type 0 normal, 1 recursive (re-entrant), 2 error-checking; any other value
    // keeps the default attributes. Throws code 0 when the mutex cannot be made.
    explicit MutualExclusion(int type = MUTEX_TYPE_NORMAL);
    // Waits for a holder to let go before destroying; must not run on the holder.
    virtual ~MutualExclusion();

    MutualExclusion(const MutualExclusion&) = delete;
    MutualExclusion& operator=(const MutualExclusion&) = delete;

    // Blocks until held. Throws code 1 on a reported deadlock, else code 0.
    void Lock();
    // Throws code 2 when the caller does not own the mutex, else code 0 on failure.
    void Unlock();
    // True when taken, false when busy. Throws code 0 on any other failure.
    bool TryLock();

    // The same three under the standard names, so std::lock_guard and
    // std::unique_lock work with this mutex.
    void lock() { Lock(); }
    void unlock() { Unlock(); }
    bool try_lock() { return TryLock(); }

    pthread_mutex_t* native() { return &m_mutex; }

private:
    pthread_mutex_t m_mutex;
};

// A condition variable with its own normal mutex, the one it waits with.
class Condition {
public:
    Condition();
    ~Condition();

    Condition(const Condition&) = delete;
    Condition& operator=(const Condition&) = delete;

    // The caller holds the condition's mutex; the wait releases and retakes it.
    void Wait();
    // As Wait, giving up timeoutNs nanoseconds of wall-clock time from now (0 waits
    // without limit). True when woken, false when the time ran out.
    bool Wait(uint64_t timeoutNs);
    // Call with the mutex held.
    void Signal();
    void Broadcast();

    void Lock() { m_mutex.Lock(); }
    void Unlock() { m_mutex.Unlock(); }
    MutualExclusion& GetMutex() { return m_mutex; }

private:
    pthread_cond_t m_cond;
    MutualExclusion m_mutex;
};

// An unnamed, process-private counting semaphore.
class Semaphore {
public:
    // Throws code 4 when count is too large, code 3 on other failures.
    explicit Semaphore(unsigned int count = 0);
    ~Semaphore();

    Semaphore(const Semaphore&) = delete;
    Semaphore& operator=(const Semaphore&) = delete;

    // Waits until the count is positive and lowers it; reports no error.
    void Wait();
    // Throws code 4 when the count would overflow, code 3 on other failures.
    void Post();
    // True when the count was lowered, false when it was 0. Throws code 3 otherwise.
    bool TryWait();
    int GetValue();

private:
    sem_t m_sem;
};

// Runs Initialise, Execute (when Initialise answered 0) and CleanUp on a thread
// of its own. Owner-thread calls: LaunchThread, JoinThread, WaitThread, the
// destructor. A subclass whose Execute or CleanUp uses the subclass's members
// calls WaitThread() first in its own destructor, because this destructor runs
// after the subclass's members are gone.
class ThreadBase {
public:
    ThreadBase();
    // Waits for the thread function to end and joins the thread; never throws.
    virtual ~ThreadBase();

    ThreadBase(const ThreadBase&) = delete;
    ThreadBase& operator=(const ThreadBase&) = delete;

    // Starts the thread and returns at once. Running is true from before the
    // thread exists until its clean-up has finished. A previous run is waited
    // for and joined first. Throws code 5 when the thread cannot be created
    // (running stays false).
    void LaunchThread();
    // Joins the last launched thread and answers its result. Throws code 6 (no
    // text) when there is nothing to join or joining fails.
    int JoinThread();
    // Blocks while running is true; returns at once when nothing runs.
    void WaitThread();
    bool IsRunning();

protected:
    virtual int Initialise() { return 0; }
    virtual int Execute() { return 0; }
    virtual void CleanUp() {}

    // Running becomes false and a waiter in WaitThread wakes.
    void SignalThreadDead();

private:
    // The thread function; its result is the thread's exit value.
    static void* ThreadMain(void* object);
    // Joins the launched thread; answers pthread_join's result.
    int joinLaunched(int* result);

    pthread_t m_thread;
    bool m_bJoinable;  // owner-thread state: a launched thread not joined yet
    Condition m_condition;
    bool m_bRunning;  // guarded by m_condition's mutex
};

namespace qk {

using ::Condition;
using ::MutualExclusion;
using ::Semaphore;
using ::ThreadBase;
using ::ThreadException;

// The engine layer's thread base: the network client and the resource
// downloader derive from it. On this platform the engine's per-thread
// autorelease pool has nothing to set up.
class qkThread : public ThreadBase {
public:
    qkThread() = default;
    ~qkThread() override = default;
};

// Holds a mutex for the life of a scope.
class qkScopedMutexLock {
public:
    // Throws what Lock throws.
    explicit qkScopedMutexLock(MutualExclusion& mutex) : m_mutex(mutex) { m_mutex.Lock(); }
    // A failing unlock is logged, never thrown.
    ~qkScopedMutexLock();
    qkScopedMutexLock(const qkScopedMutexLock&) = delete;
    qkScopedMutexLock& operator=(const qkScopedMutexLock&) = delete;

private:
    MutualExclusion& m_mutex;
};

// Holds a condition's mutex for the life of a scope.
class qkScopedConditionLock {
public:
    explicit qkScopedConditionLock(Condition& condition) : m_condition(condition) { m_condition.Lock(); }
    ~qkScopedConditionLock();
    qkScopedConditionLock(const qkScopedConditionLock&) = delete;
    qkScopedConditionLock& operator=(const qkScopedConditionLock&) = delete;

private:
    Condition& m_condition;
};

}  // namespace qk
