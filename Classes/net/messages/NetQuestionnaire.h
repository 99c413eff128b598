// "gamelogic.role.faqGameNames": the questionnaire's answer, and the push
// "onFaq" saying which questionnaire is due. Both are made by
// questionnaireMessages, not at program start: their constructors reach
// the network manager.
#pragma once

#include "net/NetFamily.h"

namespace kelvo {

class NetQuestionnaire : public NetFamily<> {
public:
    static constexpr const char* kRoute = "gamelogic.role.faqGameNames";

    // Registers the route.
    NetQuestionnaire();
    // {"type": the questionnaire kind, "id": the answer}, sent as it is;
    // the reply is ignored.
    void request(const Json::Value& body);
};

class NetFaq : public NetFamily<> {
public:
    static constexpr const char* kRoute = "onFaq";
    static constexpr int kHoning = 5;
    static constexpr int kPvp = 6;

    // Registers the route.
    NetFaq();

protected:
    void onSuccess(Json::Value& reply) override;
};

// Makes both objects at the first call and keeps them for the process.
NetQuestionnaire* questionnaireMessages();

}  // namespace kelvo
