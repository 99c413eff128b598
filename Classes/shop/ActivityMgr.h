// The timed activities with their shops and gem rewards. Only what its
// callers so far use is declared here.
#pragma once

namespace Json {
class Value;
}

namespace kelvo {

class CActivityMgr {
public:
    // The purchase records of the activity named by the reply's request.
    void s2c_purchase(const Json::Value& reply);
    // A shop purchase or gem reward answered; on success the count at the
    // request's activity and position goes down.
    void s2c_receive(const Json::Value& reply);
    // The pay/buy answer; opens the shop goods scene.
    void s2c_paybuy(const Json::Value& reply);
    // The running activities (an array, maybe empty).
    void OnReceiveActivityFlush(const Json::Value& acts);
    // Created on first use.
    static CActivityMgr* GetInstance();
    // Forgets the account's activities.
    void reset();
    // Tells the gem shop and the lottery that the running activities changed.
    void OnActivityChanges();
};

}  // namespace kelvo
