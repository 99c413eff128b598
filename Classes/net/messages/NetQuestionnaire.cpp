/*
 * Sends a questionnaire answer and turns the "onFaq" push into two flags in SignMgr.
 */
#include "net/messages/NetQuestionnaire.h"

#include <json/value.h>

#include "net/ReplyRead.h"
#include "shell/Singleton.h"
#include "shop/SignMgr.h"

namespace kelvo {

namespace {
constexpr NetReplyShape kShape{NetErrorPolicy::None, true, NetSuccessTest::None, "success", 21};
}  // namespace

NetQuestionnaire::NetQuestionnaire() : NetFamily(kRoute, kShape) {}

void NetQuestionnaire::request(const Json::Value& body) { send(body); }

NetFaq::NetFaq() : NetFamily(kRoute, kShape) {}

void NetFaq::onSuccess(Json::Value& reply) {
    const int faq = replyInt(reply, "faq");
    SignMgr* sign = Singleton<SignMgr>::getObject();
    // Both flags are written at each push, so at most one is on: 5 gives true and false, 6 the
    // reverse, another value clears both.
    sign->setQuestHone(faq == kHoning);
    sign->setQuestPvp(faq == kPvp);
}

NetQuestionnaire* questionnaireMessages() {
    static NetQuestionnaire* questionnaire = new NetQuestionnaire();
    // Made only for the route its constructor registers; callers never need the pointer.
    static NetFaq* faq = new NetFaq();
    (void)faq;
    return questionnaire;
}

}  // namespace kelvo
