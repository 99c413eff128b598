// World road: the chat bar's visibility, the sign-in manager's questionnaire
// queries and the invitation tip (answers a test set), the questionnaire pop-up. Recorded.
#include "shell/ui/CreateNode.h"
#include "shop/ChatMgr.h"
#include "shop/InvitationMgr.h"
#include "shop/QuestionnaireLayer.h"
#include "shop/SignMgr.h"
#include "stubs/StubJournal.h"

namespace kelvo {

void ChatMgr::setVisible(bool visible) { stubs::record("ChatMgr::setVisible", visible); }

bool InvitationMgr::getIsShowInvitionAndAwardTip() {
    stubs::record("InvitationMgr::getIsShowInvitionAndAwardTip");
    return stubs::intAnswer("InvitationMgr::getIsShowInvitionAndAwardTip") != 0;
}

void SignMgr::show(bool force) { stubs::record("SignMgr::show", force); }

bool SignMgr::getQuestHone() {
    stubs::record("SignMgr::getQuestHone");
    return stubs::intAnswer("SignMgr::getQuestHone") != 0;
}

bool SignMgr::getQuestPvp() {
    stubs::record("SignMgr::getQuestPvp");
    return stubs::intAnswer("SignMgr::getQuestPvp") != 0;
}

bool SignMgr::getQuestProp() {
    stubs::record("SignMgr::getQuestProp");
    return stubs::intAnswer("SignMgr::getQuestProp") != 0;
}

void SignMgr::setQuestType(int type) { stubs::record("SignMgr::setQuestType", type); }

QuestionnaireLayer* QuestionnaireLayer::create() {
    stubs::record("QuestionnaireLayer::create");
    return CreateNode<QuestionnaireLayer>();
}

}  // namespace kelvo
