/*
 * Registers listeners for named notifications, posts them, and compares the log of who heard what,
 * in order, with the expected one. The listeners can change registrations from inside their own
 * callback, which is how changes during a post are tested. The first test uses a centre of its
 * own; the others use the shared one and must leave it with no observers, since their counts start
 * from zero.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/services/NotificationCenter.h"

using namespace engine;

namespace {

// Logs its name when called, then carries out the changes its flags ask for. Those go to the
// shared centre, so the flags have no effect on a separate NotificationCenter. The pointers are
// borrowed, not owned.
class Listener : public Object {
public:
    Listener(std::vector<std::string>* log, std::string name) : m_log(log), m_name(std::move(name)) {}
    void heard(Object* obj) {
        // The suffix shows whether the post carried an object.
        m_log->push_back(m_name + (obj ? "+obj" : ""));
        if (removeSelf) NotificationCenter::getInstance()->removeObserver(this, "ping");
        if (removeOther) NotificationCenter::getInstance()->removeAllObservers(removeOther);
        if (addOther)
            NotificationCenter::getInstance()->addObserver(addOther, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping",
                                                           nullptr);
    }
    bool removeSelf = false;
    Listener* removeOther = nullptr;
    Listener* addOther = nullptr;

private:
    std::vector<std::string>* m_log;
    std::string m_name;
};

// Removed observers are deleted in batches: what is heard and counted must
// not depend on when, also for a target removed and registered again.
TEST(NotificationCenter, ManyObserversLeaveOneByOne) {
    std::vector<std::string> log;
    NotificationCenter centre;
    std::vector<std::unique_ptr<Listener>> listeners;
    for (int i = 0; i < 100; ++i) {
        listeners.push_back(std::make_unique<Listener>(&log, std::to_string(i)));
        centre.addObserver(listeners.back().get(), ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping", nullptr);
    }
    for (int i = 0; i < 100; ++i) {
        // Multiples of 3 stay. After i = 50, 51 listeners have been visited and 17 of them (0 to
        // 48) kept, so 34 are gone and 66 still hear the post.
        if (i % 3 != 0) centre.removeObserver(listeners[size_t(i)].get(), "ping");
        if (i == 50) {
            centre.postNotification("ping");
            EXPECT_EQ(size_t(100 - 34), log.size()) << "0 to 50 less every third";
            EXPECT_EQ(size_t(100 - 34), centre.observerCount());
            log.clear();
        }
    }
    // From 0 to 99 there are 34 multiples of 3.
    EXPECT_EQ(34u, centre.observerCount());
    centre.removeObserver(listeners[1].get(), "ping");  // gone already: nothing
    centre.addObserver(listeners[1].get(), ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping", nullptr);
    // The result is the number of registrations removed. One joined and one left, so the count is
    // 34 again.
    EXPECT_EQ(1, centre.removeAllObservers(listeners[3].get()));
    centre.postNotification("ping");
    ASSERT_EQ(34u, log.size());
    EXPECT_EQ("0", log.front());
    EXPECT_EQ("1", log.back()) << "registered again: heard last";
}

TEST(NotificationCenter, InRegistrationOrderAndSafeWhenObserversChangeWhileNotified) {
    std::vector<std::string> log;
    Listener a(&log, "a"), b(&log, "b"), c(&log, "c"), d(&log, "d");
    NotificationCenter* shared = NotificationCenter::getInstance();
    shared->addObserver(&a, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping", nullptr);
    shared->addObserver(&b, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping", nullptr);
    shared->addObserver(&c, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping", nullptr);
    shared->addObserver(&a, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "ping", nullptr);  // ignored
    shared->addObserver(&d, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "other", nullptr);
    a.removeSelf = true;  // a leaves while notified
    a.removeOther = &b;   // and takes b with it before b's turn
    a.addOther = &d;      // d joins: hears from the next post on
    // a logs first, then removes itself and b and adds d. The post still reaches c, while b is
    // skipped although it was registered when the post began.
    shared->postNotification("ping");
    EXPECT_EQ((std::vector<std::string>{"a", "c"}), log);
    log.clear();
    a.addOther = nullptr;
    shared->postNotification("ping");
    EXPECT_EQ((std::vector<std::string>{"c", "d"}), log);
    EXPECT_EQ(3u, shared->observerCount());  // c and d on "ping", d on "other"
    // The listeners are locals and the shared centre outlives them, so they are taken out before
    // the scope ends.
    shared->removeAllObservers(&c);
    shared->removeAllObservers(&d);
    EXPECT_EQ(0u, shared->observerCount());
}

TEST(NotificationCenter, ObjectFilter) {
    std::vector<std::string> log;
    Listener a(&log, "a");
    Object sender, otherSender;
    NotificationCenter* shared = NotificationCenter::getInstance();
    shared->addObserver(&a, ENGINE_CALLFUNCO_SELECTOR(Listener::heard), "event_come_to_foreground", &sender);
    shared->postNotification("event_come_to_foreground", &otherSender);
    shared->postNotification("event_come_to_foreground", &sender);
    shared->postNotification("event_come_to_foreground");
    shared->postNotification("something_else");
    // The post from otherSender is filtered out, the one from sender gives "a+obj", and a post
    // without an object passes the filter and gives "a". The other name does not reach a.
    EXPECT_EQ((std::vector<std::string>{"a+obj", "a"}), log);
    shared->removeObserver(&a, "event_come_to_foreground");
    EXPECT_EQ(0u, shared->observerCount());
}

}  // namespace
