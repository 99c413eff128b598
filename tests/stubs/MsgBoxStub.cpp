/*
 * Journals each request for a box with its arguments and returns the pointer a test set under the
 * function's name, or null if none was set. No box is built. The cast is unchecked, so the answer
 * must point to a ConfirmLayer.
 */
#include "shell/ui/MsgBox.h"
#include "stubs/StubJournal.h"

namespace kelvo {

ConfirmLayer* MsgBox(const char* templateName, int action, const char* text, const char* extraText, int param,
                     engine::Object* target) {
    stubs::record("MsgBox", templateName, action, text, extraText, param, target);
    return static_cast<ConfirmLayer*>(stubs::pointerAnswer("MsgBox"));
}

ConfirmLayer* MsgBox(int action, const char* text, const char* extraText, int param, engine::Object* target,
                     bool modal) {
    stubs::record("MsgBox", action, text, extraText, param, target, modal);
    return static_cast<ConfirmLayer*>(stubs::pointerAnswer("MsgBox"));
}

// Records one argument fewer than the overload above, as there is no extraText, yet shares its
// "MsgBox" name and answer.
ConfirmLayer* MsgBox(int action, const char* text, int param, engine::Object* target, bool modal) {
    stubs::record("MsgBox", action, text, param, target, modal);
    return static_cast<ConfirmLayer*>(stubs::pointerAnswer("MsgBox"));
}

ConfirmLayer* PopRewardMsgBox(const char* templateName, bool flag, int action, const char* rewardText,
                              const char* extraText, engine::Object* target) {
    stubs::record("PopRewardMsgBox", templateName, flag, action, rewardText, extraText, target);
    return static_cast<ConfirmLayer*>(stubs::pointerAnswer("PopRewardMsgBox"));
}

}  // namespace kelvo
