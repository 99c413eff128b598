// Named-event bus: sendEvent queues a message (name, id, optional data
// dictionary) and queryEvent later delivers every queued message to the
// receiver registered under its name. Main thread only.
//
// Receivers are borrowed: one that goes away removes its name first. Names
// are keyed by their text hash, so two names with the same hash share a receiver.
#pragma once

#include <string>
#include <vector>

#include "engine/base/Dictionary.h"
#include "base/qkObject.h"

namespace qk {

class qkAVLTree;

class qkEventDelegate {
public:
    virtual ~qkEventDelegate() = default;
    // data is borrowed for the call (may be null).
    virtual void onEvent(int id, engine::Dictionary* data) = 0;
};

// The table's entry for one receiver; releases nothing of it.
class qkEventHander : public qkObject {
public:
    explicit qkEventHander(qkEventDelegate* receiver) : m_pDelegate(receiver) {}
    qkEventDelegate* getDelegate() const { return m_pDelegate; }

private:
    qkEventDelegate* m_pDelegate;
};

// A queued message: holds exactly one reference to its data (or none for
// null) from sendEvent until it is delivered, however the queue moves it.
class qkEventMsg {
public:
    qkEventMsg(const std::string& name, int id, engine::Dictionary* data);
    qkEventMsg(const qkEventMsg& other);
    qkEventMsg(qkEventMsg&& other) noexcept;
    qkEventMsg& operator=(const qkEventMsg& other);
    qkEventMsg& operator=(qkEventMsg&& other) noexcept;
    virtual ~qkEventMsg();

    // Releases the data once and forgets it.
    void clean();

    const std::string& name() const { return m_name; }
    int id() const { return m_id; }
    engine::Dictionary* data() const { return m_pData; }

private:
    std::string m_name;
    int m_id;
    engine::Dictionary* m_pData;
};

class qkEvent : public qkObject {
public:
    static constexpr unsigned int kTableCapacity = 32;
    static constexpr size_t kQueueReserve = 30;

    // The shared bus (singleton flag set), created on the first call.
    static qkEvent* shareEvent();
    // Destroys the shared bus with its handlers and queued messages.
    static void purgeShareEvent();

    explicit qkEvent(bool singleton = false);
    ~qkEvent() override;

    qkObject* instanceOf(const std::string& name) override;
    std::string getClassName() const override;

    // Registers receiver (borrowed) under name, replacing the one stored there
    // before. A null receiver is refused with an assertion.
    void addEventDelegate(const std::string& name, qkEventDelegate* receiver);
    // Nothing when no receiver is registered under name.
    void removeEventDelegate(const std::string& name);
    // Queues a message; data (may be null) is retained until delivery.
    void sendEvent(const std::string& name, int id, engine::Dictionary* data);
    // Delivers the queued messages in order of sending and releases their
    // data; a message without receiver is dropped. Messages sent while this
    // runs wait for the next call.
    void queryEvent();
    // Calls the receiver registered under name now; nothing when none is.
    void handleEvent(const std::string& name, int id, engine::Dictionary* data);

    size_t pendingCount() const { return m_queue.size(); }

private:
    qkAVLTree* m_pHandlers;  // owned: name hash -> qkEventHander
    std::vector<qkEventMsg> m_queue;
};

}  // namespace qk
