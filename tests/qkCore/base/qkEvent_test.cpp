/*
 * Checks an event bus that queues messages under a name and hands them to the registered receiver
 * when it is queried. Recorder objects act as receivers and note what arrives; their hook lets a
 * test call back into the bus in the middle of a delivery. The retain count of a shared Dictionary
 * shows who owns the data: sending adds a reference, and delivering or dropping the message gives
 * it back.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/base/Dictionary.h"
#include "base/qkAvlTree.h"
#include "base/qkEvent.h"
#include "support/TestSupport.h"

using namespace qk;

namespace {

// Records what it receives; an optional hook runs inside onEvent.
class Recorder : public qkEventDelegate {
public:
    explicit Recorder(std::string tag = "") : m_tag(std::move(tag)) {}
    void onEvent(int id, engine::Dictionary* data) override {
        // The data pointer is kept without a retain, so it serves for comparing addresses and must
        // not be followed after the owner lets go.
        received.emplace_back(m_tag + ":" + std::to_string(id), data);
        // Runs after the entry is stored, so a call is on record even if the hook removes this
        // receiver.
        if (hook) hook(id);
    }
    std::vector<std::pair<std::string, engine::Dictionary*>> received;
    std::function<void(int)> hook;

private:
    std::string m_tag;
};

std::vector<std::string> labels(const Recorder& r) {
    std::vector<std::string> out;
    for (const auto& e : r.received) out.push_back(e.first);
    return out;
}

}  // namespace

TEST(QkEvent, DeliversInOrderOfSendingAndReleasesData) {
    qkEvent bus;
    Recorder fight("fight"), shop("shop");
    bus.addEventDelegate("fight", &fight);
    bus.addEventDelegate("shop", &shop);
    // The test owns the first reference, so two queued messages bring the count to 3 and delivery
    // takes it back to 1.
    auto* data = new engine::Dictionary;
    bus.sendEvent("fight", 1, data);
    bus.sendEvent("shop", 2, nullptr);
    bus.sendEvent("fight", 3, data);
    EXPECT_EQ(3u, data->retainCount());   // one reference per queued message
    EXPECT_TRUE(fight.received.empty());  // nothing before the query

    bus.queryEvent();
    EXPECT_EQ((std::vector<std::string>{"fight:1", "fight:3"}), labels(fight));
    EXPECT_EQ((std::vector<std::string>{"shop:2"}), labels(shop));
    EXPECT_EQ(data, fight.received[0].second);
    EXPECT_EQ(1u, data->retainCount());
    EXPECT_EQ(0u, bus.pendingCount());
    bus.queryEvent();  // the queue is empty now
    EXPECT_EQ(2u, fight.received.size());
    data->release();
}

TEST(QkEvent, UnclaimedMessagesAreDroppedWithTheirData) {
    qkEvent bus;
    auto* data = new engine::Dictionary;
    bus.sendEvent("nobody", 5, data);
    EXPECT_EQ(2u, data->retainCount());
    bus.queryEvent();
    EXPECT_EQ(1u, data->retainCount());
    data->release();
}

TEST(QkEvent, QueueGrowthKeepsExactlyOneReferencePerMessage) {
    auto* data = new engine::Dictionary;
    {
        // The inner scope ends the bus before the last count is checked. The receiver is declared
        // later and so destroyed first, which means the bus must drop its remaining messages
        // without delivering them.
        qkEvent bus;
        Recorder r;
        bus.addEventDelegate("e", &r);
        // A queue that moves its entries while growing must not add or lose references: 100
        // messages and the test's own reference make 101.
        for (int i = 0; i < 100; ++i) bus.sendEvent("e", i, data);  // beyond the 30 reserved
        EXPECT_EQ(101u, data->retainCount());
        bus.queryEvent();
        EXPECT_EQ(100u, r.received.size());
        EXPECT_EQ(1u, data->retainCount());
        bus.sendEvent("e", 1, data);
        bus.sendEvent("e", 2, data);
        EXPECT_EQ(3u, data->retainCount());
    }
    EXPECT_EQ(1u, data->retainCount());  // the bus released what it still queued
    data->release();
}

TEST(QkEvent, EventsSentDuringDeliveryWaitForTheNextQuery) {
    qkEvent bus;
    Recorder r("r");
    r.hook = [&](int id) {
        // The limit stops the chain: 1 and 2 send 11 and 12, which send nothing further. The sends
        // happen while the bus is working through its messages, so they must not disturb that
        // pass.
        if (id < 3) bus.sendEvent("r", id + 10, nullptr);
    };
    bus.addEventDelegate("r", &r);
    bus.sendEvent("r", 1, nullptr);
    bus.sendEvent("r", 2, nullptr);
    bus.queryEvent();
    EXPECT_EQ((std::vector<std::string>{"r:1", "r:2"}), labels(r));
    EXPECT_EQ(2u, bus.pendingCount());
    bus.queryEvent();
    EXPECT_EQ((std::vector<std::string>{"r:1", "r:2", "r:11", "r:12"}), labels(r));
    EXPECT_EQ(0u, bus.pendingCount());
}

TEST(QkEvent, RegistrationReplacesAndRemoves) {
    testsupport::AssertRecorder asserts;
    qkEvent bus;
    Recorder first("first"), second("second");
    bus.addEventDelegate("name", &first);
    bus.addEventDelegate("name", &second);
    // handleEvent delivers at once, without the queue or a query. Only the second receiver hears
    // it, as a name holds one receiver.
    bus.handleEvent("name", 1, nullptr);
    EXPECT_TRUE(first.received.empty());
    EXPECT_EQ((std::vector<std::string>{"second:1"}), labels(second));

    bus.removeEventDelegate("name");
    bus.removeEventDelegate("name");  // absent: nothing happens
    bus.handleEvent("name", 2, nullptr);
    EXPECT_EQ(1u, second.received.size());

    bus.addEventDelegate("null", nullptr);
    // The single entry comes from the null receiver, so removing an absent name above was silent.
    EXPECT_EQ(1u, asserts.entries().size());
    EXPECT_TRUE(asserts.saw("qkEvent::addEventDelegate: null receiver"));
}

TEST(QkEvent, AReceiverMayRemoveItselfWhileBeingCalled) {
    qkEvent bus;
    Recorder r("r");
    // Receivers are looked up at delivery and not when sending, so the message already queued
    // behind this one finds nobody.
    r.hook = [&](int) { bus.removeEventDelegate("r"); };
    bus.addEventDelegate("r", &r);
    bus.sendEvent("r", 1, nullptr);
    bus.sendEvent("r", 2, nullptr);
    bus.queryEvent();
    EXPECT_EQ((std::vector<std::string>{"r:1"}), labels(r));  // the second found no receiver
}

TEST(QkEvent, NamesWithEqualHashesShareAReceiver) {
    // Two different names whose text hashes collide.
    ASSERT_EQ(CalHash("evt2104000"), CalHash("evt10060376"));
    qkEvent bus;
    Recorder r("r");
    // Registered under one name and sent under the other: the lookup goes by the hash alone, so
    // the message arrives. Without the equal hashes asserted above, this would prove nothing.
    bus.addEventDelegate("evt2104000", &r);
    bus.sendEvent("evt10060376", 9, nullptr);
    bus.queryEvent();
    EXPECT_EQ((std::vector<std::string>{"r:9"}), labels(r));
}

TEST(QkEvent, SharedBusIsASingleton) {
    qkEvent* shared = qkEvent::shareEvent();
    EXPECT_EQ(shared, qkEvent::shareEvent());
    EXPECT_TRUE(shared->isSington());
    // One retain against two releases would destroy an ordinary object; here the count has to stay
    // at 1.
    shared->retain();
    shared->release();
    shared->release();  // retain and release leave a singleton alone
    EXPECT_EQ(1u, shared->retainCount());
    EXPECT_EQ("qkEvent", shared->getClassName());

    auto* data = new engine::Dictionary;
    shared->sendEvent("later", 1, data);
    qkEvent::purgeShareEvent();  // drops the queued message and its reference
    EXPECT_EQ(1u, data->retainCount());
    data->release();
    // Asking again after the purge must give a usable bus. It is purged as well, so that no shared
    // bus is left for later tests.
    EXPECT_NE(nullptr, qkEvent::shareEvent());
    qkEvent::purgeShareEvent();
}
