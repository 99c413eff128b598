/*
 * Stores messages in a vector and hands them to receivers found by name in an AVL tree. Sending
 * appends a message that holds its own reference to the data, and queryEvent takes the whole
 * queue, looks up each receiver and drops that reference after the call. Nothing is delivered
 * until somebody calls queryEvent, except through a direct handleEvent. The shared bus is created
 * on demand and lives until it is purged.
 */
#include "base/qkEvent.h"

#include <utility>

#include "engine/base/Macros.h"
#include "base/qkAvlTree.h"

namespace qk {

// ---- qkEventMsg ------------------------------------------------------------------

qkEventMsg::qkEventMsg(const std::string& name, int id, engine::Dictionary* data)
    : m_name(name), m_id(id), m_pData(data) {
    // The message's own reference lets the sender give up its reference before delivery.
    if (m_pData != nullptr) m_pData->retain();
}

qkEventMsg::qkEventMsg(const qkEventMsg& other) : qkEventMsg(other.m_name, other.m_id, other.m_pData) {}

qkEventMsg::qkEventMsg(qkEventMsg&& other) noexcept
    : m_name(std::move(other.m_name)), m_id(other.m_id), m_pData(other.m_pData) {
    // Ownership has moved without touching the count, so the source must forget the pointer or its
    // destructor would release it a second time.
    other.m_pData = nullptr;
}

qkEventMsg& qkEventMsg::operator=(const qkEventMsg& other) {
    if (other.m_pData != nullptr) other.m_pData->retain();  // before the old goes: self-assignment is safe
    clean();
    m_name = other.m_name;
    m_id = other.m_id;
    m_pData = other.m_pData;
    return *this;
}

qkEventMsg& qkEventMsg::operator=(qkEventMsg&& other) noexcept {
    // Without this test, clean() would drop the very reference that is about to be kept.
    if (this == &other) return *this;
    clean();
    m_name = std::move(other.m_name);
    m_id = other.m_id;
    m_pData = other.m_pData;
    other.m_pData = nullptr;
    return *this;
}

qkEventMsg::~qkEventMsg() { clean(); }

void qkEventMsg::clean() {
    // The member is cleared before the release, so a second clean(), such as the destructor's
    // after delivery, finds null and does nothing.
    engine::Dictionary* data = m_pData;
    m_pData = nullptr;
    if (data != nullptr) data->release();
}

// ---- qkEvent ---------------------------------------------------------------------

namespace {
qkEvent* s_pEvent = nullptr;
}  // namespace

qkEvent* qkEvent::shareEvent() {
    if (s_pEvent == nullptr) s_pEvent = new qkEvent(true);
    return s_pEvent;
}

// Pointers obtained from shareEvent() earlier dangle after this; the next shareEvent() call builds
// a new bus without receivers.
void qkEvent::purgeShareEvent() {
    delete s_pEvent;
    s_pEvent = nullptr;
}

qkEvent::qkEvent(bool singleton) : qkObject(singleton), m_pHandlers(new qkAVLTree(kTableCapacity)) {
    m_queue.reserve(kQueueReserve);
}

// Messages still queued release their data when m_queue is destroyed after this body.
qkEvent::~qkEvent() { m_pHandlers->release(); }

qkObject* qkEvent::instanceOf(const std::string& name) { return name == "qkEvent" ? this : nullptr; }
std::string qkEvent::getClassName() const { return "qkEvent"; }

void qkEvent::addEventDelegate(const std::string& name, qkEventDelegate* receiver) {
    ENGINE_ASSERT(receiver != nullptr, "qkEvent::addEventDelegate: null receiver");
    if (receiver == nullptr) return;
    auto* handler = new qkEventHander(receiver);
    m_pHandlers->setObject(qkAVLTree::Key(name), handler);
    handler->release();  // the table holds the only reference
}

void qkEvent::removeEventDelegate(const std::string& name) { m_pHandlers->removeObject(qkAVLTree::Key(name), true); }

void qkEvent::sendEvent(const std::string& name, int id, engine::Dictionary* data) {
    m_queue.emplace_back(name, id, data);
}

void qkEvent::queryEvent() {
    // Deliver a snapshot: a receiver that sends from onEvent appends to the
    // live queue, which the next call delivers.
    std::vector<qkEventMsg> delivering;
    delivering.swap(m_queue);
    // The swap left the live queue with no capacity of its own, so the reserve is made again
    // before receivers start sending.
    m_queue.reserve(kQueueReserve);
    for (qkEventMsg& msg : delivering) {
        handleEvent(msg.name(), msg.id(), msg.data());
        // Releasing here frees each message's data before the next receiver runs, instead of
        // holding it all until the loop ends.
        msg.clean();
    }
}

void qkEvent::handleEvent(const std::string& name, int id, engine::Dictionary* data) {
    // The lookup happens at delivery, not at sending: a receiver registered after the send still
    // gets the message, and one removed meanwhile does not.
    auto* handler = static_cast<qkEventHander*>(m_pHandlers->searchObject(qkAVLTree::Key(name)));
    if (handler == nullptr) return;
    qkEventDelegate* receiver = handler->getDelegate();
    receiver->onEvent(id, data);
}

}  // namespace qk
