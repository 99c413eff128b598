/*
 * Pins down how Subject treats its list of observers, above all when the list changes during a
 * notification. Each script adds, removes and notifies, and the probes write what they hear into
 * one shared string, so a single comparison covers who was told, with what and in which order. A
 * probe's callback runs inside OnNotify, which is how a script changes the list halfway through.
 * The last test looks at the stored list directly.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <type_traits>
#include <vector>

#include "shell/Subject.h"

namespace {

// Probe can still be destroyed as its own type, which is why the tests can keep probes on the
// stack.
static_assert(!std::is_destructible<Observer>::value, "observers are never deleted through the interface");

// Set heard before the first notification, since OnNotify writes through it unchecked.
struct Probe : Observer {
    std::string name;
    std::string* heard = nullptr;
    std::function<void()> onNotify;
    void OnNotify(int id, long arg) override {
        *heard += name + std::to_string(id) + "/" + std::to_string(arg) + " ";
        // Runs after the text is written, so a probe that removes itself here has already been
        // heard.
        if (onNotify) onNotify();
    }
};

TEST(Subject, ScriptedSequences) {
    const struct {
        const char* what;
        std::function<void(Subject&, Probe&, Probe&, Probe&)> script;
        const char* heard;
    } cases[] = {
        {"no observers", [](Subject& s, Probe&, Probe&, Probe&) { s.NotifyObserver(28, 1); }, ""},
        {"added twice hears twice, once after one removal",
         [](Subject& s, Probe& a, Probe&, Probe&) {
             s.AddObserver(&a);
             s.AddObserver(&a);
             s.NotifyObserver(1, 2);
             // Takes out one of the two entries, so one a3/4 is left.
             s.DelObserver(&a);
             s.NotifyObserver(3, 4);
         },
         "a1/2 a1/2 a3/4 "},
        {"removing itself while told",
         [](Subject& s, Probe& a, Probe& b, Probe&) {
             a.onNotify = [&] { s.DelObserver(&a); };
             s.AddObserver(&a);
             s.AddObserver(&b);
             s.NotifyObserver(1, 0);
             s.NotifyObserver(2, 0);
         },
         "a1/0 b1/0 b2/0 "},
        {"removing the next one while told",
         [](Subject& s, Probe& a, Probe& b, Probe& c) {
             // Runs on the second notification too, when b is already gone, so it also covers a
             // repeated removal.
             a.onNotify = [&] { s.DelObserver(&b); };
             s.AddObserver(&a);
             s.AddObserver(&b);
             s.AddObserver(&c);
             s.NotifyObserver(1, 0);
             s.NotifyObserver(2, 0);
         },
         "a1/0 c1/0 a2/0 c2/0 "},
        {"one added while told hears only later notifications",
         [](Subject& s, Probe& a, Probe& b, Probe& c) {
             a.onNotify = [&] {
                 s.AddObserver(&c);
                 // Stops the second notification from adding c again. It must stay the last
                 // statement, because it destroys the closure that is running.
                 a.onNotify = nullptr;
             };
             s.AddObserver(&a);
             s.AddObserver(&b);
             s.NotifyObserver(1, 0);
             s.NotifyObserver(2, 0);
         },
         "a1/0 b1/0 a2/0 b2/0 c2/0 "},
        {"removed and added again before its turn is told once",
         [](Subject& s, Probe& a, Probe& b, Probe&) {
             // b must be neither skipped because of the removal nor told twice because of the new
             // entry.
             a.onNotify = [&] {
                 s.DelObserver(&b);
                 s.AddObserver(&b);
             };
             s.AddObserver(&a);
             s.AddObserver(&b);
             s.NotifyObserver(5, -1);
         },
         "a5/-1 b5/-1 "},
        {"null entries are skipped, unknown removals change nothing",
         [](Subject& s, Probe& a, Probe&, Probe& c) {
             s.AddObserver(nullptr);
             s.AddObserver(&a);
             s.DelObserver(&c);
             // The argument needs more than 32 bits, so narrowing it to an int on the way would
             // change the text.
             s.NotifyObserver(7, 70000000000L);
         },
         "a7/70000000000 "},
    };
    for (const auto& c : cases) {
        std::string heard;
        // The third probe is the variable p because c is the loop's case; it still reports itself
        // as "c".
        Probe a, b, p;
        a.name = "a";
        b.name = "b";
        p.name = "c";
        a.heard = b.heard = p.heard = &heard;
        // Declared after the probes and so destroyed before them, which means its list never
        // outlives the observers it points to.
        Subject subject;
        c.script(subject, a, b, p);
        EXPECT_EQ(c.heard, heard) << c.what;
    }
}

TEST(Subject, RemovalKeepsTheOrderAndLaterDuplicates) {
    Probe a, b;
    Subject s;
    s.AddObserver(&a);
    s.AddObserver(&b);
    s.AddObserver(&a);
    // From a, b, a the first a goes, leaving b, a; removing the last one instead would leave a, b.
    s.DelObserver(&a);
    EXPECT_EQ((std::vector<Observer*>{&b, &a}), s.GetObservers());
}

}  // namespace
