/*
 * Checks the locking primitives and the thread class built around Initialise, Execute and CleanUp.
 * Errors arrive as ThreadException codes, which the thrown helper turns into comparable pairs.
 * StepThread and HandshakeThread override the three steps and expose flags, so that a test can
 * hold the worker at a known point and then launch, join or destroy it. Both wait for the worker
 * in their own destructors, because the steps use members of the derived class.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <climits>
#include <functional>
#include <new>
#include <semaphore.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <type_traits>
#include <vector>

#include "base/qkThread.h"
#include "support/TestSupport.h"

namespace {

// True only when copy construction and copy assignment are both unavailable. The assertions below
// turn an accidental copy operation into a build error, since two owners of one native handle
// would both destroy it.
template <typename T>
constexpr bool kNonCopyable = !std::is_copy_constructible<T>::value && !std::is_copy_assignable<T>::value;
static_assert(kNonCopyable<MutualExclusion>, "mutex must not be copied");
static_assert(kNonCopyable<Condition>, "condition must not be copied");
static_assert(kNonCopyable<Semaphore>, "semaphore must not be copied");
static_assert(kNonCopyable<ThreadBase>, "thread must not be copied");
static_assert(kNonCopyable<qk::qkThread>, "thread must not be copied");
static_assert(kNonCopyable<qk::qkScopedMutexLock>, "scoped lock must not be copied");
static_assert(kNonCopyable<qk::qkScopedConditionLock>, "scoped lock must not be copied");
static_assert(std::is_same<qk::MutualExclusion, MutualExclusion>::value, "qk names the same mutex");

TEST(ThreadException, CarriesTheTextOfItsCode) {
    const struct {
        int code;
        const char* text;
    } cases[] = {
        {0, "Unknown Mutual Exclusion Error\n"},
        {1, "Error Checking MutEx - Calling Thread has already locked this MutEx\n"},
        {2, "Error Checking MutEx - Calling Thread does not own this MutEx to Unlock it\n"},
        {3, "Unknown Semaphore Error\n"},
        {4, "Operation would increase the Semaphore Count above the maximum value\n"},
        {5, "Unable to create a process to support the new thread\n"},
        {6, ""},
        {7, "An unknown error occured\n"},
        {8, ""},
        {-1, ""},
    };
    // Codes without a text give an empty string, not null, so GetString can be printed without a
    // check.
    for (const auto& c : cases) {
        ThreadException e(static_cast<ThreadException::ErrorCodes>(c.code));
        EXPECT_EQ(c.code, e.GetCode());
        EXPECT_STREQ(c.text, e.GetString()) << "code " << c.code;
    }
}

TEST(ThreadException, CopiesOwnTheirText) {
    ThreadException original(ThreadException::MUTEX_ERROR_DEADLOCK);
    // The copy must hold its own text: changing the original leaves it alone, and assignment later
    // replaces it. Setting null reads back as an empty string.
    ThreadException copy(original);
    original.SetString("changed");
    EXPECT_STREQ("changed", original.GetString());
    EXPECT_STREQ("Error Checking MutEx - Calling Thread has already locked this MutEx\n", copy.GetString());
    copy.SetString(nullptr);
    EXPECT_STREQ("", copy.GetString());
    copy = original;
    EXPECT_STREQ("changed", copy.GetString());
}

// Runs fn and answers the code and text of the ThreadException it throws.
template <typename Fn>
std::pair<int, std::string> thrown(Fn fn) {
    // Only ThreadException is caught; any other type passes through and fails the test. The code
    // -1 marks a call that did not throw.
    try {
        fn();
    } catch (const ThreadException& e) {
        return {e.GetCode(), e.GetString()};
    }
    return {-1, "nothing thrown"};
}

TEST(MutualExclusion, ErrorCheckingMutexReportsDeadlockAndForeignUnlock) {
    // The error-checking type is needed here: with a normal mutex, a second lock by its owner
    // would block forever instead of reporting.
    MutualExclusion m(MutualExclusion::MUTEX_TYPE_ERRORCHECK);
    m.Lock();
    EXPECT_EQ(std::make_pair(1, std::string("Error Checking MutEx - Calling Thread has already locked this MutEx\n")),
              thrown([&] { m.Lock(); }));
    std::pair<int, std::string> foreign;
    // Ownership belongs to a thread, so the foreign unlock has to run on another one. The join
    // makes its result readable here.
    std::thread([&] { foreign = thrown([&] { m.Unlock(); }); }).join();
    EXPECT_EQ(2, foreign.first);
    EXPECT_EQ("Error Checking MutEx - Calling Thread does not own this MutEx to Unlock it\n", foreign.second);
    m.Unlock();
}

TEST(MutualExclusion, TryLockOnAMutexHeldElsewhereAnswersFalseAtOnce) {
    MutualExclusion m;
    m.Lock();
    bool taken = true;
    std::thread([&] { taken = m.TryLock(); }).join();
    EXPECT_FALSE(taken);
    m.Unlock();
    std::thread([&] {
        taken = m.TryLock();
        // The thread that took the mutex must give it back itself, before it ends and before m is
        // destroyed.
        if (taken) m.Unlock();
    }).join();
    EXPECT_TRUE(taken);
}

TEST(MutualExclusion, RecursiveMutexNestsOnOneThread) {
    MutualExclusion m(MutualExclusion::MUTEX_TYPE_RECURSIVE);
    m.Lock();
    m.Lock();
    // The third level of nesting. Two unlocks leave one level held, so the other thread's attempt
    // still fails until the last unlock.
    EXPECT_TRUE(m.TryLock());
    m.Unlock();
    m.Unlock();
    bool taken = true;
    std::thread([&] { taken = m.TryLock(); }).join();
    EXPECT_FALSE(taken) << "still held once";
    m.Unlock();
}

TEST(MutualExclusion, GuardsACounterAcrossThreads) {
    MutualExclusion m;
    long counter = 0;
    auto work = [&] {
        for (int i = 0; i < 20000; ++i) {
            // Lives for one pass of the loop, so the mutex is released between increments and the
            // threads interleave. Without it updates could be lost and the sum fall short of 3 *
            // 20000 = 60000.
            qk::qkScopedMutexLock lock(m);
            ++counter;
        }
    };
    std::thread a(work), b(work), c(work);
    a.join();
    b.join();
    c.join();
    EXPECT_EQ(60000, counter);
}

TEST(Condition, TimedWaitGivesUpAndSignalWakes) {
    Condition c;
    c.Lock();
    // The timeout is in nanoseconds, and false means it ran out. The condition's lock must be held
    // around the wait.
    EXPECT_FALSE(c.Wait(1000000ull));  // 1 ms, nobody signals
    c.Unlock();

    bool ready = false;
    std::thread t([&] {
        // The flag changes under the same lock that the waiter holds while testing it, so the
        // signal cannot fall between its test and its wait.
        qk::qkScopedConditionLock lock(c);
        ready = true;
        c.Signal();
    });
    // If the worker got here first, ready is already true and no wait happens. Otherwise Wait
    // gives up the lock while sleeping, and the loop tests the flag again on waking.
    c.Lock();
    while (!ready) c.Wait();
    c.Unlock();
    t.join();
    EXPECT_TRUE(ready);
}

TEST(Semaphore, CountsPostsAndWaits) {
    Semaphore s(2);
    EXPECT_EQ(2, s.GetValue());
    EXPECT_TRUE(s.TryWait());
    EXPECT_TRUE(s.TryWait());
    EXPECT_FALSE(s.TryWait());
    // The count is zero by now, so Wait can return only through this post. The two cancel out and
    // leave zero.
    std::thread t([&] { s.Post(); });
    s.Wait();
    t.join();
    EXPECT_EQ(0, s.GetValue());
}

TEST(Semaphore, CountsBeyondTheMaximumThrowCodeFour) {
    const std::pair<int, std::string> overflow(
        4, "Operation would increase the Semaphore Count above the maximum value\n");
    // Both ways past the limit are refused with the same code: an initial count that is too large,
    // and a post on a semaphore already at SEM_VALUE_MAX.
    EXPECT_EQ(overflow, thrown([] { Semaphore tooLarge(UINT_MAX); }));
    Semaphore full(SEM_VALUE_MAX);
    EXPECT_EQ(overflow, thrown([&] { full.Post(); }));
    EXPECT_EQ(SEM_VALUE_MAX, full.GetValue()) << "a refused post leaves the count alone";
    EXPECT_TRUE(full.TryWait());
}

TEST(qkScopedMutexLock, AFailingUnlockAtTheEndOfTheScopeIsLoggedNotThrown) {
    testsupport::LogRecorder logs;
    MutualExclusion m(MutualExclusion::MUTEX_TYPE_ERRORCHECK);
    // Unlocking by hand makes the unlock in the lock's destructor fail with code 2. An exception
    // leaving a destructor would normally end the process, so the failure may only show up in the
    // log.
    EXPECT_NO_THROW({
        qk::qkScopedMutexLock lock(m);
        m.Unlock();  // the scope no longer owns the mutex when it ends
    });
    EXPECT_TRUE(logs.contains(
        "ThreadException 2 in ~qkScopedMutexLock: Error Checking MutEx - Calling Thread does not own this MutEx to "
        "Unlock it"))
        << ::testing::PrintToString(logs.lines());
    EXPECT_TRUE(m.TryLock());
    m.Unlock();
}

// Records the steps it runs; Execute can be held until the test lets it go.
class StepThread : public qk::qkThread {
public:
    explicit StepThread(int initResult = 0, int execResult = 0) : m_init(initResult), m_exec(execResult) {}
    ~StepThread() override { WaitThread(); }  // Execute uses our members

    // Atomic because the worker writes the progress flags while the test reads them, and the test
    // clears holdExecute while the worker spins on it.
    std::atomic<bool> initialised{false}, executed{false}, cleanedUp{false};
    std::atomic<bool> holdExecute{false}, inExecute{false};
    std::function<void()> throwInExecute;  // run inside Execute when set
    // Points to a flag outside the object, so that the clean-up can still be checked after the
    // thread object is deleted.
    std::atomic<bool>* cleanedUpOut = nullptr;

protected:
    // A result other than zero makes the thread skip Execute and becomes the result of the join.
    int Initialise() override {
        initialised = true;
        return m_init;
    }
    int Execute() override {
        // Set before the hold, so a test can wait until the worker is really inside Execute and
        // only then let it go.
        inExecute = true;
        while (holdExecute) std::this_thread::yield();
        executed = true;
        if (throwInExecute) throwInExecute();
        return m_exec;
    }
    void CleanUp() override {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));  // a slow clean-up
        cleanedUp = true;
        if (cleanedUpOut) *cleanedUpOut = true;
    }

private:
    int m_init, m_exec;
};

TEST(qkThread, RunsTheStepsAndJoinAnswersTheResult) {
    StepThread t(0, 42);
    t.LaunchThread();
    EXPECT_EQ(42, t.JoinThread());
    EXPECT_TRUE(t.initialised && t.executed && t.cleanedUp);
    EXPECT_FALSE(t.IsRunning());
}

TEST(qkThread, FailedInitialiseSkipsExecuteButCleansUp) {
    StepThread t(7, 42);
    t.LaunchThread();
    EXPECT_EQ(7, t.JoinThread());
    EXPECT_TRUE(t.initialised);
    EXPECT_FALSE(t.executed);
    EXPECT_TRUE(t.cleanedUp);
}

TEST(qkThread, RunningIsSetBeforeTheThreadStarts) {
    // Even passes hold the worker in Execute and check the running state; odd passes let it run
    // freely, so the delete can meet it at any stage, even before its first step.
    for (int i = 0; i < 50; ++i) {
        std::atomic<bool> cleanedUp{false};
        auto* t = new StepThread();
        t->cleanedUpOut = &cleanedUp;
        t->holdExecute = i % 2 == 0;
        t->LaunchThread();
        if (t->holdExecute) {
            EXPECT_TRUE(t->IsRunning());  // even if the new thread has not run a line yet
            t->holdExecute = false;
        }
        delete t;  // right after the launch: waits for the clean-up and joins
        EXPECT_TRUE(cleanedUp);
    }
}

TEST(qkThread, DestroyingBlocksUntilCleanUpHasFinished) {
    std::atomic<bool> cleanedUp{false};
    auto* t = new StepThread();
    t->cleanedUpOut = &cleanedUp;
    // Holding the worker until inExecute is seen guarantees that it is past Initialise when the
    // object is destroyed.
    t->holdExecute = true;
    t->LaunchThread();
    while (!t->inExecute) std::this_thread::yield();
    t->holdExecute = false;
    delete t;  // Execute may still run; CleanUp sleeps
    EXPECT_TRUE(cleanedUp);
}

TEST(qkThread, NeverLaunchedThreadIsDestroyedAtOnce) {
    StepThread t;
    EXPECT_FALSE(t.IsRunning());
    // With no thread launched there is nothing to wait for, so this call and the one in the
    // destructor return at once.
    t.WaitThread();
}

TEST(qkThread, JoinWithoutALaunchedThreadThrowsCodeSixWithoutText) {
    StepThread t;
    // Code 6 has no text. A successful join uses the thread up, so a second join fails in the same
    // way as one without any launch.
    EXPECT_EQ(std::make_pair(6, std::string()), thrown([&] { t.JoinThread(); }));
    t.LaunchThread();
    t.JoinThread();
    EXPECT_EQ(6, thrown([&] { t.JoinThread(); }).first) << "joined twice";
}

TEST(qkThread, ExceptionOnTheWorkerIsLoggedAndCleanUpStillRuns) {
    struct Case {
        std::function<void()> thrower;
        const char* line;
    } cases[] = {
        {[] { throw ThreadException(ThreadException::SEMAPHORE_ERROR_UNKNOWN); },
         "ThreadException 3 in Execute: Unknown Semaphore Error"},
        // The scratch allocator running dry on the socket or download thread.
        {[] { throw std::bad_alloc(); }, "Exception in Execute: std::bad_alloc"},
        {[] { throw std::runtime_error("broken pipe"); }, "Exception in Execute: broken pipe"},
        {[] { throw 42; }, "Exception in Execute: unknown"},
    };
    // A fresh recorder for each case lets the comparison below demand exactly one log line.
    // Whatever type is thrown, the join answers -1 and the thread counts as stopped.
    for (const Case& c : cases) {
        testsupport::LogRecorder logs;
        StepThread t;
        t.throwInExecute = c.thrower;
        t.LaunchThread();
        EXPECT_EQ(-1, t.JoinThread()) << c.line;
        EXPECT_TRUE(t.cleanedUp) << c.line;
        EXPECT_FALSE(t.IsRunning()) << c.line;
        EXPECT_EQ(std::vector<std::string>{c.line}, logs.lines());
    }
}

TEST(qkThread, RelaunchJoinsThePreviousRun) {
    StepThread t(0, 1);
    for (int i = 0; i < 5; ++i) t.LaunchThread();  // each launch joins the run before it
    EXPECT_EQ(1, t.JoinThread());
}

// The start hand-shake of the network client and the downloader: the starter
// returns only once the new thread has set its starting state.
class HandshakeThread : public qk::qkThread {
public:
    ~HandshakeThread() override { WaitThread(); }

    void Start() {
        // Locked before the launch, so the worker blocks in Initialise until Wait releases the
        // lock. Its signal therefore cannot come before the starter is waiting.
        m_started.Lock();
        LaunchThread();
        while (!m_ready) m_started.Wait();
        m_started.Unlock();
    }
    bool ready() const { return m_ready; }
    std::atomic<bool> stop{false};

protected:
    int Initialise() override {
        qk::qkScopedConditionLock lock(m_started);
        m_ready = true;
        m_started.Signal();
        return 0;
    }
    int Execute() override {
        while (!stop) std::this_thread::yield();
        return 0;
    }

private:
    Condition m_started;
    bool m_ready = false;
};

TEST(qkThread, StartHandshakeReturnsOnceTheWorkerIsInitialised) {
    for (int i = 0; i < 20; ++i) {
        HandshakeThread t;
        t.Start();
        EXPECT_TRUE(t.ready());
        EXPECT_TRUE(t.IsRunning());
        // Execute spins until this is set; without it the wait in the destructor would never
        // return.
        t.stop = true;
    }
}

}  // namespace
