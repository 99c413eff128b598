// The common shapes of the message classes: the reply rules a message
// follows (error policy, tip flag, success key and test), the arguments of
// its last request, the request read back from "_request", and a waiting
// screen or delegate slot that cannot dangle. A message class derives from
// NetFamily and overrides the outcomes it handles.
#pragma once

#include <string>

#include "engine/base/Object.h"
#include "net/NetSendFlags.h"
#include "net/qkNetManager.h"

namespace kelvo {

enum class NetErrorPolicy {
    None,        // "error" is never read
    TipStop,     // a non-empty "error" is a tip and ends the handler
    TipGoOn,     // the tip, then the success test all the same
    LogStop,     // one log line and the end
    LogTipStop,  // the log line, the tip and the end
    ErrorCode,   // the "error_code" rule
    MsgBoxStop,  // a message box with the text, and the end
};

enum class NetSuccessTest {
    None,       // no success member: every reply that passed the error rule succeeds
    EqualsOne,  // the success member equals 1
    NotZero,    // the success member is not 0
};

struct NetReplyShape {
    NetErrorPolicy error = NetErrorPolicy::TipStop;
    bool tipFlag = true;
    NetSuccessTest success = NetSuccessTest::None;
    const char* successKey = "success";  // or "result"
    int msgBoxAction = 21;               // MsgBoxStop: the box's action (21 only closes it)
};

enum class NetReplyVerdict { Stop, Failure, Success };

// The error policy, then the success test, on one reply of the route.
NetReplyVerdict applyReplyShape(const NetReplyShape& shape, const Json::Value& reply, const std::string& route);

// The request a reply carries under "_request" (null when absent).
const Json::Value& sentRequest(const Json::Value& reply);

// A push on a request route answers nothing of ours, so it must not count
// as a purchase or award: false for a message without "_request", logged
// with the route only (the body may hold purchase data).
bool answersOurRequest(const Json::Value& message, const std::string& route);

// A waiting screen held from the setter until the reply is handled or the
// slot is set again, so it cannot be freed under the reply. A screen is a
// node of the stage; an object that is no node has no stage to leave.
class NetScreenSlot {
public:
    NetScreenSlot() = default;
    ~NetScreenSlot() { set(nullptr); }
    NetScreenSlot(const NetScreenSlot&) = delete;
    NetScreenSlot& operator=(const NetScreenSlot&) = delete;

    void set(engine::Object* screen);
    engine::Object* get() const { return m_screen; }
    // The screen when it is on the running stage; otherwise null, and a
    // screen that left the stage is named in one log line.
    engine::Object* running(const std::string& route) const;

private:
    engine::Object* m_screen = nullptr;
};

// A delegate interface of a screen: held through its node like a screen
// when the delegate is one; any other delegate is borrowed as it stands.
template <class Delegate>
class NetDelegateSlot {
public:
    void set(Delegate* delegate) {
        m_delegate = delegate;
        m_node.set(dynamic_cast<engine::Object*>(delegate));
    }
    Delegate* get() const { return m_delegate; }
    Delegate* running(const std::string& route) const {
        if (!m_delegate) return nullptr;
        if (m_node.get() && !m_node.running(route)) return nullptr;
        return m_delegate;
    }

private:
    Delegate* m_delegate = nullptr;
    NetScreenSlot m_node;
};

struct NetNoArgs {};

template <class Args = NetNoArgs>
class NetFamily : public engine::Object, public qk::qkNetRequestDelegate {
public:
    // Registers at once unless the owner calls init itself.
    NetFamily(const char* route, const NetReplyShape& shape, bool registerNow = true)
        : m_routeText(route), m_shape(shape) {
        if (registerNow) init();
    }
    void init() { qk::qkNetManager::shareNetManager()->addDelegate(m_routeText, this); }
    const std::string& routeText() const { return m_routeText; }

    void netReceiveHandle(Json::Value& message) override {
        qk::qkNetRequestDelegate::netReceiveHandle(message);
        switch (applyReplyShape(m_shape, message, m_routeText)) {
        case NetReplyVerdict::Stop: break;
        case NetReplyVerdict::Failure: onFailure(message); break;
        case NetReplyVerdict::Success: onSuccess(message); break;
        }
        // The wait is over.
        m_screen.set(nullptr);
    }

    // The screen waiting for the reply (see NetScreenSlot).
    void setScreen(engine::Object* screen) { m_screen.set(screen); }

protected:
    // Sends with the route's flags, remembering the arguments for the reply
    // (a second request before the first reply overwrites them).
    bool send(const Json::Value& body, const Args& args = Args()) {
        m_lastArgs = args;
        return netSend(m_routeText, body);
    }
    const Args& lastArgs() const { return m_lastArgs; }
    // The waiting screen while it is on stage, else null.
    engine::Object* runningScreen() const { return m_screen.running(m_routeText); }

    virtual void onSuccess(Json::Value& reply) { (void)reply; }
    virtual void onFailure(Json::Value& reply) { (void)reply; }

private:
    std::string m_routeText;
    NetReplyShape m_shape;
    Args m_lastArgs{};
    NetScreenSlot m_screen;
};

}  // namespace kelvo
